/*
 * Takes a frame from the list of cameras to the back buffer: the cameras go to the pipeline of the
 * asset in use, or are drawn plainly, and the overlay follows on top. The static methods share the
 * pipeline, the context and the back buffer, which live in variables here. While drawingDepth is
 * above zero, a change of asset is only recorded, and the old pipeline stays until the outermost
 * drawing ends. Named temporaries and submitted meshes last until the end of the frame.
 */
#include "engine/gfx/drawing/graphics.h"

#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/gfx/components/light.h"
#include "engine/gfx/drawing/painter.h"
#include "engine/gfx/drawing/render_context.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/gfx/shading/engine_properties.h"
#include "engine/scene/frame_loop.h"

namespace tavrine {
namespace {

Ref<RenderPipelineAsset> graphicsAsset, qualityAsset;
/// What `pipeline` was made from.
Ref<RenderPipelineAsset> pipelineAsset;
// Made by the first outermost drawing that finds an asset, so setting an asset alone creates
// nothing.
std::unique_ptr<RenderPipeline> pipeline;
RenderContext context;
Ref<RenderTexture> backBuffer;
/// How many drawings are under way: one may start another from a callback.
int drawingDepth = 0;
int begunFrames = 0, finishedFrames = 0;

// Does nothing during a drawing, since the pipeline's own Render may be on the call stack. The
// setters and both ends of DrawCameras call it, so a change held back here is picked up later.
void DisposeOutdatedPipeline() {
  if (drawingDepth > 0 || (pipelineAsset && pipelineAsset == Graphics::GetActivePipelineAsset())) return;
  pipelineAsset = nullptr;
  pipeline.reset();
}

void ClearScreen(ClearFlags flags) {
  Painter::Get().SetTarget(Graphics::GetBackBuffer());
  Painter::Get().Clear(flags, kBlack, 1);
}

void DrawOverlay() {
  const auto commands = CommandBuffer::Get("Overlay");
  Graphics::onOverlay(*commands);
  // Without overlay commands, the target, its depth and the globals stay as the last camera left
  // them.
  if (commands->IsEmpty()) return;

  constexpr float kDepthRange = 1000;
  ClearScreen(ClearFlags::Depth);
  // One unit is one pixel. The view only flips z, and depths from -1000 to 1000 fit.
  Painter::Get().SetViewProjection(Compose({}, {}, {1, 1, -1}),
                                   OrthographicMatrix(0, Screen::width, 0, Screen::height, -kDepthRange, kDepthRange));
  const Vector2 size(Screen::width, Screen::height);
  // For a screen of 800 by 600 this is (800, 600, 1/800, 1/600).
  ShaderGlobals::GetValues().SetVector(EngineProperties::Get().screenParams, {size, 1.f / size});
  Graphics::Execute(*commands);
}

}  // namespace

void engine_steps::Render() { Graphics::RenderFrame(); }
void engine_steps::ResetGraphics() { Graphics::Reset(); }

Ref<RenderPipelineAsset> QualitySettings::GetPipelineAsset() { return qualityAsset; }

void QualitySettings::SetPipelineAsset(Ref<RenderPipelineAsset> asset) {
  qualityAsset = std::move(asset);
  DisposeOutdatedPipeline();
}

Ref<RenderPipelineAsset> Graphics::GetPipelineAsset() { return graphicsAsset; }

void Graphics::SetPipelineAsset(Ref<RenderPipelineAsset> asset) {
  graphicsAsset = std::move(asset);
  DisposeOutdatedPipeline();
}

Ref<RenderPipelineAsset> Graphics::GetActivePipelineAsset() { return qualityAsset ? qualityAsset : graphicsAsset; }
RenderPipeline* Graphics::GetPipeline() { return pipeline.get(); }
int Graphics::GetRenderedFrameCount() { return begunFrames; }
int Graphics::GetFinishedFrameCount() { return finishedFrames; }

void Graphics::DrawCameras(std::span<const Ref<Camera>> cameras, Ref<Shader> replacement) {
  DisposeOutdatedPipeline();
  // A nested call must take back only what it added itself, because the outer drawing still uses
  // the rest.
  const size_t outerCameras = context.cameras_.size(), outerResults = context.resultsInUse_;
  // A pipeline is never entered again from its own callbacks.
  const bool isOutermost = drawingDepth++ == 0;
  Guarded([&] {
    // Nested calls and replacement shaders take the plain loop below even when there is an asset.
    if (const auto asset = GetActivePipelineAsset(); asset && isOutermost && !replacement) {
      // If this gives null, the cameras are drawn plainly and the next outermost call asks the
      // asset again.
      if (!pipeline) pipeline = asset->CreatePipeline();
      if (!pipelineAsset) pipelineAsset = asset;
      if (pipeline) return pipeline->Render(context, cameras);
    }
    for (const Ref<Camera>& camera : cameras) {
      if (camera) context.DrawPlainly(*camera, replacement);
    }
  });
  while (context.cameras_.size() > outerCameras) context.LeaveCamera();
  context.resultsInUse_ = outerResults;
  if (--drawingDepth > 0) return;
  Painter::Get().SetCamera(nullptr, 0);
  // Picks up a change of asset that a callback made while the depth was above zero.
  DisposeOutdatedPipeline();
}

void Graphics::RenderFrame() {
  if (drawingDepth > 0) return;
  // Counted even without a device. Until the last line of this method the two counts differ by
  // one.
  ++begunFrames;
  if (GraphicsDevice::IsStarted()) {
    static std::vector<Ref<Camera>> cameras;
    Camera::GetAll(cameras);
    gl::counters = {};
    // Also true for an empty list. With no camera drawing to the screen, the previous picture
    // would otherwise stay.
    if (std::ranges::all_of(cameras, [](const Ref<Camera>& camera) { return bool(camera->targetTexture); })) {
      ClearScreen(ClearFlags::All);
    }
    DrawCameras(cameras, nullptr);
    Guarded(DrawOverlay);
    Painter::Get().ReleaseTemporaries(0);
    Painter::Get().SetTarget(TargetId::CameraTarget());
  }
  // Outside the device check, so that submitted meshes do not pile up when nothing is drawn.
  SubmittedMesh::ClearAll();
  RenderTexture::TrimPool(RenderTexture::poolIdleSeconds);
  finishedFrames = begunFrames;
}

void Graphics::RenderCamera(Camera& camera, Ref<Shader> replacement) {
  const Ref<Camera> held = &camera;
  // Stops a camera's callback from rendering that same camera again without end.
  if (std::ranges::count(context.cameras_, held)) throw Error("{0} is being drawn already", camera.GetName());
  if (GraphicsDevice::IsStarted()) DrawCameras({&held, 1}, std::move(replacement));
}

void Graphics::Execute(const CommandBuffer& commands) {
  Painter& painter = Painter::Get();
  // Outside a drawing the last target may be gone; inside one, having no target is left as it is.
  if (drawingDepth == 0 && !painter.Resolve(TargetId::Bound())) painter.SetTarget(TargetId::CameraTarget());
  commands.Run();
}

void Graphics::Blit(const TargetId& source, const TargetId& destination, Ref<Material> material, int pass) {
  Painter::Get().Blit(source, destination == TargetId() ? TargetId::CameraTarget() : destination, material.Get(), pass,
                      0);
}

void Graphics::DrawMesh(Ref<Mesh> mesh, const Matrix4& matrix, Ref<Material> material, int layer, int subMesh,
                        const PropertyBlock* block) {
  SubmittedMesh& entry = SubmittedMesh::Add();
  entry.mesh = std::move(mesh);
  entry.material = std::move(material);
  entry.matrix = matrix;
  entry.layer = layer;
  entry.subMesh = subMesh;
  if (block) entry.block = *block;
}

Ref<RenderTexture> Graphics::GetBackBuffer() {
  const int limit = GraphicsDevice::GetCapabilities().maxTextureSize;
  // A window of 0 by 0 gives a texture of 1 by 1. Comparing the clamped size also keeps an
  // oversized window from making a new texture at each call.
  const TargetDescription wanted{Clamp(Screen::width, 1, limit), Clamp(Screen::height, 1, limit), TargetFormat::Default,
                                 24};
  if (backBuffer && backBuffer->GetDescription() == wanted) return backBuffer;
  DestroyImmediate(backBuffer);
  backBuffer = RenderTexture::Create(wanted);
  backBuffer->SetName("Back Buffer");
  return backBuffer;
}

Bitmap Graphics::TakeScreenshot() {
  Bitmap picture = GetBackBuffer()->ReadPixels();
  for (Color32& pixel : picture.pixels) pixel.a = 255;
  return picture;
}

void Graphics::Reset() {
  graphicsAsset = qualityAsset = nullptr;
  // Both assets must be null by now, or the pipeline would still count as current and be kept.
  DisposeOutdatedPipeline();
  onBeginCamera = onEndCamera = {};
  ReflectionProbe::changed = {};
  Painter::Get().ReleaseTemporaries(0);
  SubmittedMesh::ClearAll();
  RenderTexture::TrimPool();
  ShaderGlobals::Clear();
  RenderSettings::Current() = {};
  QualitySettings::Reset();
  Shader::maximumDetail = std::numeric_limits<int>::max();
}

}  // namespace tavrine
