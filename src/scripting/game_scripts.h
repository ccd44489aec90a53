#pragma once

#include <memory>
#include <tuple>

#include "engine/scene/ref.h"
#include "scripting/lua_bundle_loader.h"

namespace tavrine {

class Behaviour;
class LuaLooper;
class LuaState;

/// The global functions through which the client reaches the scripts. One that the entry file did not define is empty.
struct ScriptEntries {
  using Text = const std::string&;

  Action luaStop;
  Callback<void(bool hasFocus)> luaFocus;
  Callback<void(bool isPaused)> luaPause;
  Callback<void(Text command)> luaExecuteGm;
  Callback<double(Text option)> luaCollectgarbage;
  Callback<int()> luaGetMainRoleLevel;
  Callback<std::string()> luaGetDebugTrackback;
  Callback<void(Text text)> luaConsoleGm;
  Callback<void(Text analysisType, Text first, Text second)> luaWebGLRuntimeAnalyzeCallback;
  Callback<std::string()> luaGetLuaProfileName;
  Callback<void(Text codePath)> luaFileChange;
  Callback<void(Text bundleName, Text assetName)> luaPlayAudio;
  Callback<std::tuple<float, float>()> luaMemoryInfo;
};

/// The Lua side of one boot: a state that reads its files from the packs, takes the content's names for the host's
/// members and logs under the limits of WebGLLogs. A failing call throws the first time for each error text; after that
/// it is only logged and gives zero.
class GameScripts {
 public:
  GameScripts();
  GameScripts(const GameScripts&) = delete;
  ~GameScripts();

  LuaState& GetState() { return *luaState_; }
  LuaBundleLoader& GetFileLoader() { return luaLoader_; }
  const ScriptEntries& GetEntries() const { return entries_; }

  /// The extension libraries, the logging globals and "create_cfg_ud".
  void OpenLibraries();
  /// Runs the entry file; an error in it is logged, and leaves the entries empty. `host` runs the scripts' routines,
  /// and its object gets the driver of their beats; the host's routines end with the scripts.
  void Start(Behaviour& host);
  bool IsRunning() const { return luaStateStarted_; }
  /// The scripts' share of a frame. A script error may leave it.
  void Update();
  /// Ends the beats and every routine of the host, which would otherwise resume against what the restart unloads. It
  /// may be called from a script, and leaves the state open.
  void Stop();

 private:
  void LookUpEntries();

  LuaBundleLoader luaLoader_;
  std::unique_ptr<LuaState> luaState_;
  Ref<Behaviour> routineHost_;
  Ref<LuaLooper> looper_;
  ScriptEntries entries_;
  bool luaStateStarted_ = false;
};

}  // namespace tavrine
