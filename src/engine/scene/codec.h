#pragma once

#include <array>
#include <map>
#include <optional>
#include <span>

#include "engine/base/value.h"
#include "engine/math/color.h"
#include "engine/math/geometry.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"

namespace tavrine {

/// Where stored fields come from. This base reads plain data, in which no object can be named.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  /// The object that a reference stands for; it is none or a `type`.
  virtual Ref<Object> Resolve(const Value& reference, const TypeInfo& type);

  /// Whether an unknown field is an error.
  bool isStrict = false;
};

class FieldWriter {
 public:
  virtual ~FieldWriter() = default;
  virtual Value Refer(Object& target);
};

/// Runs `action` and puts `name` in front of the message of an Error.
template <class Action>
void AtField(std::string_view name, Action action) {
  try {
    action();
  } catch (const Error& error) {
    throw DataError("{0}: {1}", name, error.what());
  }
}

/// How a field of type T is stored: Read, Write and, unless assignment will do, Copy. Specialise it for a new kind.
template <class T>
struct Codec;

template <class T>
concept HasOwnCopy = requires(const T& from, T& to) {
  Codec<T>::Copy(from, to);
};

template <class T>
void CopyField(const T& from, T& to) {
  if constexpr (HasOwnCopy<T>) {
    Codec<T>::Copy(from, to);
  } else {
    to = from;
  }
}

/// Reads a record, a list or any other storable type from plain data.
template <class T>
T FromValue(const Value& value, bool isStrict = false) {
  FieldReader reader;
  reader.isStrict = isStrict;
  T result{};
  Codec<T>::Read(result, value, reader);
  return result;
}

template <class T>
Value ToValue(const T& source) {
  FieldWriter writer;
  return Codec<T>::Write(source, writer);
}

/// Lays the members of `record` over the object's stored fields; an unknown one is an error.
void OverrideFields(Object& object, const Value& record);

/// Copies stored fields, turning references to the originals of a running clone into references to their copies.
class Cloner {
 public:
  using Pair = std::pair<Object*, Object*>;

  /// Copies each original's fields to its copy, then tells the copies.
  static void CopyFields(std::span<const Pair> pairs);
  static Object* GetTwin(const Handle& handle) {
    const Object* target = handle.GetObject();
    return target ? target->twin_ : nullptr;
  }
  /// For an object that is no part of a scene tree.
  static Ref<Object> Clone(Object& original);
};

namespace detail {

void ReadFloats(std::span<float> floats, const Value& value);
Value WriteFloats(std::span<const float> floats);
int ReadEnum(const EnumInfo& info, const Value& value);
Ref<Object> ReadOwned(const TypeInfo& base, const Value& value, FieldReader& reader);
Value WriteOwned(const Object* object, FieldWriter& writer);

void Load(Quaternion& field, const Value& value);
void Load(Color& field, const Value& value);
void Load(Color32& field, const Value& value);
void Load(Vector2Int& field, const Value& value);
void Load(LayerMask& field, const Value& value);
Value Store(const Quaternion& field);
Value Store(const Color& field);
Value Store(const Color32& field);
Value Store(const Vector2Int& field);
Value Store(const LayerMask& field);

template <class T, class... Options>
concept OneOf = (std::is_same_v<T, Options> || ...);

/// Written as a flat list of numbers.
template <class T>
concept FloatTuple = OneOf<T, Vector2, Vector3, Vector4, Matrix4, Rect, Bounds>;

/// Lists of these are stored in bundles as one block of bytes.
template <class T>
concept Packable =
    (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || FloatTuple<T> || OneOf<T, Quaternion, Color, Color32>;

}  // namespace detail

template <class T>
requires std::is_arithmetic_v<T> || std::is_same_v<T, std::string>
struct Codec<T> {
  static void Read(T& field, const Value& value, FieldReader&) {
    if constexpr (std::is_same_v<T, bool>) {
      field = value.AsBool();
    } else if constexpr (std::is_integral_v<T>) {
      if (!std::in_range<T>(value.AsInteger())) throw DataError("{0} is out of range", value.AsInteger());
      field = static_cast<T>(value.AsInteger());
    } else if constexpr (std::is_floating_point_v<T>) {
      field = static_cast<T>(value.AsNumber());
    } else {
      field = value.AsText();
    }
  }
  static Value Write(const T& field, FieldWriter&) { return field; }
};

/// A name or a number; for flags also a list of names.
template <class T>
requires std::is_enum_v<T>
struct Codec<T> {
  static void Read(T& field, const Value& value, FieldReader&) {
    field = static_cast<T>(detail::ReadEnum(EnumOf<T>(), value));
  }
  static Value Write(T field, FieldWriter&) { return static_cast<int>(field); }
};

template <detail::FloatTuple T>
struct Codec<T> {
  static constexpr size_t kCount = sizeof(T) / sizeof(float[1]);

  static void Read(T& field, const Value& value, FieldReader&) {
    detail::ReadFloats({reinterpret_cast<float*>(&field), kCount}, value);
  }
  static Value Write(const T& field, FieldWriter&) {
    return detail::WriteFloats({reinterpret_cast<const float*>(&field), kCount});
  }
};

/// A rotation is three Euler angles or x, y, z, w; a colour "#RRGGBB[AA]" or three or four numbers from 0 to 1.
template <detail::OneOf<Quaternion, Color, Color32, Vector2Int, LayerMask> T>
struct Codec<T> {
  static void Read(T& field, const Value& value, FieldReader&) { detail::Load(field, value); }
  static Value Write(const T& field, FieldWriter&) { return detail::Store(field); }
};

template <class T>
struct Codec<Ref<T>> {
  static void Read(Ref<T>& field, const Value& value, FieldReader& reader) {
    field = value.IsNull() ? nullptr : reader.Resolve(value, T::StaticType()).template As<T>();
  }
  static Value Write(const Ref<T>& field, FieldWriter& writer) {
    return field ? writer.Refer(*field.GetObject()) : Value();
  }
  static void Copy(const Ref<T>& from, Ref<T>& to) {
    Object* twin = Cloner::GetTwin(from);
    to = twin ? Ref<T>(static_cast<T*>(twin)) : from;
  }
};

/// {"type": full name, fields...}
template <class T>
struct Codec<Owned<T>> {
  static void Read(Owned<T>& field, const Value& value, FieldReader& reader) {
    field = Owned<T>(detail::ReadOwned(T::StaticType(), value, reader).template As<T>());
  }
  static Value Write(const Owned<T>& field, FieldWriter& writer) { return detail::WriteOwned(field.Get(), writer); }
  static void Copy(const Owned<T>& from, Owned<T>& to) {
    to = from ? Owned<T>(Cloner::Clone(*from).template As<T>()) : Owned<T>();
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static void Read(std::vector<T>& field, const Value& value, FieldReader& reader) {
    field.clear();
    if constexpr (detail::Packable<T>) {
      if (const Bytes* block = value.GetIf<Bytes>()) {
        if (block->size() % sizeof(T) != 0) throw DataError("the block ends inside an element");
        field.resize(block->size() / sizeof(T));
        std::ranges::copy(*block, reinterpret_cast<uint8_t*>(field.data()));
        return;
      }
    }
    for (const Value& stored : value.AsList()) {
      T element{};
      AtField(std::to_string(field.size()), [&] { Codec<T>::Read(element, stored, reader); });
      field.push_back(std::move(element));
    }
  }
  static Value Write(const std::vector<T>& field, FieldWriter& writer) {
    if constexpr (detail::Packable<T>) {
      return ToBytes(ByteView(reinterpret_cast<const uint8_t*>(field.data()), field.size() * sizeof(T)));
    } else {
      Value::List list;
      for (const T& element : field) list.push_back(Codec<T>::Write(element, writer));
      return list;
    }
  }
  static void Copy(const std::vector<T>& from, std::vector<T>& to) requires HasOwnCopy<T> {
    to.clear();
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) CopyField(from[i], to[i]);
  }
};

template <class T, size_t N>
struct Codec<std::array<T, N>> {
  static void Read(std::array<T, N>& field, const Value& value, FieldReader& reader) {
    if (value.AsList().size() != N) throw DataError("{0} entries expected", N);
    for (size_t i = 0; i < N; ++i) Codec<T>::Read(field[i], value.AsList()[i], reader);
  }
  static Value Write(const std::array<T, N>& field, FieldWriter& writer) {
    Value::List list;
    for (const T& element : field) list.push_back(Codec<T>::Write(element, writer));
    return list;
  }
  static void Copy(const std::array<T, N>& from, std::array<T, N>& to) {
    for (size_t i = 0; i < N; ++i) CopyField(from[i], to[i]);
  }
};

/// A record whose member names are the keys.
template <class T, class Less>
struct Codec<std::map<std::string, T, Less>> {
  using Map = std::map<std::string, T, Less>;

  static void Read(Map& field, const Value& value, FieldReader& reader) {
    field.clear();
    for (const auto& [key, stored] : value.AsRecord()) {
      AtField(key, [&] { Codec<T>::Read(field[key], stored, reader); });
    }
  }
  static Value Write(const Map& field, FieldWriter& writer) {
    Value::Record record;
    for (const auto& [key, element] : field) record.emplace_back(key, Codec<T>::Write(element, writer));
    return record;
  }
  static void Copy(const Map& from, Map& to) {
    to.clear();
    for (const auto& [key, element] : from) CopyField(element, to[key]);
  }
};

template <class T>
struct Codec<std::optional<T>> {
  static void Read(std::optional<T>& field, const Value& value, FieldReader& reader) {
    field.reset();
    if (!value.IsNull()) Codec<T>::Read(field.emplace(), value, reader);
  }
  static Value Write(const std::optional<T>& field, FieldWriter& writer) {
    return field ? Codec<T>::Write(*field, writer) : Value();
  }
  static void Copy(const std::optional<T>& from, std::optional<T>& to) {
    to.reset();
    if (from) CopyField(*from, to.emplace());
  }
};

}  // namespace tavrine
