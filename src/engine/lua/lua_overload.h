#pragma once

#include "engine/lua/lua_callback.h"
#include "engine/lua/lua_fast.h"

// Turns a C++ function, method, field or lambda into something that a script can call. Code is generated once for each
// signature; the function itself is data.
namespace tavrine {

/// One form of a bound member.
struct LuaOverload {
  using Matcher = LuaMatch (*)(LuaStack&, int);

  template <class F>
  void Store(const F& function) {
    static_assert(std::is_trivially_copyable_v<F> && sizeof(F) <= sizeof target, "capture less, and by reference");
    new (target) F(function);
  }

  /// Returns the number of results.
  int (*call)(LuaStack&, const void* target) = nullptr;
  alignas(void*) unsigned char target[32] = {};
  /// One for each argument that the script passes.
  std::vector<Matcher> matchers;
  /// How many of the last arguments may be left out.
  int optionalCount = 0;
  /// Pushes the last `missing` default values.
  Callback<void(LuaStack&, int missing)> pushDefaults;
  /// It takes the stack as it is.
  bool isRaw = false;
  /// Describes the signature for the reference; none for a raw function.
  LuaSignatureNote (*note)() = nullptr;
  /// Where the parameters and the result allow one, the description of the fast path (lua_fast.h).
  const LuaFastPath& (*fastPath)() = nullptr;
  /// The binding asked for the fast path.
  bool isFast = false;
};

template <class F, class... Defaults>
struct LuaDefaults {
  F function;
  std::tuple<Defaults...> values;
};

/// A function whose last parameters a script may leave out.
template <class F, class... Defaults>
LuaDefaults<F, Defaults...> WithDefaults(F function, Defaults... values) {
  return {function, {values...}};
}

namespace detail {

template <class P>
concept OptionalParameter = ValueOf<P>::kIsOptional;

template <class R>
constexpr void CheckResult() {
  if constexpr (MutableReference<R>) {
    using T = std::remove_cvref_t<R>;
    static_assert(!Held<R> || EngineObject<T> || SharesItself<T>,
                  "the script would get a copy: return a value, a shared_ptr or Unowned(object)");
  }
}

template <class F, class R, class Indices, class... P>
struct Caller;

template <class F, class R, size_t... I, class... P>
struct Caller<F, R, std::index_sequence<I...>, P...> {
  static int Call([[maybe_unused]] LuaStack& stack, const void* target) {
    const F& function = *static_cast<const F*>(target);
    if constexpr ((OutParameter<P> || ...)) {
      int index = 0;
      std::tuple<decltype(Read<P>(stack, index))...> args{Read<P>(stack, index)...};
      int count = Finish(stack, function, std::get<I>(args)...);
      ((OutParameter<P> ? (stack.Push(std::get<I>(args)), ++count) : 0), ...);
      return count;
    } else {
      return Finish(stack, function, ValueOf<P>::Get(stack, I + 1)...);
    }
  }

  template <class Param>
  static decltype(auto) Read(LuaStack& stack, int& index) {
    if constexpr (OutParameter<Param>) {
      return std::remove_cvref_t<Param>();
    } else {
      return ValueOf<Param>::Get(stack, ++index);
    }
  }

  template <class... Args>
  static int Finish([[maybe_unused]] LuaStack& stack, const F& function, Args&&... args) {
    if constexpr (std::is_void_v<R>) {
      Apply(function, static_cast<Args&&>(args)...);
      return 0;
    } else {
      CheckResult<R>();
      using Results = LuaResults<std::remove_cvref_t<R>>;
      Results::Push(stack, Apply(function, static_cast<Args&&>(args)...));
      return Results::kCount;
    }
  }
};

/// What is known of a parameter when a member is bound. An out parameter has no matcher.
struct Parameter {
  LuaOverload::Matcher match;
  bool isOptional;
};

LuaOverload MakeOverload(int (*call)(LuaStack&, const void*), std::initializer_list<Parameter> parameters);

template <class R, class... P, class F>
LuaOverload Describe(const F& function) {
  LuaOverload overload = MakeOverload(&Caller<F, R, std::index_sequence_for<P...>, P...>::Call,
                                      {{OutParameter<P> ? nullptr : &ValueOf<P>::Match, OptionalParameter<P>}...});
  overload.Store(function);
  overload.note = &NoteSignature<R, P...>;
  overload.fastPath = FastPathOf<F, R, P...>();
  return overload;
}

/// The bound class, or outside a class the one that declares the member.
template <class Bound, class Holder>
using SelfOf = std::conditional_t<std::is_void_v<Bound>, Holder, Bound>;

template <class Bound, class R, class... P>
LuaOverload ToOverload(R (*function)(P...)) {
  return Describe<R, P...>(function);
}

template <class Bound, class R, class Holder, class... P>
LuaOverload ToOverload(R (Holder::*method)(P...)) {
  return Describe<R, SelfOf<Bound, Holder>&, P...>(method);
}

template <class Bound, class R, class Holder, class... P>
LuaOverload ToOverload(R (Holder::*method)(P...) const) {
  return Describe<R, SelfOf<Bound, Holder>&, P...>(method);
}

template <class F, class R, class... P>
LuaOverload DescribeLambda(const F& lambda, R (F::*)(P...) const) {
  if constexpr (std::is_empty_v<F>) {
    return Describe<R, P...>(+lambda);
  } else {
    return Describe<R, P...>(lambda);
  }
}

template <class Bound, class F>
requires std::is_class_v<F> LuaOverload ToOverload(const F& lambda) { return DescribeLambda(lambda, &F::operator()); }

template <class Bound, class F, class... Defaults>
LuaOverload ToOverload(const LuaDefaults<F, Defaults...>& given) {
  LuaOverload overload = ToOverload<Bound>(given.function);
  overload.optionalCount = sizeof...(Defaults);
  overload.pushDefaults = [values = given.values](LuaStack& stack, int missing) {
    int left = sizeof...(Defaults);
    std::apply([&](const auto&... value) { ((left-- <= missing ? stack.Push(value) : void()), ...); }, values);
  };
  return overload;
}

/// Reaches a field of an object, or a static one.
template <class Self, class Pointer>
struct FieldAccess;

template <class Bound, class Field, class Holder>
struct FieldAccess<Bound, Field Holder::*> {
  using Self = SelfOf<Bound, Holder>;
  static LuaOverload Getter(Field Holder::*field) {
    return Describe<const Field&, Self&>([field](Self& self) -> const Field& { return self.*field; });
  }
  static LuaOverload Setter(Field Holder::*field) {
    return Describe<void, Self&, Field>([field](Self& self, Field value) { self.*field = std::move(value); });
  }
  static LuaOverload EventGetter(Field Holder::*field) {
    return Describe<LuaCallback, Self&>([field](Self& self) { return LuaValue<Field>::Wrap(self.*field); });
  }
};

template <class Bound, class Field>
struct FieldAccess<Bound, Field*> {
  static LuaOverload Getter(Field* field) {
    return Describe<const Field&>([field]() -> const Field& { return *field; });
  }
  static LuaOverload Setter(Field* field) {
    return Describe<void, Field>([field](Field value) { *field = std::move(value); });
  }
  static LuaOverload EventGetter(Field* field) {
    return Describe<LuaCallback>([field] { return LuaValue<Field>::Wrap(*field); });
  }
};

template <class T>
concept FieldPointer = std::is_member_object_pointer_v<T> ||
    (std::is_pointer_v<T> && !std::is_function_v<std::remove_pointer_t<T>>);

template <class Bound, class F>
LuaOverload ToOverload(const LuaFast<F>& given);

template <class Bound, class Source>
LuaOverload ToGetter(const Source& source) {
  if constexpr (FieldPointer<Source>) {
    return FieldAccess<Bound, Source>::Getter(source);
  } else {
    return ToOverload<Bound>(source);
  }
}

/// A function, method or field, and its fast path.
template <class Bound, class F>
LuaOverload ToOverload(const LuaFast<F>& given) {
  LuaOverload overload = ToGetter<Bound>(given.function);
  overload.isFast = true;
  return overload;
}

}  // namespace detail
}  // namespace tavrine
