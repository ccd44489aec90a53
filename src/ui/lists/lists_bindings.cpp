#include "ui/lists/lists_bindings.h"

#include "ui/lists/page_view.h"

namespace tavrine {

void BindLists(const LuaModule& lua) {
  lua.Module("Tavrine")
      .Class<ListView>("ListView")
      .Function("OnBeginDrag", &ListView::OnBeginDrag)
      .Function("OnEndDrag", &ListView::OnEndDrag)
      .Function("Reload", &ListView::Reload)
      .Function("JumpToIndex", &ListView::JumpToIndex)
      .Variable("GetCellSizeDel", &ListView::GetCellSizeDel)
      .ReadOnly("IsJumping", &ListView::IsJumping);
  lua.Class<PageView, ListView>("PageView").ReadOnly("ActiveCellsMiddleIndex", &PageView::ActiveCellsMiddleIndex);
  lua.Class<PageViewSimpleDelegate>("PageViewSimpleDelegate")
      .Variable("NumberOfCellsDel", &PageViewSimpleDelegate::NumberOfCellsDel)
      .Variable("CellRefreshDel", &PageViewSimpleDelegate::CellRefreshDel);
  lua.Class<ListViewPageScroll2>("ListViewPageScroll2")
      .Function("JumpToPage", &ListViewPageScroll2::JumpToPage)
      .Function("JumpToPageImmidate", &ListViewPageScroll2::JumpToPageImmidate)
      .Function("GetNowPage", &ListViewPageScroll2::GetNowPage)
      .Function("SetPageCount", &ListViewPageScroll2::SetPageCount)
      .Function("OnBeginDrag", &ListViewPageScroll2::OnBeginDrag)
      .Function("OnEndDrag", &ListViewPageScroll2::OnEndDrag)
      .Variable("JumpToPageEvent", &ListViewPageScroll2::JumpToPageEvent);
}

}  // namespace tavrine
