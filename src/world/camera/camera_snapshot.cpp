/*
 * Draws a camera's picture into a temporary texture and hands it to a callback. A capture adds a
 * blur or copy feature that writes to the texture, waits until the camera has drawn, counts frame
 * steps, then removes the feature and delivers. The capture mark outlasts the delivery and blocks
 * further captures until it is deleted.
 */
#include "world/camera/camera_snapshot.h"

#include "engine/scene/declaration.h"
#include "render/builtin/grab.h"
#include "render/builtin/qv_blur.h"
#include "render/features.h"
#include "render/render_textures.h"

namespace tavrine {
namespace {

constexpr int kDepthBits = 16;
constexpr auto kEvent = IFeature::PassEvent::AfterRenderingTransparents;

}  // namespace

TAVRINE_DEFINE(CameraSnapshot, "CameraSnapshot") {
  type.Field("stopRenderTime", &Self::stopRenderTime).Field("needBlur", &Self::needBlur);
  type.Field("screenScale", &Self::screenScale).Field("gaussianMaxRadius", &Self::gaussianMaxRadius);
  type.Field("iteration", &Self::iteration).Field("rtSise", &Self::rtSise);
}

// Defined here because the header only declares Grab and QVBlur, and destroying their unique_ptrs
// needs the complete types.
CameraSnapshot::CameraSnapshot() = default;
CameraSnapshot::~CameraSnapshot() = default;

void CameraSnapshot::OnWake() {
  camera_ = GetComponent<Camera>();
  blur_ = std::make_unique<QVBlur>(GetSceneObject()->GetTag());
  // Radius and iteration are passed on only here, so later changes to the fields do not reach the
  // blur.
  blur_->SetValueAll(gaussianMaxRadius, iteration);
  grab_ = std::make_unique<Grab>();
}

void CameraSnapshot::SnapShot(SnapShotCallback callback) {
  if (isSnapShoting_) return;
  snapShotCallback_ = std::move(callback);
  isSnapShoting_ = true;
  hasRendered_ = false;
  if (camera_) camera_->SetEnabled(true);
  // A texture is still here if the last capture ended before delivery; it is used again at its old
  // size.
  if (!renderTexture_) {
    const Vector2Int size = RenderTextures::GetRenderTextureSize(rtSise);
    renderTexture_ = RenderTextures::GetTemporary(size.x, size.y, kDepthBits);
    renderTexture_->SetName("CameraSnapshot");
  }
  nextStopRender_ = 0;
  if (needBlur) {
    blur_->isUseOverrideIntermediate = true;
    blur_->SetOverrideDestRt(renderTexture_, rtSise);
    Features::Instance().AddFeature(blur_.get(), CameraTagFlag::UICamera, kEvent, false, nullptr, true);
  } else {
    grab_->SetOverrideDestRt(renderTexture_);
    Features::Instance().AddFeature(grab_.get(), CameraTagFlag::MainCamera, kEvent, false, nullptr, true);
  }
  needBlur = true;
}

void CameraSnapshot::OnFrame() {
  // A step that comes before the capture's first drawing, such as the rest of the frame it began in, does not count.
  if (!isSnapShoting_ || !hasRendered_ || nextStopRender_ >= stopRenderTime) return;
  // A stopRenderTime of 1 delivers in the first counted step, 3 in the third. It must be at least
  // 1: with 0 the check above returns each time. After delivery the counter stays at the limit,
  // which prevents a second one.
  if (++nextStopRender_ < stopRenderTime) return;
  RemoveFeatures();
  if (camera_) camera_->SetEnabled(false);
  // Both members are emptied before the callback runs, so the texture is the receiver's and
  // OnDestroy will not release it.
  if (auto callback = std::exchange(snapShotCallback_, {})) callback(std::exchange(renderTexture_, nullptr));
}

void CameraSnapshot::DelSnapShotImg() {
  if (!isSnapShoting_) return;
  isSnapShoting_ = hasRendered_ = false;
  nextStopRender_ = 0;
  RemoveFeatures();
}

void CameraSnapshot::RemoveFeatures() {
  // Both are removed because needBlur is already set back to true and no longer tells which one
  // was added.
  Features::Instance().RemoveFeature(blur_.get());
  Features::Instance().RemoveFeature(grab_.get());
}

void CameraSnapshot::OnDestroy() {
  if (renderTexture_) RenderTextures::ReleaseTemporary(std::exchange(renderTexture_, nullptr));
  // The features were registered by raw pointer, so they must be removed before their owners go.
  // Without OnWake there are none.
  if (blur_) RemoveFeatures();
  snapShotCallback_ = {};
}

}  // namespace tavrine
