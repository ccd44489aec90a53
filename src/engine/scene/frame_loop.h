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

/// Every module's step, one slot each, in the order a frame runs them. A step's place is this table's and never
/// depends on how a program was linked; a new step takes a new slot here.
enum class FrameSlot {
  // Loading
  FinishedLoads,
  AssetSweep,
  SoundCatchUp,
  // Input
  Input,
  // UIEvents
  UIEvents,
  // Physics
  Triggers,
  Triggers2D,
  // Tweens
  Tweens,
  // Animation
  Animation,
  // Effects: trails sample the positions that the particles' step has not yet moved.
  Trails,
  Particles,
  Sounds,
  // Canvas: the immediate-mode GUI draws after the canvases are merged.
  Canvases,
  Gui,
  // Render
  Render,
  // Shutdown: the engine forgets its loads and scenes before its assets, and the client goes last.
  DropLoads,
  ForgetScenes,
  UnmountAssets,
  ResetGraphics,
  ResetInput,
  ResetGui,
  ForgetColliders,
  StopSounds,
  KillTweens,
  ClientManagers,
  Count,
};

constexpr FramePhase PhaseOf(FrameSlot slot) {
  switch (slot) {
    case FrameSlot::FinishedLoads:
    case FrameSlot::AssetSweep:
    case FrameSlot::SoundCatchUp:
      return FramePhase::Loading;
    case FrameSlot::Input:
      return FramePhase::Input;
    case FrameSlot::UIEvents:
      return FramePhase::UIEvents;
    case FrameSlot::Triggers:
    case FrameSlot::Triggers2D:
      return FramePhase::Physics;
    case FrameSlot::Tweens:
      return FramePhase::Tweens;
    case FrameSlot::Animation:
      return FramePhase::Animation;
    case FrameSlot::Trails:
    case FrameSlot::Particles:
    case FrameSlot::Sounds:
      return FramePhase::Effects;
    case FrameSlot::Canvases:
    case FrameSlot::Gui:
      return FramePhase::Canvas;
    case FrameSlot::Render:
      return FramePhase::Render;
    default:
      return FramePhase::Shutdown;
  }
}

/// Puts a module's step into its slot for good; meant for a constant at namespace scope. A slot holds one step, and
/// a second claim ends the program at once, before anything runs.
struct FrameHook {
  FrameHook(FrameSlot slot, void (*step)());
};

class FrameLoop {
 public:
  static void RunFrame();
  static void SetFocus(bool hasFocus);
  /// Pausing also saves the preferences.
  static void SetPaused(bool isPaused);
  /// Sends OnQuit, destroys every object, saves the preferences and leaves the engine as it was at launch.
  static void Shutdown();
  /// Whether a module of this program has claimed the slot.
  static bool IsClaimed(FrameSlot slot);
  /// Claims a slot from the call that connects a client folder, rather than from a constant. Connecting the same step
  /// again changes nothing; another step in a claimed slot ends the program, as a second FrameHook does.
  static void Connect(FrameSlot slot, void (*step)());
  /// Empties the slot if it holds `step`.
  static void Disconnect(FrameSlot slot, void (*step)());
};

}  // namespace tavrine
