#pragma once

#include <vector>

#include "ui/toolkit/controls/scroll_rect.h"

namespace tavrine {

/// Turns the scroll view on its object into a list that keeps scene objects only for the cells in sight. A data source
/// owns the data and the cells: it counts them, hands out a cell for an index, takes back the cells that leave the
/// view and, for cells of their own sizes, tells each size. The list sizes the content, works out the indices in view
/// from the scroll position, asks for the missing cells, hands back those that left, lays them out, and jumps.
///
/// A callback that throws is logged and the list goes on; a missing count or cell callback is logged and counts as
/// no cells. Nothing happens until a data source has set the callbacks and called Reload.
class ListView : public Behaviour, public IBeginDragHandler, public IEndDragHandler {
  TAVRINE_OBJECT(ListView, Behaviour)
 public:
  struct CellData {
    Ref<SceneObject> Cell;
    int Index = 0;
  };

  using GetCellDelegate = Callback<SceneObject*(int)>;
  using CellCountDelegate = Callback<int()>;
  using GetCellSizeDelegate = Callback<Vector2(int)>;
  using RecycleCellDelegate = Callback<void(int, SceneObject*)>;

  /// At the next step: sizes the content again, asks for every cell in view again, then calls `callback` once.
  void Reload(Action callback);
  /// Moves the view to the cell, at `speed` normalised units a second along x, or at once for 0 or less.
  void JumpToIndex(int index, float offset, float speed);
  void OnBeginDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;

  Ref<ScrollRect> GetScrollRect();
  Ref<RectTransform> ScrollContent() { return GetScrollRect()->content; }
  Ref<RectTransform> ScrollView() { return GetScrollRect()->GetViewRect(); }
  /// By index.
  const std::vector<CellData>& ActiveCells();
  int ActiveCellsStartIndex() const { return activeCellsStartIndex_; }
  int ActiveCellsEndIndex() const { return activeCellsEndIndex_; }
  bool IsJumping() const { return jumpIndex_ >= 0; }

  GetCellDelegate GetCellDel;
  CellCountDelegate CellCountDel;
  GetCellSizeDelegate GetCellSizeDel;
  /// May be left unset.
  RecycleCellDelegate RecycleCellDel;
  /// As read at the last size refresh.
  int CellCount = 0;

 protected:
  ListView() = default;

  virtual Vector2 CalculateContentSize(int cellCount) = 0;
  /// From the normalised scroll position; the caller clamps both to the cells.
  virtual void CalculateCurrentActiveCellRange(const Vector2& scrollPosition, int& startIndex, int& endIndex) = 0;
  virtual void LayoutCell(const Ref<SceneObject>& cell, int index) = 0;
  virtual Vector2 GetCellPositionAtIndex(int index) = 0;
  virtual void UpdateCell(const Ref<SceneObject>& /*cell*/, int /*index*/) {}
  virtual void UpdateSnapping() {}

  /// The viewport's and the content's sizes, and the scroll range between them.
  Vector2 ViewSize();
  Vector2 ContentSize();
  Vector2 ScrollRange() { return ContentSize() - ViewSize(); }
  /// Moves the content's anchored position along one axis toward `target`, at `speed`.
  void SnapAxis(int axis, float target, float speed);

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnLateFrame() override;

 private:
  void RefreshSize();
  void RefreshCells();
  void Rebuild();
  void UpdateActiveCells();
  void ResetActiveCells(int start, int end);
  void UpdateCells();
  void CalculateRange(int& start, int& end);
  void JumpStep();
  /// Asks the data source; the cell is placed under the content and laid out. None when it fails.
  Ref<SceneObject> TakeCell(int index);
  void GiveBack(const CellData& cell);

  Ref<ScrollRect> scrollRect_;
  bool refreshSize_ = false, refreshData_ = false, refreshActive_ = false;
  Action refreshCallback_;
  int activeCellsStartIndex_ = 0, activeCellsEndIndex_ = 0;
  std::vector<CellData> activeCells_, spareCells_;
  bool draging_ = false;
  int jumpIndex_ = -1;
  float jumpOffset_ = 0, jumpSpeed_ = -1;
  UIEvent<Vector2>::Listener scrolled_;
};

/// Cells of one size in lines across the scroll axis, `arrangeCount` to a line.
class GridView : public ListView {
  TAVRINE_OBJECT(GridView, ListView)
 public:
  enum class ScrollDirectionEnum { Horizontal, Vertical };
  enum class FillDirectionEnum { Forward, Reverse };

  ScrollDirectionEnum scrollDirection = ScrollDirectionEnum::Horizontal;
  FillDirectionEnum fillDirection = FillDirectionEnum::Forward;
  Vector2 spacing;
  Vector2 cellSize;
  int arrangeCount = 1;
  bool snapping = false;
  float snapSpeed = 5;

 protected:
  Vector2 CalculateContentSize(int cellCount) override;
  void CalculateCurrentActiveCellRange(const Vector2& scrollPosition, int& startIndex, int& endIndex) override;
  void LayoutCell(const Ref<SceneObject>& cell, int index) override;
  Vector2 GetCellPositionAtIndex(int index) override;
  void UpdateSnapping() override;

 private:
  bool IsVertical() const { return scrollDirection == ScrollDirectionEnum::Vertical; }
  /// False, with a logged error, when the layout values would divide by zero.
  bool HasValidLayout();
  int StartAt(int axis, float position) const;
  int EndAt(int axis, float position) const;
};

/// Cells of their own sizes in one line, from the content's bottom left, upwards when vertical.
class LinearView : public ListView {
  TAVRINE_OBJECT(LinearView, ListView)
 public:
  enum class ScrollDirectionEnum { Horizontal, Vertical };

  ScrollDirectionEnum scrollDirection = ScrollDirectionEnum::Horizontal;
  float spacing = 0;
  /// It has none.
  bool snapping = false;
  std::vector<float> cellSizeArray, cellOffsetArray;

 protected:
  Vector2 CalculateContentSize(int cellCount) override;
  void CalculateCurrentActiveCellRange(const Vector2& scrollPosition, int& startIndex, int& endIndex) override;
  void LayoutCell(const Ref<SceneObject>& cell, int index) override;
  Vector2 GetCellPositionAtIndex(int index) override;

 private:
  bool IsVertical() const { return scrollDirection == ScrollDirectionEnum::Vertical; }
  int IndexAt(float position) const;
};

}  // namespace tavrine
