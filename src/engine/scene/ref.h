#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace tavrine {

class Object;

namespace detail {

/// An object's entry in the table that handles point into. A slot is reused; an id never is.
struct ObjectSlot {
  Object* object;
  int32_t id;
  int32_t handleCount;
};

extern ObjectSlot* objectSlots;
/// How many slots there are. Slots are never taken away.
extern size_t objectSlotCount;

}  // namespace detail

/// What every Ref is, whatever it points to.
class Handle {
 public:
  Handle() = default;
  explicit Handle(const Object* object);
  Handle(const Handle& other) : slot_(other.slot_), id_(other.id_) { Count(1); }
  Handle(Handle&& other) noexcept : slot_(std::exchange(other.slot_, 0)), id_(std::exchange(other.id_, 0)) {}
  Handle& operator=(Handle other) noexcept {
    std::swap(slot_, other.slot_);
    std::swap(id_, other.id_);
    return *this;
  }
  ~Handle() { Count(-1); }

  /// False for none, and once the target is destroyed.
  explicit operator bool() const { return GetObject() != nullptr; }
  /// The target's instance id, also after it is destroyed; 0 for none.
  int GetId() const { return id_; }
  /// Where the table of objects holds the target. Another object may hold it once the target is gone.
  uint32_t GetSlot() const { return slot_; }
  Object* GetObject() const {
    const detail::ObjectSlot& slot = detail::objectSlots[slot_];
    return slot.id == id_ ? slot.object : nullptr;
  }

  /// Identity: a destroyed target still equals itself and differs from none.
  friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }
  friend auto operator<=>(const Handle& a, const Handle& b) { return a.id_ <=> b.id_; }
  friend bool operator==(const Handle& a, std::nullptr_t) { return !a; }
  friend bool operator==(const Handle& a, const Object* b) { return a.GetObject() == b; }

 protected:
  [[noreturn]] void ThrowMissing() const;

 private:
  void Count(int change) const {
    if (id_ != 0 && detail::objectSlots[slot_].id == id_) detail::objectSlots[slot_].handleCount += change;
  }

  uint32_t slot_ = 0;
  int32_t id_ = 0;
};

template <class T, class From>
T* Cast(From* object);

/// How anything holds an engine object. It does not keep its target from being destroyed: it tests false from then on,
/// keeps its identity as a map key, and throws Error when dereferenced. It does keep an asset from being swept as
/// unused. T may be an interface that the object implements. Main thread only.
template <class T>
class Ref : public Handle {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(U* object) : Handle(ToObject(object)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Handle(other) {}

  /// Null when missing. Never keep the pointer across frames.
  T* Get() const {
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<T*>(GetObject());
    } else {
      return dynamic_cast<T*>(GetObject());
    }
  }
  T* operator->() const {
    T* object = Get();
    if (!object) ThrowMissing();
    return object;
  }
  T& operator*() const { return *operator->(); }

  /// None unless the target is a U.
  template <class U>
  Ref<U> As() const {
    return Cast<U>(GetObject());
  }

 private:
  template <class U>
  static const Object* ToObject(U* object) {
    if constexpr (std::is_base_of_v<Object, U>) {
      return object;
    } else {
      return dynamic_cast<const Object*>(object);
    }
  }
};

}  // namespace tavrine

template <class T>
struct std::hash<tavrine::Ref<T>> {
  size_t operator()(const tavrine::Ref<T>& ref) const noexcept { return static_cast<size_t>(ref.GetId()); }
};
