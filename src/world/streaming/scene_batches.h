#pragma once

#include "engine/math/math.h"
#include "engine/scene/component.h"

// What a tool that combines static renderers leaves on a scene's objects.
namespace tavrine {

class Material;

/// Stands on a model whose pivot says nothing about where it is.
class SceneBatchRenderer : public Behaviour {
  TAVRINE_OBJECT(SceneBatchRenderer, Behaviour)

 public:
  void OnEnable() override;

  /// Given to the object's mesh renderer, unless it is negative.
  int lightmapIndex = 0;
  /// In world space; culling measures to here.
  Vector3 centerPosition;
};

/// Marks a statically batched object.
class SceneStaticBatchRenderer : public Behaviour {
  TAVRINE_OBJECT(SceneStaticBatchRenderer, Behaviour)
};

/// The materials that objects take when they block the view. Only tools read it.
class OcclusionObject : public Behaviour {
  TAVRINE_OBJECT(OcclusionObject, Behaviour)

 public:
  struct OcclusionItme {
    Ref<SceneObject> renderer;
    Ref<Material> occlusionMaterial;

    static void Declare(Declaration<OcclusionItme>& type);
  };

  std::vector<OcclusionItme> items;
};

/// What batching has saved. Only tools read it.
class StaticBatchStatistics : public Behaviour {
  TAVRINE_OBJECT(StaticBatchStatistics, Behaviour)

 public:
  /// Leaves the `pbr` counts.
  void Clear() { triangleCount = oldRendererCount = batchRendererCount = 0; }

  int triangleCount = 0, oldRendererCount = 0, batchRendererCount = 0;
  int pbrTriangleCount = 0, pbrOldRendererCount = 0, pbrBatchRendererCount = 0;
};

}  // namespace tavrine
