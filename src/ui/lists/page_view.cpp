/*
 * Lays out equal pages along one axis, with a margin that lets the first and last page rest in the
 * middle of the view, and works out from the scroll position which pages show, how large they are
 * and where the content settles. Two companions build on a recycling list: one creates and
 * destroys pages from a template through the list's callbacks, the other turns drags and toggles
 * into page jumps. Both look up their list when they wake, and ask for no jumps without one.
 */
#include "ui/lists/page_view.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

// Corners 0 and 2 lie diagonally opposite, so their mean is the centre whatever the pivot.
Vector3 CentreOf(const RectTransform& rect) {
  const std::array<Vector3, 4> corners = rect.GetWorldCorners();
  return (corners[0] + corners[2]) * 0.5f;
}

}  // namespace

// Pages.

TAVRINE_DEFINE(PageView, "Tavrine.PageView") {
  type.Field("pageDirection", &PageView::pageDirection)
      .Field("pageSize", &PageView::pageSize)
      .Field("spacing", &PageView::spacing)
      .Field("pageScale", &PageView::pageScale)
      .Field("scaleRange", &PageView::scaleRange)
      .Field("snapping", &PageView::snapping)
      .Field("snapSpeed", &PageView::snapSpeed);
}

float PageView::ScrollStart() {
  const int axis = Axis();
  return GetScrollRect()->GetNormalizedPosition()[axis] * ScrollRange()[axis] + (ViewSize()[axis] - pageSize[axis]) / 2;
}

// With a view of 1000, pages of 600 and spacing 20, one step is 620. Unscrolled, ScrollStart gives
// 200 and this gives (200 - 390) / 620, about -0.31. Half the spacing puts the border between two
// pages in the middle of their gap.
float PageView::StartAt(float position) {
  const int axis = Axis();
  return (position - (ViewSize()[axis] - pageSize[axis] - 0.5f * spacing)) / Step();
}

float PageView::EndAt(float position) {
  const int axis = Axis();
  return (position - (ViewSize()[axis] - pageSize[axis] + 0.5f * spacing)) / Step() + 1;
}

int PageView::ActiveCellsMiddleIndex() {
  if (Step() <= 0) return 0;
  // Comes to scroll / step + 0.5, rounded down, so the answer changes when the border between two
  // pages crosses the centre: at a scroll of 310 with steps of 620 it goes from 0 to 1.
  return FloorToInt(StartAt(ScrollStart() + ViewSize()[Axis()] / 2));
}

Vector2 PageView::CalculateContentSize(int cellCount) {
  const int axis = Axis();
  const auto pages = static_cast<float>(cellCount), gaps = static_cast<float>(std::max(cellCount - 1, 0));
  Vector2 size = pageSize;
  // Three pages of 600 with spacing 20 in a view of 1000 make 1800 + 40 + 400 = 2240. Less the
  // view, that leaves a scroll range of 1240, exactly two steps, so the last page can reach the
  // middle.
  size[axis] = pageSize[axis] * pages + spacing * gaps + (ViewSize()[axis] - pageSize[axis]);
  return size;
}

void PageView::CalculateCurrentActiveCellRange(const Vector2& /*scrollPosition*/, int& startIndex, int& endIndex) {
  // Pages of no length would divide by zero: nothing is shown.
  if (Step() <= 0) return;
  // Unscrolled, the sizes above give -0.31 and 2.27, so the range is -1 to 2. Neither bound is
  // clamped to the page count here.
  const float start = ScrollStart();
  startIndex = FloorToInt(StartAt(start));
  endIndex = FloorToInt(EndAt(start + ViewSize()[Axis()]));
}

void PageView::LayoutCell(const Ref<SceneObject>& cell, int index) {
  const Ref<RectTransform> rect = cell->GetTransform().As<RectTransform>();
  if (!rect) return;
  rect->SetAnchors({}, {});
  rect->SetSizeDelta(pageSize);
  rect->SetPivot(Vector2(0.5f));
  const int axis = Axis();
  // The pivot is the centre, so this is the page's middle measured from the content's lower left
  // corner: 500, 1120 and 1740 for the three pages above, the first being half the view.
  Vector2 position = pageSize / 2.f;
  position[axis] += (ViewSize()[axis] - pageSize[axis]) / 2 + Step() * static_cast<float>(index);
  rect->SetAnchoredPosition(position);
}

Vector2 PageView::GetCellPositionAtIndex(int index) {
  Vector2 position{};
  // The margin is left out because it shifts every page alike: page i is centred after i steps of
  // scroll.
  position[Axis()] = Step() * static_cast<float>(index);
  return position;
}

void PageView::UpdateCell(const Ref<SceneObject>& cell, int /*index*/) {
  const Ref<RectTransform> rect = cell ? cell->GetTransform().As<RectTransform>() : nullptr;
  if (scaleRange <= 0 || !rect) return;
  const int axis = Axis();
  const float distance = std::abs(CentreOf(*rect)[axis] - CentreOf(*ScrollView())[axis]);
  // With the defaults 200 and 0.7, a page 50 units off scales to 1 / 1.25 = 0.8, and from about 86
  // units on it stays at 0.7.
  cell->GetTransform()->SetLocalScale(Vector3(std::max(pageScale, 1 / (distance / scaleRange + 1))));
}

void PageView::UpdateSnapping() {
  if (!snapping || Step() <= 0) return;
  const int axis = Axis();
  const float range = ScrollRange()[axis];
  const float page = std::nearbyint(GetScrollRect()->GetNormalizedPosition()[axis] * range / Step());
  // The target counts from the middle of the range: with a range of 1240 and steps of 620, page 0
  // gives 620, page 1 gives 0 and page 2 gives -620.
  SnapAxis(axis, range / 2 - page * Step(), snapSpeed);
}

// Pages from a template.

TAVRINE_DEFINE(PageViewSimpleDelegate, "PageViewSimpleDelegate") {
  type.Field("cellTemplate", &PageViewSimpleDelegate::cellTemplate)
      .Field("highSensitivity", &PageViewSimpleDelegate::highSensitivity);
}

void PageViewSimpleDelegate::OnWake() {
  listView_ = GetComponent<ListView>();
  scrollRect_ = GetComponent<ScrollRect>();
  if (!listView_) return;
  // The scripts' delegates are read at each call, not captured, so they may be set or changed
  // after waking.
  listView_->CellCountDel = [this] {
    const NumberOfCellsDelegate count = NumberOfCellsDel;
    if (!count) throw Error("[PageViewSimpleDelegate] {0}: NumberOfCellsDel is not set", GetName());
    return count();
  };
  listView_->GetCellDel = [this](int index) -> SceneObject* {
    if (!cellTemplate) throw Error("[PageViewSimpleDelegate] {0}: there is no page template", GetName());
    const Ref<SceneObject> page = Instantiate(cellTemplate);
    if (const CellRefreshDelegate refresh = CellRefreshDel) Guarded([&] { refresh(index, page.Get()); });
    return page.Get();
  };
  listView_->RecycleCellDel = [this](int index, SceneObject* page) {
    // Scripts get the page while it is still active, before it is hidden and destroyed.
    if (const CellRecycleDelegate recycle = CellRecycleDel) Guarded([&] { recycle(index, page); });
    // Destruction waits for the end of the frame; meanwhile the page must not show where the list put it back.
    if (page) page->SetActive(false);
    if (page) Destroy(Ref<SceneObject>(page));
  };
}

void PageViewSimpleDelegate::OnEndDrag(PointerEventData& /*event*/) {
  const Ref<PageView> pages = listView_.As<PageView>();
  if (!highSensitivity || !pages || pages->IsJumping() || !scrollRect_) return;
  // Only sideways speed counts. Content moving right, say at 8, brings the page before the middle
  // one; from -5 to 5 no jump is asked for.
  const float speed = scrollRect_->velocity.x;
  if (speed > 5) pages->JumpToIndex(pages->ActiveCellsMiddleIndex() - 1, 0, 1);
  if (speed < -5) pages->JumpToIndex(pages->ActiveCellsMiddleIndex() + 1, 0, 1);
}

// Pages with toggles.

TAVRINE_DEFINE(ListViewPageScroll2, "ListViewPageScroll2") {
  type.Field("pageToggles", &ListViewPageScroll2::pageToggles)
      .Field("pageCellNumber", &ListViewPageScroll2::pageCellNumber)
      .Field("touchDelta", &ListViewPageScroll2::touchDelta)
      .Field("touchSpeed", &ListViewPageScroll2::touchSpeed)
      .Field("withoutToggle", &ListViewPageScroll2::withoutToggle);
}

void ListViewPageScroll2::OnWake() {
  scrollRect_ = GetComponent<ScrollRect>();
  listView_ = GetComponent<ListView>();
  // One page for each toggle, until SetPageCount says otherwise.
  pageCount_ = static_cast<int>(pageToggles.size());
  controls_.Listen(pageToggles, [this](int page) { JumpToPage(page); });
}

void ListViewPageScroll2::RaiseJumpEvent() {
  if (const Action event = JumpToPageEvent) Guarded(event);
}

void ListViewPageScroll2::Jump(int page, float speed, bool switchesToggle) {
  if (!Accepts(page)) return;
  // Stored before the jump, the toggle and the event, so their handlers already read the new page
  // from GetNowPage.
  currentPage_ = page;
  listView_->JumpToIndex(PagerControls::FirstCellOf(page, pageCellNumber), 0, speed);
  if (switchesToggle) controls_.SwitchOn(pageToggles, page);
  RaiseJumpEvent();
}

void ListViewPageScroll2::SetPageCellNumBer(int num) {
  if (num > 0) pageCellNumber = num;
}

void ListViewPageScroll2::OnBeginDrag(PointerEventData& event) {
  const int page = scrollRect_ ? PagerControls::PageInView(*scrollRect_, IsHorizontal(), pageCount_) : 0;
  // From where the pointer went down: a quick swipe moves past the drag threshold and ends within one frame.
  controls_.BeginDrag(IsHorizontal() ? event.pressPosition.x : event.pressPosition.y, page);
}

void ListViewPageScroll2::OnEndDrag(PointerEventData& event) {
  // A drag too short and too slow gives back the page it began on; jumping there returns the
  // content to that page.
  JumpToPage(
      controls_.EndDrag(IsHorizontal() ? event.position.x : event.position.y, pageCount_, touchDelta, touchSpeed));
}

}  // namespace tavrine
