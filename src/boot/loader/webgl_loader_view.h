#pragma once

#include <array>
#include <optional>

#include "boot/loader/webgl_loader.h"
#include "engine/scene/ref.h"

namespace tavrine {

class Button;
class RawImage;
class SceneObject;
class Slider;
class Text;
class Texture2D;
class Tween;

/// Drives the loading screen through the boot: the progress bar, a channel's own background, and the message box that
/// shows a failure. The boot fills the bar to 70 percent and leaves the rest to the scripts.
class WebGLLoaderView {
 public:
  /// `restart` is what the message box's button does. Throws Error when the view's name table lacks a part.
  WebGLLoaderView(SceneObject& view, Action restart);
  WebGLLoaderView(const WebGLLoaderView&) = delete;
  ~WebGLLoaderView();

  void OnLoadProgress(WebGLLoader::LoadStepType step, float progress);
  void OnLoadComplete(bool isSucc, const std::string& reason);
  void DestorySdkBg();

 private:
  void ShowMessageBox(const std::string& reason);
  void ShowProgress(float percent);
  void FlushPanel();
  void FlushBg();

  Ref<Text> progressTxt_, btnNameTxt_, boxContentTxt_, boxTtileTxt_;
  Ref<Slider> slider_;
  Ref<Button> boxBtn_;
  Ref<SceneObject> messageBox_;
  Ref<RawImage> urlBg_, bg_;
  Action clickCallback_;
  Ref<Texture2D> sdkBg_;

  /// How much of each step's share of the bar has been reached.
  std::array<int, static_cast<size_t>(WebGLLoader::LoadStepType::Max)> costs_{};
  float lastProgress_ = 0;
  std::shared_ptr<Tween> sliderTweener_;
  std::optional<bool> isIOSAudit_;
};

}  // namespace tavrine
