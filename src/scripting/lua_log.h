#pragma once

namespace tavrine {

class LuaState;

/// The globals through which scripts log. Their lines obey the client's release filter and its limits on Lua errors.
class LuaLog {
 public:
  static void OpenLibs(LuaState& state);
};

}  // namespace tavrine
