/*
 * Turns stored values into fields and back for types whose codecs need more than a template, and
 * copies fields between objects. The codecs in the header call the functions here, which refuse
 * counts, names and types that do not fit with a DataError. Whole objects go through their type's
 * field list, and OnFieldsRead follows once their fields are set.
 */
#include "engine/scene/codec.h"

#include "engine/base/text.h"

namespace tavrine {
namespace detail {

void Load(Quaternion& field, const Value& value) {
  if (value.AsList().size() == 3) {
    field = FromEuler(FromValue<Vector3>(value));
  } else {
    const auto v = FromValue<Vector4>(value);
    // Stored as x, y, z, w, while the constructor takes w first.
    field = Quaternion(v.w, v.x, v.y, v.z);
  }
}

void Load(Color& field, const Value& value) {
  if (const auto* text = value.GetIf<std::string>()) {
    const auto color = Color::Parse(*text);
    if (!color) throw DataError("\"{0}\" is no colour", *text);
    field = *color;
  } else {
    // Three numbers get an alpha of 1: [1, 0, 0] becomes (1, 0, 0, 1).
    field = Color(value.AsList().size() == 3 ? Vector4(FromValue<Vector3>(value), 1) : FromValue<Vector4>(value));
  }
}

void Load(Color32& field, const Value& value) { field = Color32(FromValue<Color>(value)); }

void Load(Vector2Int& field, const Value& value) {
  const auto [x, y] = FromValue<std::array<int, 2>>(value);
  field = {x, y};
}

void Load(LayerMask& field, const Value& value) {
  // A list starts from 0 and gathers the bits of each name, so an empty list gives an empty mask;
  // anything else is read as the bits themselves.
  field = value.GetIf<Value::List>() ? 0 : static_cast<int>(value.AsInteger());
  if (!value.GetIf<Value::List>()) return;
  for (const Value& name : value.AsList()) {
    const int layer = Layers::NameToLayer(name.AsText());
    if (layer < 0) throw DataError("there is no layer \"{0}\"", name.AsText());
    field.bits |= Layers::Bit(layer);
  }
}

Value Store(const Quaternion& q) { return ToValue(Vector4(q.x, q.y, q.z, q.w)); }
Value Store(const Color& color) { return ToValue(color.ToVector()); }
Value Store(const Color32& color) { return Store(color.ToColor()); }
Value Store(const Vector2Int& v) { return Value::List{v.x, v.y}; }
Value Store(const LayerMask& mask) { return mask.bits; }

}  // namespace detail

Ref<Object> FieldReader::Resolve(const Value&, const TypeInfo&) { throw DataError("no object can be named here"); }

Value FieldWriter::Refer(Object&) { throw DataError("no object can be named here"); }

void OverrideFields(Object& object, const Value& record) {
  FieldReader reader;
  reader.isStrict = true;
  object.GetType().fields.Read(&object, record, reader);
  object.OnFieldsRead();
}

void Cloner::CopyFields(std::span<const Pair> pairs) {
  // Every twin is set before any field is copied, so that references among the pairs find their
  // copies whatever the order, cycles included. The twins are cleared before the callbacks, so
  // that a clone made in OnFieldsRead does not pick them up.
  for (const auto& [original, copy] : pairs) original->twin_ = copy;
  for (const auto& [original, copy] : pairs) original->GetType().fields.Copy(original, copy);
  for (const auto& [original, copy] : pairs) original->twin_ = nullptr;
  for (const auto& [original, copy] : pairs) copy->OnFieldsRead();
}

Ref<Object> Cloner::Clone(Object& original) {
  const Pair pair(&original, original.GetType().Create());
  pair.second->SetName(original.GetName());
  CopyFields({&pair, 1});
  return pair.second;
}

void detail::ReadFloats(std::span<float> floats, const Value& value) {
  const Value::List& list = value.AsList();
  // The counts must match, or the transform below would write past the span or leave part of it
  // unset.
  if (list.size() != floats.size()) throw DataError("{0} numbers expected, got {1}", floats.size(), list.size());
  std::ranges::transform(list, floats.begin(), [](const Value& v) { return static_cast<float>(v.AsNumber()); });
}

Value detail::WriteFloats(std::span<const float> floats) { return Value::List(floats.begin(), floats.end()); }

namespace {

/// "A, B or C", so that a mistake shows what would have been right.
std::string ListValues(const EnumInfo& info) {
  std::vector<std::string_view> names;
  for (const EnumInfo::Entry& entry : info.GetEntries()) names.push_back(entry.name);
  if (names.size() < 2) return names.empty() ? "none" : std::string(names[0]);
  const std::string_view last = names.back();
  names.pop_back();
  return Format("{0} or {1}", Join(names, ", "), last);
}

}  // namespace

int detail::ReadEnum(const EnumInfo& info, const Value& value) {
  int number = 0;
  if (const auto* name = value.GetIf<std::string>()) {
    const auto named = info.Parse(*name);
    if (!named) throw DataError("{0} has no value \"{1}\": it is {2}", info.GetName(), *name, ListValues(info));
    number = *named;
  } else if (const auto* names = value.GetIf<Value::List>()) {
    // Each flag is checked by itself in the nested call and the union again below; flags 1 and 4
    // give 5.
    for (const Value& flag : *names) number |= ReadEnum(info, flag);
  } else {
    number = static_cast<int>(value.AsInteger());
  }
  if (!info.IsValid(number))
    throw DataError("{0} has no value {1}: it is {2}", info.GetName(), number, ListValues(info));
  return number;
}

Ref<Object> detail::ReadOwned(const TypeInfo& base, const Value& value, FieldReader& reader) {
  if (value.IsNull()) return nullptr;
  const TypeInfo* type = value["type"].IsNull() ? &base : TypeInfo::Find(value["type"].AsText());
  if (!type || !type->IsA(base)) throw DataError("\"{0}\" is no {1}", value["type"].AsText(), base.name);

  const Ref<Object> object = type->Create();
  try {
    // The type is taken out first, since a strict reader would refuse it as an unknown field.
    type->fields.Read(object.Get(), value.Without({"type"}), reader);
    object->OnFieldsRead();
  } catch (const Error&) {
    // Nothing owns the half-read object yet, so it is destroyed here before the error goes on.
    DestroyImmediate(object);
    throw;
  }
  return object;
}

Value detail::WriteOwned(const Object* object, FieldWriter& writer) {
  if (!object) return {};
  Value::Record record = object->GetType().fields.Write(object, writer).AsRecord();
  // ReadOwned looks for this key to choose the class to make.
  record.emplace(record.begin(), "type", object->GetType().name);
  return record;
}

}  // namespace tavrine
