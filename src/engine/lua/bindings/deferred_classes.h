#pragma once

#include "engine/lua/lua_class.h"

namespace tavrine {

// The engine classes that few scripts use. Each is bound in its topic's file, into the module `Engine` that it is
// given, when a script requires "Engine.<name>" or, for an engine object, first meets one.
void BindMeshRenderer(LuaModule& engine);
void BindCharacterController(LuaModule& engine);
void BindCapsuleCollider(LuaModule& engine);
void BindSimpleAnimation(LuaModule& engine);
void BindAnimationClip(LuaModule& engine);
void BindAnimationState(LuaModule& engine);
void BindSkinWeights(LuaModule& engine);

}  // namespace tavrine
