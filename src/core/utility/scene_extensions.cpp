/*
 * Finds or adds components, searches transforms by path or by name, and measures rects in world
 * space. The searches go down through the child lists and return null when nothing matches.
 */
#include "core/utility/scene_extensions.h"

#include "engine/base/text.h"
#include "engine/canvas/rect_transform.h"

namespace tavrine {
namespace {

Vector3 GetWorldCenter(const RectTransform& rect) {
  const auto corners = rect.GetWorldCorners();
  // Corners 0 and 2 must be diagonally opposite for their midpoint to be the centre.
  return (corners[0] + corners[2]) / 2.f;
}

}  // namespace

Ref<Component> ComponentExtensions::GetOrAddComponent(const Component& component, const TypeInfo& type) {
  const Ref<Component> present = component.GetSceneObject()->GetComponent(type);
  return present ? present : component.GetSceneObject()->AddComponent(type);
}

std::string TransformExtensions::GetHierarchyName(const Transform& transform) {
  const Ref<Transform> parent = transform.GetParent();
  return parent ? GetHierarchyName(*parent) + "/" + transform.GetName() : transform.GetName();
}

Ref<Transform> TransformExtensions::FindHard(Transform& transform, std::string_view path) {
  Transform* found = &transform;
  if (path.empty()) return found;
  for (const std::string_view name : Split(path, '/')) {
    const auto children = found->GetChildren();
    // Takes the first child of that name and never backtracks, so when two siblings share a name,
    // a path that goes on only under the second gives null.
    const auto child = std::ranges::find(children, name, &Transform::GetName);
    if (child == children.end()) return nullptr;
    found = *child;
  }
  return found;
}

Ref<Transform> TransformExtensions::FindByName(Transform& transform, std::initializer_list<std::string_view> names) {
  if (std::ranges::find(names, transform.GetName()) != names.end()) return &transform;
  for (Transform* child : transform.GetChildren()) {
    // A child's whole subtree is searched before the next child, so a deep match under the first
    // child wins over a direct second child.
    if (Ref<Transform> found = FindByName(*child, names)) return found;
  }
  return nullptr;
}

float RectTransformExtensions::GetWorldCenterX(const RectTransform& rect) { return GetWorldCenter(rect).x; }

float RectTransformExtensions::GetWorldCenterY(const RectTransform& rect) { return GetWorldCenter(rect).y; }

}  // namespace tavrine
