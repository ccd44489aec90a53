#pragma once

#include <array>
#include <string>
#include <unordered_map>

#include "core/utility/singleton.h"
#include "engine/scene/object.h"

namespace tavrine {

/// Remembers the names of up to 1024 objects, then starts again. An object that is renamed behind its back keeps its
/// remembered name until then.
class ObjectNames : public Singleton<ObjectNames> {
 public:
  /// The text is good until the next call.
  const std::string& GetObjectName(const Object& object);
  /// Null unless it is remembered, which it may be after its destruction.
  const std::string* FindObjectName(int instanceId) const;
  void SetObjectName(Object& object, const std::string& name);

 private:
  std::unordered_map<int, int> slotIndexDic_;
  std::array<std::string, 1024> nameSlots_;
  int curSlotIndex_ = 0;
};

}  // namespace tavrine
