#pragma once

#include <unordered_set>

#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/components/post_parameter_codec.h"
#include "engine/gfx/resources/render_texture.h"
#include "render/feature.h"
#include "render/post/post_components.h"
#include "render/settings/features_settings.h"

namespace tavrine {

class CullingResults;

/// What the planar reflections of the present pipeline asset draw. Without it in the feature profile they do nothing.
class SRPSceneReflectionSetting : public SrpFeaturesComponent {
  TAVRINE_OBJECT(SRPSceneReflectionSetting, SrpFeaturesComponent)

 public:
  PostParameter<bool> useReflectionTex{nullptr, false}, useRefractionTex{nullptr, false}, useDepthTex{nullptr, false};
  RtDimensionSizeParameter skyReflectionRtSize{nullptr, RtDimensionSize::Percent50},
      reflectionRtSize{nullptr, RtDimensionSize::Percent50}, refractionRtSize{nullptr, RtDimensionSize::Percent50};
};

/// Which water surfaces the current camera sees: a box for each, marked anew at each culling.
class PlanarReflectionCullings {
 public:
  struct PlanarReflectionInfo {
    int id = 0;
    Ref<Transform> transform;
    Vector3 center, extents;
    bool active = false;
  };

  /// Replaces earlier boxes of the transform; nothing without a mesh renderer. The normal and offset are not kept.
  void AddPlanar(const Ref<Transform>& transform, const Vector3& normalDir, float clipPlaneOffset);
  void RemovePlanar(const Ref<Transform>& transform);
  void RemoveAllPlanars() { planarReflectionInfos_.clear(); }
  void TryCulling(PipelineContext& context) { FrustumCulling(context); }
  /// Drops the boxes of destroyed surfaces and marks the others.
  void FrustumCulling(PipelineContext& context);
  /// Whether its last box was seen.
  bool IsEnableReflection(const Ref<Transform>& transform) const;

 private:
  /// Counts for the whole process.
  static inline int planarReflectionId_ = 0;
  std::vector<PlanarReflectionInfo> planarReflectionInfos_;
};

class ReflectionUtility : public Behaviour {
  TAVRINE_OBJECT(ReflectionUtility, Behaviour)

 public:
  /// The mirror at the plane through `positionWS` with unit normal `normal`.
  static Matrix4 CaculateReflectMatrix(const Vector3& normal, const Vector3& positionWS);
  /// The camera's view seen in the mirror, and its projection clipped at the plane.
  static void GetMatrixs(const Camera& camera, const Vector3& normal, const Vector3& positionWS, float clipPlaneOffset,
                         Matrix4& view, Matrix4& projection);
  /// Ends a draw from the mirror's side: pops the mirror's target and gives the camera back its own culling, view
  /// and winding. `cameraCulling` is what the context held before the mirror's culling replaced it.
  static void EndMirroredDraw(PipelineContext& context, CullingResults* cameraCulling);
};

/// Mirrors the scene above each visible water surface into a texture of its own, which a private copy of the
/// surface's material receives as "_WaterRefelctionTexture"; draws the sky into "_SkyReflectionTexture"; copies the
/// picture into "_GrabTexture" after the opaque draws. Surfaces become ready one a frame.
class SRPScenePlanarReflections : public Behaviour, public IFeature {
  TAVRINE_OBJECT(SRPScenePlanarReflections, Behaviour)

 public:
  struct PlanarRenderItem {
    Ref<Transform> transform;
    Ref<MeshRenderer> renderer;
    Ref<Material> orignalMaterial, material;
    std::string reflectionTextureName;
    Ref<RenderTexture> reflectionTexture;

    /// Gives the renderer its material back and the texture to the pool.
    void Dispose();
  };

  void Execute(ProcessStep processStep, PipelineContext& context) override;
  void Execute(PassEvent passEvent, PipelineContext& context) override;
  AttributeFlag GetAttributeFlag(PipelineContext& context) override;

  void Initialize(PipelineContext& context);
  /// Forgets every texture that it gives back.
  void Dispose();
  void SkyReflectionPass(PipelineContext& context);
  void ReflectionPass(PipelineContext& context, PlanarRenderItem& item);
  void RefractionPass(PipelineContext& context);

  const std::vector<PlanarRenderItem>& GetRenderList() const { return renderList_; }

  std::vector<Ref<SceneObject>> planars;
  bool isRealtimeSkyReflection = false;
  bool isDirty = true;

 protected:
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  std::vector<PlanarRenderItem> renderList_;
  PlanarReflectionCullings cullings_;
  Ref<RenderTexture> skyReflectionRt_;
  int reflectionTextureNameIncId_ = 0;
  bool isMaterialEnaleDepthOn_ = false;
  bool hadSkyReflectonTexture_ = false;
  /// In the order they were found.
  std::vector<Ref<MeshRenderer>> waitList_;
};

}  // namespace tavrine
