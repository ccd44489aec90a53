#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/type_info.h"

/// Opens the body of every class of engine object. Its source file has the matching TAVRINE_DEFINE.
#define TAVRINE_OBJECT(Class, BaseClass)                                       \
 public:                                                                       \
  using Self = Class;                                                          \
  using Base = BaseClass;                                                      \
  static const ::tavrine::TypeInfo& StaticType();                              \
  static void Declare(::tavrine::Declaration<Class>& type);                    \
  const ::tavrine::TypeInfo& GetType() const override { return StaticType(); } \
                                                                               \
 private:

namespace tavrine {

/// The base of scene objects, components and assets. The engine owns them; everyone else holds a Ref. The memory of a
/// destroyed object is reclaimed at the end of the frame, so `this` stays valid through a callback that destroys it.
class Object {
 public:
  using Self = Object;
  static const TypeInfo& StaticType();

  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  virtual const TypeInfo& GetType() const { return StaticType(); }
  int GetInstanceId() const { return id_; }
  virtual const std::string& GetName() const { return name_; }
  virtual void SetName(std::string_view name) { name_ = name; }
  /// True from the moment its destruction begins.
  bool IsDying() const { return isDying_; }
  /// How many Refs point here.
  int GetHandleCount() const { return detail::objectSlots[slot_].handleCount; }

  /// Runs the operation declared under `name`; false when the class has none.
  bool CallOperation(std::string_view name, const OperationArg& argument = {});

  /// Stored fields were just filled, from content or by cloning, those of the whole tree included. The place to derive
  /// working state and to refuse bad content by throwing DataError. It also runs for templates and in the builder.
  virtual void OnFieldsRead() {}

  /// The sweep of unused assets spares it.
  bool keepWhenUnused = false;

 protected:
  /// Runs once, while Refs to the object still work. A behaviour that never woke does not get it.
  virtual void OnDestroy() {}
  /// Does the work of DestroyImmediate.
  virtual void TearDown();
  /// Ends the object's Refs and queues its memory for the end of the frame.
  void Retire();

  std::string name_;

 private:
  friend class Cloner;
  friend class Component;
  friend class Handle;
  friend class SceneObject;
  friend void DestroyImmediate(Ref<Object> object);

  bool isDying_ = false;
  uint32_t slot_;
  int32_t id_;
  Object* twin_ = nullptr;  // its copy, during a clone
};

inline Handle::Handle(const Object* object) {
  if (!object) return;
  slot_ = object->slot_;
  id_ = object->id_;
  Count(1);
}

template <class T>
requires std::is_base_of_v<Object, T>
struct MethodTarget<T> {
  using Type = Ref<T>;
};

/// Null unless `object` is a T, which may be an interface.
template <class T, class From>
T* Cast(From* object) {
  if constexpr (requires { requires std::is_same_v<typename T::Self, std::remove_const_t<T>>; }) {
    return object && object->GetType().IsA(T::StaticType()) ? static_cast<T*>(object) : nullptr;
  } else {
    return dynamic_cast<T*>(object);
  }
}

/// Makes an asset or another free-standing object. Scene objects and components have their own ways.
template <class T, class... Args>
Ref<T> New(Args&&... args) {
  return new T(std::forward<Args>(args)...);
}

/// At the end of this frame, or of the first frame after `delay` scaled seconds. Harmless for none or a second time.
void Destroy(Ref<Object> object, float delay = 0);
void DestroyImmediate(Ref<Object> object);

/// Every object that exists, templates included, oldest first. Slow.
std::vector<Ref<Object>> GetAllObjects();

/// The frame's last step: carries out Destroy and reclaims memory. No engine callback may be running.
void FinishDestruction();

/// An object that is part of its holder: stored inline under its class name, cloned with the holder and destroyed with
/// it. This is how a field holds "one of several subclasses".
template <class T>
class Owned : public Ref<T> {
 public:
  Owned() = default;
  explicit Owned(Ref<T> object) : Ref<T>(std::move(object)) {}
  Owned(Owned&&) noexcept = default;
  Owned& operator=(Owned other) noexcept {
    std::swap(static_cast<Handle&>(*this), static_cast<Handle&>(other));
    return *this;
  }
  ~Owned() { DestroyImmediate(this->GetObject()); }
};

}  // namespace tavrine
