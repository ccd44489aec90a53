/*
 * Finds the objects of a UI template by name. The saved pairs are the source, and a map built from
 * them on demand answers the lookups; Add writes to both so that they stay in step.
 */
#include "ui/binding/ui_name_table.h"

#include "engine/scene/declaration.h"

namespace tavrine {

void UINameTable::BindPair::Declare(Declaration<BindPair>& type) {
  type.Field("Name", &BindPair::Name).Field("Widget", &BindPair::Widget);
}

TAVRINE_DEFINE(UINameTable, "Tavrine.UINameTable") { type.Field("binds", &UINameTable::binds_); }

const StringMap<Ref<SceneObject>>& UINameTable::GetLookup() {
  if (lookup_) return *lookup_;
  // The map exists before it is filled, so a throw leaves it part-built: for A, B, A, C the first
  // call throws, and later calls find A and B but not C.
  lookup_.emplace();
  for (const BindPair& pair : binds_) {
    if (!lookup_->emplace(pair.Name, pair.Widget).second) {
      throw Error("[UINameTable] \"{0}\" binds the name \"{1}\" twice", GetName(), pair.Name);
    }
  }
  return *lookup_;
}

Ref<SceneObject> UINameTable::Find(std::string_view key) {
  const auto* found = FindValue(GetLookup(), key);
  // Null can mean an unknown name or a pair whose Widget is itself null.
  return found ? *found : nullptr;
}

bool UINameTable::Add(const std::string& key, Ref<SceneObject> object) {
  // This call also builds the map, which the dereference below relies on.
  if (GetLookup().contains(key)) return false;
  lookup_->emplace(key, object);
  binds_.push_back({key, object});
  return true;
}

UINameTable::BindPair UINameTable::GetBindPair(int index) const {
  if (index < 0 || index >= GetCount()) throw Error("index {0} is outside the {1} bound names", index, GetCount());
  return binds_[index];
}

}  // namespace tavrine
