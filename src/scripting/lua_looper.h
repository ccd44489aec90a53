#pragma once

#include "engine/lua/lua_ref.h"
#include "engine/scene/component.h"

namespace tavrine {

class LuaState;

/// Drives the scripts' three beat tables and their "GameUpdate". It looks them up in its start step, and destroys
/// itself there when a beat table is missing.
class LuaLooper final : public Behaviour {
  TAVRINE_OBJECT(LuaLooper, Behaviour)

 public:
  /// The update beat and then "GameUpdate". The boot object calls it, so that it has its place among the managers.
  void LuaUpdate();

  /// Its owner destroys this component before the state.
  LuaState* luaState = nullptr;

 private:
  void OnStart() override;
  void OnLateFrame() override;
  void OnFixedStep() override;
  void OnDestroy() override;

  LuaTable FindBeat(std::string_view name);
  void Collect();

  LuaFunction luaUpdate_;
  LuaTable updateBeat_, lateUpdateBeat_, fixedUpdateBeat_;
};

}  // namespace tavrine
