#pragma once

#include <exception>

#include "engine/lua/lua_value.h"

// The fast path of a member: a plain C function that LuaJIT's FFI calls from compiled code, without the Lua C API. It
// takes numbers only: each number, boolean and vector component is a double, and each engine object its handle, so
// that nothing it is given can point anywhere. It checks every object before it touches anything, and answers whether
// it ran; what it refuses, fast.lua hands to the member's ordinary function, which says why.
namespace tavrine {

/// Marks a member for the fast path: `.Variable("position", Fast(&Transform::GetPosition), ...)`. Only members whose
/// arguments and result are numbers, booleans, vectors, rotations, colours, rectangles or engine objects qualify, and
/// only those that never run script code, since the FFI does not let a C function re-enter Lua.
template <class F>
struct LuaFast {
  F function;
};

template <class F>
LuaFast<F> Fast(F function) {
  return {function};
}

/// What fast.lua needs to call one.
struct LuaFastPath {
  /// int (const void* target, double..., double* results)
  void* function;
  /// A letter for each argument, then ">" and one for the result: see FastValue.
  std::string kinds;
};

namespace detail {

template <class F, class... Args>
decltype(auto) Apply(const F& function, Args&&... args) {
  return function(static_cast<Args&&>(args)...);
}

template <class Method, class Holder, class Self, class... Args>
decltype(auto) Apply(Method Holder::*const& method, Self& self, Args&&... args) {
  return (self.*method)(static_cast<Args&&>(args)...);
}

enum FastStatus { kFastDone, kFastRefused, kFastThrew, kFastObjectWaits };

/// What the member threw, until the script error is raised from it.
inline std::exception_ptr fastFailure;
/// Set while a fast member runs. A script cannot be entered from inside a foreign call, so LuaCall refuses then.
inline bool isInFastCall = false;
/// An object result whose handle does not fit in a number, until it is pushed. Its memory lasts the frame.
inline const Object* fastWaitingObject = nullptr;

/// A handle is the id times this, plus the slot. Ids stay below 2^31, so every handle is a whole number below 2^53.
inline constexpr uint64_t kSlotsPerId = 1 << 22;

/// Whole numbers below 2^53 cross between doubles and signed integers exactly, in one instruction each way, where the
/// unsigned conversions take several.
inline double ToNumber(uint64_t whole) { return static_cast<double>(static_cast<int64_t>(whole)); }
inline uint64_t ToWhole(double number) { return static_cast<uint64_t>(static_cast<int64_t>(number)); }

/// The number of a handle whose slot fits.
inline double PackFitting(const Handle& handle) {
  return ToNumber(static_cast<uint64_t>(handle.GetId()) * kSlotsPerId + handle.GetSlot());
}

/// An object's slot and id in one number; 0 for none and for a slot beyond what fits.
inline double PackHandle(const Handle& handle) {
  return handle && handle.GetSlot() < kSlotsPerId ? PackFitting(handle) : 0;
}

/// Null unless the handle is of a live object.
[[gnu::always_inline]] inline Object* UnpackHandle(double handle) {
  if (!(handle >= 1 && handle < static_cast<double>(kSlotsPerId << 31))) return nullptr;
  const uint64_t whole = ToWhole(handle);
  const uint64_t slot = whole % kSlotsPerId;
  if (slot >= objectSlotCount) return nullptr;
  const ObjectSlot& entry = objectSlots[slot];
  return static_cast<uint64_t>(entry.id) == whole / kSlotsPerId ? entry.object : nullptr;
}

/// The last object of each class that a handle was checked for, so that a loop over one object asks its type once.
/// An id and an address together name one object for good: a transform that takes another's place takes its id and
/// slot, but not its address.
struct FastSeen {
  double handle;
  const Object* object;
};
template <class T>
inline constinit FastSeen fastSeen{};

bool IsOfType(const Object& object, const TypeInfo& type);

/// Null unless the handle is of a live T. Inside every fast member, where a call of its own would cost a third of one.
template <class T>
[[gnu::always_inline]] inline T* UnpackHandle(double handle) {
  Object* object = UnpackHandle(handle);
  if (!object || (handle == fastSeen<T>.handle && object == fastSeen<T>.object)) [[likely]] {
    return static_cast<T*>(object);
  }
  return IsOfType(*object, TypeOrObject<T>()) ? (fastSeen<T> = {handle, object}, static_cast<T*>(object)) : nullptr;
}

/// What fast.lua tells an object's userdata by, beside its handle: the object's address. A handle and an address
/// together name one object, and so one class, for good: a transform that takes another's place takes its handle but
/// not its address, and needs a userdata of its own class.
/// Addresses stay below 2^48.
inline double TypeToken(const void* object) { return ToNumber(reinterpret_cast<uintptr_t>(object)); }

/// How one parameter or result crosses: `kKind` names it, `kWidth` numbers carry it. Kind 0 takes no fast path.
template <class T>
struct FastValue {
  static constexpr char kKind = 0;
};

template <class T>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int64_t> &&
         !std::is_same_v<T, uint64_t>) struct FastValue<T> {
  static constexpr char kKind = 'n';
  static constexpr int kWidth = 1;
  static bool Read(const double* in, T& value) {
    if constexpr (std::is_integral_v<T>) {
      value = Saturate<T>(in[0]);
    } else {
      value = static_cast<T>(in[0]);
    }
    return true;
  }
  static FastStatus Write(double* out, T value) {
    out[0] = static_cast<double>(value);
    return kFastDone;
  }
};

template <>
struct FastValue<bool> {
  static constexpr char kKind = 'b';
  static constexpr int kWidth = 1;
  static bool Read(const double* in, bool& value) {
    value = in[0] != 0;
    return true;
  }
  static FastStatus Write(double* out, bool value) {
    out[0] = value;
    return kFastDone;
  }
};

/// A value of float components, as LuaValue reads it from a table.
template <class T, char Kind, int Width>
struct FastShape {
  static constexpr char kKind = Kind;
  static constexpr int kWidth = Width;
  static_assert(sizeof(T) == Width * sizeof(float));
  static bool Read(const double* in, T& value) {
    auto* components = reinterpret_cast<float*>(&value);
    for (int i = 0; i < Width; ++i) components[i] = static_cast<float>(in[i]);
    return true;
  }
  static FastStatus Write(double* out, const T& value) {
    const auto* components = reinterpret_cast<const float*>(&value);
    for (int i = 0; i < Width; ++i) out[i] = components[i];
    return kFastDone;
  }
};

template <>
struct FastValue<Vector2> : FastShape<Vector2, '2', 2> {};
template <>
struct FastValue<Vector3> : FastShape<Vector3, '3', 3> {};
template <>
struct FastValue<Vector4> : FastShape<Vector4, '4', 4> {};
template <>
struct FastValue<Quaternion> : FastShape<Quaternion, 'q', 4> {};
template <>
struct FastValue<Color> : FastShape<Color, 'c', 4> {};
template <>
struct FastValue<Rect> : FastShape<Rect, 'r', 4> {};

/// An object result: its handle and its type's token.
FastStatus WriteObject(double* out, const Object* object);
/// The same for the object that a handle holds, read in place: members that answer a Ref come here, and a loop that
/// reads one should pay for no more than the number and the class.
inline FastStatus WriteObject(double* out, const Handle& handle) {
  const Object* object = handle.GetObject();
  const bool fits = object && handle.GetSlot() < kSlotsPerId;
  out[0] = fits ? PackFitting(handle) : 0;
  out[1] = object ? TypeToken(object) : 0;
  if (!object || fits) return kFastDone;
  fastWaitingObject = object;
  return kFastObjectWaits;
}

/// A live object, where the member needs one: kind "o".
template <EngineObject T>
struct FastValue<T*> {
  static constexpr char kKind = 'o';
  static constexpr int kWidth = 1;
  static bool Read(const double* in, T*& value) {
    value = UnpackHandle<T>(in[0]);
    return value != nullptr;
  }
  static FastStatus Write(double* out, const T* value) { return WriteObject(out, value); }
};

/// An object or none: kind "O", where 0 is nil.
template <EngineObject T>
struct FastValue<Ref<T>> {
  static constexpr char kKind = 'O';
  static constexpr int kWidth = 1;
  static bool Read(const double* in, Ref<T>& value) {
    if (in[0] == 0) return true;
    value = UnpackHandle<T>(in[0]);
    return static_cast<bool>(value);
  }
  static FastStatus Write(double* out, const Ref<T>& value) {
    return WriteObject(out, static_cast<const Handle&>(value));
  }
};

/// How a parameter is held while the others are read: an engine object as a pointer, which the call dereferences.
template <class P>
struct FastParameter {
  using Value = FastValue<std::remove_cvref_t<P>>;
  using Held = std::remove_cvref_t<P>;
  static Held& Use(Held& held) { return held; }
};

template <class P>
requires EngineObject<std::remove_cvref_t<P>>
struct FastParameter<P> {
  using Value = FastValue<std::remove_cvref_t<P>*>;
  using Held = std::remove_cvref_t<P>*;
  static auto& Use(Held held) { return *held; }
};

template <class R>
using FastResult = FastValue<
    std::conditional_t<EngineObject<std::remove_cvref_t<R>>, std::remove_cvref_t<R>*, std::remove_cvref_t<R>>>;

template <class P>
constexpr bool kFastTakes = FastParameter<P>::Value::kKind != 0 &&
                            (!MutableReference<P> || EngineObject<std::remove_cvref_t<P>>);

template <class R>
constexpr bool kFastGives = std::is_void_v<R> || FastResult<R>::kKind != 0;

/// An object result is nil or an object, whatever the member's type says.
template <class R>
constexpr char kFastResultKind = std::is_void_v<R>             ? 0
                                 : FastResult<R>::kKind == 'O' ? 'o'
                                                               : FastResult<R>::kKind;

template <size_t>
using FastNumber = double;

template <class F, class R, class... P>
struct FastCaller {
  static constexpr int kWidths[] = {FastParameter<P>::Value::kWidth..., 0};

  template <size_t I>
  static constexpr int Offset() {
    int offset = 0;
    for (size_t i = 0; i < I; ++i) offset += kWidths[i];
    return offset;
  }

  template <size_t... I>
  static int Run(const void* target, [[maybe_unused]] const double* in, [[maybe_unused]] double* out,
                 std::index_sequence<I...>) {
    std::tuple<typename FastParameter<P>::Held...> held{};
    if (!(FastParameter<P>::Value::Read(in + Offset<I>(), std::get<I>(held)) && ...)) return kFastRefused;
    struct InFastCall {
      InFastCall() : outer(std::exchange(isInFastCall, true)) {}
      ~InFastCall() { isInFastCall = outer; }
      bool outer;
    } const marking;
    try {
      const F& function = *static_cast<const F*>(target);
      if constexpr (std::is_void_v<R>) {
        Apply(function, FastParameter<P>::Use(std::get<I>(held))...);
        return kFastDone;
      } else if constexpr (std::is_lvalue_reference_v<R> && EngineObject<std::remove_cvref_t<R>>) {
        return FastResult<R>::Write(out, &Apply(function, FastParameter<P>::Use(std::get<I>(held))...));
      } else {
        return FastResult<R>::Write(out, Apply(function, FastParameter<P>::Use(std::get<I>(held))...));
      }
    } catch (...) {
      fastFailure = std::current_exception();
      return kFastThrew;
    }
  }

  template <class... Numbers>
  static int Call(const void* target, Numbers... numbers, double* out) {
    const double in[] = {numbers..., 0};
    return Run(target, in, out, std::index_sequence_for<P...>());
  }

  template <size_t... K>
  static void* Address(std::index_sequence<K...>) {
    return reinterpret_cast<void*>(&Call<FastNumber<K>...>);
  }

  static const LuaFastPath& Describe() {
    static const LuaFastPath path{
        Address(std::make_index_sequence<Offset<sizeof...(P)>()>()),
        std::string{FastParameter<P>::Value::kKind..., '>'} + std::string(kFastResultKind<R> != 0, kFastResultKind<R>)};
    return path;
  }
};

/// Null unless every argument and the result can take the fast path.
template <class F, class R, class... P>
constexpr auto FastPathOf() -> const LuaFastPath& (*)() {
  if constexpr ((kFastTakes<P> && ...) && kFastGives<R>) {
    return &FastCaller<F, R, P...>::Describe;
  } else {
    return nullptr;
  }
}

}  // namespace detail
}  // namespace tavrine
