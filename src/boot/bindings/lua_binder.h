#pragma once

namespace tavrine {

class LuaState;

struct LuaBinder {
  /// Registers everything that scripts reach by name, under the names of the present rename map.
  static void Bind(LuaState& lua);
};

/// The boot object, the game-state receiver and the helper calls.
void BindBoot(LuaState& lua);

struct ScriptCall {
  /// Kept for the scripts; nothing in the client reads it.
  static inline int loadUpdateLoopInHighPriority = 2;
};

struct ScriptReRegister {
  /// The few members that are bound by hand, and that a state has from its construction.
  static void Register(LuaState& lua);
};

}  // namespace tavrine
