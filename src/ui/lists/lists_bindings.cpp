#include "ui/lists/lists_bindings.h"

#include "ui/lists/list_view.h"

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
}

}  // namespace tavrine
