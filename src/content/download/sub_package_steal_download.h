#pragma once

#include <string>
#include <vector>

#include "engine/base/bytes.h"

namespace tavrine {

/// Downloads the sub-package's bundles into the file cache at a limited rate, once the role has reached a level.
class SubPackageStealDownload {
 public:
  enum class LoadState { None, WaitLoad, Loading, Loaded };

  /// The walk of a run, and the list and limits that its init configuration gave; the restart rebuilds it.
  struct State {
    LoadState steaLoadState = LoadState::None;
    int stealDownloadIndex = 0;
    int64_t stealDownloadSize = 0;
    int limitLevel = 201;
    /// In KB per second.
    int limitDownloadSpeed = 500;
    std::vector<std::string> bundleNameStrs;
    float nextDownloadTime = 0;
    bool allowedDonwload = false;
  };
  static State state;

  /// Throws DataError.
  static void ReadDataInBuffer(ByteView section);
  /// Start goes on where Stop left off.
  static void Start();
  static void Stop();
  static void OnRoleLevelChange(int level);
  static void Update();
  static void Clear();

 private:
  static void OnDownloadComplete(const std::string& bundleName, bool isSucc);
  static void CalcNextDownloadTime(int size);
};

}  // namespace tavrine
