#pragma once

#include <vector>

#include "ui/toolkit/controls/scroll_rect.h"
#include "ui/toolkit/controls/toggle.h"

namespace tavrine {

/// What the two pagers share: a toggle for each page, and the drag that turns a page when it is long or fast enough.
class PagerControls {
 public:
  /// Gives toggle i a listener that calls `jump(i)` when it is switched on.
  void Listen(const std::vector<Ref<Toggle>>& toggles, const Callback<void(int)>& jump);
  /// Switches the page's toggle on without jumping again. Pages without a toggle, below 0 included, are left alone.
  void SwitchOn(const std::vector<Ref<Toggle>>& toggles, int page);

  /// The page that the scroll position is in, of `pageCount` pages of equal share; 0 for a position that is no number.
  static int PageInView(const ScrollRect& scroll, bool isHorizontal, int pageCount);
  /// The data index of a page's first cell. Scripts may name any page, so it holds at the limits of an int.
  static int FirstCellOf(int page, int pageCellNumber);
  /// At the start of a drag: where on the axis the pointer went down, and the page in view.
  void BeginDrag(float position, int page);
  /// The page that a drag ending at `position` turns to: the next or the last one when it went farther than
  /// `touchDelta` or faster than `touchSpeed` and `check`, when set, allows it; else the page it began on.
  int EndDrag(float position, int pageCount, float touchDelta, float touchSpeed,
              const Callback<bool(float)>& check = {}) const;

 private:
  std::vector<UIEvent<bool>::Listener> listeners_;
  float beginPosition_ = 0, beginTime_ = 0;
  int beginPage_ = 0;
};

}  // namespace tavrine
