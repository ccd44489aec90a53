#include "content/builder/importers/gltf_model.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

/// What a property of the format holds. An index names an entry of one of the file's lists.
enum class Kind { Index, Count, Number, Text, Flag, Object, Indices, Numbers, Texts, Objects, IndexMap, IndexMaps };

struct Rule {
  std::string_view object, property;
  Kind kind;
  /// The list that an index refers to, or the rules of an object.
  std::string_view target = {};
  bool isRequired = false;
};

/// The properties of the format that the builder reads, by the object that has them. Others are left alone.
constexpr Rule kRules[] = {
    {"glTF", "asset", Kind::Object, "asset", true},
    {"glTF", "scene", Kind::Index, "scenes"},
    {"glTF", "scenes", Kind::Objects, "scene"},
    {"glTF", "nodes", Kind::Objects, "node"},
    {"glTF", "meshes", Kind::Objects, "mesh"},
    {"glTF", "accessors", Kind::Objects, "accessor"},
    {"glTF", "bufferViews", Kind::Objects, "bufferView"},
    {"glTF", "buffers", Kind::Objects, "buffer"},
    {"glTF", "materials", Kind::Objects, "material"},
    {"glTF", "textures", Kind::Objects, "texture"},
    {"glTF", "images", Kind::Objects, "image"},
    {"glTF", "samplers", Kind::Objects, "sampler"},
    {"glTF", "skins", Kind::Objects, "skin"},
    {"glTF", "animations", Kind::Objects, "animation"},
    {"glTF", "cameras", Kind::Objects, "named"},
    {"glTF", "extensionsUsed", Kind::Texts},
    {"glTF", "extensionsRequired", Kind::Texts},
    {"asset", "version", Kind::Text, {}, true},
    {"asset", "minVersion", Kind::Text},
    {"named", "name", Kind::Text},
    {"scene", "nodes", Kind::Indices, "nodes"},
    {"node", "camera", Kind::Index, "cameras"},
    {"node", "children", Kind::Indices, "nodes"},
    {"node", "skin", Kind::Index, "skins"},
    {"node", "mesh", Kind::Index, "meshes"},
    {"node", "matrix", Kind::Numbers},
    {"node", "rotation", Kind::Numbers},
    {"node", "scale", Kind::Numbers},
    {"node", "translation", Kind::Numbers},
    {"node", "weights", Kind::Numbers},
    {"mesh", "primitives", Kind::Objects, "primitive", true},
    {"mesh", "weights", Kind::Numbers},
    {"primitive", "attributes", Kind::IndexMap, "accessors", true},
    {"primitive", "indices", Kind::Index, "accessors"},
    {"primitive", "material", Kind::Index, "materials"},
    {"primitive", "mode", Kind::Count},
    {"primitive", "targets", Kind::IndexMaps, "accessors"},
    {"accessor", "bufferView", Kind::Index, "bufferViews"},
    {"accessor", "byteOffset", Kind::Count},
    {"accessor", "componentType", Kind::Count, {}, true},
    {"accessor", "normalized", Kind::Flag},
    {"accessor", "count", Kind::Count, {}, true},
    {"accessor", "type", Kind::Text, {}, true},
    {"accessor", "max", Kind::Numbers},
    {"accessor", "min", Kind::Numbers},
    {"accessor", "sparse", Kind::Object, "named"},
    {"bufferView", "buffer", Kind::Index, "buffers", true},
    {"bufferView", "byteOffset", Kind::Count},
    {"bufferView", "byteLength", Kind::Count, {}, true},
    {"bufferView", "byteStride", Kind::Count},
    {"bufferView", "target", Kind::Count},
    {"buffer", "uri", Kind::Text},
    {"buffer", "byteLength", Kind::Count, {}, true},
    {"material", "pbrMetallicRoughness", Kind::Object, "pbr"},
    {"material", "normalTexture", Kind::Object, "textureInfo"},
    {"material", "occlusionTexture", Kind::Object, "textureInfo"},
    {"material", "emissiveTexture", Kind::Object, "textureInfo"},
    {"material", "emissiveFactor", Kind::Numbers},
    {"material", "alphaMode", Kind::Text},
    {"material", "alphaCutoff", Kind::Number},
    {"material", "doubleSided", Kind::Flag},
    {"pbr", "baseColorFactor", Kind::Numbers},
    {"pbr", "baseColorTexture", Kind::Object, "textureInfo"},
    {"pbr", "metallicFactor", Kind::Number},
    {"pbr", "roughnessFactor", Kind::Number},
    {"pbr", "metallicRoughnessTexture", Kind::Object, "textureInfo"},
    {"textureInfo", "index", Kind::Index, "textures", true},
    {"textureInfo", "texCoord", Kind::Count},
    {"textureInfo", "scale", Kind::Number},
    {"textureInfo", "strength", Kind::Number},
    {"texture", "sampler", Kind::Index, "samplers"},
    {"texture", "source", Kind::Index, "images"},
    {"image", "uri", Kind::Text},
    {"image", "mimeType", Kind::Text},
    {"image", "bufferView", Kind::Index, "bufferViews"},
    {"sampler", "magFilter", Kind::Count},
    {"sampler", "minFilter", Kind::Count},
    {"sampler", "wrapS", Kind::Count},
    {"sampler", "wrapT", Kind::Count},
    {"skin", "inverseBindMatrices", Kind::Index, "accessors"},
    {"skin", "skeleton", Kind::Index, "nodes"},
    {"skin", "joints", Kind::Indices, "nodes", true},
    {"animation", "channels", Kind::Objects, "channel", true},
    {"animation", "samplers", Kind::Objects, "animationSampler", true},
    {"channel", "sampler", Kind::Count, {}, true},
    {"channel", "target", Kind::Object, "target", true},
    {"target", "node", Kind::Index, "nodes"},
    {"target", "path", Kind::Text, {}, true},
    {"animationSampler", "input", Kind::Index, "accessors", true},
    {"animationSampler", "interpolation", Kind::Text},
    {"animationSampler", "output", Kind::Index, "accessors", true},
};

/// The value as the file has it, cut short.
std::string Abbreviate(const Value& value) {
  constexpr size_t kLength = 40;
  const std::string json = value.ToJson();
  return json.size() <= kLength ? json : json.substr(0, kLength) + "...";
}

const char* Describe(Kind kind) {
  switch (kind) {
    case Kind::Index:
    case Kind::Count:
      return "a whole number of at least 0";
    case Kind::Number:
      return "a number";
    case Kind::Text:
      return "a text";
    case Kind::Flag:
      return "true or false";
    case Kind::Object:
    case Kind::IndexMap:
      return "an object";
    default:
      return "a list";
  }
}

/// Checks every property that the builder reads for its kind, and each index for what it refers to, so that a mistake
/// is named by its place in the file before anything is read from it.
class Checker {
 public:
  explicit Checker(const Value& root) : root_(root) {}

  void CheckObject(const Value& object, std::string_view rules, const std::string& path) const {
    if (!object.GetIf<Value::Record>()) Fail(path, "it should be an object");
    CheckExtensions(object["extensions"], path);
    if (rules != "named" && rules != "glTF") CheckObject(object, "named", path);
    for (const Rule& rule : kRules) {
      if (rule.object != rules) continue;
      const Value& value = object[rule.property];
      const std::string place = Join(path, rule.property);
      if (value.IsNull()) {
        if (rule.isRequired) Fail(place, "it is missing");
        continue;
      }
      Check(rule, value, place);
    }
  }

 private:
  [[noreturn]] static void Fail(const std::string& path, std::string_view message) {
    throw DataError("{0}: {1}", path.empty() ? "the file" : path, message);
  }

  static std::string Join(const std::string& path, std::string_view property) {
    return path.empty() ? std::string(property) : Format("{0}.{1}", path, property);
  }

  static void CheckExtensions(const Value& extensions, const std::string& path) {
    if (extensions.IsNull()) return;
    const auto* members = extensions.GetIf<Value::Record>();
    if (!members) Fail(Join(path, "extensions"), "it should be an object");
    for (const auto& [name, value] : *members) {
      if (!value.GetIf<Value::Record>()) Fail(Join(Join(path, "extensions"), name), "it should be an object");
    }
  }

  void Check(const Rule& rule, const Value& value, const std::string& place) const {
    const auto wrong = [&] {
      Fail(place, Format("it should be {0}, not {1}", Describe(rule.kind), Abbreviate(value)));
    };
    const auto eachOf = [&](Kind kind, const auto& check) {
      const auto* list = value.GetIf<Value::List>();
      if (!list) wrong();
      for (size_t i = 0; i < list->size(); ++i)
        check(Rule{rule.object, rule.property, kind, rule.target}, (*list)[i], Format("{0}[{1}]", place, i));
    };
    switch (rule.kind) {
      case Kind::Index:
      case Kind::Count: {
        const double* number = value.GetIf<double>();
        const int64_t* integer = value.GetIf<int64_t>();
        if (!integer && !(number && *number == std::floor(*number))) wrong();
        const double whole = integer ? static_cast<double>(*integer) : *number;
        if (whole < 0) wrong();
        if (rule.kind == Kind::Index) CheckTarget(rule.target, whole, place);
        return;
      }
      case Kind::Number:
        if (!value.GetIf<double>() && !value.GetIf<int64_t>()) wrong();
        return;
      case Kind::Text:
        if (!value.GetIf<std::string>()) wrong();
        return;
      case Kind::Flag:
        if (!value.GetIf<bool>()) wrong();
        return;
      case Kind::Object:
        return CheckObject(value, rule.target, place);
      case Kind::IndexMap:
        if (!value.GetIf<Value::Record>()) wrong();
        for (const auto& [name, entry] : value.AsRecord()) {
          Check({rule.object, rule.property, Kind::Index, rule.target}, entry, Join(place, name));
        }
        return;
      case Kind::Indices:
        return eachOf(Kind::Index, [&](const Rule& each, const Value& v, const std::string& p) { Check(each, v, p); });
      case Kind::Numbers:
        return eachOf(Kind::Number, [&](const Rule& each, const Value& v, const std::string& p) { Check(each, v, p); });
      case Kind::Texts:
        return eachOf(Kind::Text, [&](const Rule& each, const Value& v, const std::string& p) { Check(each, v, p); });
      case Kind::IndexMaps:
        return eachOf(Kind::IndexMap,
                      [&](const Rule& each, const Value& v, const std::string& p) { Check(each, v, p); });
      case Kind::Objects:
        return eachOf(Kind::Object, [&](const Rule& each, const Value& v, const std::string& p) { Check(each, v, p); });
    }
  }

  void CheckTarget(std::string_view list, double index, const std::string& place) const {
    if (list.empty()) return;
    const auto* entries = root_[list].GetIf<Value::List>();
    if (!entries || index >= static_cast<double>(entries->size()))
      Fail(place, Format("there is no {0}[{1}]", list, index));
  }

  const Value& root_;
};

int64_t CountOf(const Value& value, std::string_view property) {
  return value[property].IsNull() ? 0 : static_cast<int64_t>(value[property].AsNumber());
}

int ComponentSize(int64_t componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      return 0;
  }
}

int ComponentCount(std::string_view type) {
  constexpr std::pair<std::string_view, int> kTypes[] = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4},
                                                         {"MAT2", 4},   {"MAT3", 9}, {"MAT4", 16}};
  const auto found = std::ranges::find(kTypes, type, &std::pair<std::string_view, int>::first);
  return found == std::end(kTypes) ? 0 : found->second;
}

/// Every buffer view lies inside its buffer, and every accessor inside its view.
void CheckRanges(const Value& root) {
  const Value::List none;
  const auto listOf = [&](std::string_view name) {
    const auto* list = root[name].GetIf<Value::List>();
    return list ? *list : none;
  };
  const Value::List views = listOf("bufferViews"), buffers = listOf("buffers");
  for (size_t i = 0; i < views.size(); ++i) {
    const Value& view = views[i];
    const Value& buffer = buffers[CountOf(view, "buffer")];
    if (CountOf(view, "byteOffset") + CountOf(view, "byteLength") > CountOf(buffer, "byteLength")) {
      throw DataError("bufferViews[{0}]: it reaches past the end of buffers[{1}]", i, CountOf(view, "buffer"));
    }
  }
  const Value::List accessors = listOf("accessors");
  for (size_t i = 0; i < accessors.size(); ++i) {
    const Value& accessor = accessors[i];
    const int size = ComponentSize(CountOf(accessor, "componentType"));
    const int components = ComponentCount(accessor["type"].AsText());
    if (size == 0) throw DataError("accessors[{0}].componentType: {1} is none", i, accessor["componentType"].ToJson());
    if (components == 0) throw DataError("accessors[{0}].type: \"{1}\" is none", i, accessor["type"].AsText());
    const int64_t count = CountOf(accessor, "count");
    if (accessor["bufferView"].IsNull() || count == 0) continue;
    const Value& view = views[CountOf(accessor, "bufferView")];
    const int64_t element = size * components, stride = std::max(CountOf(view, "byteStride"), element);
    if (CountOf(accessor, "byteOffset") + stride * (count - 1) + element > CountOf(view, "byteLength")) {
      throw DataError("accessors[{0}]: its {1} elements reach past the end of bufferViews[{2}]", i, count,
                      CountOf(accessor, "bufferView"));
    }
  }
}

}  // namespace

void CheckGltfJson(const Value& root) {
  // The first version of the format is another format, which the checks below would only call wrong.
  const Value& version = root["asset"]["version"];
  const auto* text = version.GetIf<std::string>();
  if (!version.IsNull() && !(text && text->starts_with("2."))) {
    throw DataError("asset.version: glTF {0} is not read, only 2.0", text ? *text : version.ToJson());
  }
  Checker(root).CheckObject(root, "glTF", "");
  if (const auto* required = root["extensionsRequired"].GetIf<Value::List>(); required && !required->empty()) {
    std::vector<std::string> names;
    for (const Value& name : *required) names.push_back(name.AsText());
    throw DataError("extensionsRequired: the file needs {0}, which the builder does not support", Join(names, ", "));
  }
  CheckRanges(root);
}

}  // namespace tavrine
