/*
 * Owns the Lua state and carries it through a boot: the constructor creates it with its hooks,
 * OpenLibraries extends it, Start runs the entry file and looks up the global functions the client
 * calls, Update drives each frame and Stop ends the beats. Script files reach the state through
 * the loader's ReadFile, and the loader runs chunks in the state in return. OpenLibraries belongs
 * before Start if the entry file is to find those libraries.
 */
#include "scripting/game_scripts.h"

#include <lua.hpp>

#include "content/packs/webgl_lua_confuse.h"
#include "core/webgl_login_log.h"
#include "core/webgl_logs.h"
#include "engine/base/clock.h"
#include "engine/lua/lua_state.h"
#include "scripting/lua_log.h"
#include "scripting/lua_looper.h"

namespace tavrine {
namespace {

void OnCallFailed(const LuaError& error) {
  const std::string_view text = error.what();
  // If this throws, the line below is not reached, so an error is either thrown or logged here.
  if (WebGLLogs::IsCanThrowDetailLuaException(text)) WebGLLogs::ThrowLuaException(std::make_exception_ptr(error), text);
  WebGLLogs::LogLuaError(text, text, true);
}

// Only counts the failure; it neither throws nor logs.
void OnMemberFailed(const std::exception&) {
  if (WebGLLogs::IsCanThrowDetailLuaException()) WebGLLogs::IncThrowDetailLuaExceptionCount();
}

void WriteRuntimeLog(LogLevel level, std::string_view text) {
  // Levels below `Error` are written directly; the rest go through the limits of WebGLLogs.
  level < LogLevel::Error ? Log::Write(level, text) : WebGLLogs::LogLuaError(text, text, false);
}

/// An empty userdata with the given metatable, which is how configuration tables make their read-only rows.
int CreateCfgUD(LuaStack& stack) {
  if (stack.GetKind(1) != LuaKind::Table) stack.Refuse(1, "table");
  lua_State* thread = stack.GetThread();
  lua_newuserdata(thread, 0);
  lua_pushvalue(thread, 1);
  // The stack now holds the argument, the userdata and a copy of the table, so -2 is the userdata.
  // The call pops the copy and leaves the userdata on top as the one result.
  lua_setmetatable(thread, -2);
  return 1;
}

template <class R, class... Args>
void LookUp(const LuaState& state, std::string_view name, Callback<R(Args...)>& entry) {
  // A missing function leaves `entry` as it was, which is empty on the first lookup. The lambda
  // holds its own copy of the function handle.
  if (const LuaFunction function = state.GetFunction(name, true)) {
    entry = [function](Args... args) { return function.Call<R>(args...); };
  }
}

}  // namespace

// The lambda uses `luaState_` before it exists, which works because it only runs once a pack is
// added. The loader is declared first, so it also outlives the state that reads through it.
GameScripts::GameScripts()
    : luaLoader_([this](const std::string& source, const std::string& name) { luaState_->DoString(source, name); }) {
  const float start = Time::GetRealtimeSinceStartup();
  luaState_ = std::make_unique<LuaState>(LuaHooks{.rename = &WebGLLuaConfuse::TryGetNewName,
                                                  .readFile = BindMethod(&luaLoader_, &LuaBundleLoader::ReadFile),
                                                  .callFailed = &OnCallFailed,
                                                  .memberFailed = &OnMemberFailed,
                                                  .log = &WriteRuntimeLog});
  WebGLLogs::Log(Format("Init lua state cost: {0}", Time::GetRealtimeSinceStartup() - start));
}

// Defined here because the unique_ptr needs the complete LuaState to delete it.
GameScripts::~GameScripts() = default;

void GameScripts::OpenLibraries() {
  luaState_->OpenStruct();
  luaState_->OpenLuaSocket();
  luaState_->OpenCJson();
  LuaLog::OpenLibs(*luaState_);
  luaState_->SetGlobalFunction("create_cfg_ud", &CreateCfgUD);
}

void GameScripts::Start(Behaviour& host) {
  routineHost_ = &host;
  luaState_->OpenRoutines(&host);
  looper_ = host.GetSceneObject()->AddComponent<LuaLooper>();
  looper_->luaState = luaState_.get();
  // The globals must be set before the entry file runs if it is to see them.
  luaState_->SetGlobal("GAME_ASSETBUNDLE", true);
  luaState_->SetGlobal("PLATFORM_ANDROID", true);
  // Set ahead of the entry file and kept if that fails, so Update goes on after a logged error.
  luaStateStarted_ = true;
  try {
    WebGLLogs::Log("lib/startup lua");
    luaState_->DoFile("lib/startup.lua");
    WebGLLoginLog::LogStep("[GameRoot] StartGame complete");
    // Must follow DoFile, which defines these functions. An error there skips the lookup.
    LookUpEntries();
  } catch (const LuaError& error) {
    WebGLLogs::LogError(error.what());
  }
}

void GameScripts::LookUpEntries() {
  const LuaState& state = *luaState_;
  // The scripts are told when they lack these too, though the client does not call them from here.
  Action unused;
  LookUp(state, "GameUpdate", unused);
  LookUp(state, "GameStop", entries_.luaStop);
  LookUp(state, "GameFocus", entries_.luaFocus);
  LookUp(state, "GamePause", entries_.luaPause);
  LookUp(state, "ExecuteGm", entries_.luaExecuteGm);
  LookUp(state, "CheckMemoryLeak", unused);
  LookUp(state, "Collectgarbage", entries_.luaCollectgarbage);
  LookUp(state, "GetMainRoleLevel", entries_.luaGetMainRoleLevel);
  LookUp(state, "GetDebugTrackback", entries_.luaGetDebugTrackback);
  LookUp(state, "SendInfoToLuaConsole", entries_.luaConsoleGm);
  LookUp(state, "WebGLRuntimeAnalyzeCallback", entries_.luaWebGLRuntimeAnalyzeCallback);
  LookUp(state, "GetAbMd5", unused);
  LookUp(state, "GetAbSize", unused);
  LookUp(state, "GetABExtension", unused);
  LookUp(state, "GetLuaProfileName", entries_.luaGetLuaProfileName);
  LookUp(state, "OnLuaFileChange", entries_.luaFileChange);
  LookUp(state, "ApplicationQuit", unused);
  LookUp(state, "OnPipelineMonitorRenderBegin", unused);
  LookUp(state, "PlayAudio", entries_.luaPlayAudio);
  LookUp(state, "GetLuaMemoryInfo", entries_.luaMemoryInfo);
}

void GameScripts::Update() {
  if (!luaStateStarted_) return;
  luaState_->Collect();
  if (looper_) looper_->LuaUpdate();
}

void GameScripts::Stop() {
  // Cleared first, so a later Update returns before it touches the state or the looper.
  luaStateStarted_ = false;
  DestroyImmediate(looper_);
  if (routineHost_) routineHost_->StopAllRoutines();
}

}  // namespace tavrine
