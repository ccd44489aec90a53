#include "content/builder/project.h"
#include "engine/assets/asset.h"
#include "engine/base/format.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

/// Reads a template or a scene: first the whole tree's shape, then the fields, which may refer to any part of it.
class TreeImporter : public FieldReader {
 public:
  explicit TreeImporter(SourceFile& file) : file_(file) { isStrict = true; }

  void Import() {
    const Value tree = file_.ReadJson();
    root_ = MakeNode(tree, nullptr);
    file_.Add(root_);
    Shape(root_, tree, "");
    for (const Pending& pending : pending_) {
      current_ = pending.node;
      Object& object = *pending.object;
      AtField(pending.place, [&] { object.GetType().fields.Read(&object, pending.fields, *this); });
    }
    for (const Ref<Component>& component : root_->GetComponentsInChildren<Component>(true)) {
      AtField(Format("{0} ({1})", component->GetName(), component->GetType().name), [&] { component->OnFieldsRead(); });
    }
  }

  Ref<Object> Resolve(const Value& reference, const TypeInfo& type) override {
    const std::string_view text = reference.AsText();
    if (!text.starts_with('#')) return file_.Resolve(reference, type);
    return ResolveInTree(text.starts_with("#.") ? current_ : root_, text.substr(1), type);
  }

 private:
  struct Pending {
    Ref<SceneObject> node;
    Ref<Object> object;
    Value fields;
    std::string place;
  };

  static const Value::List& ListOf(const Value& value) {
    static const Value::List none;
    return value.IsNull() ? none : value.AsList();
  }

  Ref<SceneObject> MakeNode(const Value& node, const Ref<Transform>& parent) {
    if (node["base"].IsNull()) return parent ? SceneObject::Create("", parent) : SceneObject::CreateTemplate("");
    Ref<SceneObject> copy;
    AtField("base", [&] {
      const auto base = file_.Read<Ref<SceneObject>>(node["base"]);
      if (!file_.GetProject().IsComplete(base->GetTransform()->GetRoot()->GetSceneObject())) {
        throw DataError("it leads back to this file");
      }
      copy = InstantiateObject(base, {.parent = parent, .asTemplate = true}).As<SceneObject>();
      copy->SetName(base->GetName());
    });
    return copy;
  }

  void Shape(const Ref<SceneObject>& object, const Value& node, const std::string& parentPath) {
    std::string path = parentPath;
    AtField(path + "name", [&] {
      if (!node["name"].IsNull()) object->SetName(node["name"].AsText());
      if (object->GetName().empty()) throw DataError("it is missing");
    });
    path += object->GetName();
    AtField(path, [&] {
      ShapeOwnFields(object, node, path);
      ShapeComponents(object, ListOf(node["components"]), path);
      ListOf(node["children"]);
    });

    // An entry with the name of a child that came with the base changes that child.
    const auto children = object->GetTransform()->GetChildren();
    std::vector<Ref<Transform>> inherited(children.begin(), children.end());
    for (const Value& child : ListOf(node["children"])) {
      const auto match = std::ranges::find(inherited, child["name"], [](const auto& t) { return Value(t->GetName()); });
      if (match != inherited.end() && !child["base"].IsNull()) {
        throw DataError("{0}/{1}: an inherited child cannot have another base", path, (*match)->GetName());
      }
      const auto target =
          match != inherited.end() ? (*match)->GetSceneObject() : MakeNode(child, object->GetTransform());
      if (match != inherited.end()) inherited.erase(match);
      Shape(target, child, path + "/");
    }
  }

  void ShapeOwnFields(const Ref<SceneObject>& object, const Value& node, const std::string& path) {
    Value::Record own, pose;
    const Value fields = node.Without({"name", "base", "components", "children"});
    for (const auto& [key, value] : fields.AsRecord()) {
      if (key == "layer") {
        AtField(key, [&] { object->SetLayer(ReadLayer(value)); });
      } else {
        (key == "position" || key == "rotation" || key == "scale" ? pose : own).emplace_back(key, value);
      }
    }
    pending_.push_back({object, object, own, path});
    pending_.push_back({object, object->GetTransform(), pose, path});
  }

  static int ReadLayer(const Value& value) {
    const auto* name = value.GetIf<std::string>();
    const int layer = name ? Layers::NameToLayer(*name) : FromValue<int>(value);
    if (!Layers::Bit(layer)) throw DataError("there is no layer {0}", value.ToJson());
    return layer;
  }

  /// An entry changes a component of its type that came with the base or as a requirement; otherwise it adds one.
  void ShapeComponents(const Ref<SceneObject>& object, const Value::List& entries, const std::string& path) {
    std::vector<const Object*> claimed;
    for (const Value& entry : entries) {
      const TypeInfo& type = ReadType(entry, Component::StaticType());
      const auto present = object->GetComponentList();
      const auto match = std::ranges::find_if(present, [&](const Component* component) {
        return &component->GetType() == &type && std::ranges::count(claimed, component) == 0;
      });
      const Ref<Component> component = match != present.end() ? *match : object->AddComponent(type);
      claimed.push_back(component.Get());
      pending_.push_back({object, component, entry.Without({"type"}), Format("{0} ({1})", path, type.name)});
    }
  }

  SourceFile& file_;
  Ref<SceneObject> root_, current_;
  std::vector<Pending> pending_;
};

void ImportTree(SourceFile& file) { TreeImporter(file).Import(); }
void ImportText(SourceFile& file) { file.AddNew<TextAsset>()->bytes = file.ReadBytes(); }

const Importer templates(".template", &ImportTree);
const Importer scenes(".scene", &ImportTree);
const Importer settings(".asset", [](SourceFile& file) { file.ImportStored(Asset::StaticType()); });
const Importer texts(".txt", &ImportText);
const Importer jsonTexts(".json", &ImportText);
const Importer blobs(".bytes", &ImportText);

}  // namespace
}  // namespace tavrine
