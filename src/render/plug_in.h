#pragma once

#include <memory>

#include "engine/scene/object.h"

namespace tavrine {

/// Base of the interfaces that the pipeline's registries call. An implementer may be a plain object or an engine
/// object, and may go away while it is still registered.
class PlugIn {
 public:
  PlugIn() = default;
  PlugIn(const PlugIn&) = delete;
  PlugIn& operator=(const PlugIn&) = delete;
  virtual ~PlugIn() = default;

 private:
  template <class T>
  friend class PlugInRef;

  const std::shared_ptr<const bool> life_ = std::make_shared<bool>();
};

/// How a registry holds a plug-in: without owning it, and as null once it is deleted or destroyed.
template <class T>
class PlugInRef {
 public:
  PlugInRef() = default;
  PlugInRef(T* target) : target_(target) {
    if (!target) return;
    life_ = static_cast<const PlugIn*>(target)->life_;
    Object* const object = dynamic_cast<Object*>(target);
    object_ = object;
    isObject_ = object != nullptr;
  }

  T* Get() const { return life_.expired() || (isObject_ && !object_) ? nullptr : target_; }
  /// Whether it was given a plug-in that has gone since.
  bool IsDead() const { return target_ && !Get(); }
  /// Never true for a newcomer that happens to lie where a deleted plug-in lay.
  bool Is(const T* target) const { return target_ == target && !life_.expired(); }

 private:
  T* target_ = nullptr;
  std::weak_ptr<const bool> life_;
  Ref<Object> object_;
  bool isObject_ = false;
};

}  // namespace tavrine
