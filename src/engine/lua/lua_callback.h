#pragma once

#include "engine/lua/lua_notes.h"

namespace tavrine {

struct LuaReleases;

/// A script function, and perhaps the table that it gets as its first argument, as the target of callbacks. A state has
/// one bridge for each such pair for as long as any callback uses it, which is how `-=` finds a function again.
struct LuaBridge : CallbackEntry, std::enable_shared_from_this<LuaBridge> {
  /// The bridge behind a callback's entry; null for a native one.
  static std::shared_ptr<const LuaBridge> Of(const CallbackEntry& entry);

  /// `identity` is its key in the state's map of bridges, from which it leaves through `releases` when it ends.
  LuaBridge(LuaFunction function, std::optional<LuaTable> self, const std::type_info* signature,
            std::tuple<const void*, const void*, bool> identity, std::shared_ptr<LuaReleases> releases);
  ~LuaBridge() override;

  LuaFunction function;
  std::optional<LuaTable> self;
  const std::type_info* signature;

 private:
  std::tuple<const void*, const void*, bool> identity_;
  std::shared_ptr<LuaReleases> releases_;
};

/// A callback as scripts hold it, with `+`, `-` and `==`.
struct LuaCallback {
  /// Reads a function and, if there is a second argument, its self table. No function gives the shared no-op.
  static LuaCallback Construct(LuaStack& stack, const std::type_info& signature);
  /// Reads nil, a plain function, or a callback object of that signature.
  static LuaCallback Read(LuaStack& stack, int index, const std::type_info& signature);
  static LuaMatch Match(LuaStack& stack, int index, const std::type_info& signature);

  /// The entries as those of a `type`, whose script entries `bind` makes.
  CallbackBase Convert(const std::type_info& type, CallbackBase (*bind)(std::shared_ptr<const LuaBridge>)) const;

  CallbackBase entries;
  /// What scripts can tell of the signature; see LuaValue's `Kind`.
  const std::type_info* signature;
  /// The Callback class of its native entries, if it has any.
  const std::type_info* nativeType = nullptr;
};

namespace detail {

template <class T>
struct KindOf {
  using Type = typename LuaValue<T>::Kind;
};
template <>
struct KindOf<void> {
  using Type = void;
};
// Without looking at T, which may then be incomplete.
template <class T>
requires(!std::is_const_v<T>) struct KindOf<T*> {
  using Type = T*;
};

template <class R, class... Args>
const std::type_info& SignatureOf(R (*)(Args...)) {
  using Kinds = typename KindOf<R>::Type(typename KindOf<std::remove_cvref_t<Args>>::Type...);
  static const std::type_info& signature = NoteCallbackSignature(typeid(Kinds), &NoteKindSignature<Kinds>);
  return signature;
}

}  // namespace detail

template <class Signature>
const std::type_info& LuaSignatureOf() {
  return detail::SignatureOf(static_cast<Signature*>(nullptr));
}

template <class R, class... Args>
struct LuaValue<Callback<R(Args...)>> {
  using Type = Callback<R(Args...)>;
  using Kind = Type;

  static LuaMatch Match(LuaStack& stack, int index) {
    return LuaCallback::Match(stack, index, LuaSignatureOf<R(Args...)>());
  }
  static Type Get(LuaStack& stack, int index) {
    Type callback;
    callback.Append(LuaCallback::Read(stack, index, LuaSignatureOf<R(Args...)>()).Convert(typeid(Type), &Bind));
    return callback;
  }
  static void Push(LuaStack& stack, const Type& value) { value ? stack.Push(Wrap(value)) : stack.PushNil(); }
  static LuaCallback Wrap(const Type& value) { return {value, &LuaSignatureOf<R(Args...)>(), &typeid(Type)}; }

 private:
  struct Entry final : Type::Invocable {
    R Invoke(Args... args) const override {
      LuaCall call(bridge->function);
      if (call.IsPossible() && bridge->self) call.GetStack().Push(*bridge->self);
      return call.Finish<R>(LuaCall::OnError::Report, args...);
    }

    std::shared_ptr<const LuaBridge> bridge;
  };

  static CallbackBase Bind(std::shared_ptr<const LuaBridge> bridge) {
    auto entry = MakePooled<Entry>();
    entry->key = bridge->key;
    entry->bridge = std::move(bridge);
    return CallbackBase(std::move(entry));
  }
};

}  // namespace tavrine
