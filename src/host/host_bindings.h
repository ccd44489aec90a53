#pragma once

namespace tavrine {

class LuaState;

/// The host facades, the page's bridge and the Java side's services.
void BindHost(LuaState& lua);

}  // namespace tavrine
