#pragma once

#include <string>
#include <vector>

#include "engine/base/bytes.h"

namespace tavrine {

/// Keeps the bundles of the next few role levels downloaded, one at a time and at background priority.
class WebGLStealDownload {
 public:
  enum class LoadState { None, WaitLoad, Loading, Loaded };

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

 public:
  /// The walk of a run, which the restart rebuilds; the statistics read it.
  struct State {
    LoadState steaLoadState = LoadState::None;
    /// The next record, and the last one inside the window of levels, which is below the next while none is.
    int stealDownloadIndex = 0, targetDownloadIndex = 0;
    int64_t stealDownloadSize = 0;
    /// Sorted by level.
    std::vector<LoadAbItem> abList;
    float nextDownloadTime = 0;
  };
  static State state;

 private:
  static void MoveWindow();
  static void OnDownloadComplete(const std::string& bundleName, bool isSucc);
};

}  // namespace tavrine
