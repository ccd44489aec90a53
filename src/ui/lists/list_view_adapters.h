#pragma once

#include "ui/lists/pager_controls.h"
#include "ui/lists/scroller.h"

namespace tavrine {

/// A cell view that fills itself through a callback.
class ListViewCell : public CellView {
  TAVRINE_OBJECT(ListViewCell, CellView)
 public:
  using RefreshCell = Callback<void()>;

  void RefreshCellView() override;

  RefreshCell refreshCell;
};

/// A data source that forwards to three callbacks, all of which must be set.
class ListViewDelegate : public IScrollerDataSource {
 public:
  using NumberOfCellsDelegate = Callback<int()>;
  using CellViewSizeDelegate = Callback<int(int)>;
  using CellViewDelegate = Callback<CellView*(Scroller*, int, int)>;

  int GetNumberOfCells(Scroller& scroller) override;
  float GetCellViewSize(Scroller& scroller, int dataIndex) override;
  Ref<CellView> GetCellView(Scroller& scroller, int dataIndex, int cellIndex) override;

  NumberOfCellsDelegate numberOfCellsDel;
  CellViewSizeDelegate cellViewSizeDel;
  CellViewDelegate cellViewDel;
};

/// The data source beside a scroller: cells come from a template and scripts fill them. A callback that fails is
/// logged; without a count there are no cells, and without a size, or with a failing one, cells take the template's.
class ListViewSimpleDelegate : public Behaviour, public IScrollerDataSource {
  TAVRINE_OBJECT(ListViewSimpleDelegate, Behaviour)
 public:
  using NumberOfCellsDelegate = Callback<int()>;
  using CellSizeDelegate = Callback<int(int)>;
  using CellRefreshDelegate = Callback<void(ListViewCell*, int, int)>;

  int GetNumberOfCells(Scroller& scroller) override;
  float GetCellViewSize(Scroller& scroller, int dataIndex) override;
  Ref<CellView> GetCellView(Scroller& scroller, int dataIndex, int cellIndex) override;
  Ref<ListViewCell> CreateCell();

  Ref<ListViewCell> cellTemplate;
  NumberOfCellsDelegate NumberOfCellsDel;
  CellSizeDelegate CellSizeDel;
  CellRefreshDelegate CellRefreshDel;

 protected:
  void OnWake() override;

 private:
  void Fill(const Ref<ListViewCell>& cell, int dataIndex, int cellIndex);

  Ref<Scroller> scroller_;
  Ref<RectTransform> cellTemplateRect_;
};

/// A pager over a scroller: page toggles, drag thresholds and a tweened jump to each page's first cell. The toggle
/// and the event follow when the jump has landed.
class ListViewPageScroll : public Behaviour, public IBeginDragHandler, public IEndDragHandler {
  TAVRINE_OBJECT(ListViewPageScroll, Behaviour)
 public:
  void JumpToPage(int page);
  void JumpToPageImmidate(int page);
  int GetNowPage() const { return currentPage_; }
  /// Ignored unless above 0.
  void SetPageCellNumBer(int num);
  void SetPageCount(int count) { pageCount_ = count; }
  /// Answers, for a drag's distance, whether it may turn the page.
  void SetChangeAction(Callback<bool(float)> check) { m_ChangeFuncCheck = std::move(check); }
  void OnBeginDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;

  std::vector<Ref<Toggle>> pageToggles;
  int pageCellNumber = 5;
  float touchDelta = 75, touchSpeed = 150;
  /// Seconds of a page jump's tween.
  float duration = 0.2f;
  /// When a page jump has landed.
  Action JumpToPageEvent;

 protected:
  void OnWake() override;

 private:
  bool IsHorizontal() const;
  Action Landed(int page);

  Callback<bool(float)> m_ChangeFuncCheck;
  PagerControls controls_;
  Ref<ScrollRect> scrollRect_;
  Ref<Scroller> scroller_;
  int pageCount_ = 0, currentPage_ = 0;
};

}  // namespace tavrine
