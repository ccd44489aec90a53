/*
 * Feeds a recycling scroller with cells through callbacks, and pages it by toggle or drag. On wake
 * the simple delegate hands itself to the scroller beside it as the data source, then answers for
 * the count, the sizes and the cells; a cell it hands out keeps a closure that fills it again on
 * refresh. The pager turns a toggle or the end of a drag into a page, has the scroller jump there,
 * and lets the toggle and the event follow on landing. Both look up their scroller on wake and do
 * nothing with it before.
 */
#include "ui/lists/list_view_adapters.h"

#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(ListViewCell, "ListViewCell") {}

void ListViewCell::RefreshCellView() {
  // Calls a copy, so a callback that replaces refreshCell while it runs does not destroy itself.
  if (const RefreshCell refresh = refreshCell) refresh();
}

// Three callbacks.

namespace {

template <class Delegate>
const Delegate& Required(const Delegate& delegate, std::string_view name) {
  // An unset callback fails here with its name in the error, rather than as a nameless empty call.
  if (!delegate) throw Error("[ListViewDelegate] {0} is not set", name);
  return delegate;
}

}  // namespace

int ListViewDelegate::GetNumberOfCells(Scroller& /*scroller*/) {
  return Required(numberOfCellsDel, "numberOfCellsDel")();
}

float ListViewDelegate::GetCellViewSize(Scroller& /*scroller*/, int dataIndex) {
  return static_cast<float>(Required(cellViewSizeDel, "cellViewSizeDel")(dataIndex));
}

Ref<CellView> ListViewDelegate::GetCellView(Scroller& scroller, int dataIndex, int cellIndex) {
  return Required(cellViewDel, "cellViewDel")(&scroller, dataIndex, cellIndex);
}

// Cells from a template.

TAVRINE_DEFINE(ListViewSimpleDelegate, "ListViewSimpleDelegate") {
  type.Field("cellTemplate", &ListViewSimpleDelegate::cellTemplate);
}

void ListViewSimpleDelegate::OnWake() {
  scroller_ = GetComponent<Scroller>();
  // Sharing with an empty owner gives a pointer that does not own this component: the scroller's
  // copy can neither delete it nor keep it alive.
  if (scroller_) scroller_->SetDelegate(std::shared_ptr<IScrollerDataSource>(std::shared_ptr<void>(), this), this);
  if (cellTemplate) cellTemplateRect_ = cellTemplate->GetTransform().As<RectTransform>();
}

int ListViewSimpleDelegate::GetNumberOfCells(Scroller& /*scroller*/) {
  int count = 0;
  // The count stays 0 when the callback is unset or throws.
  if (const NumberOfCellsDelegate counter = NumberOfCellsDel) Guarded([&] { count = counter(); });
  return count;
}

float ListViewSimpleDelegate::GetCellViewSize(Scroller& scroller, int dataIndex) {
  if (const CellSizeDelegate size = CellSizeDel) {
    try {
      // A callback that throws leaves this block without returning, so the template's size below
      // is used instead.
      return static_cast<float>(size(dataIndex));
    } catch (const std::exception& error) {
      Log::Exception(error);
    }
  }
  // Without a template rect each cell counts as 10 long. Otherwise the side along the scroll axis
  // is taken: a 200 by 60 template gives 200 when horizontal and 60 when vertical.
  if (!cellTemplateRect_) return 10;
  const Vector2 size = cellTemplateRect_->GetRect().GetSize();
  return scroller.scrollDirection == Scroller::ScrollDirectionEnum::Horizontal ? size.x : size.y;
}

void ListViewSimpleDelegate::Fill(const Ref<ListViewCell>& cell, int dataIndex, int cellIndex) {
  if (const CellRefreshDelegate refresh = CellRefreshDel) Guarded([&] { refresh(cell.Get(), dataIndex, cellIndex); });
}

Ref<CellView> ListViewSimpleDelegate::GetCellView(Scroller& scroller, int dataIndex, int cellIndex) {
  const Ref<ListViewCell> cell = scroller.GetCellView(cellTemplate).As<ListViewCell>();
  if (!cell) return nullptr;
  // A later refresh by the scroller fills the cell again with the indices it was made for.
  cell->refreshCell = [self = Ref<ListViewSimpleDelegate>(this), cell = Ref<ListViewCell>(cell), dataIndex, cellIndex] {
    // Both references are tested at call time, since the cell keeps this closure after GetCellView
    // has returned. Handing the same cell out again replaces the closure, and the old indices with
    // it.
    if (self && cell) self->Fill(cell, dataIndex, cellIndex);
  };
  // Storing the closure runs nothing, so the first fill is made here.
  Fill(cell, dataIndex, cellIndex);
  return cell;
}

Ref<ListViewCell> ListViewSimpleDelegate::CreateCell() {
  if (!cellTemplate) throw Error("{0} has no cell template", GetName());
  return Instantiate(cellTemplate->GetSceneObject())->GetComponent<ListViewCell>();
}

// A pager over a scroller.

TAVRINE_DEFINE(ListViewPageScroll, "ListViewPageScroll") {
  type.Field("pageToggles", &ListViewPageScroll::pageToggles)
      .Field("pageCellNumber", &ListViewPageScroll::pageCellNumber)
      .Field("touchDelta", &ListViewPageScroll::touchDelta)
      .Field("touchSpeed", &ListViewPageScroll::touchSpeed)
      .Field("duration", &ListViewPageScroll::duration);
}

void ListViewPageScroll::OnWake() {
  scrollRect_ = GetComponent<ScrollRect>();
  scroller_ = GetComponent<Scroller>();
  // The toggles give the first page count. SetPageCount can replace it, and both jumps ignore a
  // page at or past it.
  pageCount_ = static_cast<int>(pageToggles.size());
  controls_.Listen(pageToggles, [this](int page) { JumpToPage(page); });
}

// Without a scroller this is false, so drags are then read along y.
bool ListViewPageScroll::IsHorizontal() const {
  return scroller_ && scroller_->scrollDirection == Scroller::ScrollDirectionEnum::Horizontal;
}

// The page is captured by value, so the toggle switched on belongs to the jump that landed, even
// if currentPage_ has moved on since. The reference is tested before any member is touched,
// because the scroller runs this later.
Action ListViewPageScroll::Landed(int page) {
  return [this, self = Ref<ListViewPageScroll>(this), page] {
    if (!self) return;
    controls_.SwitchOn(pageToggles, page);
    if (const Action event = JumpToPageEvent) event();
  };
}

void ListViewPageScroll::JumpToPage(int page) {
  if (!scroller_ || page >= pageCount_) return;
  // Set before the tween starts, so GetNowPage names the target while the view is still moving.
  currentPage_ = page;
  scroller_->JumpToDataIndexForce(PagerControls::FirstCellOf(page, pageCellNumber), 0, 0, false,
                                  Scroller::TweenType::Linear, duration, Landed(page));
}

void ListViewPageScroll::JumpToPageImmidate(int page) {
  if (!scroller_ || page >= pageCount_) return;
  currentPage_ = page;
  // Passes the same landing action as the tweened jump, so the toggle and the event follow here
  // too.
  scroller_->JumpToDataIndex(PagerControls::FirstCellOf(page, pageCellNumber), 0, 0, false,
                             Scroller::TweenType::Immediate, 0, Landed(page), Scroller::LoopJumpDirectionEnum::Closest);
}

void ListViewPageScroll::SetPageCellNumBer(int num) {
  if (num > 0) pageCellNumber = num;
}

void ListViewPageScroll::OnBeginDrag(PointerEventData& event) {
  // The drag starts from the page in view rather than from currentPage_, which only changes with a
  // jump.
  const int page = scrollRect_ ? PagerControls::PageInView(*scrollRect_, IsHorizontal(), pageCount_) : 0;
  // From where the pointer went down: a quick swipe moves past the drag threshold and ends within one frame.
  controls_.BeginDrag(IsHorizontal() ? event.pressPosition.x : event.pressPosition.y, page);
}

void ListViewPageScroll::OnEndDrag(PointerEventData& event) {
  // Read along the same axis as in OnBeginDrag, or the two positions could not be compared. The
  // jump is asked for whichever page EndDrag answers, the current one included.
  JumpToPage(controls_.EndDrag(IsHorizontal() ? event.position.x : event.position.y, pageCount_, touchDelta, touchSpeed,
                               m_ChangeFuncCheck));
}

}  // namespace tavrine
