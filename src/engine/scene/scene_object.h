#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"

namespace tavrine {

class Component;
class SceneObject;
class Transform;

/// The component searches that a scene object and each of its components offer. T is a class, a base class or an
/// interface. Descendants are visited depth first, an object before its children, children in their order. Without
/// `includeInactive` a search skips inactive objects; in a template that means those switched off.
class ComponentQueries {
 public:
  template <class T>
  Ref<T> GetComponent() const {
    return First<T>(Scope::Self, true);
  }
  template <class T>
  Ref<T> GetComponentInParent(bool includeInactive = false) const {
    return First<T>(Scope::Ancestors, includeInactive);
  }
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const {
    return First<T>(Scope::Descendants, includeInactive);
  }
  template <class T>
  std::vector<Ref<T>> GetComponents() const {
    return All<T>(Scope::Self, true);
  }
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
    return All<T>(Scope::Descendants, includeInactive);
  }

  enum class Scope { Self, Ancestors, Descendants };

  /// Calls `visit(T&)` for each match without allocating, until it returns true. It must not change the tree.
  template <class T, class Visit>
  void Search(Scope scope, bool includeInactive, Visit visit) const {
    Walk(scope, includeInactive, &visit, [](void* context, Object* component) -> bool {
      T* match = Cast<T>(component);
      return match && (*static_cast<Visit*>(context))(*match);
    });
  }

 protected:
  /// Outlives this, since both are reclaimed only at the end of a frame.
  SceneObject* owner_ = nullptr;

 private:
  using Visitor = bool (*)(void* context, Object* component);

  bool Walk(Scope scope, bool includeInactive, void* context, Visitor visit) const;

  template <class T>
  Ref<T> First(Scope scope, bool includeInactive) const {
    T* first = nullptr;
    Search<T>(scope, includeInactive, [&](T& match) { return (first = &match) != nullptr; });
    return first;
  }
  template <class T>
  std::vector<Ref<T>> All(Scope scope, bool includeInactive) const {
    std::vector<Ref<T>> all;
    Search<T>(scope, includeInactive, [&](T& match) { return all.emplace_back(&match), false; });
    return all;
  }
};

/// A named node of a scene or of a template, with a transform and any further components.
///
/// A template is inert: it is in no scene and its components get no callbacks, but it can be inspected and changed.
class SceneObject final : public Object, public ComponentQueries {
  TAVRINE_OBJECT(SceneObject, Object)
 public:
  /// Under `parent`, or as a root of the active scene.
  static Ref<SceneObject> Create(std::string_view name, Ref<Transform> parent = nullptr);
  /// The root of a new template; its children are made with Create.
  static Ref<SceneObject> CreateTemplate(std::string_view name);
  /// An active object by name, or by a path of names that may begin at any depth; "/" in front ties it to a root.
  static Ref<SceneObject> Find(std::string_view path);

  const Ref<Transform>& GetTransform() const { return transform_; }
  bool IsTemplate() const { return isTemplate_; }
  bool IsActiveSelf() const { return active_; }
  bool IsActiveInHierarchy() const { return isActiveInHierarchy_; }
  /// Wakes, enables or disables the components of the whole tree before it returns.
  void SetActive(bool active);
  int GetLayer() const { return layer_; }
  /// A number that is no layer is logged and ignored.
  void SetLayer(int layer);
  const std::string& GetTag() const { return tag_; }
  void SetTag(std::string_view tag) { tag_ = tag; }

  /// Adds what the type requires first. A kind of transform takes the present one's place and identity.
  Ref<Component> AddComponent(const TypeInfo& type);
  template <class T>
  Ref<T> AddComponent() {
    static_assert(std::is_same_v<typename T::Self, T>, "the class needs TAVRINE_OBJECT");
    return Attach(T::StaticType(), true).template As<T>();
  }
  template <class T>
  Ref<T> GetOrAddComponent() {
    const Ref<T> present = GetComponent<T>();
    return present ? present : AddComponent<T>();
  }
  /// Adds the component alone, for a loader that brings the required ones itself.
  Ref<Object> AddBareComponent(const TypeInfo& type) { return Attach(type, false); }
  using ComponentQueries::GetComponent;
  Ref<Component> GetComponent(const TypeInfo& type) const;
  /// In order, the transform first. Valid until a component is added or destroyed.
  std::span<Component* const> GetComponentList() const { return components_; }

  /// Runs the operation of that name on every component that declares one.
  void SendMessage(std::string_view operation, const OperationArg& argument = {});

  void OnFieldsRead() override;

 private:
  friend class Component;
  friend class ComponentQueries;
  friend class Scenes;
  friend class Transform;
  friend class TreeCloner;

  SceneObject(std::string_view name, bool isTemplate);

  Transform& GetOwnTransform() const;
  Ref<Object> Attach(const TypeInfo& type, bool withRequirements);
  void Adopt(Component& component);
  void ReplaceTransform(Transform& replacement);
  void Notify(void (Component::*notice)());
  /// Settles the active state of the trees first, and only then runs the callbacks.
  static void RefreshActive(std::span<SceneObject* const> objects);
  void RefreshActive();
  void SettleActive(std::vector<Component*>& changed);
  void TearDown() override;

  Ref<SceneObject> self_;
  Ref<Transform> transform_;
  std::vector<Component*> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool isActiveInHierarchy_ = false;
  bool isTemplate_;
};

/// Where a new instance goes. Without a pose it keeps the original's local one.
struct Placement {
  Ref<Transform> parent;
  std::optional<std::pair<Vector3, Quaternion>> worldPose;
  bool asTemplate = false;
};

Ref<Object> InstantiateObject(const Ref<Object>& original, const Placement& placement);

/// Copies an asset, or a scene object with its whole tree, with the current values of its stored fields. References
/// inside the tree lead to the copies; assets stay shared. For a component, its object is copied and the component's
/// copy returned. The copy's name ends in "(Clone)". It wakes inside this call if it is active.
template <class T>
Ref<T> Instantiate(const Ref<T>& original, Ref<Transform> parent = nullptr) {
  return InstantiateObject(original, {std::move(parent)}).template As<T>();
}

template <class T>
Ref<T> Instantiate(const Ref<T>& original, const Vector3& position, const Quaternion& rotation,
                   Ref<Transform> parent = nullptr) {
  return InstantiateObject(original, {std::move(parent), std::pair(position, rotation)}).template As<T>();
}

}  // namespace tavrine
