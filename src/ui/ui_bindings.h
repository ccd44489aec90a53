#pragma once

namespace tavrine {

class LuaState;

/// The name table, the event listener, the views, each subfolder's classes and the shortcuts that appear as methods of
/// the toolkit's classes.
void BindUI(LuaState& lua);

}  // namespace tavrine
