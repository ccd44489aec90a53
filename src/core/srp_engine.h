#pragma once

#include "engine/scene/component.h"

namespace tavrine {

class RenderPipelineAsset;

/// The root of the engine layer: starts, steps and disposes its modules, and hosts its frame routines on a persistent
/// scene object.
class SRPEngine : public Behaviour {
  TAVRINE_OBJECT(SRPEngine, Behaviour)

 public:
  /// Frames seen by the host object.
  static inline int FrameCount = 0;
  static inline bool isEngineRunning = false;
  /// Whether the host object runs the frame step. Whoever calls ExecuteUpdate switches it off.
  static inline bool isAutoUpdate = true;
  /// The engine layer's modules (the render registries, the effect optimiser, the scheduler, the bounds culling and
  /// the jobs) live in later folders, so the boot connects these: they start the modules in order and dispose them in
  /// reverse. Without them there are no modules.
  static inline void (*startModules)() = nullptr;
  static inline void (*disposeModules)() = nullptr;
  /// The client's own kind of pipeline lives in a later folder too, whose row connects these: the disposal's end of an
  /// active pipeline of that kind, and its return of the asset that the host object woke with, if it is of that kind.
  /// Without them the engine layer leaves the pipeline as it is.
  static inline void (*disposeOwnPipeline)() = nullptr;
  static inline void (*restoreOwnPipelineAsset)(const Ref<RenderPipelineAsset>& asset) = nullptr;

  /// To be called once, when the first scene's objects have woken and before any of them starts.
  static void OnFirstSceneLoaded();
  /// Does nothing while the engine layer runs.
  static void StartUpEngine();
  /// Making the host object fills the engine layer's rows of the frame (engine/scene/frame_loop.h): the host's own,
  /// its routines' and those of the engine layer's step, the clock and SRPScheduler.
  static void CheckRuntimeInstance();
  /// The boot object's call of the engine layer's step: the rows of kEngineLayerStep (engine/scene/frame_loop.h).
  static void ExecuteUpdate();
  /// The host object's own row in every frame: it counts the frame, and runs the engine layer's step while
  /// isAutoUpdate.
  static void OnHostFrame();
  /// The host object's routines, at their row of the frame.
  static void RunRoutines();
  static void DisposeEngine();

  /// Puts the asset in both slots, since either one would keep a pipeline alive.
  static void UsePipelineAsset(const Ref<RenderPipelineAsset>& asset);
  static void ClearColor();

  /// Has the asset unloaded at the next scene change, or else at the next soft restart.
  static void AddAsset(Ref<Object> asset, bool unloadWhenSceneChange);
  static void RemoveAsset(Ref<Object> asset);
  static void UnloadAllAssets();
  static void OnPrepareChangeScene();

  /// Without a host object these do nothing.
  static RoutineHandle ExecuteStartRoutine(Routine routine);
  static void ExecuteStopRoutine(RoutineHandle handle);
  static void ExecuteStopAllRoutines();

 protected:
  void OnWake() override;

 private:
  static void InternalUpdate();
};

}  // namespace tavrine
