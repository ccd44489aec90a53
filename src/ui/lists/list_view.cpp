/*
 * Shows long lists with cells only for the visible part. Reload, JumpToIndex and scroll events
 * merely leave flags or a target; OnFrame and OnLateFrame act on them in a fixed order: content
 * size, then movement, then cells, since each step reads the result of the one before. ListView
 * obtains the count and the cells through callbacks and tracks the shown ones as a half-open index
 * range. GridView and LinearView supply the geometry: content size, visible range, cell placement
 * and cell offsets.
 */
#include "ui/lists/list_view.h"

#include <algorithm>
#include <cmath>

#include "engine/base/clock.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

// Null when the cell's transform is not a RectTransform; both LayoutCell methods then leave the
// cell as it is.
Ref<RectTransform> RectOf(const Ref<SceneObject>& cell) { return cell->GetTransform().As<RectTransform>(); }

}  // namespace

TAVRINE_DEFINE(ListView, "Tavrine.ListView") {}

Ref<ScrollRect> ListView::GetScrollRect() {
  if (!scrollRect_) scrollRect_ = GetComponent<ScrollRect>();
  if (!scrollRect_) throw Error("{0} has no scroll view for its list", GetName());
  return scrollRect_;
}

Vector2 ListView::ViewSize() { return ScrollView()->GetRect().GetSize(); }
Vector2 ListView::ContentSize() { return ScrollContent()->GetRect().GetSize(); }

// Only records the request. A second Reload before the next refresh replaces the first callback,
// which then never runs.
void ListView::Reload(Action callback) {
  refreshCallback_ = std::move(callback);
  refreshSize_ = refreshData_ = true;
}

// The offset is in content units, the speed in normalized scroll position per second. A speed of 0
// or less jumps in one step.
void ListView::JumpToIndex(int index, float offset, float speed) {
  jumpIndex_ = index;
  jumpOffset_ = offset;
  jumpSpeed_ = speed;
}

void ListView::OnBeginDrag(PointerEventData& /*event*/) { draging_ = true; }
void ListView::OnEndDrag(PointerEventData& /*event*/) { draging_ = false; }

const std::vector<ListView::CellData>& ListView::ActiveCells() {
  // Cells taken after a scroll are appended, so the list is out of order after scrolling back,
  // until it is sorted here.
  std::ranges::sort(activeCells_, {}, &CellData::Index);
  return activeCells_;
}

void ListView::OnEnable() {
  // Only sets a flag, so many scroll events in a frame cost one update. The callback is kept in a
  // member so that OnDisable can remove the same one.
  scrolled_ = [this](const Vector2&) { refreshActive_ = true; };
  GetScrollRect()->onValueChanged.AddListener(scrolled_);
}

void ListView::OnDisable() {
  // Uses the field directly, because GetScrollRect throws when there is no scroll view.
  if (scrollRect_) scrollRect_->onValueChanged.RemoveListener(scrolled_);
}

void ListView::OnFrame() {
  RefreshSize();
  if (!IsJumping()) {
    // Snapping would pull the content away from the finger, so it rests during a drag, and during
    // a jump, which sets the position itself.
    if (!draging_) UpdateSnapping();
  } else if (CellCount > 0) {
    JumpStep();
  }
  RefreshCells();
}

// Catches reloads and immediate jumps requested after OnFrame in the same frame. Animated jumps
// are left out, as they would otherwise advance twice.
void ListView::OnLateFrame() {
  RefreshSize();
  // Without cells there is nothing to jump to, so an immediate jump waits for them as an animated one does.
  if (IsJumping() && jumpSpeed_ <= 0 && CellCount > 0) JumpStep();
  RefreshCells();
}

void ListView::RefreshSize() {
  if (!refreshSize_) return;
  // Cleared before the callbacks run, so a reload requested by one of them is kept for the next
  // pass.
  refreshSize_ = false;
  int count = 0;
  if (const CellCountDelegate counter = CellCountDel) {
    Guarded([&] { count = counter(); });
  } else {
    Log::Error(Format("[ListView] {0}: CellCountDel is not set", GetName()));
  }
  CellCount = std::max(count, 0);
  Vector2 size = CalculateContentSize(CellCount);
  // Content at least as large as the view keeps the scroll range from going negative when there
  // are few cells.
  if (GetScrollRect()->viewport) size = glm::max(size, ViewSize());
  const Ref<RectTransform> content = ScrollContent();
  // SnapAxis depends on this centring: anchored position 0 means the content's middle lies on the
  // view's middle.
  content->SetAnchors(Vector2(0.5f), Vector2(0.5f));
  content->SetPivot(Vector2(0.5f));
  content->SetSizeDelta(size);
}

void ListView::RefreshCells() {
  if (refreshData_) {
    Rebuild();
    refreshData_ = refreshActive_ = false;
    // Taken out before it runs, so a callback that calls Reload can leave a new one without losing
    // it.
    if (const Action callback = std::exchange(refreshCallback_, {})) Guarded(callback);
  } else if (refreshActive_) {
    refreshActive_ = false;
    UpdateActiveCells();
  }
}

void ListView::CalculateRange(int& start, int& end) {
  // A layout that returns early leaves both at 0, which means no cells.
  start = end = 0;
  CalculateCurrentActiveCellRange(GetScrollRect()->GetNormalizedPosition(), start, end);
  start = std::clamp(start, 0, CellCount);
  end = std::clamp(end, 0, CellCount);
}

Ref<SceneObject> ListView::TakeCell(int index) {
  // A copy, since the callback may replace itself.
  const GetCellDelegate getCell = GetCellDel;
  if (!getCell) {
    Log::Error(Format("[ListView] {0}: GetCellDel is not set", GetName()));
    return nullptr;
  }
  Ref<SceneObject> cell;
  Guarded([&] { cell = getCell(index); });
  // An index without a cell gets no entry. It is asked for again when the range changes or the
  // list is reloaded, not every frame.
  if (!cell || !ScrollContent()) return nullptr;
  cell->GetTransform()->SetParent(ScrollContent(), false);
  LayoutCell(cell, index);
  return cell;
}

void ListView::GiveBack(const CellData& cell) {
  if (const RecycleCellDelegate recycle = RecycleCellDel) Guarded([&] { recycle(cell.Index, cell.Cell.Get()); });
}

void ListView::Rebuild() {
  int start = 0, end = 0;
  CalculateRange(start, end);
  // The two vectors trade places so that their storage is reused. The old cells go back before new
  // ones are requested, which lets a pool behind the callbacks hand them out again.
  std::vector<CellData> shown = std::exchange(activeCells_, std::move(spareCells_));
  activeCells_.clear();
  for (const CellData& cell : shown) GiveBack(cell);
  shown.clear();
  spareCells_ = std::move(shown);
  for (int index = start; index < end; ++index) {
    if (const Ref<SceneObject> cell = TakeCell(index)) activeCells_.push_back({cell, index});
  }
  activeCellsStartIndex_ = start;
  activeCellsEndIndex_ = end;
  UpdateCells();
}

void ListView::UpdateActiveCells() {
  int start = 0, end = 0;
  CalculateRange(start, end);
  // While the same cells stay in view, scrolling only runs UpdateCell on them.
  if (start != activeCellsStartIndex_ || end != activeCellsEndIndex_) ResetActiveCells(start, end);
  UpdateCells();
}

void ListView::ResetActiveCells(int start, int end) {
  // The callbacks may reach the list again, so the cells that leave are taken out before they are handed back.
  std::vector<CellData> leaving = std::move(spareCells_);
  leaving.clear();
  // With cells 0 to 4 shown and a new range of 2 to 7, cells 0 and 1 leave, 2 to 4 stay untouched,
  // and 5 and 6 are taken below.
  std::erase_if(activeCells_, [&](const CellData& cell) {
    if (cell.Index >= start && cell.Index < end) return false;
    leaving.push_back(cell);
    return true;
  });
  for (const CellData& cell : leaving) {
    // A cell destroyed by someone else has no transform to reset, but its index is still reported
    // to the recycler.
    if (cell.Cell) {
      const Ref<Transform> transform = cell.Cell->GetTransform();
      transform->SetLocalPosition({});
      transform->SetLocalRotation({});
      transform->SetLocalScale(Vector3(1));
    }
    GiveBack(cell);
  }
  leaving.clear();
  spareCells_ = std::move(leaving);
  for (int index = start; index < end; ++index) {
    if (std::ranges::find(activeCells_, index, &CellData::Index) != activeCells_.end()) continue;
    if (const Ref<SceneObject> cell = TakeCell(index)) activeCells_.push_back({cell, index});
  }
  activeCellsStartIndex_ = start;
  activeCellsEndIndex_ = end;
}

void ListView::UpdateCells() {
  for (size_t i = 0; i < activeCells_.size(); ++i) UpdateCell(activeCells_[i].Cell, activeCells_[i].Index);
}

void ListView::JumpStep() {
  // The count may have shrunk since the request. Callers make sure there is at least one cell, as
  // the clamp needs an upper bound of 0 or more.
  jumpIndex_ = std::clamp(jumpIndex_, 0, CellCount - 1);
  const Vector2 at = GetCellPositionAtIndex(jumpIndex_);
  const Vector2 range = ScrollRange();
  const Ref<ScrollRect> scroll = GetScrollRect();
  const Vector2 current = scroll->GetNormalizedPosition();
  // Normalized y is 1 at the top, hence the reversal: a grid row 300 below the top with a range of
  // 1200 gives 1 - 0.25 = 0.75. An axis without range keeps its position.
  const Vector2 target{range.x > 0 ? (at.x + jumpOffset_) / range.x : current.x,
                       range.y > 0 ? 1 - (at.y + jumpOffset_) / range.y : current.y};
  if (jumpSpeed_ > 0) {
    const float step = Time::GetDeltaTime() * jumpSpeed_ * (target.x >= current.x ? 1.f : -1.f);
    // With speed 2 and a frame of 0.02 s the step is 0.04: from 0.5 towards 0.9 it moves to 0.54.
    // Once the rest is no longer than a step, the jump lands exactly and ends.
    if (std::abs(step) < std::abs(target.x - current.x)) {
      scroll->SetNormalizedPosition({current.x + step, current.y});
      return;
    }
  }
  scroll->SetNormalizedPosition(target);
  jumpIndex_ = -1;
}

void ListView::SnapAxis(int axis, float target, float speed) {
  const Ref<RectTransform> content = ScrollContent();
  Vector2 position = content->GetAnchoredPosition();
  const float distance = target - position[axis];
  // Each frame covers a share of the remaining distance, which alone would never arrive, so a
  // short rest is closed at once. At speed 10 and 0.02 s, a distance of 50 shrinks by 10, and
  // below 0.3 it snaps. The clamp stops a long frame from overshooting.
  position[axis] = std::abs(distance) > 0.03f * speed
                       ? position[axis] + distance * std::clamp(Time::GetDeltaTime() * speed, 0.f, 1.f)
                       : target;
  content->SetAnchoredPosition(position);
}

// Grids.

TAVRINE_DEFINE(GridView, "Tavrine.GridView") {
  type.Field("scrollDirection", &GridView::scrollDirection)
      .Field("fillDirection", &GridView::fillDirection)
      .Field("spacing", &GridView::spacing)
      .Field("cellSize", &GridView::cellSize)
      .Field("arrangeCount", &GridView::arrangeCount)
      .Field("snapping", &GridView::snapping)
      .Field("snapSpeed", &GridView::snapSpeed);
}

bool GridView::HasValidLayout() {
  // These are the divisors of the index calculations, so every method that divides by a step
  // checks here first.
  return arrangeCount > 0 && cellSize.x + spacing.x != 0 && cellSize.y + spacing.y != 0;
}

// A script sets the sizes and the position: a far row stays within an int.
int GridView::StartAt(int axis, float position) const {
  // First cell of the first line that ends after `position`. With 3 cells a line, size 100 and
  // spacing 10, position 250 gives floor(260 / 110) = 2, so index 6.
  return Saturate(static_cast<double>(arrangeCount) *
                  std::floor((spacing[axis] + position) / (spacing[axis] + cellSize[axis])));
}

int GridView::EndAt(int axis, float position) const {
  // One past the last cell of the last line reached. With the same sizes, position 500 gives
  // floor(495 / 110) + 1 = 5 lines, so index 15.
  return Saturate(static_cast<double>(arrangeCount) *
                  (std::floor((position - 0.5f * spacing[axis]) / (spacing[axis] + cellSize[axis])) + 1.0));
}

Vector2 GridView::CalculateContentSize(int cellCount) {
  if (!HasValidLayout()) {
    Log::Error(Format("[GridView] {0}: arrangeCount and the cell steps must not be 0", GetName()));
    return {};
  }
  // Rounded up without adding, since a script may set the count to the largest int.
  const int cells = std::max(cellCount, 0), lines = cells / arrangeCount + (cells % arrangeCount != 0);
  const auto columns = static_cast<float>(IsVertical() ? arrangeCount : lines);
  const auto rows = static_cast<float>(IsVertical() ? lines : arrangeCount);
  // Spacing lies only between cells: 10 cells, 3 a line, of size 100 with spacing 10 make 4 lines,
  // so a vertical grid measures 320 by 430.
  return {cellSize.x * columns + spacing.x * (columns - 1), cellSize.y * rows + spacing.y * (rows - 1)};
}

void GridView::CalculateCurrentActiveCellRange(const Vector2& scrollPosition, int& startIndex, int& endIndex) {
  if (!HasValidLayout()) return;
  const Vector2 view = ViewSize(), content = ContentSize(), range = content - view;
  if (IsVertical()) {
    // The shift is measured from the bottom but lines count from the top, so both edges are turned
    // over. Content 1100, view 400 and position 1 give a shift of 700 and edges at 0 and 400.
    const float shift = scrollPosition.y * range.y;
    startIndex = StartAt(1, content.y - (view.y + shift));
    endIndex = EndAt(1, content.y - shift);
  } else {
    const float shift = scrollPosition.x * range.x;
    startIndex = StartAt(0, shift);
    endIndex = EndAt(0, view.x + shift);
  }
}

void GridView::LayoutCell(const Ref<SceneObject>& cell, int index) {
  const Ref<RectTransform> rect = RectOf(cell);
  if (!rect || arrangeCount <= 0) return;
  rect->SetAnchors({}, {});
  rect->SetSizeDelta(cellSize);
  const int k = index % arrangeCount, line = index / arrangeCount;
  // Reverse mirrors the place within a line: with 3 a line, places 0, 1, 2 become 2, 1, 0.
  const auto across = static_cast<float>(fillDirection == FillDirectionEnum::Reverse ? arrangeCount - 1 - k : k);
  const Vector2 step = cellSize + spacing;
  if (IsVertical()) {
    rect->SetPivot({0, 1});
    rect->SetAnchoredPosition({step.x * across, ContentSize().y - step.y * static_cast<float>(line)});
  } else {
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition({step.x * static_cast<float>(line), step.y * across});
  }
}

Vector2 GridView::GetCellPositionAtIndex(int index) {
  if (arrangeCount <= 0) return {};
  const auto k = static_cast<float>(index % arrangeCount), line = static_cast<float>(index / arrangeCount);
  const Vector2 step = cellSize + spacing;
  // For a vertical grid y grows downward from the top line, which is what JumpStep's reversal
  // expects.
  return IsVertical() ? Vector2(step.x * k, step.y * line) : Vector2(step.x * line, step.y * k);
}

void GridView::UpdateSnapping() {
  if (!snapping || !HasValidLayout()) return;
  const Vector2 range = ScrollRange(), position = GetScrollRect()->GetNormalizedPosition();
  const int axis = IsVertical() ? 1 : 0;
  // Half a cell is added so that the nearer line wins. On a vertical grid the position counts from
  // the bottom, so the index stands for a number of steps and not for the cell shown there.
  const int index = StartAt(axis, position[axis] * range[axis] + 0.5f * cellSize[axis]);
  // With the content centred, half the range aligns its starting edge with the view's. A range of
  // 1000 and an offset of 220 give a target of 280.
  SnapAxis(axis, range[axis] / 2 - GetCellPositionAtIndex(index)[axis], snapSpeed);
}

// Lines.

TAVRINE_DEFINE(LinearView, "Tavrine.LinearView") {
  type.Field("scrollDirection", &LinearView::scrollDirection)
      .Field("spacing", &LinearView::spacing)
      .Field("snapping", &LinearView::snapping);
}

Vector2 LinearView::CalculateContentSize(int cellCount) {
  if (cellCount == 0) return {};
  const auto count = static_cast<size_t>(cellCount);
  // The arrays only grow, so after a shorter reload they hold stale entries past the count;
  // IndexAt stops at CellCount for that reason.
  if (cellSizeArray.size() < count) cellSizeArray.resize(count);
  if (cellOffsetArray.size() < count) cellOffsetArray.resize(count);
  const GetCellSizeDelegate getSize = GetCellSizeDel;
  if (!getSize) Log::Error(Format("[LinearView] {0}: GetCellSizeDel is not set", GetName()));
  const int along = IsVertical() ? 1 : 0;
  float sum = 0, across = 0;
  for (int i = 0; i < cellCount; ++i) {
    Vector2 size{};
    if (getSize) Guarded([&] { size = getSize(i); });
    cellSizeArray[i] = size[along];
    // Sizes 50, 80 and 60 with spacing 10 give offsets 0, 60 and 150 and a length of 220, which
    // includes a spacing after the last cell.
    cellOffsetArray[i] = sum;
    across = std::max(across, size[1 - along]);
    sum += size[along] + spacing;
  }
  return IsVertical() ? Vector2(across, sum) : Vector2(sum, across);
}

int LinearView::IndexAt(float position) const {
  const auto end = cellOffsetArray.begin() + std::min<ptrdiff_t>(CellCount, std::ssize(cellOffsetArray));
  // The binary search needs offsets that never decrease, so a cell size plus spacing must not be
  // negative.
  return static_cast<int>(std::lower_bound(cellOffsetArray.begin(), end, position) - cellOffsetArray.begin());
}

void LinearView::CalculateCurrentActiveCellRange(const Vector2& scrollPosition, int& startIndex, int& endIndex) {
  const int axis = IsVertical() ? 1 : 0;
  const float shift = scrollPosition[axis] * ScrollRange()[axis], view = ViewSize()[axis];
  startIndex = IndexAt(shift);
  // The search finds the first cell starting at or after the edge, while the one before may still
  // reach into view. With offsets 0, 60 and 150, an edge at 70 finds 2 and steps back to 1.
  if (startIndex > 0) --startIndex;
  endIndex = IndexAt(shift + view);
}

void LinearView::LayoutCell(const Ref<SceneObject>& cell, int index) {
  const Ref<RectTransform> rect = RectOf(cell);
  if (!rect || index < 0 || index >= std::ssize(cellOffsetArray)) return;
  rect->SetAnchors({}, {});
  rect->SetPivot({});
  const Vector2 size = rect->GetSizeDelta();
  if (IsVertical()) {
    // Offsets count up from the bottom, as the normalized scroll position does, so cell 0 is the
    // lowest. The cell's width stays as it was.
    rect->SetAnchoredPosition({0, cellOffsetArray[index]});
    rect->SetSizeDelta({size.x, cellSizeArray[index]});
  } else {
    rect->SetAnchoredPosition({cellOffsetArray[index], 0});
    rect->SetSizeDelta({cellSizeArray[index], size.y});
  }
}

Vector2 LinearView::GetCellPositionAtIndex(int index) {
  const float offset = index >= 0 && index < std::ssize(cellOffsetArray) ? cellOffsetArray[index] : 0;
  return IsVertical() ? Vector2(0, offset) : Vector2(offset, 0);
}

}  // namespace tavrine
