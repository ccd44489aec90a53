#pragma once

#include <memory>

#include "engine/gfx/components/camera.h"
#include "render/render_enums.h"

namespace tavrine {

class Grab;
class QVBlur;

/// Captures one frame into a texture, blurred unless asked otherwise, for a script. The blur is drawn for the UI
/// camera, a plain copy for the main camera. A capture is delivered once, in the first frame step after its camera
/// has drawn, and stays marked until DelSnapShotImg.
class CameraSnapshot : public Behaviour, public CameraListener {
  TAVRINE_OBJECT(CameraSnapshot, Behaviour)
 public:
  using SnapShotCallback = Callback<void(Ref<RenderTexture>)>;

  CameraSnapshot();
  ~CameraSnapshot() override;

  /// Ignored while a capture is marked. The texture belongs to the callback's receiver.
  void SnapShot(SnapShotCallback callback);
  /// Ends a marked capture, so that the next can begin.
  void DelSnapShotImg();
  bool IsSnapShoting() const { return isSnapShoting_; }

  void OnAfterRender() override { hasRendered_ = isSnapShoting_; }

  /// Frame steps to wait, counted from the first after a drawing.
  int stopRenderTime = 1;
  /// Cleared for one plain capture; each capture sets it again.
  bool needBlur = true;
  float screenScale = 1, gaussianMaxRadius = 1.5f;
  int iteration = 1;
  RtDimensionSize rtSise = RtDimensionSize::Percent30;

 protected:
  void OnWake() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void RemoveFeatures();

  bool isSnapShoting_ = false, hasRendered_ = false;
  int nextStopRender_ = 0;
  Ref<Camera> camera_;
  Ref<RenderTexture> renderTexture_;
  std::unique_ptr<QVBlur> blur_;
  std::unique_ptr<Grab> grab_;
  SnapShotCallback snapShotCallback_;
};

}  // namespace tavrine
