#pragma once

#include "engine/gfx/drawing/command_buffer.h"
#include "render/execute.h"
#include "render/render_enums.h"

namespace tavrine {

/// One cascade's tile of the shadow atlas.
struct ShadowSliceData {
  Matrix4 viewMatrix, projectionMatrix;
  /// From the world to the atlas.
  Matrix4 shadowTransform;
  /// Centre and radius of what it covers.
  Vector4 cullingSphere;
  int offsetX = 0, offsetY = 0, resolution = 1024;
};

class ShadowUtils {
 public:
  /// The side of the largest square of which `tileCount` fit.
  static int GetMaxTileResolutionInAtlas(int width, int height, int tileCount);
  /// From the world to texture coordinates and depth.
  static Matrix4 GetShadowTransform(const Matrix4& projection, const Matrix4& view);
  /// Narrows the slice's transform to its tile.
  static void ApplySliceTransform(ShadowSliceData& slice, int atlasWidth, int atlasHeight);
  /// To be given back to RenderTextures.
  static Ref<RenderTexture> GetTemporaryShadowTexture(int width, int height, int depthBits);
};

/// Draws the main light's cascaded shadow map, if the main camera is the first of the frame, and tells shaders how to
/// sample it. Later cameras see the same shadows.
class MainShadowmap final : public IExecute {
 public:
  AttributeFlag GetAttributeFlag(const PipelineContext& context) const;
  void Execute(ProcessStep processStep, PipelineContext& context) override;
  /// For the draw pass, after the depth copy: darkens the opaque image if shadows are resolved on the screen.
  void ResolveScreenSpaceShadow(PipelineContext& context);

 private:
  static constexpr int kMaxCascades = 4;

  /// Lays the cascades out when it answers true.
  bool CalcShadowIsOpening(const PipelineContext& context);
  void DrawShadowmap(PipelineContext& context);
  /// Draws the casters of slice `index` that reach beyond the slices before it.
  void RenderCSM(PipelineContext& context, int index);
  void SetupReceiverConstants(const PipelineContext& context, CommandBuffer& commands) const;
  void SetupSoftShadows(CommandBuffer& commands) const;
  void CloseShadows();
  void ReleaseShadowmap();

  int shadowmapWidth_ = 0, shadowmapHeight_ = 0, cascadeCount_ = 0;
  std::array<ShadowSliceData, kMaxCascades> slicesDatas_;
  /// Held from frame to frame while shadows stay open.
  Ref<RenderTexture> shadowmap_;
  bool isUseScreenShadow_ = false;
};

}  // namespace tavrine
