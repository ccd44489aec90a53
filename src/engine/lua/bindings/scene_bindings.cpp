#include "engine/assets/resources.h"
#include "engine/lua/lua_state.h"

namespace tavrine {
namespace {

using Scope = ComponentQueries::Scope;

template <class T, Scope Where>
std::vector<Ref<Component>> FindAll(const T& self, const TypeInfo& type, std::optional<bool> includeInactive) {
  std::vector<Ref<Component>> found;
  self.template Search<Component>(Where, includeInactive.value_or(Where == Scope::Self), [&](Component& component) {
    if (component.GetType().IsA(type)) found.emplace_back(&component);
    return false;
  });
  return found;
}

template <class T, Scope Where>
Ref<Component> FindFirst(const T& self, const TypeInfo& type, std::optional<bool> includeInactive) {
  Ref<Component> found;
  self.template Search<Component>(Where, includeInactive.value_or(Where == Scope::Self), [&](Component& component) {
    if (component.GetType().IsA(type)) found = &component;
    return static_cast<bool>(found);
  });
  return found;
}

template <class T>
LuaClass<T> WithQueries(LuaClass<T> type) {
  return type.Function("GetComponent", &FindFirst<T, Scope::Self>)
      .Function("GetComponentInParent", &FindFirst<T, Scope::Ancestors>)
      .Function("GetComponentInChildren", &FindFirst<T, Scope::Descendants>)
      .Function("GetComponents", &FindAll<T, Scope::Self>)
      .Function("GetComponentsInChildren", &FindAll<T, Scope::Descendants>)
      .ReadOnly("transform", Fast(&T::GetTransform));
}

void BindObjects(LuaModule& engine) {
  engine.Class<Object>("Object")
      .Function("Exists", [](const Ref<Object>& object) { return static_cast<bool>(object); })
      .Function("GetInstanceId", &Object::GetInstanceId)
      .Function("GetType", &Object::GetType)
      .Function("Destroy", WithDefaults(&Destroy, 0))
      .Function("DestroyImmediate", &DestroyImmediate)
      .Function(
          "Instantiate",
          WithDefaults([](Object& original, Ref<Transform> parent) { return InstantiateObject(&original, {parent}); },
                       nullptr),
          WithDefaults(
              [](Object& original, Vector3 position, Quaternion rotation, Ref<Transform> parent) {
                return Instantiate(Ref<Object>(&original), position, rotation, parent);
              },
              nullptr));

  WithQueries(engine.Class<SceneObject>("SceneObject"))
      .Function("New", WithDefaults(&SceneObject::Create, "SceneObject", nullptr))
      .Function("Find", &SceneObject::Find)
      .Function("SetActive", &SceneObject::SetActive)
      .Function("AddComponent", [](SceneObject& self, const TypeInfo& type) { return self.AddComponent(type); })
      .Function("GetOrAddComponent",
                [](SceneObject& self, const TypeInfo& type) {
                  const Ref<Component> present = self.GetComponent(type);
                  return present ? present : self.AddComponent(type);
                })
      .ReadOnly("activeSelf", Fast(&SceneObject::IsActiveSelf))
      .ReadOnly("activeInHierarchy", Fast(&SceneObject::IsActiveInHierarchy))
      .Variable("layer", &SceneObject::GetLayer, &SceneObject::SetLayer)
      .Variable("tag", &SceneObject::GetTag, &SceneObject::SetTag);

  WithQueries(engine.Class<Component>("Component")).ReadOnly("sceneObject", Fast(&Component::GetSceneObject));
  engine.Class<Behaviour>("Behaviour")
      .Variable("enabled", Fast(&Behaviour::IsEnabled), &Behaviour::SetEnabled)
      .ReadOnly("isActiveAndEnabled", Fast(&Behaviour::IsActiveAndEnabled));
  engine.Module("Layers").Function("NameToLayer", &Layers::NameToLayer).Function("LayerToName", &Layers::LayerToName);
}

void BindTransform(LuaModule& engine) {
  engine.Class<Transform>("Transform")
      .Variable("parent", Fast(&Transform::GetParent),
                [](Transform& self, Ref<Transform> parent) { self.SetParent(parent); })
      .ReadOnly("root", Fast(&Transform::GetRoot))
      .ReadOnly("childCount", Fast(&Transform::GetChildCount))
      .Function("SetParent", WithDefaults(&Transform::SetParent, true))
      .Function("IsChildOf", Fast(&Transform::IsChildOf))
      .Function("GetChild", Fast(&Transform::GetChild))
      .Function("Find", &Transform::Find)
      .Function("GetSiblingIndex", Fast(&Transform::GetSiblingIndex))
      .Function("SetSiblingIndex", &Transform::SetSiblingIndex)
      .Variable("localPosition", Fast(&Transform::GetLocalPosition), Fast(&Transform::SetLocalPosition))
      .Variable("localRotation", Fast(&Transform::GetLocalRotation), Fast(&Transform::SetLocalRotation))
      .Variable("localEulerAngles", Fast(&Transform::GetLocalEulerAngles), Fast(&Transform::SetLocalEulerAngles))
      .Variable("localScale", Fast(&Transform::GetLocalScale), Fast(&Transform::SetLocalScale))
      .Variable("position", Fast(&Transform::GetPosition), Fast(&Transform::SetPosition))
      .Variable("rotation", Fast(&Transform::GetRotation), Fast(&Transform::SetRotation))
      .Variable("eulerAngles", Fast(&Transform::GetEulerAngles), Fast(&Transform::SetEulerAngles))
      .Variable("forward", Fast(&Transform::GetForward), Fast(&Transform::SetForward))
      .ReadOnly("right", Fast(&Transform::GetRight))
      .ReadOnly("up", Fast(&Transform::GetUp))
      .ReadOnly("lossyScale", Fast(&Transform::GetLossyScale))
      .Function("LookAt", WithDefaults(&Transform::LookAt, kUp))
      .Function("Rotate", Fast(&Transform::Rotate))
      .Function("TransformPoint", Fast(&Transform::TransformPoint))
      .Function("InverseTransformPoint", Fast(&Transform::InverseTransformPoint))
      .Function("TransformDirection", Fast(&Transform::TransformDirection))
      .Function("InverseTransformDirection", Fast(&Transform::InverseTransformDirection));
}

void BindScenesAndAssets(LuaModule& engine) {
  engine.Class<AsyncOperation>("AsyncOperation")
      .ReadOnly("isDone", &AsyncOperation::isDone)
      .Event("completed", &AsyncOperation::completed);

  LuaModule scenes = engine.Module("Scenes");
  scenes.Enum<LoadSceneMode>("LoadSceneMode");
  scenes.Class<Scene>("Scene")
      .ReadOnly("name", &Scene::name)
      .ReadOnly("isLoaded", &Scene::IsLoaded)
      .Function("GetRoots", &Scene::GetRoots);
  scenes.Function("Load", WithDefaults(&Bundle::LoadScene, LoadSceneMode::Single))
      .Function("UnloadAsync", &Scenes::UnloadAsync)
      .Function("GetActive", &Scenes::GetActive)
      .Function("SetActive", &Scenes::SetActive)
      .Function("GetByName", &Scenes::GetByName)
      .Function("KeepAcrossLoads", &Scenes::KeepAcrossLoads)
      .Event("sceneLoaded", &Scenes::sceneLoaded)
      .Event("sceneUnloaded", &Scenes::sceneUnloaded)
      .Event("activeSceneChanged", &Scenes::activeSceneChanged);

  engine.Class<SettingsAsset>("SettingsAsset");
  engine.Class<TextAsset>("TextAsset").ReadOnly("text", &TextAsset::GetText);
  engine.Class<Bundle>("Bundle")
      .Function(
          "LoadAsset", [](Bundle& self, std::string_view name) { return self.LoadAsset(name); },
          [](Bundle& self, std::string_view name, const TypeInfo& type) { return self.LoadAsset(name, type); })
      .Function("Contains", &Bundle::Contains);
  engine.Module("Resources")
      .Function("Load", [](std::string_view name, const TypeInfo& type) { return Resources::Load(name, type); })
      .Function("UnloadUnusedAssets", &Resources::UnloadUnusedAssets);
}

const EngineBinding binding([](LuaModule& lua) {
  LuaModule engine = lua.Module("Engine");
  BindObjects(engine);
  BindTransform(engine);
  BindScenesAndAssets(engine);
});

}  // namespace
}  // namespace tavrine
