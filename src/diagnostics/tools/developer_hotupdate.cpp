/*
 * Compares the last-write time of the Lua files below `luaDir` with the time remembered for each,
 * and passes the names of those that differ to a script function. StartHotupdate makes one call
 * per module, Restart a single call with the names joined. Both get their names from
 * GetNeedUpdateList, which scans through GetAllLuaFiles. The scan stores the new times as it
 * collects, so a change is reported once, to whichever caller scans first. Run
 * CacheAllFileModifyTime before editing: with an empty table, a scan reports the whole folder as
 * changed.
 */
#include "diagnostics/tools/developer_hotupdate.h"

#include <chrono>

#include "diagnostics/tools/developer_host.h"
#include "engine/base/application.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/lua/lua_state.h"

namespace tavrine {
namespace {

/// Seconds from 1601 to 1970, the file-time epoch to the system clock's.
constexpr int64_t kFileTimeEpochSeconds = 11'644'473'600;

// The clock's own tick length varies by platform, so the time is first cut to 100-nanosecond
// steps. One second after the start of 1970 gives 10,000,000 + 116,444,736,000,000,000.
int64_t ToFileTime(std::filesystem::file_time_type time) {
  const auto system = std::chrono::file_clock::to_sys(time);
  const auto ticks =
      std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(system.time_since_epoch());
  return ticks.count() + kFileTimeEpochSeconds * 10'000'000;
}

std::string ToModuleName(std::string name) {
  std::ranges::replace(name, '/', '.');
  return name;
}

/// The scripts' function, or none after the lookup logged that it is missing.
LuaFunction FindScriptFunction(std::string_view name) {
  LuaState* state = DeveloperHost::GetLuaState();
  return state ? state->GetFunction(name, true) : LuaFunction();
}

/// The scripts' functions reload each module from its text, likely under the module's name: the errors of what they
/// reloaded then name its file.
void ShowModulesAsFiles(const std::vector<std::string>& names) {
  for (const std::string& name : names)
    DeveloperHost::GetLuaState()->ShowChunkAsFile(ToModuleName(name), name + ".lua");
}

/// Runs `work` and logs `failure` before an error leaves it.
template <class Work>
void Logging(std::string_view failure, Work&& work) {
  // The bare `throw` passes on the same exception, so the caller still sees the script's own
  // error.
  try {
    work();
  } catch (...) {
    Log::Info(failure);
    throw;
  }
}

}  // namespace

std::string DeveloperHotupdate::GetDefaultLuaDir() { return (Application::GetPackagedPath() / "Game/Lua").string(); }

void DeveloperHotupdate::GetAllLuaFiles(const std::filesystem::path& info, std::vector<std::string>& all_lua_files) {
  std::error_code error;
  if (!std::filesystem::is_directory(info, error)) return;
  for (const auto& entry : std::filesystem::directory_iterator(info, error)) {
    // Whatever is not a regular file goes into the recursion, whose directory check at the top
    // ends it at once for other kinds of entry.
    if (!entry.is_regular_file(error)) {
      GetAllLuaFiles(entry.path(), all_lua_files);
      continue;
    }
    if (entry.path().extension() != ".lua") continue;
    const int64_t time = ToFileTime(entry.last_write_time(error));
    std::string path = entry.path().string();
    // Tests for a different time, not a later one, so putting back an older copy of a file counts
    // as a change too.
    const auto seen = fileModifyTimeDic.find(path);
    if (seen != fileModifyTimeDic.end() && seen->second == time) continue;
    all_lua_files.push_back(path);
    // Moves `path` away, so it has to come after the copy into the list.
    fileModifyTimeDic[std::move(path)] = time;
  }
}

void DeveloperHotupdate::GetNeedUpdateList(std::vector<std::string>& hotupdate_file_list) {
  std::vector<std::string> paths;
  GetAllLuaFiles(luaDir, paths);
  const std::filesystem::path root(luaDir);
  for (const std::string& path : paths) {
    // With `luaDir` "/work/Lua", the file "/work/Lua/ui/main.lua" becomes "ui/main.lua" here and
    // "ui/main" below.
    std::string name = std::filesystem::path(path).lexically_relative(root).generic_string();
    name = Replace(name, ".lua", "");
    hotupdate_file_list.push_back(std::move(name));
  }
}

void DeveloperHotupdate::StartHotupdate() {
  if (!DeveloperHost::HasGameRoot() || !DeveloperHost::GetLuaState()) return;
  Log::Info("Start Hotupdate");
  Logging("Hotupdate Error", [] {
    std::vector<std::string> names;
    GetNeedUpdateList(names);
    // Without changed files the lookup is skipped, so "Hotupdate Fail" stands for nothing to
    // reload as well as for a missing script function.
    const LuaFunction execute = names.empty() ? LuaFunction() : FindScriptFunction("ExecuteHotUpdate");
    if (!execute) return Log::Info("Hotupdate Fail");
    ShowModulesAsFiles(names);
    for (const std::string& name : names) execute.Beat(ToModuleName(name));
    Log::Info("Hotupdate Succ");
  });
}

void DeveloperHotupdate::CacheAllFileModifyTime() {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> unused;
  GetAllLuaFiles(luaDir, unused);
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  Log::Info(Format("[CacheAllFileModifyTime] cost time:{0}", spent.count()));
}

void DeveloperQuickRestart::Restart() {
  if (!DeveloperHost::HasGameRoot() || !DeveloperHost::GetLuaState()) return;
  Log::Info("Start Hotupdate");
  Logging("QuickRestart Error", [] {
    std::vector<std::string> names;
    DeveloperHotupdate::GetNeedUpdateList(names);
    // Unlike StartHotupdate, this goes on with an empty list: the scripts then restart with an
    // empty text.
    const LuaFunction restart = FindScriptFunction("ExecuteQuickRestart");
    if (!restart) return Log::Info("QuickRestart Fail");
    ShowModulesAsFiles(names);
    std::string text;
    // "ui/main" and "ui/bag" become "ui.main|ui.bag|"; the separator also follows the last name.
    for (const std::string& name : names) text += ToModuleName(name) + "|";
    restart.Beat(text);
    Log::Info("QuickRestart Succ");
  });
}

}  // namespace tavrine
