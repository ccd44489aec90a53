#pragma once

#include <optional>

#include "engine/base/containers.h"
#include "engine/scene/component.h"

namespace tavrine {

/// The parts of a UI template by name, so that scripts need not know its hierarchy. Names are case-sensitive.
class UINameTable : public Behaviour {
  TAVRINE_OBJECT(UINameTable, Behaviour)
 public:
  struct BindPair {
    static void Declare(Declaration<BindPair>& type);

    std::string Name;
    Ref<SceneObject> Widget;
  };

  /// Built on first use. That call throws Error for a repeated name; later ones see the pairs before it.
  const StringMap<Ref<SceneObject>>& GetLookup();
  Ref<SceneObject> Find(std::string_view key);
  /// False when the name is taken.
  bool Add(const std::string& key, Ref<SceneObject> object);
  int GetCount() const { return static_cast<int>(binds_.size()); }
  /// Throws Error for an index out of range.
  BindPair GetBindPair(int index) const;

 private:
  // Fields read again after first use bring other pairs, so the lookup is built anew from them.
  void OnFieldsRead() override { lookup_.reset(); }

  std::vector<BindPair> binds_;
  std::optional<StringMap<Ref<SceneObject>>> lookup_;
};

}  // namespace tavrine
