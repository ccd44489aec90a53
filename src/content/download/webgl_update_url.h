#pragma once

#include <string>

#include "engine/base/callback.h"

namespace tavrine {

/// The two bases of the content network. Failures move between them, and while the backup is in use the primary is
/// probed every ten seconds. Every content address is the current base, "/" and a relative name.
class WebGLUpdateUrl {
 public:
  static constexpr std::string_view kHealthFile = "SdkUse-NoDelete-DeleteWill-Crash-Crash-Crash.txt";

  /// `backup` may be empty. `setDataCDN` hears of every change of the current base.
  static void Init(std::string primary, std::string backup, Callback<void(const std::string&)> setDataCDN);
  static void Update();
  static void OnGameStop();
  /// Back to the state at launch: what the restart keeps goes too.
  static void Reset();

  static void SetCurUpdateUrl(const std::string& base);
  /// Moves to the other base if the address that failed lies on the current one.
  static void SwitchUpdateUrl(std::string_view failedUrl);

  static const std::string& GetUpdateUrl() { return state_.curUpdateUrl; }
  static const std::string& UpdateUrl1() { return state_.updateUrl1; }
  static const std::string& UpdateUrl2() { return state_.updateUrl2; }
  static const std::string& GetAssetVersion() { return kept_.assetVersion; }
  static void SetAssetVersion(std::string version) { kept_.assetVersion = std::move(version); }

 private:
  /// What Init gives a run; the restart rebuilds it.
  struct State {
    std::string updateUrl1, updateUrl2, curUpdateUrl;
    Callback<void(const std::string&)> setDataCDNFunc;
    bool isInit = false;
  };
  /// What the restart keeps: the boot loader sets the version again, and the probes stay ten seconds apart across it.
  struct Kept {
    std::string assetVersion;
    int lastUpadateTime = 0;
  };

  static State state_;
  static Kept kept_;
};

}  // namespace tavrine
