#pragma once

#include <string>

namespace tavrine {

/// Leaves a text file in "crashes" under the persistent data folder when the process dies of a fatal signal or an
/// uncaught exception: the facts set here, the cause and the call stack. Main thread only; any thread may crash.
class CrashReport {
 public:
  static void Configure(std::string channel, std::string version, std::string userId);
  static void Initialize(std::string applicationId);
  /// A signal that someone else handles already (a Java virtual machine, a sanitizer) is left to them.
  static void EnableExceptionHandler();

  static void SetUserId(std::string userId);
  static void SetSceneId(int sceneId);
};

}  // namespace tavrine
