#pragma once

#include "engine/gfx/components/light.h"
#include "engine/gfx/resources/render_texture.h"
#include "render/builtin/projection.h"
#include "render/render_enums.h"

namespace tavrine {

/// Draws a character's shadow as its projector sees it: the casters' "ShadowProjection" passes into a small
/// single-channel texture, "_ProjectionShadowTexture", and then the receivers once more with the projector's
/// material, which finds the texture through "_ProjectionMatrix". In the UI it culls its own casters on the layer
/// "UI3D" and only keeps the matrix up to date.
class QVShadowProject : public Projection {
 public:
  explicit QVShadowProject(bool isGpuSkin);

  void SetProjector(Ref<Projector> value, Ref<Material> overrideMaterial, RtDimensionSize rtDimensionSize);
  void SetIsInUI(bool value) { isInUI_ = value; }
  /// Gives the texture back.
  void Dispose();

  std::string_view GetFeatureFullName() const override { return "QVShadowProject"; }
  void Execute(PassEvent passEvent, PipelineContext& context) override;
  void Execute(ProcessStep, PipelineContext&) override {}
  void RenderCasterShadow(PipelineContext& context, const CullingResults& cullingResults);
  void RenderInCullingResults(PipelineContext& context, const CullingResults& cullingResults);

  const Ref<RenderTexture>& GetShadowTexture() const { return shadowRt_; }

 private:
  Matrix4 GetProjectionMatrix() const;
  Matrix4 GetViewMatrix() const;

  Ref<RenderTexture> shadowRt_;
  int castShadowLayerMask_;
  /// Kept for content; the casters draw with their own pass.
  Ref<Material> overrideMaterial_;
  RtDimensionSize rtDimensionSize_ = RtDimensionSize::Full;
  /// Of this frame's UI culling; valid until the camera ends.
  const CullingResults* cullingResults_ = nullptr;
  bool isGpuSkin_;
  bool isInUI_ = false;
};

/// Follows a character with its object's projector: at `distance` from it along the light, looking at it, sized by
/// the main camera's distance. Its feature draws the shadow.
class ShadowProjector : public Behaviour {
  TAVRINE_OBJECT(ShadowProjector, Behaviour)

 public:
  ShadowProjector();
  ~ShadowProjector() override;

  void SetTarget(Ref<Transform> value) { target = std::move(value); }
  /// Shows at the next set-up.
  void SetIsReplaceShadow(bool value) { isReplaceShadow = value; }
  void SetLightForward(const Vector3& value);
  void UpdateForward() { lightForward = GetSceneLightForward(); }
  /// The scene light's forward, turned by the scene's shadow rotation; zero without "Main", its light or its
  /// settings.
  Vector3 GetSceneLightForward() const;
  void UpdateCullingMask();
  QVShadowProject* GetProjection() const { return projection_.get(); }

  Ref<Transform> target;
  float distance = 0;
  Vector3 offset{0};
  Ref<Material> shadowCaster, shadowReceive;
  int shadowCasterMaterialId = 0, shadowReceiveMatrialId = 0;
  bool isUIProjector = false;
  RtDimensionSize rtDimensionSize = RtDimensionSize::Percent50;
  bool isGpuSkin = false;
  float orthographicSizeMin = 3, orthographicSizeMax = 15;
  Vector3 overrideLightForward{0}, lightForward{0};
  bool isReplaceShadow = true;
  Ref<Projector> projector;

 protected:
  void OnWake() override;
  void OnEnable() override;
  void OnLateFrame() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<QVShadowProject> projection_;
};

}  // namespace tavrine
