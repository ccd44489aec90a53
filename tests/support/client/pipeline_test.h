#pragma once

#include "render/features.h"
#include "render/pipeline/pipeline_context.h"
#include "render/settings/features_settings.h"
#include "support/engine/gpu_test.h"

namespace tavrine {

/// A feature made of callbacks. It registers past the quality gate, and leaves the registry with its life.
class TestFeature : public IFeature {
 public:
  using Body = Callback<void(PipelineContext&)>;

  TestFeature() = default;
  TestFeature(PassEvent event, Body run, AttributeFlag needed = {}, CameraTagFlag cameras = CameraTagFlag::MainCamera);

  using IFeature::Execute;
  void Execute(PassEvent, PipelineContext& context) override { body(context); }
  AttributeFlag GetAttributeFlag(PipelineContext&) override { return needs; }
  std::string_view GetFeatureFullName() const override { return "Test.Feature"; }

  Body body;
  AttributeFlag needs{};
};

/// The engine layer runs, and frames are drawn by the packaged pipeline asset, which a test may change freely.
class PipelineTest : public GpuTest {
 protected:
  using Event = IFeature::PassEvent;

  PipelineTest();
  ~PipelineTest() override { KelRenderPipelineAsset::DisconnectEngine(); }

  /// Gives the feature class of that full name an active entry in the profile.
  template <class Setting = SrpFeaturesComponent>
  Ref<Setting> AllowFeature(std::string_view fullName) {
    const Ref<Setting> setting = New<Setting>();
    AddToProfile(setting, fullName);
    return setting;
  }

  /// With "Tavrine/Lit", or "Tavrine/Unlit"; transparent when the alpha is below 1.
  static Ref<Material> MakeLit(const Color& color) { return MakeSurface("lit.shader", color); }
  static Ref<Material> MakeUnlit(const Color& color) { return MakeSurface("unlit.shader", color); }
  /// White, with hard shadows.
  static Ref<Light> AddSun(const Vector3& eulerAngles);
  /// Like AddCamera, but drawn over it, and the two see different things: this one the layer "UI" only.
  Ref<Camera> AddUICamera();
  /// For a feature: a float copy of a colour or depth texture, to read pixels from. The bound target stays.
  static Ref<RenderTexture> ReadTexture(PipelineContext& context, const TargetId& source);

  Ref<KelRenderPipelineAsset> asset;

 private:
  static Ref<Material> MakeSurface(std::string_view shader, const Color& color);
  void AddToProfile(Ref<SrpFeaturesComponent> setting, std::string_view fullName);
};

}  // namespace tavrine
