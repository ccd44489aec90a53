#pragma once

#include <array>
#include <span>

#include "engine/math/math.h"
#include "render/execute.h"

namespace tavrine {

class CommandBuffer;
class PropertyBlock;

/// Gives shaders the time, the ambient colours and the camera.
class ShaderConstants final : public IExecute {
 public:
  void Execute(ProcessStep processStep, PipelineContext& context) override;
};

/// Gives shaders the main light and the first 32 other visible lights, which each renderer's light indices refer to.
class ForwardLight final : public IExecute {
 public:
  static constexpr int kMaxAdditionalLightCount = 32;

  void Execute(ProcessStep processStep, PipelineContext& context) override;

 private:
  void SetupAdditionalLights(PipelineContext& context, CommandBuffer& commands);

  std::array<Vector4, kMaxAdditionalLightCount> additionalLightPositions_{}, additionalLightColors_{},
      additionalLightAttenuations_{};
};

class LightProbeUtility {
 public:
  /// Lights an instanced draw: one interpolated probe for each position.
  static void SampleLightProbe(std::span<const Vector3> positions, PropertyBlock& block);
};

}  // namespace tavrine
