#pragma once

#include <memory>

#include "engine/gfx/components/camera.h"

namespace tavrine {

class Material;
class Tween;

/// A full-screen fade that its own camera draws over the others: out and back in over twice `time`, then it switches
/// itself and its camera off. Its shader reads the progress, 1 to 0 and back, from "_Process". One instance.
class CameraFadeInAndOut : public Behaviour, public ImageEffect {
  TAVRINE_OBJECT(CameraFadeInAndOut, Behaviour)
 public:
  static Ref<CameraFadeInAndOut> Instance;

  /// From the start, even while a fade runs.
  void TriggerFade();
  /// Stops a running fade where it is, and resets.
  void KillFadeTween();
  /// Progress 1, and off.
  void Reset();
  /// Its drawing order among the cameras.
  void SetCameraDepth(float depth);
  float GetProcess() const { return fadeProcess_; }
  bool IsFading() const;

  void OnImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) override;

  Ref<Shader> shader;
  /// Seconds of each half.
  float time = 1;

 protected:
  void OnWake() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  float fadeProcess_ = 1;
  Ref<Material> mat_;
  std::shared_ptr<Tween> tweener_;
  Ref<Camera> selfCamera_;
};

}  // namespace tavrine
