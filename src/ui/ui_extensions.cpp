/*
 * Attaches listeners to controls, animates their values and loads pictures from the web. A tween
 * shortcut binds a setter or a small lambda to its target, sets what happens on completion and
 * returns the handle. The scroll shortcuts ending in Action reuse the plain ones and go through
 * PassOnCompletion, which gives the callback its own tween. LoadUrlImg starts a routine and
 * returns without waiting for the download.
 */
#include "ui/ui_extensions.h"

#include "core/scheduling/scheduler.h"
#include "core/webgl_logs.h"
#include "engine/canvas/canvas_group.h"
#include "engine/net/web_request.h"
#include "ui/toolkit/controls/input_field.h"
#include "ui/toolkit/controls/scroll_rect.h"
#include "ui/toolkit/controls/slider.h"
#include "ui/toolkit/controls/toggle.h"
#include "ui/toolkit/drawables/image.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {
namespace {

Tween::Handle PassOnCompletion(const Tween::Handle& tween, ScrollRectExtensions::TweenCallback callback) {
  // The tween lets go of its callbacks when it ends, which breaks the cycle.
  return tween->OnComplete([tween, callback = std::move(callback)] { callback(tween); });
}

// The parameters are values, not references, because the routine outlives the call that started it
// and uses them after its first wait.
Routine DownloadPicture(Ref<RawImage> image, std::string url, Callback<void(Ref<Texture2D>)> callback) {
  const auto request = WebRequest::Get(url);
  co_await Until([&] { return request->IsDone(); });
  if (!request->IsSuccess()) co_return WebGLLogs::LogError(request->GetError());
  // The image may have gone during the download. Testing it before the texture is made leaves
  // nothing to destroy. The callback runs neither here nor after a failure.
  if (!image) co_return;

  const auto texture = New<Texture2D>();
  if (!texture->LoadImage(request->GetBytes())) {
    // Nothing shows the texture yet, so it is destroyed here instead of being left behind.
    Destroy(texture);
    co_return WebGLLogs::LogError(Format("LoadSprite {0} for RawIamge is not a image.", url));
  }
  image->SetTexture(texture);
  image->SetEnabled(true);
  callback(texture);
}

}  // namespace

void ButtonExtensions::SetClickListener(Button& button, Action callback) {
  // Removing first keeps repeated calls from stacking up listeners.
  button.onClick.RemoveAllListeners();
  button.onClick.AddListener(callback);
}

void ToggleExtensions::AddValueChangedListener(Toggle& toggle, Callback<void(bool)> callback) {
  toggle.onValueChanged.AddListener(callback);
}

void ToggleExtensions::AddClickListener(Toggle& toggle, Callback<void(bool)> callback) {
  toggle.onValueChanged.RemoveAllListeners();
  // `isRunning` lives inside the listener, which is why the lambda is mutable. If the callback
  // switches the toggle off and on again, the nested call finds it true and returns, so the
  // callback does not call itself without end.
  toggle.onValueChanged.AddListener([callback = std::move(callback), isRunning = false](bool isOn) mutable {
    if (!isOn || isRunning) return;
    isRunning = true;
    Guarded([&] { callback(true); });
    isRunning = false;
  });
}

void SliderExtensions::AddValueChangedListener(Slider& slider, Callback<void(float)> callback) {
  slider.onValueChanged.AddListener(callback);
}

Tween::Handle SliderExtensions::DoValueLiner(Slider& slider, float from, float to, float duration, Action callback,
                                             bool fromNow) {
  // The present value is read once, when the tween is made. With the slider at 0.3, `from` 0, `to`
  // 1 and `fromNow` set, it runs from 0.3 to 1 and `from` is ignored.
  return Tween::To(fromNow ? slider.GetValue() : from, to, duration, BindMethod(&slider, &Slider::SetValue))
      ->SetEase(Ease::Linear)
      ->OnComplete(std::move(callback));
}

void InputFieldExtensions::AddEndEditListener(InputField& field, Callback<void(std::string)> callback) {
  field.onEndEdit.AddListener(callback);
}

Tween::Handle CanvasGroupExtensions::DoAlpha(CanvasGroup& group, float initial, float to, float duration) {
  return Tween::To(initial, to, duration, BindMethod(&group, &CanvasGroup::SetAlpha));
}

Tween::Handle ScrollRectExtensions::DoVerticalPosition(ScrollRect& view, float from, float to, float duration,
                                                       Action callback) {
  return Tween::To(from, to, duration, BindMethod(&view, &ScrollRect::SetVerticalNormalizedPosition))
      ->OnComplete(std::move(callback));
}

Tween::Handle ScrollRectExtensions::DoHorizontalPosition(ScrollRect& view, float from, float to, float duration,
                                                         Action callback) {
  return Tween::To(from, to, duration, BindMethod(&view, &ScrollRect::SetHorizontalNormalizedPosition))
      ->OnComplete(std::move(callback));
}

Tween::Handle ScrollRectExtensions::DoVerticalPositionAction(ScrollRect& view, float from, float to, float duration,
                                                             TweenCallback callback) {
  // The inner call gets no callback, since PassOnCompletion sets the one that receives the handle.
  return PassOnCompletion(DoVerticalPosition(view, from, to, duration, nullptr), std::move(callback));
}

Tween::Handle ScrollRectExtensions::DoHorizontalPositionAction(ScrollRect& view, float from, float to, float duration,
                                                               TweenCallback callback) {
  return PassOnCompletion(DoHorizontalPosition(view, from, to, duration, nullptr), std::move(callback));
}

Tween::Handle TextExtensions::DoNumberTo(Text& text, int64_t from, int64_t to, float duration, Action callback) {
  // Holds a Ref and tests it at each step, because the text can go while the tween runs. The value
  // is an integer, so no decimals are printed.
  const auto show = [target = Ref<Text>(&text)](int64_t value) {
    if (target) target->SetText(std::to_string(value));
  };
  return Tween::To(from, to, duration, show)->OnComplete(std::move(callback));
}

Tween::Handle TextExtensions::DoFloatNumberTo(Text& text, float from, float to, float duration, Action callback,
                                              Callback<void(float)> onStep) {
  const auto step = [target = Ref<Text>(&text), onStep = std::move(onStep)](float value) {
    // The text is only tested here, not written: once it is gone, `onStep` is no longer called.
    if (target) onStep(value);
  };
  return Tween::To(from, to, duration, step)->OnComplete(std::move(callback));
}

void RawImageExtensions::LoadUrlImg(RawImage& image, const std::string& url, Callback<void(Ref<Texture2D>)> callback) {
  if (!url.empty()) Scheduler::RunRoutine(DownloadPicture(&image, url, std::move(callback)));
}

}  // namespace tavrine
