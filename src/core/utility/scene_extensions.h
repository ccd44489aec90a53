#pragma once

#include "engine/scene/transform.h"

namespace tavrine {

struct ComponentExtensions {
  template <class T>
  static Ref<T> GetOrAddComponent(const Component& component) {
    return component.GetSceneObject()->GetOrAddComponent<T>();
  }
  static Ref<Component> GetOrAddComponent(const Component& component, const TypeInfo& type);
  /// One that it adds is spared by the sweep of unused objects.
  template <class T>
  static Ref<T> GetOrAddComponentDontSave(const Component& component) {
    if (const Ref<T> present = component.GetComponent<T>()) return present;
    const Ref<T> added = component.GetSceneObject()->AddComponent<T>();
    added->keepWhenUnused = true;
    return added;
  }
  /// On a component or a scene object.
  template <class T>
  static bool HasComponent(const ComponentQueries& holder) {
    return static_cast<bool>(holder.GetComponent<T>());
  }
  /// Also on inactive ancestors.
  template <class T>
  static Ref<T> GetComponentInParentHard(const Component& component) {
    return component.GetComponentInParent<T>(true);
  }
};

struct TransformExtensions {
  /// By a path of direct children's names, each taken literally; the transform itself for the empty path.
  static Ref<Transform> FindHard(Transform& transform, std::string_view path);
  /// The first, depth first and beginning with the transform itself, that has any of the names.
  static Ref<Transform> FindByName(Transform& transform, std::initializer_list<std::string_view> names);
  /// The names from the root down, joined by "/".
  static std::string GetHierarchyName(const Transform& transform);
};

class RectTransform;

struct RectTransformExtensions {
  static float GetWorldCenterX(const RectTransform& rect);
  static float GetWorldCenterY(const RectTransform& rect);
};

}  // namespace tavrine
