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
  /// Back to the state at launch.
  static void Reset();

  static void SetCurUpdateUrl(const std::string& base);
  /// Moves to the other base if the address that failed lies on the current one.
  static void SwitchUpdateUrl(std::string_view failedUrl);

  static const std::string& GetUpdateUrl() { return curUpdateUrl_; }
  static const std::string& UpdateUrl1() { return updateUrl1_; }
  static const std::string& UpdateUrl2() { return updateUrl2_; }
  static const std::string& GetAssetVersion() { return assetVersion_; }
  static void SetAssetVersion(std::string version) { assetVersion_ = std::move(version); }

 private:
  static inline std::string updateUrl1_, updateUrl2_, curUpdateUrl_, assetVersion_;
  static inline Callback<void(const std::string&)> setDataCDNFunc_;
  static inline int lastUpadateTime_ = 0;
  static inline bool isInit_ = false;
};

}  // namespace tavrine
