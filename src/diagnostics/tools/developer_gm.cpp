/*
 * Keeps the history of a typed command line and passes the line to DeveloperHost::executeGm.
 * OnKeyUp walks the history through history_index or executes the line, and ExecuteGm records it
 * and puts the index back on the newest entry. OnKeyUp and GetLastGm first load the stored
 * history, once, under the is_reloaded flag. The quick-login accessors at the end are separate and
 * share only the preferences store.
 */
#include "diagnostics/tools/developer_gm.h"

#include "diagnostics/tools/developer_host.h"
#include "engine/base/format.h"
#include "engine/base/preferences.h"
#include "engine/gui/gui.h"

namespace tavrine {
namespace {

constexpr std::string_view kCountKey = "history_gm_count";

std::string EntryKey(int index) { return Format("history_gm_{0}", index); }

// Gives -1 for an empty history; the size is made signed before the subtraction so that it cannot
// wrap.
int LastIndex() { return static_cast<int>(DeveloperGm::historyList.size()) - 1; }

/// A stored value, or the fallback when it is absent or empty.
std::string StoredOr(std::string_view key, std::string_view fallback) {
  std::string value = Preferences::GetString(key);
  return value.empty() ? std::string(fallback) : value;
}

}  // namespace

bool DeveloperGm::OnKeyUp() {
  // Loading appends, so a second load would double the entries; the flag prevents that until
  // Reset.
  if (!is_reloaded) {
    is_reloaded = true;
    ReloadHistory();
  }
  switch (Gui::GetCurrentEvent().keyCode) {
    case KeyCode::UpArrow:
      // At either end of the history the key still counts as handled, and the line stays as it is.
      // With three entries and the index at 2, Up shows entry 1, then entry 0, then changes
      // nothing.
      if (history_index < 1) return true;
      gmContent = historyList[--history_index];
      return true;
    case KeyCode::DownArrow:
      if (history_index >= LastIndex()) return true;
      gmContent = historyList[++history_index];
      return true;
    case KeyCode::Return:
      ExecuteGm();
      return true;
    default:
      return false;
  }
}

void DeveloperGm::ReloadHistory() {
  const int count = Preferences::GetInt(kCountKey, 0);
  for (int at = 0; at < count; ++at) {
    std::string entry = Preferences::GetString(EntryKey(at));
    // Blank entries are skipped, so the index follows the list and not the stored count: three
    // stored with one blank gives two entries and index 1.
    if (!entry.empty()) historyList.push_back(std::move(entry));
    history_index = LastIndex();
  }
}

void DeveloperGm::ExecuteGm() {
  // Only a repeat of the newest entry is left out; an older command typed again is added once
  // more.
  if (historyList.empty() || historyList.back() != gmContent) {
    if (historyList.size() > kMaxHistory) historyList.erase(historyList.begin());
    historyList.push_back(gmContent);
  }
  history_index = LastIndex();
  // By now the line is in the in-memory history, even if it is empty or no game is running to
  // receive it.
  if (!DeveloperHost::HasGameRoot() || gmContent.empty()) return;
  Preferences::SetInt(kCountKey, static_cast<int>(historyList.size()));
  Preferences::SetString(EntryKey(history_index), gmContent);
  if (DeveloperHost::executeGm) DeveloperHost::executeGm(gmContent);
}

std::string DeveloperGm::GetLastGm() {
  if (!is_reloaded) {
    is_reloaded = true;
    ReloadHistory();
  }
  return historyList.empty() ? "" : historyList.back();
}

std::string DeveloperQuickLogin::GetUserName() { return Preferences::GetString("quick_login_user_name"); }
void DeveloperQuickLogin::SetUserName(const std::string& value) {
  Preferences::SetString("quick_login_user_name", value);
}
// Saving an empty server id brings back "1" on the next read, and the role index behaves the same
// way.
std::string DeveloperQuickLogin::GetServerId() { return StoredOr("quick_login_server_id", "1"); }
void DeveloperQuickLogin::SetServerId(const std::string& value) {
  Preferences::SetString("quick_login_server_id", value);
}
std::string DeveloperQuickLogin::GetProf() { return StoredOr("quick_login_prof", ""); }
void DeveloperQuickLogin::SetProf(const std::string& value) { Preferences::SetString("quick_login_prof", value); }
std::string DeveloperQuickLogin::GetSex() { return StoredOr("quick_login_sex", ""); }
void DeveloperQuickLogin::SetSex(const std::string& value) { Preferences::SetString("quick_login_sex", value); }
std::string DeveloperQuickLogin::GetRoleIndex() { return StoredOr("quick_login_role_index", "1"); }
void DeveloperQuickLogin::SetRoleIndex(const std::string& value) {
  Preferences::SetString("quick_login_role_index", value);
}
std::string DeveloperQuickLogin::GetPath() { return Preferences::GetString("quick_login_screen_shot_path"); }
void DeveloperQuickLogin::SetPath(const std::string& value) {
  Preferences::SetString("quick_login_screen_shot_path", value);
}

}  // namespace tavrine
