#pragma once

#include <string>
#include <string_view>

namespace tavrine {

/// Tells the operators how far a device got: one line of tab-separated fields for each step, sent once and forgotten.
/// The address and some fields come from the first query answer of the process.
class ReportMgr {
 public:
  static void Step(int stepId);
  /// Forgets the query's answer, as at launch.
  static void Reset();
  static std::string GetDeviceID();

  /// Empty until an answer names one.
  static std::string GetReportUrl();
  /// The first four bytes as a little-endian number.
  static int StrToInt32(std::string_view text);
};

}  // namespace tavrine
