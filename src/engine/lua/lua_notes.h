#pragma once

#include "engine/lua/lua_ref.h"

// What a bound member's C++ signature looks like to scripts, for the reference that LuaCatalog writes. Nothing here is
// computed while binding: a member keeps a pointer to the function that would describe it.
namespace tavrine {

/// How a value of one C++ type looks to scripts.
struct LuaTypeNote {
  enum class Kind { Plain, Class, Enum, List, Map, Function };

  Kind kind = Kind::Plain;
  /// Of a plain value: "boolean", "integer", "string", "Vector3", "any", ...
  const char* name = "";
  /// It may be nil: a Ref, a shared_ptr or an optional.
  bool isNullable = false;
  /// An engine object, whose identity is a TypeInfo; otherwise a LuaType.
  bool isEngineObject = false;
  /// Of a class: its TypeInfo or LuaType, if the class was complete where it was described. Of an enumeration, its
  /// EnumInfo.
  const void* identity = nullptr;
  /// Of a class: a pointer to it, which has a type even while the class is incomplete.
  const std::type_info* pointer = nullptr;
  /// A list's element, a map's key and value, or a function's parameters.
  std::vector<LuaTypeNote> inner;
  /// A function's results.
  std::vector<LuaTypeNote> results;
};

/// A bound function's parameters as a script passes them (an object first, for a method), and its results.
struct LuaSignatureNote {
  std::vector<LuaTypeNote> parameters, results;
};

namespace detail {

template <class K, bool kIsComplete>
LuaTypeNote NoteKind();

template <class T>
LuaTypeNote NoteType();

inline LuaTypeNote PlainNote(const char* name) { return {.name = name}; }

template <class T>
constexpr const char* kShapeNames = nullptr;
template <>
constexpr const char* kShapeNames<Vector2> = "Vector2";
template <>
constexpr const char* kShapeNames<Vector3> = "Vector3";
template <>
constexpr const char* kShapeNames<Vector4> = "Vector4";
template <>
constexpr const char* kShapeNames<Quaternion> = "Quaternion";
template <>
constexpr const char* kShapeNames<Color> = "Color";
template <>
constexpr const char* kShapeNames<Rect> = "Rect";

template <class T>
concept Map = requires(const T& map) {
  map.find(map.begin()->first)->second;
};

template <class T>
constexpr bool kIsCallback = false;
template <class R, class... Args>
constexpr bool kIsCallback<Callback<R(Args...)>> = true;

template <class R>
void NoteResults(std::vector<LuaTypeNote>& results) {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (LuaResults<R>::kCount > 1) {
    [&]<template <class...> class Tuple, class... T>(std::type_identity<Tuple<T...>>) {
      (results.push_back(NoteType<T>()), ...);
    }(std::type_identity<R>());
  } else {
    results.push_back(NoteType<R>());
  }
}

template <class R, class... Args>
LuaTypeNote NoteFunction() {
  LuaTypeNote note{.kind = LuaTypeNote::Kind::Function};
  (note.inner.push_back(NoteType<Args>()), ...);
  NoteResults<std::remove_cvref_t<R>>(note.results);
  return note;
}

template <class R, class... Args>
LuaTypeNote NoteCallback(std::type_identity<Callback<R(Args...)>>) {
  return NoteFunction<R, Args...>();
}

/// By the type that stands for a value in a callback's signature (see LuaValue's `Kind`). Only a complete class has
/// an identity.
template <class K, bool kIsComplete>
LuaTypeNote NoteKind() {
  using Note = LuaTypeNote;
  if constexpr (std::is_same_v<K, bool>) {
    return PlainNote("boolean");
  } else if constexpr (std::is_same_v<K, int64_t> || std::is_same_v<K, uint64_t>) {
    return PlainNote(std::is_same_v<K, int64_t> ? "int64" : "uint64");
  } else if constexpr (std::is_integral_v<K>) {
    return PlainNote("integer");
  } else if constexpr (std::is_floating_point_v<K>) {
    return PlainNote("number");
  } else if constexpr (std::is_enum_v<K>) {
    return {.kind = Note::Kind::Enum, .identity = &EnumOf<K>()};
  } else if constexpr (std::is_same_v<K, std::string>) {
    return PlainNote("string");
  } else if constexpr (std::is_same_v<K, TypeInfo*>) {
    return PlainNote("class");
  } else if constexpr (std::is_same_v<K, std::any> || std::is_same_v<K, LuaRef>) {
    return PlainNote("any");
  } else if constexpr (std::is_same_v<K, LuaFunction>) {
    return PlainNote("function");
  } else if constexpr (std::is_same_v<K, LuaTable>) {
    return PlainNote("table");
  } else if constexpr (kShapeNames<K> != nullptr) {
    return PlainNote(kShapeNames<K>);
  } else if constexpr (kIsCallback<K>) {
    return NoteCallback(std::type_identity<K>());
  } else if constexpr (std::is_array_v<std::remove_pointer_t<K>>) {
    return {.kind = Note::Kind::List,
            .inner = {NoteKind<std::remove_extent_t<std::remove_pointer_t<K>>, kIsComplete>()}};
  } else if constexpr (std::is_pointer_v<K>) {
    using T = std::remove_pointer_t<K>;
    Note note{.kind = Note::Kind::Class, .pointer = &typeid(K)};
    if constexpr (kIsComplete) {
      note.isEngineObject = EngineObject<T>;
      note.identity = EngineObject<T> ? static_cast<const void*>(&TypeOrObject<T>()) : &luaType<T>;
    }
    return note;
  } else if constexpr (Map<K>) {
    using Key = typename LuaValue<typename K::key_type>::Kind;
    using Mapped = typename LuaValue<typename K::mapped_type>::Kind;
    return {.kind = Note::Kind::Map, .inner = {NoteKind<Key, kIsComplete>(), NoteKind<Mapped, kIsComplete>()}};
  } else {
    static_assert(sizeof(K) == 0, "a type that no LuaValue describes");
  }
}

template <class T>
struct IsNullable : std::false_type {};
template <class T>
struct IsNullable<std::optional<T>> : std::true_type {};
template <class T>
struct IsNullable<Ref<T>> : std::true_type {};
template <class T>
struct IsNullable<Owned<T>> : std::true_type {};
template <class T>
struct IsNullable<std::shared_ptr<T>> : std::true_type {};

/// By the C++ type of a parameter or result, whose class is complete.
template <class T>
LuaTypeNote NoteType() {
  using Plain = std::remove_cvref_t<T>;
  LuaTypeNote note = NoteKind<typename LuaValue<Plain>::Kind, true>();
  note.isNullable = IsNullable<Plain>::value || std::is_same_v<Plain, LuaFunction> || std::is_same_v<Plain, LuaTable>;
  return note;
}

/// An out parameter is one more result.
template <class R, class... P>
LuaSignatureNote NoteSignature() {
  LuaSignatureNote note;
  NoteResults<std::remove_cvref_t<R>>(note.results);
  ((OutParameter<P> ? note.results : note.parameters).push_back(NoteType<P>()), ...);
  return note;
}

template <class R, class... Args>
LuaTypeNote NoteKinds(std::type_identity<R(Args...)>) {
  LuaTypeNote note{.kind = LuaTypeNote::Kind::Function};
  (note.inner.push_back(NoteKind<Args, false>()), ...);
  if constexpr (!std::is_void_v<R>) note.results.push_back(NoteKind<R, false>());
  return note;
}

/// A callback type's signature as LuaSignatureOf gives it, whose classes may be incomplete.
template <class Kinds>
LuaTypeNote NoteKindSignature() {
  return NoteKinds(std::type_identity<Kinds>());
}

/// Keeps the note of the signature for the reference, and returns the signature.
const std::type_info& NoteCallbackSignature(const std::type_info& signature, LuaTypeNote (*note)());

}  // namespace detail
}  // namespace tavrine
