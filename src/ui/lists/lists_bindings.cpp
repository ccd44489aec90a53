/*
 * Registers the list classes for scripts, each under the name and with the members that scripts
 * may use. ListView goes into the Tavrine module, the scroller and its cell view into ScrollerKit,
 * and the rest into the module the caller passes. The strings are the scripts' side of the
 * contract: a C++ member can be renamed freely, but a changed string breaks the scripts that use
 * it. A class that names another as its base comes after that base.
 */
#include "ui/lists/lists_bindings.h"

#include "ui/lists/list_view_adapters.h"
#include "ui/lists/loop_scroll_view.h"
#include "ui/lists/node_template_list.h"
#include "ui/lists/page_view.h"

namespace tavrine {

void BindLists(const LuaModule& lua) {
  // Of ListView's callbacks only GetCellSizeDel is registered here; those for the count, the cells
  // and the recycling are not. IsJumping is a method in C++ but reads as a property in scripts.
  lua.Module("Tavrine")
      .Class<ListView>("ListView")
      .Function("OnBeginDrag", &ListView::OnBeginDrag)
      .Function("OnEndDrag", &ListView::OnEndDrag)
      .Function("Reload", &ListView::Reload)
      .Function("JumpToIndex", &ListView::JumpToIndex)
      .Variable("GetCellSizeDel", &ListView::GetCellSizeDel)
      .ReadOnly("IsJumping", &ListView::IsJumping);
  // Names ListView as its base, so Reload, JumpToIndex and the others are not repeated.
  lua.Class<PageView, ListView>("PageView").ReadOnly("ActiveCellsMiddleIndex", &PageView::ActiveCellsMiddleIndex);
  // Both entries are variables, so a script supplies the count and fills the cells by assigning
  // its own functions.
  lua.Class<PageViewSimpleDelegate>("PageViewSimpleDelegate")
      .Variable("NumberOfCellsDel", &PageViewSimpleDelegate::NumberOfCellsDel)
      .Variable("CellRefreshDel", &PageViewSimpleDelegate::CellRefreshDel);
  // The spelling JumpToPageImmidate is what scripts call, here and in ListViewPageScroll, so it
  // has to stay as it is.
  lua.Class<ListViewPageScroll2>("ListViewPageScroll2")
      .Function("JumpToPage", &ListViewPageScroll2::JumpToPage)
      .Function("JumpToPageImmidate", &ListViewPageScroll2::JumpToPageImmidate)
      .Function("GetNowPage", &ListViewPageScroll2::GetNowPage)
      .Function("SetPageCount", &ListViewPageScroll2::SetPageCount)
      .Function("OnBeginDrag", &ListViewPageScroll2::OnBeginDrag)
      .Function("OnEndDrag", &ListViewPageScroll2::OnEndDrag)
      .Variable("JumpToPageEvent", &ListViewPageScroll2::JumpToPageEvent);

  // The recycling scroller beneath the next four, and the eight kinds of callback that its scripts hand it.
  const LuaModule kit = lua.Module("ScrollerKit");
  // Kept in a local so that the enum and the functions can be added to the same class in separate
  // statements.
  auto scroller = kit.Class<Scroller>("Scroller");
  scroller.Enum<Scroller::TweenType>("TweenType");
  // A script may leave out the argument of ReloadData, which is then 0. The CallbackType entries
  // name signatures, not members of Scroller.
  scroller.Function("ReloadData", WithDefaults(&Scroller::ReloadData, 0.f))
      .Function("RefreshActiveCellViews", &Scroller::RefreshActiveCellViews)
      .CallbackType<void(CellView*)>("CellViewVisibilityChangedDelegate")
      .CallbackType<void(CellView*)>("CellViewWillRecycleDelegate")
      .CallbackType<void(Scroller*, Vector2, float)>("ScrollerScrolledDelegate")
      .CallbackType<void(Scroller*, bool)>("ScrollerScrollingChangedDelegate")
      .CallbackType<void(Scroller*, bool)>("ScrollerTweeningChangedDelegate")
      .CallbackType<void(Scroller*, int, int, CellView*)>("ScrollerSnappedDelegate")
      .CallbackType<void(Scroller*, int, int)>("ScrollerScrollingEndDelegate")
      .CallbackType<void(Scroller*, int)>("ScrollerSnapJumpToCenterDelegate");
  kit.Class<CellView>("CellView");
  lua.Class<ListViewCell, CellView>("ListViewCell");
  // Only the two queries that answer with a number are registered; GetCellView and the three
  // callbacks are not.
  lua.Class<ListViewDelegate>("ListViewDelegate")
      .Function("GetNumberOfCells", &ListViewDelegate::GetNumberOfCells)
      .Function("GetCellViewSize", &ListViewDelegate::GetCellViewSize);
  // Scripts write CellTemplate with a capital, while the C++ field and its declared field name
  // begin with a small letter.
  lua.Class<ListViewSimpleDelegate>("ListViewSimpleDelegate")
      .Function("GetNumberOfCells", &ListViewSimpleDelegate::GetNumberOfCells)
      .Function("GetCellViewSize", &ListViewSimpleDelegate::GetCellViewSize)
      .Function("CreateCell", &ListViewSimpleDelegate::CreateCell)
      .Variable("CellTemplate", &ListViewSimpleDelegate::cellTemplate)
      .Variable("NumberOfCellsDel", &ListViewSimpleDelegate::NumberOfCellsDel)
      .Variable("CellSizeDel", &ListViewSimpleDelegate::CellSizeDel)
      .Variable("CellRefreshDel", &ListViewSimpleDelegate::CellRefreshDel)
      .CallbackType<void(ListViewCell*, int, int)>("CellRefreshDelegate");
  // SetPageCount is registered but SetPageCellNumBer is not, so through these entries a script
  // changes the number of pages and not the cells on each.
  lua.Class<ListViewPageScroll>("ListViewPageScroll")
      .Function("JumpToPage", &ListViewPageScroll::JumpToPage)
      .Function("GetNowPage", &ListViewPageScroll::GetNowPage)
      .Function("SetPageCount", &ListViewPageScroll::SetPageCount)
      .Function("JumpToPageImmidate", &ListViewPageScroll::JumpToPageImmidate)
      .Function("OnBeginDrag", &ListViewPageScroll::OnBeginDrag)
      .Function("OnEndDrag", &ListViewPageScroll::OnEndDrag)
      .Variable("JumpToPageEvent", &ListViewPageScroll::JumpToPageEvent);

  // childCount is read only because the row's length, its turning and its indices are all worked
  // out from the count fixed at setup.
  lua.Class<LoopScrollView>("LoopScrollView")
      .Function("Move", &LoopScrollView::Move)
      .Function("OnBeginDrag", &LoopScrollView::OnBeginDrag)
      .Function("OnEndDrag", &LoopScrollView::OnEndDrag)
      .Function("Snap", &LoopScrollView::Snap)
      .ReadOnly("childCount", &LoopScrollView::childCount);
  lua.Class<NodeTemplateList>("NodeTemplateList")
      .Function("OnGameStop", &NodeTemplateList::OnGameStop)
      .Function("ResetNode", &NodeTemplateList::ResetNode)
      .Variable("nodeList", &NodeTemplateList::nodeList);
  // The empty constructor lets scripts make elements themselves. The C++ field ends in an
  // underscore because template is a reserved word there.
  lua.Class<NodeTemplateElement>("NodeTemplateElement")
      .Constructor<>()
      .Variable("template", &NodeTemplateElement::template_);
}

}  // namespace tavrine
