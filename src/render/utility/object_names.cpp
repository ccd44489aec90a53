/*
 * Caches object names by instance id, so that a repeated query need not ask the object again.
 * Slots are filled in order, and once the last is taken the index is emptied and filling starts
 * over.
 */
#include "render/utility/object_names.h"

#include "engine/base/containers.h"

namespace tavrine {

const std::string& ObjectNames::GetObjectName(const Object& object) {
  const auto [place, isNew] = slotIndexDic_.try_emplace(object.GetInstanceId(), curSlotIndex_);
  std::string& name = nameSlots_[place->second];
  if (!isNew) return name;
  name = object.GetName();
  // Only the index is emptied, so `name` can still be returned. References handed out earlier will
  // show other names once their slots are reused.
  if (++curSlotIndex_ == std::ssize(nameSlots_)) {
    slotIndexDic_.clear();
    curSlotIndex_ = 0;
  }
  return name;
}

// Null means that the id is not in the index now, even if its name was cached before.
const std::string* ObjectNames::FindObjectName(int instanceId) const {
  const int* slot = FindValue(slotIndexDic_, instanceId);
  return slot ? &nameSlots_[*slot] : nullptr;
}

void ObjectNames::SetObjectName(Object& object, const std::string& name) {
  object.SetName(name);
  // Without this, GetObjectName would go on answering with the old name.
  if (const int* slot = FindValue(slotIndexDic_, object.GetInstanceId())) nameSlots_[*slot] = name;
}

}  // namespace tavrine
