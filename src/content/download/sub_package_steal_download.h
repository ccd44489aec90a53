#pragma once

#include <string>
#include <vector>

#include "engine/base/bytes.h"

namespace tavrine {

/// Downloads the sub-package's bundles into the file cache at a limited rate, once the role has reached a level.
class SubPackageStealDownload {
 public:
  enum class LoadState { None, WaitLoad, Loading, Loaded };

  static inline LoadState steaLoadState = LoadState::None;
  static inline int stealDownloadIndex = 0;
  static inline int64_t stealDownloadSize = 0;

  /// Throws DataError.
  static void ReadDataInBuffer(ByteView section);
  /// Start goes on where Stop left off.
  static void Start();
  static void Stop();
  static void OnRoleLevelChange(int level);
  static void Update();
  static void Clear();

 private:
  static constexpr int kDefaultLevel = 201;
  static constexpr int kDefaultSpeed = 500;

  static void OnDownloadComplete(const std::string& bundleName, bool isSucc);
  static void CalcNextDownloadTime(int size);

  static inline int limitLevel_ = kDefaultLevel;
  /// In KB per second.
  static inline int limitDownloadSpeed_ = kDefaultSpeed;
  static inline std::vector<std::string> bundleNameStrs_;
  static inline float nextDownloadTime_ = 0;
  static inline bool allowedDonwload_ = false;
};

}  // namespace tavrine
