#pragma once

#include "engine/gfx/drawing/command_buffer.h"
#include "engine/gfx/drawing/render_pipeline.h"

namespace tavrine {

/// Renders frames, and draws outside the pipeline. Without a graphics device nothing is drawn.
class Graphics {
 public:
  /// A change of the asset in use disposes the pipeline, at once or at the end of the frame being drawn. With no asset
  /// here or in QualitySettings, cameras draw the passes "Forward" and "SRPDefaultUnlit" straight to their targets.
  static Ref<RenderPipelineAsset> GetPipelineAsset();
  static void SetPipelineAsset(Ref<RenderPipelineAsset> asset);
  /// The asset in use: the quality settings', or else the one above.
  static Ref<RenderPipelineAsset> GetActivePipelineAsset();
  /// Null until a frame has been drawn with it.
  static RenderPipeline* GetPipeline();

  /// Draws the enabled cameras and the overlay. The frame loop calls it.
  static void RenderFrame();
  /// See Camera::Render and Camera::RenderWithShader.
  static void RenderCamera(Camera& camera, Ref<Shader> replacement);
  /// How many frames have been begun, and how many of them are over.
  static int GetRenderedFrameCount();
  static int GetFinishedFrameCount();

  /// Runs the commands now, inside or outside a frame.
  static void Execute(const CommandBuffer& commands);
  /// See CommandBuffer::Blit. A destination of none is the camera target.
  static void Blit(const TargetId& source, const TargetId& destination, Ref<Material> material = {},
                   int pass = CommandBuffer::kAllPasses);
  /// Has every camera of the next rendered frame draw the mesh as if a renderer held it.
  static void DrawMesh(Ref<Mesh> mesh, const Matrix4& matrix, Ref<Material> material, int layer, int subMesh = 0,
                       const PropertyBlock* block = nullptr);

  /// What the window shows, as large as Screen says, with depth and stencil.
  static Ref<RenderTexture> GetBackBuffer();
  /// The back buffer, opaque.
  static Bitmap TakeScreenshot();

  /// Forgets the pipeline, the globals, the environment and the pooled textures.
  static void Reset();

  static inline Callback<void(Ref<Camera>)> onBeginCamera, onEndCamera;
  /// Called after the last camera. What is added to the buffer draws over the screen, in pixels from the bottom left,
  /// with depth and stencil cleared. Reset leaves it alone.
  static inline Callback<void(CommandBuffer&)> onOverlay;

 private:
  static void DrawCameras(std::span<const Ref<Camera>> cameras, Ref<Shader> replacement);
};

}  // namespace tavrine
