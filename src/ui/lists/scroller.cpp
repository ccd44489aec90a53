/*
 * Shows a long list with few cell views, creating one only when no recycled view of its template
 * is free. ReloadData asks the data source for the cell sizes, turns them into offsets and sizes
 * the content, so it must run before cells can show or jumps work. From then on each change of
 * scroll position leads to RefreshVisible, which recycles the views that left and asks the source
 * for those that entered. A looping list lays its data out three times and shifts by a whole copy
 * to stay near the middle one; jumps and tweens go through SetScrollPosition too.
 */
#include "ui/lists/scroller.h"

#include <algorithm>

#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(CellView, "ScrollerKit.CellView") {}

TAVRINE_DEFINE(Scroller, "ScrollerKit.Scroller") {
  type.Field("scrollDirection", &Scroller::scrollDirection)
      .Field("spacing", &Scroller::spacing)
      .Field("loop", &Scroller::loop);
}

Ref<ScrollRect> Scroller::GetScrollRect() {
  const Ref<ScrollRect> scroll = GetComponent<ScrollRect>();
  if (!scroll) throw Error("{0} has no scroll view for its scroller", GetName());
  return scroll;
}

void Scroller::SetDelegate(std::shared_ptr<IScrollerDataSource> source, Ref<Object> owner) {
  source_ = std::move(source);
  // An empty optional means that there is no owner to watch; an owner that was given and has since
  // gone makes Source return null.
  sourceOwner_ = owner ? std::optional(owner) : std::nullopt;
}

IScrollerDataSource* Scroller::Source() {
  if (sourceOwner_ && !*sourceOwner_) return nullptr;
  return source_.get();
}

float Scroller::ViewSize() { return GetScrollRect()->GetViewRect()->GetRect().GetSize()[Axis()]; }

float Scroller::GetScrollSize() { return std::max(contentLength_ - ViewSize(), 0.f); }

float Scroller::GetScrollPosition() {
  // The content hangs from the start of the view, so its anchored position is the scroll position exactly.
  const Vector2 anchored = GetScrollRect()->content->GetAnchoredPosition();
  // Scrolling on moves the content up, where y grows, or left, where x falls: an anchored x of
  // -300 is position 300.
  return Axis() == 1 ? anchored.y : -anchored.x;
}

// Cells are refreshed at once, without waiting for a scroll event. The position is not clamped
// here; Jump does that for its own targets.
void Scroller::SetScrollPosition(float position) {
  const Ref<RectTransform> content = GetScrollRect()->content;
  Vector2 anchored = content->GetAnchoredPosition();
  anchored[Axis()] = Axis() == 1 ? position : -position;
  content->SetAnchoredPosition(anchored);
  RefreshVisible();
}

void Scroller::OnEnable() {
  scrolled_ = [this](const Vector2& value) {
    // Comes first, so that the cells and the reported position are those after a shift; `value` is
    // still the event's own, from before it.
    KeepInMiddle();
    RefreshVisible();
    if (const ScrollerScrolledDelegate scrolled = scrollerScrolled) scrolled(this, value, GetScrollPosition());
  };
  GetScrollRect()->onValueChanged.AddListener(scrolled_);
}

void Scroller::OnDisable() {
  // Looks the component up directly, since GetScrollRect would throw if it were already gone.
  if (const Ref<ScrollRect> scroll = GetComponent<ScrollRect>()) scroll->onValueChanged.RemoveListener(scrolled_);
}

void Scroller::OnLateFrame() {
  const Ref<ScrollRect> scroll = GetComponent<ScrollRect>();
  const bool isScrolling = scroll && glm::dot(scroll->velocity, scroll->velocity) > 0;
  if (isScrolling == isScrolling_) return;
  // Stored before the call, so the delegate hears of each start and stop once, not every frame.
  isScrolling_ = isScrolling;
  if (const ScrollerScrollingChangedDelegate changed = scrollerScrollingChanged) changed(this, isScrolling);
}

void Scroller::ReloadData(float scrollPositionFactor) {
  // Recycle erases from activeViews_, hence the loop over a copy. It runs first, while the old
  // sizes and offsets still stand for the delegates it calls.
  for (const Ref<CellView>& view : std::vector(activeViews_)) Recycle(view);
  activeViews_.clear();
  dataSizes_.clear();
  cellOffsets_.clear();
  IScrollerDataSource* source = Source();
  const int count = source ? std::max(source->GetNumberOfCells(*this), 0) : 0;
  for (int i = 0; i < count; ++i) dataSizes_.push_back(source->GetCellViewSize(*this, i));
  // Sizes of 100 and 50 with spacing 10 give offsets 0, 110, then 170, 280, then 340, 450 when
  // looping. The length ends at 510, and dropping the last gap makes the content 500.
  const int copies = loop ? 3 : 1;
  float length = 0;
  for (int copy = 0; copy < copies; ++copy) {
    for (const float size : dataSizes_) {
      cellOffsets_.push_back(length);
      length += size + spacing;
    }
  }
  contentLength_ = cellOffsets_.empty() ? 0 : length - spacing;

  const Ref<RectTransform> content = GetScrollRect()->content;
  if (Axis() == 1) {
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, contentLength_});
  } else {
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({contentLength_, 0});
  }
  firstShown_ = endShown_ = 0;
  // The offset where the second copy starts, which is also the length of one copy with its gaps:
  // 170 in the example. When looping, a factor of 0.5 then scrolls to 170 + 85 = 255; otherwise a
  // factor of 1 is the end of the content.
  const float middle = loop && count > 0 ? cellOffsets_[count] : 0;
  SetScrollPosition(middle + scrollPositionFactor * (loop ? middle : GetScrollSize()));
  RefreshVisible();
}

void Scroller::RefreshActiveCellViews() {
  for (const Ref<CellView>& view : std::vector(activeViews_)) {
    if (view) Guarded([&] { view->RefreshCellView(); });
  }
}

Ref<CellView> Scroller::GetCellView(const Ref<CellView>& cellTemplate) {
  if (!cellTemplate) throw Error("{0}: a cell view needs a template", GetName());
  // A reused view keeps what it last showed, as nothing here resets it; the source has to fill it
  // again. Entries that have become null are passed over.
  const auto found = std::ranges::find_if(
      recycled_, [&](const Ref<CellView>& view) { return view && view->templateId_ == cellTemplate.GetId(); });
  Ref<CellView> view;
  if (found != recycled_.end()) {
    view = *found;
    recycled_.erase(found);
  } else {
    view = Instantiate(cellTemplate->GetSceneObject(), GetScrollRect()->content)->GetComponent<CellView>();
    view->templateId_ = cellTemplate.GetId();
  }
  view->GetSceneObject()->SetActive(true);
  return view;
}

int Scroller::CellAt(float position) const {
  // Finds the last cell that starts at or before the position. With offsets 0, 110 and 170,
  // position 120 gives cell 1, and so does 165 in the gap after it; a position before the first
  // cell gives 0.
  const auto after = std::ranges::upper_bound(cellOffsets_, position);
  return std::max(static_cast<int>(after - cellOffsets_.begin()) - 1, 0);
}

void Scroller::RefreshVisible() {
  IScrollerDataSource* source = Source();
  const int cells = static_cast<int>(cellOffsets_.size()), count = GetNumberOfCells();
  if (!source || cells == 0) return;
  const float start = GetScrollPosition();
  const int first = CellAt(start);
  // One past the last visible cell; a cell starting exactly at the view's end stays out. For the
  // six offsets above, a view of 200 at position 120 ends at 320, so cells 1 to 3 show.
  const int end = static_cast<int>(std::ranges::lower_bound(cellOffsets_, start + ViewSize()) - cellOffsets_.begin());
  // Recycling comes before fetching, so views that just left can serve the cells that enter. It
  // also clears out null entries, which the search below would dereference.
  for (const Ref<CellView>& view : std::vector(activeViews_)) {
    if (!view || view->cellIndex_ < first || view->cellIndex_ >= end) Recycle(view);
  }
  for (int cell = first; cell < end; ++cell) {
    if (std::ranges::any_of(activeViews_, [&](const Ref<CellView>& view) { return view->cellIndex_ == cell; })) {
      continue;
    }
    // Looping cells map back to the data by remainder: with two items, cell 3 shows item 1. The
    // view's indices are set after this call, so within it the source still sees the old ones. A
    // null result leaves a gap that the next refresh asks for again.
    const Ref<CellView> view = source->GetCellView(*this, cell % count, cell);
    if (!view) continue;
    view->dataIndex_ = cell % count;
    view->cellIndex_ = cell;
    view->isShown_ = true;
    Place(*view, cell);
    activeViews_.push_back(view);
    if (const CellViewVisibilityChangedDelegate changed = cellViewVisibilityChanged) changed(view.Get());
  }
  // Cells entering at the front were appended at the back, so row order is restored here.
  std::ranges::sort(activeViews_, {}, [](const Ref<CellView>& view) { return view->cellIndex_; });
  firstShown_ = first;
  endShown_ = end;
}

// The first delegate runs while the view is still active, the second once it is hidden and back in
// the pool. Callers pass a reference from a copy of the list, since the erase would disturb one
// into activeViews_ itself.
void Scroller::Recycle(const Ref<CellView>& view) {
  std::erase(activeViews_, view);
  if (!view) return;
  if (const CellViewWillRecycleDelegate recycling = cellViewWillRecycle) recycling(view.Get());
  view->isShown_ = false;
  view->GetSceneObject()->SetActive(false);
  recycled_.push_back(view);
  if (const CellViewVisibilityChangedDelegate changed = cellViewVisibilityChanged) changed(view.Get());
}

void Scroller::Place(CellView& view, int cell) {
  const Ref<RectTransform> rect = view.GetTransform().As<RectTransform>();
  if (!rect) return;
  const float offset = cellOffsets_[cell], size = dataSizes_[cell % GetNumberOfCells()];
  if (Axis() == 1) {
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({0, size});
    // Negative because y grows upwards while the cells run down from the top.
    rect->SetAnchoredPosition({0, -offset});
  } else {
    rect->SetAnchors({0, 0}, {0, 1});
    rect->SetPivot({0, 0.5f});
    rect->SetSizeDelta({size, 0});
    rect->SetAnchoredPosition({offset, 0});
  }
}

void Scroller::KeepInMiddle() {
  const int count = GetNumberOfCells();
  // A tween writes positions worked out before it began, so a shift during one would be undone by
  // its next step.
  if (!loop || count == 0 || tween_) return;
  const float copy = cellOffsets_[count], position = GetScrollPosition();
  if (position < copy * 0.5f) SetScrollPosition(position + copy);
  // With copies of 1000 and a view of 400, positions below 500 gain 1000 and those from 2100 on
  // lose 1000. The copies hold the same data, so the picture stays the same.
  if (position >= copy * 2.5f - ViewSize()) SetScrollPosition(position - copy);
}

void Scroller::JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset, bool useSpacing,
                               TweenType tweenType, float tweenTime, Action jumpComplete,
                               LoopJumpDirectionEnum loopJumpDirection) {
  Jump(dataIndex, scrollerOffset, cellOffset, useSpacing, tweenType, tweenTime, std::move(jumpComplete),
       loopJumpDirection, false);
}

void Scroller::JumpToDataIndexForce(int dataIndex, float scrollerOffset, float cellOffset, bool useSpacing,
                                    TweenType tweenType, float tweenTime, Action jumpComplete,
                                    LoopJumpDirectionEnum loopJumpDirection) {
  Jump(dataIndex, scrollerOffset, cellOffset, useSpacing, tweenType, tweenTime, std::move(jumpComplete),
       loopJumpDirection, true);
}

void Scroller::Jump(int dataIndex, float scrollerOffset, float cellOffset, bool useSpacing, TweenType tweenType,
                    float tweenTime, Action jumpComplete, LoopJumpDirectionEnum direction, bool isForced) {
  const int count = GetNumberOfCells();
  if (count == 0) return;
  dataIndex = std::clamp(dataIndex, 0, count - 1);
  const float current = GetScrollPosition();
  const auto targetOf = [&](int cell) {
    // Both offsets are shares, of the view and of the cell. With 0.5 each, a cell of 50 at offset
    // 280 in a view of 200 gives 280 - 100 + 25 = 205, which centres it.
    float target = cellOffsets_[cell] - scrollerOffset * ViewSize() + cellOffset * dataSizes_[dataIndex];
    if (useSpacing && cell > 0) target -= spacing;
    return isForced ? target : std::clamp(target, 0.f, GetScrollSize());
  };
  float target = targetOf(loop ? count + dataIndex : dataIndex);
  if (loop) {
    // Each copy of the cell is a way there; the direction chooses among them.
    for (int copy = 0; copy < 3; ++copy) {
      const float candidate = targetOf(copy * count + dataIndex);
      const bool fits = direction == LoopJumpDirectionEnum::Closest ||
                        (direction == LoopJumpDirectionEnum::Up ? candidate <= current : candidate >= current);
      // A candidate must be strictly nearer than the choice so far, which starts as the middle
      // copy. From 1900, with targets 100, 1100 and 2100 and direction Closest, the third wins at
      // a distance of 200.
      if (fits && std::abs(candidate - current) < std::abs(target - current)) target = candidate;
    }
  }
  // A jump still under way gives way to this one without completing, but its tweening ends as it would.
  if (const Tween::Handle running = std::exchange(tween_, nullptr)) {
    running->Kill();
    SetTweening(false);
  }
  const auto complete = [this, jumpComplete = std::move(jumpComplete)] {
    // An immediate jump has no tween here, so it reports no end of tweening. The handle is cleared
    // before jumpComplete runs, which may therefore start another jump.
    if (std::exchange(tween_, nullptr)) SetTweening(false);
    if (jumpComplete) Guarded(jumpComplete);
  };
  if (tweenType == TweenType::Immediate || tweenTime <= 0) {
    SetScrollPosition(target);
    return complete();
  }
  SetTweening(true);
  tween_ = Tween::To(current, target, tweenTime, [this](float position) { SetScrollPosition(position); })
               ->SetEase(tweenType == TweenType::Linear ? Ease::Linear : Ease::OutQuad)
               ->SetTarget(this)
               ->OnComplete(complete);
}

void Scroller::SetTweening(bool isTweening) {
  if (const ScrollerTweeningChangedDelegate changed = scrollerTweeningChanged) changed(this, isTweening);
}

}  // namespace tavrine
