/*
 * Registers core classes and helpers with the Lua state under the names that scripts use. BindCore
 * fills one module or class after another and leaves the 64-bit functions to BindLuaUInt64, whose
 * lambdas convert between byte strings and integers through FromBytes and ToEightBytes.
 */
#include "core/core_bindings.h"

#include "core/game_layers.h"
#include "core/scheduling/scheduler.h"
#include "core/scheduling/signal.h"
#include "core/system_infos.h"
#include "core/utility/string_util.h"
#include "core/webgl_memory.h"
#include "engine/base/text.h"
#include "engine/lua/lua_state.h"

namespace tavrine {
namespace {

uint64_t FromBytes(ByteView bytes) { return ByteReader(bytes).Read<uint64_t>(); }

// Takes the value's memory as it lies, so the byte order is the machine's. On a little-endian one
// 258 gives 2, 1 and six zeros.
Bytes ToEightBytes(uint64_t value) { return ToBytes(std::string_view(reinterpret_cast<char*>(&value), sizeof value)); }

/// Unsigned 64-bit values as strings of eight little-endian bytes, which is how messages carry them.
void BindLuaUInt64(LuaModule library) {
  // The mask keeps the shift within 0 to 63, beyond which C++ leaves it undefined; 65 shifts by 1.
  // Results returned as double are exact up to 2^53. Text that is no number becomes zero. High and
  // low words 1 and 5 give 4294967301, and a high word with its top bit set gives a negative
  // number.
  library.Function("RShift", [](int64_t value, int num) -> double { return value >> (num & 63); })
      .Function("DAnd", [](int64_t left, int64_t right) -> double { return left & right; })
      .Function("FromString",
                [](std::string_view text) { return ToEightBytes(ParseNumber<uint64_t>(Trim(text)).value_or(0)); })
      .Function("And", [](ByteView left, ByteView right) { return ToEightBytes(FromBytes(left) & FromBytes(right)); })
      .Function("Or", [](ByteView left, ByteView right) { return ToEightBytes(FromBytes(left) | FromBytes(right)); })
      .Function("ToString", [](ByteView value) { return ToText(FromBytes(value)); })
      .Function("LongLongToLuaNumber",
                [](uint32_t high, uint32_t low) -> double { return static_cast<int64_t>(uint64_t{high} << 32 | low); });
}

}  // namespace

void BindCore(LuaState& lua) {
  // This module offers just the layers listed here, so a further one needs a line besides its
  // function in GameLayers.
  lua.Module("GameLayers")
      .ReadOnly("Default", &GameLayers::Default)
      .ReadOnly("Clickable", &GameLayers::Clickable)
      .ReadOnly("MainRole", &GameLayers::MainRole)
      .ReadOnly("Role", &GameLayers::Role)
      .ReadOnly("UI3D", &GameLayers::UI3D)
      .ReadOnly("UI3DTerrain", &GameLayers::UI3DTerrain)
      .ReadOnly("UIScene", &GameLayers::UIScene);
  // Delay is overloaded, so the casts pick each version; both go under one script name.
  lua.Class<Scheduler>("Scheduler")
      .Function("Delay", static_cast<void (*)(Action)>(&Scheduler::Delay),
                static_cast<void (*)(Action, float)>(&Scheduler::Delay))
      .Function("Clear", &Scheduler::Clear);
  lua.Class<SignalHandle>("SignalHandle").Function("Dispose", &SignalHandle::Dispose);
  BindLuaUInt64(lua.Module("LuaUInt64"));
  lua.Module("MD5")
      .Function("GetMD5FromString", &MD5::GetMD5FromString)
      .Function("GetMD5FromFile", &MD5::GetMD5FromFile);
  lua.Module("MD52").Function("GetMD5", &MD52::GetMD5);
  lua.Module("StringUtil").Function("GetCharacterCount", &StringUtil::GetCharacterCount);
  lua.Class<WebGLMemory>("WebGLMemory");
  lua.Class<SystemInfos>("SystemInfos").Function("GetIsDebugMode", &SystemInfos::GetIsDebugMode);
}

}  // namespace tavrine
