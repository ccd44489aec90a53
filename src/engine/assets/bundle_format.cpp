/*
 * Takes bundle files and asset bodies apart and puts them together again. A body is a flat list of
 * records, each holding a type name, a place and the fields, in the order of ListAssetObjects. The
 * first record's place is the asset's name; a later one's is the index of the record it hangs
 * under, so holders must come before what they hold. Reading takes two passes over the same list:
 * Create makes the objects, then Fill matches them to records by index, when links have something
 * to point at.
 */
#include "engine/assets/bundle_format.h"

#include <unordered_map>

#include "engine/assets/asset.h"
#include "engine/base/encoding.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

constexpr std::string_view kSignature = "TVBN";
constexpr uint32_t kVersion = 1;

/// The scene object that a component sits on or that a scene object hangs under.
Ref<SceneObject> GetHolder(const Ref<Object>& object) {
  if (const auto component = object.As<Component>()) return component->GetSceneObject();
  const auto node = object.As<SceneObject>();
  // A root scene object has no holder, and neither has an asset that is no scene object.
  const auto parent = node ? node->GetTransform()->GetParent() : nullptr;
  return parent ? parent->GetSceneObject() : nullptr;
}

}  // namespace

BundleFile BundleFile::Parse(ByteView bytes) {
  ByteReader reader(bytes);
  if (AsText(reader.ReadBytes(kSignature.size())) != kSignature) throw DataError("this is no bundle");
  if (const auto version = reader.Read<uint32_t>(); version != kVersion) {
    throw DataError("the bundle has version {0}, not {1}", version, kVersion);
  }
  const auto checksum = reader.Read<uint32_t>();
  // The checksum covers what follows it, from the bundle's name to the last body, but not the
  // signature or version, which are compared directly.
  if (checksum != Crc32(bytes.last(reader.GetRemaining()))) throw DataError("the bundle is damaged");

  BundleFile file{std::string(reader.ReadText<uint16_t>())};
  // Even an entry with empty texts and an empty body takes 8 bytes: 2 + 2 for the text lengths and
  // 4 for the body length.
  for (int left = reader.ReadCount(8); left > 0; --left) {
    // Braces evaluate from left to right, so name, type and body are read in file order; arguments
    // in parentheses would not promise that.
    file.entries.push_back({std::string(reader.ReadText<uint16_t>()), std::string(reader.ReadText<uint16_t>()),
                            reader.ReadBytes(reader.Read<uint32_t>())});
  }
  return file;
}

Bytes BundleFile::Serialize() const {
  // Written first, because its checksum stands before it in the file.
  ByteWriter rest;
  rest.WriteText<uint16_t>(name).Write<int32_t>(entries.size());
  for (const Entry& entry : entries) {
    rest.WriteText<uint16_t>(entry.name).WriteText<uint16_t>(entry.type).WriteText<uint32_t>(AsText(entry.body));
  }
  ByteWriter file;
  file.WriteBytes(AsBytes(kSignature)).Write<uint32_t>(kVersion).Write<uint32_t>(Crc32(rest.GetBytes()));
  return file.WriteBytes(rest.GetBytes()).Take();
}

std::vector<Ref<Object>> ListAssetObjects(const Ref<Object>& asset) {
  const auto root = asset.As<SceneObject>();
  if (!root) return {asset};
  std::vector<Ref<Object>> objects;
  for (const Ref<Component>& component : root->GetComponentsInChildren<Component>(true)) {
    // A scene object is listed when its transform comes up, so the transform must be the first of
    // its components. A root with one further component and a bare child gives root, transform,
    // component, child, child's transform.
    if (component.As<Transform>()) objects.emplace_back(component->GetSceneObject());
    objects.emplace_back(component);
  }
  return objects;
}

Bytes WriteAssetBody(const Ref<Object>& asset, FieldWriter& writer) {
  std::unordered_map<int, size_t> places;
  Value::List records;
  for (const Ref<Object>& object : ListAssetObjects(asset)) {
    const TypeInfo& type = object->GetType();
    // In a list of root, transform, component, child and child's transform, the child stores 0 and
    // its transform stores 3. A holder that has not been listed yet makes at() throw.
    const Value place = object == asset ? Value(asset->GetName()) : Value(places.at(GetHolder(object).GetId()));
    places[object.GetId()] = records.size();
    AtField(Format("{0} ({1})", object->GetName(), type.name), [&] {
      records.push_back(Value::List{type.name, place, type.fields.Write(object.Get(), writer)});
    });
  }
  ByteWriter body;
  Value(std::move(records)).Encode(body);
  return body.Take();
}

AssetBodyReader::AssetBodyReader(ByteView body) {
  ByteReader reader(body);
  records_ = Value::Decode(reader);
  // Without a first record there would be no root for Create to start from.
  if (records_.AsList().empty()) throw DataError("the asset is empty");
}

void AssetBodyReader::Create(std::vector<Ref<Object>>& objects) const {
  for (const Value& stored : records_.AsList()) {
    const Value::List& record = stored.AsList();
    if (record.size() != 3) throw DataError("an object's record is malformed");
    const TypeInfo* type = TypeInfo::Find(record[0].AsText());
    if (!type) throw DataError("unknown type {0}", record[0].AsText());
    const bool isNode = type == &SceneObject::StaticType();

    // The list must come in empty, since the first record is told from the others by that alone.
    if (objects.empty()) {
      if (!isNode && !type->IsA(Asset::StaticType())) throw DataError("{0} is no asset", type->name);
      const std::string& name = record[1].AsText();
      objects.push_back(isNode ? SceneObject::CreateTemplate(name).Get() : type->Create());
      objects[0]->SetName(name);
      continue;
    }
    // A negative place turns into a huge unsigned number, so the one comparison below rejects it
    // along with places not yet created. A second record after a plain asset fails too, as its
    // holder is no scene object.
    const auto place = static_cast<uint64_t>(record[1].AsInteger());
    const auto holder = place < objects.size() ? objects[place].As<SceneObject>() : nullptr;
    if (!holder) throw DataError("an object has no place in the tree");
    objects.push_back(isNode ? Ref<Object>(SceneObject::Create({}, holder->GetTransform()))
                             : holder->AddBareComponent(*type));
  }
}

void AssetBodyReader::Fill(std::span<const Ref<Object>> objects, FieldReader& reader) const {
  for (size_t i = 0; i < objects.size(); ++i) {
    const TypeInfo& type = objects[i]->GetType();
    // Checked here and not in Create, because the required component may stand in a later record.
    for (const auto required : type.requirements) {
      if (!GetHolder(objects[i])->GetComponent(required()))
        throw DataError("{0} lacks a {1}", type.name, required().name);
    }
    AtField(type.name, [&] { type.fields.Read(objects[i].Get(), records_.AsList()[i].AsList()[2], reader); });
  }
  // A separate loop, so that each object is told only once the fields of all objects in this asset
  // are read.
  for (const Ref<Object>& object : objects) object->OnFieldsRead();
}

}  // namespace tavrine
