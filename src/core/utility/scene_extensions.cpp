#include "core/utility/scene_extensions.h"

#include "engine/base/text.h"

namespace tavrine {

Ref<Transform> TransformExtensions::FindHard(Transform& transform, std::string_view path) {
  Transform* found = &transform;
  if (path.empty()) return found;
  for (const std::string_view name : Split(path, '/')) {
    const auto children = found->GetChildren();
    const auto child = std::ranges::find(children, name, &Transform::GetName);
    if (child == children.end()) return nullptr;
    found = *child;
  }
  return found;
}

Ref<Transform> TransformExtensions::FindByName(Transform& transform, std::initializer_list<std::string_view> names) {
  if (std::ranges::find(names, transform.GetName()) != names.end()) return &transform;
  for (Transform* child : transform.GetChildren()) {
    if (Ref<Transform> found = FindByName(*child, names)) return found;
  }
  return nullptr;
}

}  // namespace tavrine
