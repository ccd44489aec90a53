#pragma once

#include <string>
#include <vector>

namespace tavrine {

/// The developer's one-line command console: the line being typed, a history of the last commands kept in the
/// preferences across runs, walked with the arrow keys, and Return hands the line to the scripts' command handler.
/// Nothing in the client calls it; a development window draws the line and forwards its key events. Main thread only.
class DeveloperGm {
 public:
  /// At most this many entries stay before a new one is added.
  static constexpr int kMaxHistory = 20;

  static const std::string& GetGmContent() { return gmContent; }
  static void SetGmContent(std::string content) { gmContent = std::move(content); }

  /// Handles the current GUI event's key: true when it was one of the console's keys (up, down, Return).
  static bool OnKeyUp();
  /// Appends the stored history to the one in memory.
  static void ReloadHistory();
  /// Records the line in the history and, while the game runs and the line is not empty, stores and runs it.
  static void ExecuteGm();
  /// The newest entry; "" when there is none.
  static std::string GetLastGm();
  /// Forgets the history in memory, as at launch; the stored one stays.
  static void Reset() {
    history_index = 0;
    historyList.clear();
    gmContent.clear();
    is_reloaded = false;
  }

  // The process's state: it outlives a restart of the game, as the history is meant to.
  static inline int history_index = 0;
  static inline std::vector<std::string> historyList;
  static inline std::string gmContent;
  static inline bool is_reloaded = false;
};

/// The values of a development quick-login form, each kept in the preferences under a key of its own.
class DeveloperQuickLogin {
 public:
  static std::string GetUserName();
  static void SetUserName(const std::string& value);
  static std::string GetServerId();
  static void SetServerId(const std::string& value);
  static std::string GetProf();
  static void SetProf(const std::string& value);
  static std::string GetSex();
  static void SetSex(const std::string& value);
  static std::string GetRoleIndex();
  static void SetRoleIndex(const std::string& value);
  static std::string GetPath();
  static void SetPath(const std::string& value);
};

}  // namespace tavrine
