/*
 * Turns toggles and drags into page numbers for a pager. Listen comes first, since SwitchOn needs
 * the listeners it stores; BeginDrag records the position, time and page that EndDrag then
 * measures against. Nothing here scrolls: the caller jumps to the page it is given.
 */
#include "ui/lists/pager_controls.h"

#include <algorithm>
#include <cmath>

#include "core/srp_time.h"
#include "engine/math/math.h"

namespace tavrine {

void PagerControls::Listen(const std::vector<Ref<Toggle>>& toggles, const Callback<void(int)>& jump) {
  listeners_.clear();
  for (int i = 0; i < std::ssize(toggles); ++i) {
    // Null toggles get an entry too, so a listener's index stays the page number.
    const UIEvent<bool>::Listener& listener = listeners_.emplace_back([jump, i](bool isOn) {
      if (isOn) jump(i);
    });
    if (toggles[i]) toggles[i]->onValueChanged.AddListener(listener);
  }
}

void PagerControls::SwitchOn(const std::vector<Ref<Toggle>>& toggles, int page) {
  if (page < 0 || page >= std::ssize(toggles) || page >= std::ssize(listeners_) || !toggles[page]) return;
  Toggle& toggle = *toggles[page];
  // Taken off during the change, or switching the toggle on would call jump for this page again.
  toggle.onValueChanged.RemoveListener(listeners_[page]);
  toggle.SetIsOn(true);
  toggle.onValueChanged.AddListener(listeners_[page]);
}

int PagerControls::PageInView(const ScrollRect& scroll, bool isHorizontal, int pageCount) {
  if (pageCount <= 0) return 0;
  const Vector2 position = scroll.GetNormalizedPosition();
  const float x = isHorizontal ? position.x : 1 - position.y;
  if (x <= 0) return 0;
  // A position of 1 would divide out to pageCount, one past the last. In between, 0.6 with four
  // pages is 0.6 / 0.25 = 2.4, page 2.
  if (x >= 1) return pageCount - 1;
  return FloorToInt(x / (1.f / static_cast<float>(pageCount)));
}

int PagerControls::FirstCellOf(int page, int pageCellNumber) {
  return Saturate(static_cast<double>(page) * pageCellNumber);
}

void PagerControls::BeginDrag(float position, int page) {
  beginPosition_ = position;
  beginTime_ = SRPTime::GetFrameTime();
  beginPage_ = page;
}

int PagerControls::EndDrag(float position, int pageCount, float touchDelta, float touchSpeed,
                           const Callback<bool(float)>& check) const {
  const float delta = position - beginPosition_;
  const float speed = delta / (SRPTime::GetFrameTime() - beginTime_);
  // The negation matters when no time has passed: 0 / 0 is not greater than anything, so a
  // motionless drag stays on its page.
  if (std::abs(delta) <= touchDelta && !(std::abs(speed) > touchSpeed)) return beginPage_;
  int target = beginPage_;
  if (delta > 0) target = beginPage_ - 1;
  if (delta < 0) target = beginPage_ + 1;
  target = std::clamp(target, 0, pageCount > 0 ? pageCount - 1 : 0);
  if (check && !check(delta)) return beginPage_;
  return target;
}

}  // namespace tavrine
