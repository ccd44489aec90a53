#pragma once

namespace tavrine {

class LuaState;

/// The download queue's settings and scales, the bundle cache, scene loads, string ids and packaged files.
void BindContent(LuaState& lua);

}  // namespace tavrine
