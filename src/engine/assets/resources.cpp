#include "engine/assets/resources.h"

#include "engine/assets/bundle_format.h"
#include "engine/base/application.h"
#include "engine/scene/frame_loop.h"

namespace tavrine {
namespace {

bool isMounted = false;
bool isSweepWanted = false;

/// Counts the references that a template's objects hold to each other.
class InnerLinkCounter : public FieldWriter {
 public:
  explicit InnerLinkCounter(const Ref<Transform>& root) : root_(root) {}

  Value Refer(Object& target) override {
    const auto* node = Cast<SceneObject>(&target);
    const auto* component = Cast<Component>(&target);
    if (node || component) count += (node ? node->GetTransform() : component->GetTransform())->IsChildOf(root_);
    return {};
  }

  int count = 0;

 private:
  const Ref<Transform>& root_;
};

/// `object` is held by exactly one Ref of the caller's, and nothing else in its tree by any.
bool IsUnused(const Ref<Object>& object) {
  if (Cast<Asset>(object.Get())) return object->GetHandleCount() == 1;

  const auto& root = static_cast<const SceneObject&>(*object);
  InnerLinkCounter inner(root.GetTransform());
  int held = -1;
  for (const Ref<Object>& part : ListAssetObjects(object)) {
    part->GetType().fields.Write(part.Get(), inner);
    // The list holds one, and every scene object holds itself and its transform.
    const bool holdsItself = Cast<SceneObject>(part.Get()) || Cast<Transform>(part.Get());
    held += part->GetHandleCount() - 1 - holdsItself;
  }
  return held == inner.count;
}

bool CanBeSwept(const Ref<Object>& object) {
  const auto* node = Cast<SceneObject>(object.Get());
  const bool isTemplateRoot = node && node->IsTemplate() && !node->GetTransform()->GetParent();
  return !object->keepWhenUnused && (isTemplateRoot || Cast<Asset>(object.Get()));
}

/// An object lets go of what it holds only when its memory is reclaimed, so the sweep goes in rounds, and between
/// frames.
void Sweep() {
  while (std::exchange(isSweepWanted, false)) {
    auto candidates = GetAllObjects();
    std::erase_if(candidates, std::not_fn(CanBeSwept));
    for (const Ref<Object>& object : candidates) {
      if (!object || !IsUnused(object)) continue;
      DestroyImmediate(object);
      isSweepWanted = true;
    }
    FinishDestruction();
  }
}

}  // namespace

void engine_steps::AssetSweep() { Sweep(); }
void engine_steps::UnmountAssets() { isMounted = isSweepWanted = false; }

void Resources::Mount(const Path& folder) {
  isMounted = true;
  for (const Path& file : ListFiles(folder)) {
    const auto bundle = file.extension() == ".bundle" ? Bundle::LoadFromFile(folder / file) : nullptr;
    if (bundle) bundle->isPackaged = true;
  }
}

void Resources::MountPackaged() {
  if (!isMounted) Mount(Application::GetPackagedPath());
}

Ref<Object> Resources::Load(std::string_view name, const TypeInfo& type) {
  MountPackaged();
  for (const Ref<Bundle>& bundle : Bundle::GetAllLoaded()) {
    if (auto asset = bundle->isPackaged ? bundle->LoadAsset(name, type) : nullptr) return asset;
  }
  return nullptr;
}

void Resources::UnloadUnusedAssets() { isSweepWanted = true; }

}  // namespace tavrine
