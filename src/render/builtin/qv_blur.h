#pragma once

#include <array>
#include <string>

#include "engine/gfx/drawing/command_buffer.h"
#include "render/feature.h"

namespace tavrine {

/// Writes a blurred copy of the camera's image into its owner's texture: a separable Gaussian down a pyramid of
/// halving temporaries and back up, then one plain copy. The pipeline resources' blur material reads "_Offsets" as
/// the tap spacing in texture coordinates. The owner registers it, and it holds no texture between runs.
class QVBlur : public IFeature {
 public:
  static constexpr int kMaxLevels = 10;

  /// Every temporary's name begins with `tag`.
  explicit QVBlur(std::string tag);

  /// The number of levels is clamped to 0 to kMaxLevels; 0 copies the image unblurred.
  void SetValueAll(float radius, int iteration);
  /// No target switches the feature off. Level 0 is `size` percent of the camera's render size.
  void SetOverrideDestRt(const TargetId& destination, RtDimensionSize size);
  void SetIsUseOverrideIntermediate(bool value) { isUseOverrideIntermediate = value; }
  int GetCount() const { return count_; }

  std::string_view GetFeatureFullName() const override { return "SrpEngine.QVBlur"; }
  AttributeFlag GetAttributeFlag(PipelineContext& context) override;
  using IFeature::Execute;
  void Execute(PassEvent passEvent, PipelineContext& context) override;

  /// Asks the camera for an intermediate target of its own.
  bool isUseOverrideIntermediate = false;

 private:
  struct Level {
    PropertyId ver, hor;
  };

  PropertyId offsetsID_;
  float gaussianMaxRadius_ = 0;
  int count_ = 0;
  std::array<Level, kMaxLevels> m_Pyramid;
  std::string tag_;
  TargetId overrideDestRt_;
  RtDimensionSize overrideRtSize_ = RtDimensionSize::Full;
};

}  // namespace tavrine
