#pragma once

#include "render/pipeline/render_target.h"
#include "render/post/post_components.h"

namespace tavrine {

/// What the post passes leave for the uber pass to combine. It is cleared for each camera.
struct UberData {
  void Clear() { *this = {}; }
  bool IsActive() const { return bloomIsActed || distortionIsActed; }

  bool bloomIsActed = false;
  /// Intensity, then the tint in linear space.
  Vector4 bloomParams;
  TargetId bloomTexture;
  Vector4 bloomDirtScaleOffset;
  float bloomDirtIntensity = 0;
  Ref<Texture> bloomDirtTexture;

  bool distortionIsActed = false;
  DistortionMode distortionMode = DistortionMode::Off;
  Vector4 distortionParams;
};

/// The switches by which scene features outside the volumes add to the uber pass. They are global shader keywords, and
/// show only while a post pass gives the uber pass a reason to draw.
class UberPostKeywordSetting {
 public:
  static void SetRadialLightKeyword(bool enable);
  static void SetDistortKeyword(bool enable);
  /// Never for a UI or UI-scene camera.
  static bool GetRadialLightEnable(CameraTag tag);
  static bool GetDistortEnable(CameraTag tag);
};

/// Applies every effect in one draw: as the final blit, or into the intermediate if a later camera needs that.
class UberPost final : public IExecute, public IBlit {
 public:
  explicit UberPost(const UberData& uberData) : uberData_(uberData) {}

  void Execute(ProcessStep processStep, PipelineContext& context) override;
  void BlitToBackBuffer(PipelineContext& context, const TargetId& colorRT) override;

 private:
  Ref<Material> SetupRender(PipelineContext& context, CommandBuffer& commands) const;
  void BlitToNextImtermediate(PipelineContext& context);

  const UberData& uberData_;
};

}  // namespace tavrine
