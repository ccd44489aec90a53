#pragma once

namespace tavrine {

/// Where the engine's modules take part in a frame, in the order they run.
enum class FramePhase {
  /// Finished loads and transfers are handed over.
  Loading,
  Input,
  UIEvents,
  // Start steps.
  /// After the behaviours of each fixed step.
  Physics,
  // Frame steps, then frame routines.
  Tweens,
  Animation,
  // Late steps.
  /// Whatever follows the final poses: particles, sound.
  Effects,
  Canvas,
  Render,
  // End-of-frame routines, then destruction.
  /// No part of a frame: every object is gone, and a module forgets whatever else it holds.
  Shutdown,
};

/// Adds a module's step to a phase for good; meant for a constant at namespace scope.
struct FrameHook {
  FrameHook(FramePhase phase, void (*step)());
};

class FrameLoop {
 public:
  static void RunFrame();
  static void SetFocus(bool hasFocus);
  /// Pausing also saves the preferences.
  static void SetPaused(bool isPaused);
  /// Sends OnQuit, destroys every object, saves the preferences and leaves the engine as it was at launch.
  static void Shutdown();
};

}  // namespace tavrine
