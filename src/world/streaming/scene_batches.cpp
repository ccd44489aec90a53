/*
 * Registers component types and their fields under string names, and passes a stored lightmap
 * index on to the mesh renderer when a batch component is enabled.
 */
#include "world/streaming/scene_batches.h"

#include "engine/gfx/components/mesh_renderer.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(SceneBatchRenderer, "SceneBatchRenderer") {
  type.Field("lightmapIndex", &Self::lightmapIndex).Field("centerPosition", &Self::centerPosition);
}

void SceneBatchRenderer::OnEnable() {
  const auto renderer = GetComponent<MeshRenderer>();
  // Index 0, the field's default, is passed on too; a negative one leaves the renderer's own index
  // as it was.
  if (renderer && lightmapIndex >= 0) renderer->lightmapIndex = lightmapIndex;
}

TAVRINE_DEFINE(SceneStaticBatchRenderer, "SceneStaticBatchRenderer") {}

void OcclusionObject::OcclusionItme::Declare(Declaration<OcclusionItme>& type) {
  type.Field("renderer", &OcclusionItme::renderer).Field("occlusionMaterial", &OcclusionItme::occlusionMaterial);
}

TAVRINE_DEFINE(OcclusionObject, "OcclusionObject") { type.Field("items", &Self::items); }

TAVRINE_DEFINE(StaticBatchStatistics, "StaticBatchStatistics") {
  // Each quoted name is separate from its member, so renaming one does not rename the other.
  type.Field("triangleCount", &Self::triangleCount)
      .Field("oldRendererCount", &Self::oldRendererCount)
      .Field("batchRendererCount", &Self::batchRendererCount)
      .Field("pbrTriangleCount", &Self::pbrTriangleCount)
      .Field("pbrOldRendererCount", &Self::pbrOldRendererCount)
      .Field("pbrBatchRendererCount", &Self::pbrBatchRendererCount);
}

}  // namespace tavrine
