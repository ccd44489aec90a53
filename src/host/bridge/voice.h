#pragma once

#include "engine/base/callback.h"
#include "engine/java/java.h"

// Voice messages through the host application's Java side. Calls are for the main thread and return at once, a
// JavaError reaches the caller, and answers arrive in SdkScheduler's frame step. A completion stays in place until it
// is replaced, so it hears every later answer of its kind.

namespace tavrine {

/// The voice chat service. An error goes to the latest completion given to any operation, as (false, code, message).
struct AudioGVoice {
  using Completion = Callback<void(bool success, const JavaString&, const JavaString&)>;

  /// Completes with `openID` and the service's message.
  static void InitFeesVoice(const JavaString& appID, const JavaString& appKey, const JavaString& openID,
                            const JavaString& serverInfo, int language, Completion complete);
  static void StartRecorder();
  static bool StartRecorder2();
  /// Completes with the recording's file id and the service's text.
  static void StopRecorder(Completion complete);
  /// Completes with "0" and "0" at the end of the message.
  static void StartPlay(const JavaString& fileID, Completion complete);
  static void StopPlay();
};

struct AudioPlayer {
  static void Play(const JavaString& uri, Action complete);
  static void Stop();
};

struct AudioRecorder {
  using Completion = Callback<void(bool status, int error, const JavaString& msg)>;

  static bool Start(Completion complete);
  static JavaString Stop();
  static bool StartRecorder(Completion complete);
  static void StopRecorder();
};

}  // namespace tavrine
