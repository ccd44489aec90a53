#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace tavrine {

/// Pushes edited Lua source files into the running game: finds the files below the Lua source folder whose last-write
/// time changed since it last looked, and has the scripts reload each as a module ("ExecuteHotUpdate"). A module's
/// name is its path below `luaDir` without the extension, with "." between folders ("ui.main"). Nothing in the client
/// calls it; a development menu or key does. Main thread only; the files are read synchronously.
class DeveloperHotupdate {
 public:
  /// Reloads every changed file. A script error is logged and then thrown to the caller.
  static void StartHotupdate();
  /// Appends the names, "/" between folders, of every changed file, and marks them seen.
  static void GetNeedUpdateList(std::vector<std::string>& hotupdate_file_list);
  /// Appends the full paths of the changed files below `info`, in the order the folders list them, and marks them.
  static void GetAllLuaFiles(const std::filesystem::path& info, std::vector<std::string>& all_lua_files);
  /// Marks every file as seen now, so that later calls report only files edited after this one.
  static void CacheAllFileModifyTime();

  /// Below the packaged files unless the command line names another folder.
  static std::string GetDefaultLuaDir();
  /// Forgets the files seen, as at launch.
  static void Reset() { fileModifyTimeDic.clear(); }

  // The process's state: the files seen last outlive a restart, since the sources on disk do.
  static inline std::string luaDir = GetDefaultLuaDir();
  /// Full path to last-write time, in 100-nanosecond steps since 1601.
  static inline std::unordered_map<std::string, int64_t> fileModifyTimeDic;
};

/// Hands the names of all changed files to the scripts' quick restart ("ExecuteQuickRestart"), in one call.
class DeveloperQuickRestart {
 public:
  static void Restart();
};

}  // namespace tavrine
