/*
 * Registers the toolkit's classes by running its four group binders in turn.
 */
#include "ui/toolkit/toolkit_bindings.h"

namespace tavrine {

void BindToolkit(LuaModule& lua) {
  BindToolkitControls(lua);
  BindToolkitDrawables(lua);
  BindToolkitEvents(lua);
  BindToolkitLayout(lua);
}

}  // namespace tavrine
