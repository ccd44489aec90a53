#include "content/client/passes/attach_writer.h"
#include "engine/gfx/components/renderer.h"
#include "engine/particles/particle_renderer.h"
#include "engine/particles/particle_system.h"
#include "features/effects/srp_effect.h"

namespace tavrine {
namespace {

/// The edge of the cube around its position that holds whatever it can draw, without its object's scale.
float Measure(Renderer& renderer) {
  const auto particles = Cast<ParticleRenderer>(&renderer) ? renderer.GetComponent<ParticleSystem>() : nullptr;
  const Bounds bounds = particles ? particles->GetReachableBounds(1) : renderer.GetBounds();
  const Transform& transform = *renderer.GetTransform();
  const Vector3 reach = glm::abs(bounds.center - transform.GetPosition()) + bounds.extents;
  const Vector3 scale = glm::abs(transform.GetLossyScale());
  float size = 0;
  for (int axis = 0; axis < 3; ++axis) {
    if (scale[axis] > 0) size = std::max(size, 2 * reach[axis] / scale[axis]);
  }
  return size;
}

void ListRenderers(SRPEffect& effect) {
  auto& items = effect.cullingRendererList;
  if (items.empty()) {
    for (const Ref<Renderer>& renderer : effect.GetComponentsInChildren<Renderer>(true)) {
      if (renderer->GetComponentInParent<SRPEffect>(true) == &effect) items.push_back({renderer});
    }
  }
  for (SRPEffect::RenderCullingItem& item : items) {
    if (item.renderer && item.size <= 0) item.size = Measure(*item.renderer);
  }
}

void PrepareEffects(ContentProject& project) {
  for (const ProjectAsset& asset : project.GetAssets()) {
    const auto root = asset.object.As<SceneObject>();
    if (!root) continue;
    for (const Ref<SRPEffect>& effect : root->GetComponentsInChildren<SRPEffect>(true)) ListRenderers(*effect);
  }
  // An effect looks for the attach on its own object, so only one on the root can load its materials.
  ForEachPooledTemplate(project, [&](SceneObject& root) {
    const auto effect = root.GetComponent<SRPEffect>();
    if (!effect) return;
    for (const Ref<Renderer>& renderer : effect->GetEffectRenderers()) {
      if (renderer) AttachWriter(project, root).MoveMaterials(*renderer, AttachWriter::Loader::Owner);
    }
  });
}

const BuildPass effects(kAttachOwnerOrder, &PrepareEffects);

}  // namespace
}  // namespace tavrine
