#pragma once

#include <memory>
#include <vector>

#include "engine/tween/tween.h"
#include "ui/toolkit/controls/scroll_rect.h"

namespace tavrine {

class Scroller;

/// A view of one cell of a Scroller, made from a template and reused for other cells of the same template.
class CellView : public Behaviour {
  TAVRINE_OBJECT(CellView, Behaviour)
 public:
  /// The scroller asks the shown cells to show their data again.
  virtual void RefreshCellView() {}

  int GetDataIndex() const { return dataIndex_; }
  int GetCellIndex() const { return cellIndex_; }
  bool IsShown() const { return isShown_; }

 private:
  friend class Scroller;

  int dataIndex_ = -1, cellIndex_ = -1;
  /// The template it was made from.
  int templateId_ = 0;
  bool isShown_ = false;
};

/// What a Scroller asks of its data.
class IScrollerDataSource {
 public:
  virtual ~IScrollerDataSource() = default;
  virtual int GetNumberOfCells(Scroller& scroller) = 0;
  /// Along the scroll axis.
  virtual float GetCellViewSize(Scroller& scroller, int dataIndex) = 0;
  /// Usually one from Scroller::GetCellView. `cellIndex` counts the copies of a looping list too.
  virtual Ref<CellView> GetCellView(Scroller& scroller, int dataIndex, int cellIndex) = 0;
};

/// A recycling list over the scroll view on its object. It lays out cells of the sizes its data source gives, keeps
/// views only for the cells in sight, reuses views by template, and jumps to a data index at once or with a tween.
/// A looping list shows its data three times over and keeps the view in the middle copy.
class Scroller : public Behaviour {
  TAVRINE_OBJECT(Scroller, Behaviour)
 public:
  enum class ScrollDirectionEnum { Vertical, Horizontal };
  enum class TweenType { Immediate, Linear, OutQuad };
  /// Which way a looping list goes round to a cell.
  enum class LoopJumpDirectionEnum { Closest, Up, Down };

  using CellViewVisibilityChangedDelegate = Callback<void(CellView*)>;
  using CellViewWillRecycleDelegate = Callback<void(CellView*)>;
  using ScrollerScrolledDelegate = Callback<void(Scroller*, Vector2, float)>;
  using ScrollerScrollingChangedDelegate = Callback<void(Scroller*, bool)>;
  using ScrollerTweeningChangedDelegate = Callback<void(Scroller*, bool)>;

  /// `owner`, when given, is the object that implements the source; the source is dropped once it is destroyed.
  void SetDelegate(std::shared_ptr<IScrollerDataSource> source, Ref<Object> owner = nullptr);
  /// Asks the data source again and lays every cell out anew, keeping the scroll position at that share of the range.
  void ReloadData(float scrollPositionFactor = 0);
  /// Each shown view shows its data again.
  void RefreshActiveCellViews();
  /// A recycled view of that template, or a new one.
  Ref<CellView> GetCellView(const Ref<CellView>& cellTemplate);

  /// Puts the cell at `scrollerOffset` of the view (0 the start, 1 the end), shifted by `cellOffset` of its own size;
  /// with `useSpacing`, the spacing before it is shown too. The position is kept within the scroll range.
  void JumpToDataIndex(int dataIndex, float scrollerOffset = 0, float cellOffset = 0, bool useSpacing = true,
                       TweenType tweenType = TweenType::Immediate, float tweenTime = 0, Action jumpComplete = {},
                       LoopJumpDirectionEnum loopJumpDirection = LoopJumpDirectionEnum::Closest);
  /// The same without the limit: a cell near the end still comes to the start of the view.
  void JumpToDataIndexForce(int dataIndex, float scrollerOffset = 0, float cellOffset = 0, bool useSpacing = true,
                            TweenType tweenType = TweenType::Immediate, float tweenTime = 0, Action jumpComplete = {},
                            LoopJumpDirectionEnum loopJumpDirection = LoopJumpDirectionEnum::Closest);

  /// From the start of the content along the axis: its top, or its left.
  float GetScrollPosition();
  void SetScrollPosition(float position);
  /// How far it can scroll.
  float GetScrollSize();
  bool IsTweening() const { return tween_ != nullptr; }
  int GetNumberOfCells() const { return static_cast<int>(dataSizes_.size()); }
  /// The shown views, in cell order.
  const std::vector<Ref<CellView>>& GetActiveCellViews() const { return activeViews_; }
  Ref<ScrollRect> GetScrollRect();

  ScrollDirectionEnum scrollDirection = ScrollDirectionEnum::Vertical;
  float spacing = 0;
  bool loop = false;

  CellViewVisibilityChangedDelegate cellViewVisibilityChanged;
  CellViewWillRecycleDelegate cellViewWillRecycle;
  ScrollerScrolledDelegate scrollerScrolled;
  ScrollerScrollingChangedDelegate scrollerScrollingChanged;
  ScrollerTweeningChangedDelegate scrollerTweeningChanged;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override;

 private:
  int Axis() const { return scrollDirection == ScrollDirectionEnum::Vertical ? 1 : 0; }
  IScrollerDataSource* Source();
  float ViewSize();
  void Jump(int dataIndex, float scrollerOffset, float cellOffset, bool useSpacing, TweenType tweenType,
            float tweenTime, Action jumpComplete, LoopJumpDirectionEnum direction, bool isForced);
  void SetTweening(bool isTweening);
  /// Shows the cells in view and recycles the others.
  void RefreshVisible();
  void Recycle(const Ref<CellView>& view);
  void Place(CellView& view, int cellIndex);
  /// A looping list that has left its middle copy is moved back into it.
  void KeepInMiddle();
  int CellAt(float position) const;

  std::shared_ptr<IScrollerDataSource> source_;
  std::optional<Ref<Object>> sourceOwner_;
  /// One size a data index, and the start of every cell, copies of a looping list included.
  std::vector<float> dataSizes_, cellOffsets_;
  float contentLength_ = 0;
  std::vector<Ref<CellView>> activeViews_, recycled_;
  int firstShown_ = 0, endShown_ = 0;
  Tween::Handle tween_;
  bool isScrolling_ = false;
  UIEvent<Vector2>::Listener scrolled_;
};

}  // namespace tavrine
