#pragma once

#include "engine/base/callback.h"

namespace tavrine {

struct DateTime {
  int year, month, day, hour, minute, second, millisecond;
};

/// Real time. Everything reads it from here, so that a test can replace it instead of sleeping.
class Clock {
 public:
  /// Since the process started.
  static double GetSeconds();
  /// The wall clock at start-up plus GetSeconds.
  static double GetUnixSeconds();
  static DateTime GetLocalTime();
  /// None restores the system's clock. Main thread only.
  static void Replace(Callback<double()> seconds);
};

/// Frame time. The frame loop advances it once a frame.
class Time {
 public:
  static inline float timeScale = 1;
  static inline float fixedDeltaTime = 0.02f;
  /// When above zero, every frame lasts this long whatever the clock says.
  static inline float forcedDeltaTime = 0;

  static int GetFrameCount() { return frameCount_; }
  static float GetDeltaTime() { return deltaTime_; }
  static float GetUnscaledDeltaTime() { return unscaledDeltaTime_; }
  /// The sums of the two deltas.
  static float GetTime() { return static_cast<float>(time_); }
  static float GetUnscaledTime() { return static_cast<float>(unscaledTime_); }
  /// Scaled time since a scene last replaced all others, which Scenes marks.
  static float GetTimeSinceLevelLoad() { return static_cast<float>(time_ - levelLoadTime_); }
  static void MarkLevelLoaded() { levelLoadTime_ = time_; }
  /// Live: it moves within a frame.
  static float GetRealtimeSinceStartup() { return static_cast<float>(Clock::GetSeconds()); }

  static void BeginFrame();
  /// Whether another fixed step is due in this frame; counts it if so.
  static bool TakeFixedStep();
  static void Reset();
  /// How often Reset has started time afresh, for those who keep a value for the length of a frame.
  static int GetResetCount() { return resetCount_; }

 private:
  static inline int frameCount_ = 0, resetCount_ = 0;
  static inline float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  static inline double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, lastClock_ = 0, levelLoadTime_ = 0;
};

}  // namespace tavrine
