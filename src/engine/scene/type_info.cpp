/*
 * Keeps one table of type descriptions by full name, and moves the fields of described objects to
 * and from stored records. Define starts a new entry as a copy of the base's description, so a
 * base must have all its fields, operations and steps before a type is derived from it. Read,
 * Write and Copy add a field's offset to the owner's address and leave the rest to that field's
 * operations.
 */
#include <map>

#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

// Types register during static initialisation and are used during static destruction, so the map is never destroyed.
std::map<std::string_view, TypeInfo>& GetTypes() {
  // A std::map never moves its entries, so the addresses kept in lineages and returned by Find
  // stay valid as types are added.
  static auto* const types = new std::map<std::string_view, TypeInfo>;
  return *types;
}

}  // namespace

void FieldList::Read(void* owner, const Value& record, FieldReader& reader) const {
  for (const auto& [name, value] : record.AsRecord()) {
    // Searched from the end, so that a field hides its base's field of the same name.
    const auto field = std::ranges::find(fields_.rbegin(), fields_.rend(), name, &Field::name);
    if (field != fields_.rend()) {
      AtField(name, [&] { field->operations->read(static_cast<char*>(owner) + field->offset, value, reader); });
    } else if (reader.isStrict) {
      throw DataError("unknown field \"{0}\"", name);
    }
  }
}

Value FieldList::Write(const void* owner, FieldWriter& writer) const {
  Value::Record record;
  for (const Field& field : fields_) {
    AtField(field.name, [&] {
      record.emplace_back(field.name, field.operations->write(static_cast<const char*>(owner) + field.offset, writer));
    });
  }
  return record;
}

void FieldList::Copy(const void* from, void* to) const {
  for (const Field& field : fields_) {
    field.operations->copy(static_cast<const char*>(from) + field.offset, static_cast<char*>(to) + field.offset);
  }
}

const TypeInfo* TypeInfo::Find(std::string_view name) {
  const auto found = GetTypes().find(name);
  return found == GetTypes().end() ? nullptr : &found->second;
}

TypeInfo& TypeInfo::Define(std::string_view name, const TypeInfo* base) {
  const auto [place, isNew] = GetTypes().try_emplace(name, base ? *base : TypeInfo());
  if (!isNew) throw Error("two types are named {0}", name);
  TypeInfo& type = place->second;
  type.name = name;
  // The copy brought the base's constructor along; if it stayed, an abstract type would create
  // objects of its base.
  type.construct = nullptr;
  // The copied lineage ends with the base. IsA needs each type to stand last in its own lineage.
  type.lineage.push_back(&type);
  return type;
}

Object* TypeInfo::Create() const {
  if (!construct) throw Error("{0} is abstract", name);
  return construct();
}

}  // namespace tavrine
