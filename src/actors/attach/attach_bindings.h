#pragma once

namespace tavrine {

class LuaState;

/// Attach points, mounts and the objects that follow them.
void BindAttachments(LuaState& lua);

}  // namespace tavrine
