#pragma once

#include "engine/lua/lua_value.h"

namespace tavrine {

/// Holds a Lua table, function or other object. It tests false once its state is gone; calling it then does nothing.
/// It may be dropped on any thread.
class LuaRef {
 public:
  LuaRef() = default;
  LuaRef(std::nullptr_t) {}
  /// None for nil.
  LuaRef(LuaStack& stack, int index);

  explicit operator bool() const;
  bool operator==(const LuaRef& other) const { return GetIdentity() == other.GetIdentity(); }
  const void* GetIdentity() const;
  /// Nil when it is none or belongs to another state.
  void Push(LuaStack& stack) const;

  /// A script error goes to LuaHooks::callFailed. If that returns, the result is zero.
  template <class R = void, class... Args>
  R Call(const Args&... args) const;
  /// Calls it if it can be called. A script error always throws LuaError.
  template <class... Args>
  void Beat(const Args&... args) const;

 private:
  friend class LuaCall;
  struct Slot;

  std::shared_ptr<const Slot> slot_;
};

struct LuaFunction : LuaRef {
  using LuaRef::LuaRef;
};

struct LuaTable : LuaRef {
  using LuaRef::LuaRef;
};

/// What a call that did not happen gives.
template <class R>
R ZeroResult() {
  if constexpr (std::is_same_v<R, Quaternion>) {
    return Quaternion(0, 0, 0, 0);
  } else {
    return R();
  }
}

/// One protected call. It keeps the state open until it ends, and restores the stack however it ends.
class LuaCall {
 public:
  enum class OnError { Report, Throw };

  /// Throws LuaError when calls nest too deeply.
  explicit LuaCall(const LuaRef& function);
  LuaCall(const LuaCall&) = delete;
  ~LuaCall();

  /// False for none, or when the state is gone.
  bool IsPossible() const { return stack_.has_value(); }
  bool IsCallable() const;
  LuaStack& GetStack() { return *stack_; }

  template <class R, class... Args>
  R Finish(OnError onError, const Args&... args) {
    if (!IsPossible()) return ZeroResult<R>();
    (stack_->Push(args), ...);
    if constexpr (std::is_void_v<R>) {
      Run(0, onError);
    } else {
      return Run(LuaResults<R>::kCount, onError) ? LuaResults<R>::Get(*stack_, base_ + 2) : ZeroResult<R>();
    }
  }

 private:
  bool Run(int resultCount, OnError onError);

  std::shared_ptr<LuaRuntime> runtime_;
  std::optional<LuaStack> stack_;
  int base_ = 0;
};

template <class R, class... Args>
R LuaRef::Call(const Args&... args) const {
  return LuaCall(*this).Finish<R>(LuaCall::OnError::Report, args...);
}

template <class... Args>
void LuaRef::Beat(const Args&... args) const {
  LuaCall call(*this);
  if (call.IsCallable()) call.Finish<void>(LuaCall::OnError::Throw, args...);
}

template <class T>
requires std::is_same_v<T, LuaFunction> || std::is_same_v<T, LuaTable>
struct LuaValue<T> {
  using Kind = T;
  static constexpr bool kIsFunction = std::is_same_v<T, LuaFunction>;

  static LuaMatch Match(LuaStack& stack, int index) {
    return detail::MatchIf(stack.GetKind(index) == (kIsFunction ? LuaKind::Function : LuaKind::Table),
                           stack.IsNil(index));
  }
  static T Get(LuaStack& stack, int index) {
    if (index > stack.GetCount() || Match(stack, index) == LuaMatch::None) {
      stack.Refuse(index, kIsFunction ? "function" : "table");
    }
    return T(stack, index);
  }
  static void Push(LuaStack& stack, const T& value) { value.Push(stack); }
};

template <>
struct LuaValue<LuaRef> {
  using Kind = LuaRef;
  static LuaMatch Match(LuaStack&, int) { return LuaMatch::Convertible; }
  static LuaRef Get(LuaStack& stack, int index) { return LuaRef(stack, index); }
  static void Push(LuaStack& stack, const LuaRef& value) { value.Push(stack); }
};

}  // namespace tavrine
