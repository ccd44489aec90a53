#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/base/pooled.h"

namespace tavrine {

/// One entry of a callback. Entries with equal keys stand for the same operation on the same target.
struct CallbackEntry {
  using Key = std::array<uintptr_t, 3>;

  virtual ~CallbackEntry() = default;

  Key key{reinterpret_cast<uintptr_t>(this)};
  /// Not empty only when this entry is the list of a combined callback.
  std::vector<std::shared_ptr<const CallbackEntry>, PooledAllocator<std::shared_ptr<const CallbackEntry>>> list;
};

/// What callbacks of every signature have in common: an immutable list of entries.
class CallbackBase {
 public:
  using Entry = std::shared_ptr<const CallbackEntry>;

  CallbackBase() = default;
  explicit CallbackBase(Entry entry) : entry_(std::move(entry)) {}

  explicit operator bool() const { return entry_ != nullptr; }
  bool operator==(const CallbackBase& other) const;
  std::span<const Entry> GetEntries() const {
    return entry_ && !entry_->list.empty() ? std::span(entry_->list) : std::span(&entry_, entry_ ? 1 : 0);
  }

  void Append(const CallbackBase& other);
  /// Takes out the last occurrence of `other`'s entries.
  void Remove(const CallbackBase& other);

 protected:
  Entry entry_;

 private:
  using Entries = std::vector<Entry, PooledAllocator<Entry>>;

  void Assign(Entries entries);
};

template <class Signature>
class Callback;

/// The one callback type: a function, or several that run in order, of which the last gives the result.
///
/// An empty callback does nothing and returns zero. A call keeps its entries alive and ignores changes made meanwhile,
/// so an entry may replace, clear or destroy the callback that is running it. `-=` finds a function pointer, a bound
/// method (see BindMethod) or a script function again; a lambda only through a copy of the callback made from it.
template <class R, class... Args>
class Callback<R(Args...)> : public CallbackBase {
 public:
  struct Invocable : CallbackEntry {
    virtual R Invoke(Args... args) const = 0;
  };

  Callback() = default;
  Callback(std::nullptr_t) {}
  template <class F>
  requires(!std::is_same_v<F, Callback> && std::is_invocable_r_v<R, F&, Args...>) Callback(F function)
      : CallbackBase(MakePooled<Holder<F>>(std::move(function))) {}

  R operator()(Args... args) const {
    if (!entry_) return R();
    const Callback held = *this;
    const auto entries = held.GetEntries();
    if constexpr ((std::is_copy_constructible_v<Args> && ...)) {
      for (const Entry& entry : entries.first(entries.size() - 1)) {
        static_cast<const Invocable&>(*entry).Invoke(args...);
      }
    }
    return static_cast<const Invocable&>(*entries.back()).Invoke(std::forward<Args>(args)...);
  }

  Callback& operator+=(const Callback& other) {
    Append(other);
    return *this;
  }
  Callback& operator-=(const Callback& other) {
    Remove(other);
    return *this;
  }

 private:
  template <class F>
  struct Holder final : Invocable {
    explicit Holder(F from) : function(std::move(from)) {
      if constexpr (std::is_pointer_v<F>) this->key = {reinterpret_cast<uintptr_t>(function)};
      if constexpr (requires { function.GetKey(); }) this->key = function.GetKey();
    }
    R Invoke(Args... args) const override { return static_cast<R>(function(std::forward<Args>(args)...)); }

    mutable F function;
  };
};

using Action = Callback<void()>;

/// How a bound method holds its target: as a plain pointer, unless specialised. Engine objects are held by Ref.
template <class T>
struct MethodTarget {
  using Type = T*;
};

template <class T, class Method>
struct BoundMethod {
  template <class... Args>
  auto operator()(Args&&... args) const -> std::invoke_result_t<Method, T&, Args...> {
    if (target) return ((*target).*method)(std::forward<Args>(args)...);
    return std::invoke_result_t<Method, T&, Args...>();
  }
  CallbackEntry::Key GetKey() const {
    CallbackEntry::Key key{};
    static_assert(sizeof target + sizeof method <= sizeof key);
    std::memcpy(key.data(), &target, sizeof target);
    std::memcpy(key.data() + 1, &method, sizeof method);
    return key;
  }

  typename MethodTarget<T>::Type target;
  Method method;
};

/// A method of `target` as a callback that `-=` finds again. It does nothing once an engine object is destroyed.
template <class T, class Method>
BoundMethod<T, Method> BindMethod(T* target, Method method) {
  return {target, method};
}

}  // namespace tavrine
