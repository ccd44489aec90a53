#pragma once

#include <optional>
#include <tuple>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/base/text.h"
#include "engine/lua/lua_stack.h"
#include "engine/math/color.h"
#include "engine/math/geometry.h"
#include "engine/scene/layers.h"

// How each kind of C++ value crosses to and from Lua; docs/lua-api.md has the table. `Kind` is the type that stands
// for it in a callback's signature, so that string and string_view, or Ref<T> and T*, count as the same.
namespace tavrine {

/// For an object that lives as long as the process, such as a singleton: lets scripts hold it without owning it.
template <class T>
std::shared_ptr<T> Unowned(T& object) {
  return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

namespace detail {

template <class T>
concept EngineObject = std::is_base_of_v<Object, T>;

template <class T>
concept SharesItself = requires(T& object) {
  object.weak_from_this();
};

inline LuaMatch MatchIf(bool isExact, bool isConvertible = false) {
  return isExact ? LuaMatch::Exact : isConvertible ? LuaMatch::Convertible : LuaMatch::None;
}

template <class T>
const TypeInfo& TypeOrObject() {
  if constexpr (EngineObject<T>) {
    static_assert(std::is_same_v<typename T::Self, T>, "the class needs TAVRINE_OBJECT");
    return T::StaticType();
  } else {
    return Object::StaticType();
  }
}

template <class T, LuaShape Shape>
struct ShapeValue {
  using Kind = T;
  static LuaMatch Match(LuaStack& stack, int index) { return stack.MatchShape(index, Shape); }
  static T Get(LuaStack& stack, int index) {
    T value;
    stack.ToShape(index, Shape, reinterpret_cast<float*>(&value));
    return value;
  }
  static void Push(LuaStack& stack, const T& value) { stack.PushShape(Shape, reinterpret_cast<const float*>(&value)); }
};

template <class T>
struct WideValue {
  using Kind = T;
  static LuaMatch Match(LuaStack& stack, int index);
  static T Get(LuaStack& stack, int index);
  static void Push(LuaStack& stack, T value);
};

}  // namespace detail

/// Any other class is held by userdata. A reference parameter reaches the script's own value; pushing makes a copy,
/// unless the object is already shared and can say so (enable_shared_from_this).
template <class T>
struct LuaValue {
  static_assert(std::is_class_v<T>, "this type cannot cross to Lua");
  using Kind = T*;
  static constexpr bool kIsHeld = true;

  static LuaMatch Match(LuaStack& stack, int index) { return detail::MatchIf(stack.FindInstance(index, luaType<T>)); }
  static T& Get(LuaStack& stack, int index) { return *static_cast<T*>(stack.ToInstance(index, luaType<T>)); }
  static void Push(LuaStack& stack, const T& value) {
    static_assert(detail::SharesItself<T> || std::is_copy_constructible_v<T>, "pass a shared_ptr, or Unowned(object)");
    if constexpr (detail::SharesItself<T>) {
      if (const auto owner = const_cast<T&>(value).weak_from_this().lock()) {
        return stack.Push(std::shared_ptr<T>(owner, const_cast<T*>(&value)));
      }
    }
    if constexpr (std::is_copy_constructible_v<T>) {
      stack.PushInstance(std::shared_ptr<T>(new T(value)), luaType<T>);
    } else {
      stack.PushNil();
    }
  }
};

template <class T>
struct LuaValue<std::shared_ptr<T>> {
  using Plain = std::remove_const_t<T>;
  using Kind = Plain*;

  static LuaMatch Match(LuaStack& stack, int index) {
    return detail::MatchIf(stack.FindInstance(index, luaType<Plain>), stack.IsNil(index));
  }
  static std::shared_ptr<T> Get(LuaStack& stack, int index) {
    return stack.IsNil(index) ? nullptr : std::static_pointer_cast<T>(stack.ToShared(index, luaType<Plain>));
  }
  static void Push(LuaStack& stack, const std::shared_ptr<T>& value) {
    if (!value) return stack.PushNil();
    Plain* object = const_cast<Plain*>(value.get());
    void* whole = object;
    if constexpr (std::is_polymorphic_v<T>) whole = dynamic_cast<void*>(object);
    stack.PushShared(std::shared_ptr<void>(value, object), luaType<Plain>, typeid(*object), whole);
  }
};

template <detail::EngineObject T>
struct LuaValue<T> {
  using Kind = T*;
  static constexpr bool kIsHeld = true;

  static LuaMatch Match(LuaStack& stack, int index) {
    return detail::MatchIf(stack.FindHandle(index, detail::TypeOrObject<T>()));
  }
  static T& Get(LuaStack& stack, int index) {
    return static_cast<T&>(stack.ToObject(index, detail::TypeOrObject<T>()));
  }
  static void Push(LuaStack& stack, const T& value) { stack.PushObject(&value); }
};

/// The one form of engine object that takes nil and a destroyed object.
template <class T>
struct LuaValue<Ref<T>> {
  using Kind = T*;

  static LuaMatch Match(LuaStack& stack, int index) {
    return detail::MatchIf(stack.FindHandle(index, detail::TypeOrObject<T>()), stack.IsNil(index));
  }
  static Ref<T> Get(LuaStack& stack, int index) {
    Ref<T> ref;
    static_cast<Handle&>(ref) = stack.ToHandle(index, detail::TypeOrObject<T>());
    if (!detail::EngineObject<T> && ref && !ref.Get()) stack.Refuse(index, "another class");
    return ref;
  }
  static void Push(LuaStack& stack, const Ref<T>& value) { stack.PushObject(value.GetObject()); }
};

template <class T>
struct LuaValue<Owned<T>> : LuaValue<Ref<T>> {};

/// A pointer parameter is never null, since nothing says that the function would check.
template <class T>
struct LuaValue<T*> {
  using Plain = std::remove_const_t<T>;
  using Kind = Plain*;

  static LuaMatch Match(LuaStack& stack, int index) { return LuaValue<Plain>::Match(stack, index); }
  static T* Get(LuaStack& stack, int index) { return &LuaValue<Plain>::Get(stack, index); }
  static void Push(LuaStack& stack, T* value) {
    static_assert(detail::EngineObject<Plain> || detail::SharesItself<Plain> || std::is_const_v<T>,
                  "pass a shared_ptr, or Unowned(object)");
    value ? LuaValue<Plain>::Push(stack, *value) : stack.PushNil();
  }
};

template <>
struct LuaValue<TypeInfo> {
  using Kind = TypeInfo*;
  static LuaMatch Match(LuaStack& stack, int index) { return detail::MatchIf(stack.FindType(index)); }
  static const TypeInfo& Get(LuaStack& stack, int index) {
    const TypeInfo* type = stack.FindType(index);
    if (!type) stack.Refuse(index, "type");
    return *type;
  }
  static void Push(LuaStack& stack, const TypeInfo& value) { stack.PushType(value); }
};

template <>
struct LuaValue<std::nullptr_t> {
  static void Push(LuaStack& stack, std::nullptr_t) { stack.PushNil(); }
};

template <>
struct LuaValue<bool> {
  using Kind = bool;
  static LuaMatch Match(LuaStack& stack, int index) { return stack.MatchBoolean(index); }
  static bool Get(LuaStack& stack, int index) { return stack.ToBoolean(index); }
  static void Push(LuaStack& stack, bool value) { stack.PushBoolean(value); }
};

template <class T>
requires std::is_arithmetic_v<T>
struct LuaValue<T> {
  using Kind = T;
  static LuaMatch Match(LuaStack& stack, int index) { return stack.MatchNumber(index); }
  static T Get(LuaStack& stack, int index) {
    if constexpr (std::is_integral_v<T>) {
      return Saturate<T>(stack.ToNumber(index));
    } else {
      return static_cast<T>(stack.ToNumber(index));
    }
  }
  static void Push(LuaStack& stack, T value) { stack.PushNumber(value); }
};

/// A Lua number cannot hold these, so they are userdata with arithmetic. That includes size_t: give counts as int.
template <>
struct LuaValue<int64_t> : detail::WideValue<int64_t> {};
template <>
struct LuaValue<uint64_t> : detail::WideValue<uint64_t> {};

template <class T>
requires std::is_enum_v<T>
struct LuaValue<T> {
  using Kind = T;
  static LuaMatch Match(LuaStack& stack, int index) { return stack.MatchEnum(index, EnumOf<T>()); }
  static T Get(LuaStack& stack, int index) { return static_cast<T>(stack.ToEnum(index, EnumOf<T>())); }
  static void Push(LuaStack& stack, T value) { stack.PushEnum(EnumOf<T>(), static_cast<int>(value)); }
};

template <class T>
requires std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>
struct LuaValue<T> {
  using Kind = std::string;
  static LuaMatch Match(LuaStack& stack, int index) { return stack.MatchText(index); }
  static T Get(LuaStack& stack, int index) { return T(stack.ToText(index)); }
  static void Push(LuaStack& stack, std::string_view value) { stack.PushText(value); }
};

template <>
struct LuaValue<const char*> {
  using Kind = std::string;
  static void Push(LuaStack& stack, const char* value) { value ? stack.PushText(value) : stack.PushNil(); }
};

template <>
struct LuaValue<ByteView> : LuaValue<std::string_view> {
  static ByteView Get(LuaStack& stack, int index) { return AsBytes(stack.ToText(index)); }
  static void Push(LuaStack& stack, ByteView value) { stack.PushText(AsText(value)); }
};

template <>
struct LuaValue<Bytes> : LuaValue<ByteView> {
  static Bytes Get(LuaStack& stack, int index) { return ToBytes(stack.ToText(index)); }
};

template <>
struct LuaValue<Vector2> : detail::ShapeValue<Vector2, LuaShape::Vector2> {};
template <>
struct LuaValue<Vector3> : detail::ShapeValue<Vector3, LuaShape::Vector3> {};
template <>
struct LuaValue<Vector4> : detail::ShapeValue<Vector4, LuaShape::Vector4> {};
template <>
struct LuaValue<Color> : detail::ShapeValue<Color, LuaShape::Color> {};
template <>
struct LuaValue<Rect> : detail::ShapeValue<Rect, LuaShape::Rect> {};

template <>
struct LuaValue<Quaternion> : detail::ShapeValue<Quaternion, LuaShape::Quaternion> {
  static_assert(offsetof(Quaternion, x) == 0);
};

template <>
struct LuaValue<Color32> : LuaValue<Color> {
  static Color32 Get(LuaStack& stack, int index) { return Color32(stack.Get<Color>(index)); }
  static void Push(LuaStack& stack, Color32 value) { stack.Push(value.ToColor()); }
};

template <>
struct LuaValue<Vector2Int> : LuaValue<Vector2> {
  static Vector2Int Get(LuaStack& stack, int index) {
    const Vector2 value = stack.Get<Vector2>(index);
    return {Saturate(value.x), Saturate(value.y)};
  }
};

/// Masks wrap instead of saturating, so that bit 31 can be given as a positive number.
template <>
struct LuaValue<LayerMask> : LuaValue<int> {
  static LayerMask Get(LuaStack& stack, int index) {
    return static_cast<int>(Saturate<int64_t>(stack.ToNumber(index)));
  }
};

/// Nil is none. At the end of a parameter list it may be left out.
template <class T>
struct LuaValue<std::optional<T>> {
  using Kind = typename LuaValue<T>::Kind;
  static constexpr bool kIsOptional = true;

  static LuaMatch Match(LuaStack& stack, int index) {
    return stack.IsNil(index) ? LuaMatch::Exact : LuaValue<T>::Match(stack, index);
  }
  static std::optional<T> Get(LuaStack& stack, int index) {
    return stack.IsNil(index) ? std::nullopt : std::optional<T>(stack.Get<T>(index));
  }
  static void Push(LuaStack& stack, const std::optional<T>& value) { value ? stack.Push(*value) : stack.PushNil(); }
};

/// Any Lua value, in a form that outlives the state. Only a table or a function then reads as nil.
template <>
struct LuaValue<std::any> {
  using Kind = std::any;
  static LuaMatch Match(LuaStack&, int) { return LuaMatch::Convertible; }
  static std::any Get(LuaStack& stack, int index) { return stack.ToAny(index); }
  static void Push(LuaStack& stack, const std::any& value) { stack.PushAny(value); }
};

/// A list is copied to or from a table that counts from 1; nil reads as empty. To share one, see BindList.
template <class T>
struct LuaValue<std::vector<T>> {
  using Kind = typename LuaValue<std::remove_const_t<T>>::Kind (*)[];

  static LuaMatch Match(LuaStack& stack, int index) {
    return detail::MatchIf(stack.GetKind(index) == LuaKind::Table,
                           stack.IsNil(index) || stack.FindInstance(index, luaType<std::vector<T>>));
  }
  static std::vector<T> Get(LuaStack& stack, int index) {
    std::vector<T> list;
    ReadInto(stack, index, list);
    return list;
  }
  /// Replaces the elements of an empty or disposable `list`, in its own storage.
  static void ReadInto(LuaStack& stack, int index, std::vector<T>& list) {
    if (void* shared = stack.FindInstance(index, luaType<std::vector<T>>)) {
      list = *static_cast<std::vector<T>*>(shared);
      return;
    }
    list.clear();
    stack.ReadList(index, &list, [](LuaStack& stack, int element, void* list) {
      static_assert(!std::is_same_v<T, std::string_view>, "the texts would not outlive the read");
      static_cast<std::vector<T>*>(list)->push_back(stack.Get<T>(element));
    });
  }
  template <class List>
  static void Push(LuaStack& stack, const List& list) {
    stack.PushTable(static_cast<int>(list.size()));
    int key = 0;
    for (const auto& element : list) {
      stack.PushNumber(++key);
      stack.Push(element);
      stack.PopIntoTable();
    }
  }
};

/// A list parameter that the function reads itself, into storage that it keeps, where a new vector for each call would
/// be wasted. Scripts see a list parameter like any other.
template <class T>
struct LuaListArgument {
  /// Replaces the elements of `list` with the script's, or throws and leaves it as it was. The list and a spare of the
  /// thread's take turns with their storage, so that a caller that writes lists of one size allocates nothing.
  void ReadInto(std::vector<T>& list) const {
    thread_local std::vector<T> spare;
    LuaValue<std::vector<T>>::ReadInto(*stack, index, spare);
    list.swap(spare);
  }

  LuaStack* stack;
  int index;
};

template <class T>
struct LuaValue<LuaListArgument<T>> {
  using Kind = typename LuaValue<std::vector<T>>::Kind;

  static LuaMatch Match(LuaStack& stack, int index) { return LuaValue<std::vector<T>>::Match(stack, index); }
  static LuaListArgument<T> Get(LuaStack& stack, int index) { return {&stack, index}; }
};

template <class T>
requires(!std::is_same_v<T, const uint8_t>) struct LuaValue<std::span<T>>
    : LuaValue<std::vector<std::remove_const_t<T>>> {
};

template <class T, size_t N>
struct LuaValue<std::array<T, N>> : LuaValue<std::vector<T>> {};

/// A map is copied to a table.
template <class T>
requires requires(const T& map) { map.find(map.begin()->first)->second; }
struct LuaValue<T> {
  using Kind = T;
  static void Push(LuaStack& stack, const T& map) {
    stack.PushTable(0);
    for (const auto& [key, value] : map) {
      stack.Push(key);
      stack.Push(value);
      stack.PopIntoTable();
    }
  }
};

/// What a function returns: one value, or several as a pair or tuple.
template <class T>
struct LuaResults {
  static constexpr int kCount = 1;
  static T Get(LuaStack& stack, int first) {
    static_assert(!std::is_same_v<T, std::string_view>, "the text would not outlive the call");
    return stack.Get<T>(first);
  }
  static void Push(LuaStack& stack, const T& value) { stack.Push(value); }
};

template <template <class...> class Tuple, class... T>
requires std::is_same_v<Tuple<int, int>, std::tuple<int, int>> || std::is_same_v<Tuple<int, int>, std::pair<int, int>>
struct LuaResults<Tuple<T...>> {
  static constexpr int kCount = sizeof...(T);
  static Tuple<T...> Get(LuaStack& stack, int first) {
    const auto next = [&first] { return first++; };
    return {LuaResults<T>::Get(stack, next())...};
  }
  static void Push(LuaStack& stack, const Tuple<T...>& values) {
    std::apply([&](const auto&... value) { (stack.Push(value), ...); }, values);
  }
};

namespace detail {

template <class P>
concept MutableReference = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;

template <class P>
using ValueOf = LuaValue<std::remove_cvref_t<P>>;

/// Userdata holds it, so that a reference parameter reaches the script's own value.
template <class P>
concept Held = ValueOf<P>::kIsHeld;

/// It takes no argument, and its value follows the function's results.
template <class P>
concept OutParameter = MutableReference<P> && !Held<P>;

}  // namespace detail
}  // namespace tavrine
