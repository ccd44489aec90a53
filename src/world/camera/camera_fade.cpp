/*
 * Runs a fade as one tween over a progress value. TriggerFade switches the component and its
 * camera on and starts the tween; OnFrame hands the progress to the material, OnImage draws the
 * picture through it, and completion calls Reset, which switches both off again. Without a shader
 * there is no material, and those two steps do nothing.
 */
#include "world/camera/camera_fade.h"

#include "engine/base/log.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/declaration.h"
#include "engine/tween/tween.h"

namespace tavrine {
namespace {

const PropertyId kProcess = "_Process";

}  // namespace

Ref<CameraFadeInAndOut> CameraFadeInAndOut::Instance;

TAVRINE_DEFINE(CameraFadeInAndOut, "CameraFadeInAndOut") {
  type.Field("shader", &Self::shader).Field("time", &Self::time).Field("fadeProcess", &Self::fadeProcess_);
}

void CameraFadeInAndOut::OnWake() {
  if (Instance && Instance != this) return Log::Error("请不要重复实例化单例");
  Instance = this;
  selfCamera_ = GetComponent<Camera>();
  Reset();
}

void CameraFadeInAndOut::OnStart() {
  if (shader) mat_ = Material::Create(shader);
}

void CameraFadeInAndOut::TriggerFade() {
  // This must come first: it ends in Reset, which would undo the two switches below.
  KillFadeTween();
  SetEnabled(true);
  if (selfCamera_) selfCamera_->SetEnabled(true);
  tweener_ = Tween::To(1.f, 0.f, time, [this](float value) { fadeProcess_ = value; })
                 ->SetEase(Ease::Linear)
                 ->SetLoops(2, Tween::LoopType::BackAndForth)
                 ->SetTarget(this)
                 ->OnComplete([this] { Reset(); });
}

void CameraFadeInAndOut::KillFadeTween() {
  if (const auto tween = std::exchange(tweener_, nullptr)) tween->Kill();
  Reset();
}

void CameraFadeInAndOut::Reset() {
  fadeProcess_ = 1;
  SetEnabled(false);
  if (selfCamera_) selfCamera_->SetEnabled(false);
}

bool CameraFadeInAndOut::IsFading() const { return tweener_ && tweener_->IsActive(); }

void CameraFadeInAndOut::SetCameraDepth(float depth) {
  if (selfCamera_) selfCamera_->depth = depth;
}

void CameraFadeInAndOut::OnFrame() {
  if (mat_) mat_->SetFloat(kProcess, fadeProcess_);
}

void CameraFadeInAndOut::OnImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) {
  if (mat_) Graphics::Blit(source, destination, mat_);
}

void CameraFadeInAndOut::OnDestroy() {
  // The tween's callbacks capture this object, so the tween must not outlive it.
  if (const auto tween = std::exchange(tweener_, nullptr)) tween->Kill();
  if (mat_) DestroyImmediate(mat_);
  // A rejected duplicate must not clear the first one's registration.
  if (Instance == this) Instance = nullptr;
}

}  // namespace tavrine
