#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/callback.h"

namespace tavrine {

/// The timeline of a start-up, from the boot object's waking to the first game scene, so that a slow start on a real
/// device can be read line by line. It records only between Open and TryCompleteLoginLog. Main thread only.
class WebGLLoginLog {
 public:
  using Completion = Callback<void(bool success, const std::string& message)>;

  static void Open();
  static void TryCompleteLoginLog();
  static void OnGameStop();
  static bool IsRecording();

  static void LogStep(std::string_view stepName);
  static void LogReqDownload(std::string_view url, int64_t size);
  /// Timed from the first request for `url`.
  static void LogDownloadComplete(std::string_view url, int64_t size);
  static void LogWWW(std::string_view url, int64_t size);
  static void LogSocketMsg(std::string_view msg);

  /// Uploads a summary and every line.
  static void Report(Completion callback);
  /// Report, and then this timeline's section of the combined report, which must outlive the upload.
  static void GenerateReport(std::string& report, Completion callback);
};

}  // namespace tavrine
