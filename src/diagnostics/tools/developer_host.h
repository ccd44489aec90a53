#pragma once

#include <string>
#include <tuple>

#include "engine/base/callback.h"

namespace tavrine {

class LuaState;
class SceneObject;

/// What the developer tools ask of the boot object, which connects it when it starts. Until then there is no game:
/// no Lua state, no boot object, and the calls do nothing.
struct DeveloperHost {
  /// Null without a boot object or while its scripts are not running.
  static inline Callback<LuaState*()> getLuaState;
  static inline Callback<bool()> hasGameRoot;
  /// Hands a console command to the scripts' command handler, when they have one.
  static inline Callback<void(const std::string& command)> executeGm;
  /// The scripts' two memory figures, in KiB; zeros when they give none.
  static inline Callback<std::tuple<float, float>()> getLuaMemoryInfo;

  static bool HasGameRoot() { return hasGameRoot && hasGameRoot(); }
  static LuaState* GetLuaState() { return getLuaState ? getLuaState() : nullptr; }
};

}  // namespace tavrine
