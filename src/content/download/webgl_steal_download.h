#pragma once

#include <string>
#include <vector>

#include "engine/base/bytes.h"

namespace tavrine {

/// Keeps the bundles of the next few role levels downloaded, one at a time and at background priority.
class WebGLStealDownload {
 public:
  enum class LoadState { None, WaitLoad, Loading, Loaded };

  static inline LoadState steaLoadState = LoadState::None;
  /// The next record, and the last one inside the window of levels.
  static inline int stealDownloadIndex = 0, targetDownloadIndex = 0;
  static inline int64_t stealDownloadSize = 0;

  /// Takes the list for the device's memory class. Throws DataError.
  static void ReadDataInBuffer(ByteView section);
  static void StartStealXinshou();
  static void OnRoleLevelChange();
  static void Update();
  static void Clear();

 private:
  struct LoadAbItem {
    int32_t nameStrId;
    int32_t level;
  };

  static void MoveWindow();
  static void OnDownloadComplete(const std::string& bundleName, bool isSucc);

  /// Sorted by level.
  static inline std::vector<LoadAbItem> abList_;
  static inline float nextDownloadTime_ = 0;
};

}  // namespace tavrine
