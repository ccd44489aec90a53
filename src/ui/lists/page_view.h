#pragma once

#include "ui/lists/list_view.h"
#include "ui/lists/pager_controls.h"

namespace tavrine {

/// A recycling list of pages of one size: the first and last page can stand in the middle of the view, pages shrink
/// with their distance from its centre, and the content snaps to whole pages.
class PageView : public ListView {
  TAVRINE_OBJECT(PageView, ListView)
 public:
  enum class PageDirectionEnum { Horizontal, Vertical };

  /// The page nearest the middle of the view.
  int ActiveCellsMiddleIndex();

  PageDirectionEnum pageDirection = PageDirectionEnum::Horizontal;
  Vector2 pageSize;
  float spacing = 0;
  /// The smallest scale of a page.
  float pageScale = 0.7f;
  /// Over how many world units the scale falls; 0 or less keeps every page at its size.
  float scaleRange = 200;
  bool snapping = false;
  float snapSpeed = 1;

 protected:
  Vector2 CalculateContentSize(int cellCount) override;
  void CalculateCurrentActiveCellRange(const Vector2& scrollPosition, int& startIndex, int& endIndex) override;
  void LayoutCell(const Ref<SceneObject>& cell, int index) override;
  Vector2 GetCellPositionAtIndex(int index) override;
  void UpdateCell(const Ref<SceneObject>& cell, int index) override;
  void UpdateSnapping() override;

 private:
  int Axis() const { return pageDirection == PageDirectionEnum::Vertical ? 1 : 0; }
  float Step() const { return pageSize[Axis()] + spacing; }
  /// Where the view starts along the axis, with the margin that centres the first page.
  float ScrollStart();
  float StartAt(float position);
  float EndAt(float position);
};

/// Supplies a page view with pages made from a template, which scripts fill, and lets a fast swipe turn one page.
class PageViewSimpleDelegate : public Behaviour, public IEndDragHandler {
  TAVRINE_OBJECT(PageViewSimpleDelegate, Behaviour)
 public:
  using NumberOfCellsDelegate = Callback<int()>;
  using CellRefreshDelegate = Callback<void(int, SceneObject*)>;
  using CellRecycleDelegate = Callback<void(int, SceneObject*)>;

  void OnEndDrag(PointerEventData& event) override;

  Ref<SceneObject> cellTemplate;
  bool highSensitivity = false;
  NumberOfCellsDelegate NumberOfCellsDel;
  CellRefreshDelegate CellRefreshDel;
  CellRecycleDelegate CellRecycleDel;

 protected:
  void OnWake() override;

 private:
  Ref<ScrollRect> scrollRect_;
  Ref<ListView> listView_;
};

/// Turns a recycling list into a pager with page toggles, drag thresholds and jumps to a page.
class ListViewPageScroll2 : public Behaviour, public IBeginDragHandler, public IEndDragHandler {
  TAVRINE_OBJECT(ListViewPageScroll2, Behaviour)
 public:
  /// Moves at one unit a second, and switches the page's toggle on unless `withoutToggle`.
  void JumpToPage(int page) { Jump(page, 1, !withoutToggle); }
  /// These two move at once, and the first always switches the toggle on.
  void JumpToPageImmidate(int page) { Jump(page, -1, true); }
  void JumpToPageImmidateWithoutToggle(int page) { Jump(page, -1, false); }
  int GetNowPage() const { return currentPage_; }
  /// Ignored unless above 0.
  void SetPageCellNumBer(int num);
  void SetPageCount(int count) { pageCount_ = count; }
  void OnBeginDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;

  std::vector<Ref<Toggle>> pageToggles;
  int pageCellNumber = 5;
  /// Screen pixels, and pixels a second, of a drag that turns a page.
  float touchDelta = 75, touchSpeed = 150;
  bool withoutToggle = false;
  /// After every jump request.
  Action JumpToPageEvent;

 protected:
  void OnWake() override;

 private:
  bool Accepts(int page) const { return listView_ && page < pageCount_; }
  bool IsHorizontal() const { return scrollRect_ && scrollRect_->horizontal; }
  /// Pages past the last are refused; the event follows every other request at once.
  void Jump(int page, float speed, bool switchesToggle);
  void RaiseJumpEvent();

  PagerControls controls_;
  Ref<ScrollRect> scrollRect_;
  Ref<ListView> listView_;
  int pageCount_ = 0, currentPage_ = 0;
};

}  // namespace tavrine
