#pragma once

#include "engine/lua/lua_state.h"
#include "support/engine/engine_test.h"

namespace tavrine {

/// Adds a Lua state with the engine's classes to a fixture: `class DoorTest : public WithLua<EngineTest>`.
template <class Fixture>
class WithLua : public Fixture {
 protected:
  WithLua() { lua->BindEngine(); }

  /// A script error, such as a failed `assert`, throws and so fails the test.
  template <class R = void>
  R RunLua(std::string_view code) {
    return lua->DoString<R>(code);
  }

  /// The message of the error that the code must raise.
  std::string GetLuaError(std::string_view code) {
    try {
      RunLua(code);
    } catch (const LuaError& error) {
      return error.what();
    }
    return "no error";
  }

  std::unique_ptr<LuaState> lua = std::make_unique<LuaState>();
};

using LuaTest = WithLua<EngineTest>;

}  // namespace tavrine
