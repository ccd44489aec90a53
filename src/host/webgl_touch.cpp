/*
 * Turns the host's touch texts into events and into touches that the UI reads through InputSource.
 * The four OnWebTouch functions share Dispatch, which parses the whole text and then, for each
 * finger, updates the override before raising the event. An ended touch stays in the override
 * until OnLateFrame, so the frame's readers can still see its end. Without an override the events
 * are raised all the same, but no touches are kept.
 */
#include "host/webgl_touch.h"

#include "engine/scene/declaration.h"
#include "host/host_text.h"
#include "host/webgl_channel_agent.h"
#include "host/webgl_device.h"

namespace tavrine {
namespace {

struct WebTouchItem {
  int identifier;
  Vector2 position;
};

Ref<WebGLTouchInputOverride> wXTouchInputOverride;

/// Tokens after the last whole triple are ignored.
std::vector<WebTouchItem> ParseTouches(std::string_view info) {
  if (info.ends_with(',')) info.remove_suffix(1);
  const auto tokens = Split(info, ',');
  std::vector<WebTouchItem> items;
  // Seven tokens give two touches; the seventh is not read, so it cannot throw.
  for (size_t i = 0; i + 3 <= tokens.size(); i += 3) {
    items.push_back(
        {ReadNumber<int>(tokens[i]), Vector2(ReadNumber<int>(tokens[i + 1]), ReadNumber<int>(tokens[i + 2]))});
  }
  return items;
}

void Dispatch(std::string_view info, TouchPhase phase, const WebGLTouch::Handler& event) {
  for (const auto& [identifier, position] : ParseTouches(info)) {
    // The temporary Touch lends its IsOver, the same test by which OnLateFrame drops touches.
    if (Touch{.phase = phase}.IsOver() && WebGLTouch::onTouchOver) WebGLTouch::onTouchOver(identifier);
    if (wXTouchInputOverride) wXTouchInputOverride->OnTouch(phase, identifier, position);
    event(identifier, position);
  }
}

}  // namespace

TAVRINE_DEFINE(WebGLTouchInputOverride, "WebGLTouchInputOverride") {}

Touch WebGLTouchInputOverride::GetTouch(int index) const {
  return index >= 0 && index < GetTouchCount() ? touches_[index] : Touch();
}

void WebGLTouchInputOverride::OnTouch(TouchPhase phase, int identifier, const Vector2& position) {
  auto touch = std::ranges::find(touches_, identifier, &Touch::fingerId);
  if (touch == touches_.end()) {
    if (phase != TouchPhase::Began && phase != TouchPhase::Moved) return;
    touch = touches_.insert(touch, Touch{.fingerId = identifier});
  }
  if (phase == TouchPhase::Began) {
    touch->rawPosition = position;
  } else {
    // Must precede the assignment of position below: a finger going from (10, 20) to (13, 24) gets
    // (3, 4), and afterwards the old place is lost.
    touch->deltaPosition = position - touch->position;
  }
  touch->phase = phase;
  touch->position = position;
}

void WebGLTouchInputOverride::OnEnable() { InputSource::SetCurrent(this); }

void WebGLTouchInputOverride::OnDisable() {
  // Steps down only if still current, so that a source set in the meantime keeps its place.
  if (&InputSource::GetCurrent() == this) InputSource::SetCurrent(nullptr);
}

void WebGLTouchInputOverride::OnLateFrame() {
  for (Touch& touch : touches_) {
    if (touch.phase == TouchPhase::Began) touch.phase = TouchPhase::Stationary;
  }
  // Later touches move up, so the one at index 1 becomes 0 when the first is dropped. Use
  // fingerId, not the index, to follow a finger across frames.
  std::erase_if(touches_, std::mem_fn(&Touch::IsOver));
}

bool WebGLTouch::IsUseWebGLTouch() {
  return WebGLChannelAgent::IsWeixin() || WebGLDevice::IsMobileWeb() || WebGLChannelAgent::IsByteGame() ||
         WebGLChannelAgent::IsMgc();
}

void WebGLTouch::Initialize() {
  if (IsUseWebGLTouch())
    wXTouchInputOverride = SceneObject::Find("GameRoot/EventSystem")->GetOrAddComponent<WebGLTouchInputOverride>();
}

void WebGLTouch::OnWebTouchStart(std::string_view info) { Dispatch(info, TouchPhase::Began, On_TouchStart); }
void WebGLTouch::OnWebTouchMove(std::string_view info) { Dispatch(info, TouchPhase::Moved, On_TouchDown); }
void WebGLTouch::OnWebTouchEnd(std::string_view info) { Dispatch(info, TouchPhase::Ended, On_TouchUp); }
void WebGLTouch::OnWebTouchCancel(std::string_view info) { Dispatch(info, TouchPhase::Canceled, On_TouchCancel); }

int WebGLTouch::GetTouchCount() { return wXTouchInputOverride ? wXTouchInputOverride->GetTouchCount() : 0; }

TouchPhase WebGLTouch::GetTouchPhase(int index) {
  // The count is 0 without an override, so the range check also guards the dereference.
  return index >= 0 && index < GetTouchCount() ? wXTouchInputOverride->GetTouch(index).phase : TouchPhase::Stationary;
}

}  // namespace tavrine
