#pragma once

namespace tavrine {

class LuaState;

/// Effects' lives, projectiles and the records that play effects on characters.
void BindActorEffects(LuaState& lua);

}  // namespace tavrine
