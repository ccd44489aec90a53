/*
 * Calls the scripts' beat tables from the engine's update, late and fixed steps. OnStart looks up
 * the beats and "GameUpdate" once, and the later steps use those stored references. A beat can
 * lead to this component's own destruction, so whatever follows a beat must cope with the emptied
 * members that OnDestroy leaves.
 */
#include "scripting/lua_looper.h"

#include "core/profiling/webgl_profiles.h"
#include "engine/base/clock.h"
#include "engine/lua/lua_state.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(LuaLooper, "LuaLooper") { type.StepOrder(StepPlace::ScriptBeats); }

void LuaLooper::OnStart() {
  if (!luaState) return;
  updateBeat_ = FindBeat("UpdateBeat");
  lateUpdateBeat_ = FindBeat("LateUpdateBeat");
  fixedUpdateBeat_ = FindBeat("FixedUpdateBeat");
  luaUpdate_ = luaState->GetFunction("GameUpdate");
}

LuaTable LuaLooper::FindBeat(std::string_view name) {
  if (LuaTable beat = luaState->GetTable(name)) return beat;
  // After this the object counts as destroyed, so the throw uses only the parameter. The exception
  // also ends OnStart, leaving the remaining lookups undone.
  DestroyImmediate(this);
  throw LuaError("Lua table {0} not exists", name);
}

void LuaLooper::LuaUpdate() {
  WebGLProfiles::OnLuaUpdateBegin();
  updateBeat_.Beat(Time::GetDeltaTime(), Time::GetUnscaledDeltaTime());
  // Collects between the beat and "GameUpdate", and the late step collects again; the fixed step,
  // which may run several times a frame, does not.
  Collect();
  luaUpdate_.Call();
  WebGLProfiles::OnLuaUpdateEnd();
}

void LuaLooper::OnLateFrame() {
  lateUpdateBeat_.Beat();
  Collect();
}

void LuaLooper::OnFixedStep() { fixedUpdateBeat_.Beat(Time::fixedDeltaTime); }

void LuaLooper::OnDestroy() {
  // A beat may restart the client, and the rest of its step must then call nothing.
  luaState = nullptr;
  luaUpdate_ = {};
  updateBeat_ = lateUpdateBeat_ = fixedUpdateBeat_ = {};
}

void LuaLooper::Collect() {
  // The state is null here when the beat just before destroyed this component.
  if (luaState) luaState->Collect();
}

}  // namespace tavrine
