#pragma once

namespace tavrine {

/// A frame, top to bottom: every step that a frame runs, in the order that RunFrame takes them, from the window's poll
/// to the swap; then the two parts that a row of the frame runs (each fixed step, the engine layer's step) and what
/// the process end runs. This is the one place that orders a frame; nothing runs in it by having joined earlier.
///
/// A row is filled in one of three ways:
/// - the behaviours' rows are the engine's own: each runs the behaviours of one kind of step, and, where it names one,
///   of one place (StepPlace). Within a place behaviours run in the order in which they were made;
/// - each module of the engine defines the step of its row in `engine_steps` below, and a program without that module
///   leaves the row empty;
/// - the client's rows are connected from its lifetime declaration (boot/lifetimes.cpp), each by the manager that it
///   names. From ProfileFrameBegin to ProfileFrameEnd they are the boot object's frame step, in the order that it
///   steps its managers; those run only while a run of the client is on, from the boot object's start step to the
///   first half of its restart. The client's other rows, EngineHost and EngineRoutines among them, run in every frame
///   once connected.
enum class FrameStep {
  PollWindow,
  /// The engine's clock: the frame's time and delta.
  BeginFrame,
  // Finished loads and transfers are handed over.
  FinishedLoads,
  AssetSweep,
  SoundCatchUp,
  Input,
  /// The client's UI: raycasts and pointer events.
  UIEvents,
  StartSteps,
  /// Runs the fixed step below once for each fixed step that is due.
  FixedSteps,

  // Frame steps.
  /// What the Java side answered, which its threads posted to SdkScheduler.
  JavaAnswers,
  /// The boot object's frame step begins.
  ProfileFrameBegin,
  /// The engine layer's host object: it counts the frames, and runs the engine layer's step while nothing else does.
  EngineHost,
  /// The engine layer's step, which the boot object runs: the engine clock, SRPScheduler and the engine's modules.
  SRPEngine,
  /// The engine layer's frame routines (web requests, downloads), so that what was answered since the last frame is
  /// handled before the managers and the boot loader below look, and the loader can take its next step in this frame.
  EngineRoutines,
  /// The scripts' UpdateBeat and "GameUpdate".
  GameScripts,
  MaterialMgr,
  WebGLMemory,
  WebGLWXAudio,
  WebGLWebAudio,
  WebGLUpdateUrl,
  WebGLJSGC,
  WebGLActors,
  MaterialPropertyBlocks,
  UILods,
  UIViewStealLoad,
  WebGLLzmaBundles,
  WebGLByteGameAudio,
  LuaBundleLoader,
  WebGLAssetPools,
  WebGLPreLoad,
  AssetLoadPools,
  SceneObjects,
  TextWarmup,
  ShaderWarmup,
  WebGLBundleCache,
  SceneLoads,
  WebGLSharedBuffers,
  ImageAttachs,
  RawImageAttachs,
  // The typed pools share one budget of loads, so those that come first are served first.
  AnimationClipPools,
  AttachPointPools,
  MaterialPools,
  MeshPools,
  BakeMeshPools,
  SceneMeshPools,
  SpritePools,
  SpriteAtlasPools,
  SkeletonDataAssetPools,
  TexturePools,
  TemplatePools,
  // The boot loader's step machine, after the pools, so that what they asked for reaches the download pump in this
  // frame; then the work that follows the pump.
  WebGLLoader,
  WebGLStealDownload,
  WebGLStealLoad,
  WebGLLoadUtility,
  WebGLLoadCache,
  MaterialDatas,
  SubPackageStealDownload,
  WebGLBaseRes,
  PreloadQueue,
  WebGLProfiles,
  UIBaseViews,
  /// The boot object's frame step ends.
  ProfileFrameEnd,
  /// The framework's Scheduler: its listeners (the UI's sorting groups from game start) and tasks.
  FrameworkScheduler,
  /// Every behaviour's frame step.
  FrameSteps,
  FrameRoutines,
  Tweens,
  Animation,

  // Late steps.
  /// ActorAttachment seats its riders before the attachments that follow their points move.
  LateRiderSeats,
  /// The scripts' LateUpdateBeat.
  LateScriptBeats,
  /// Every other late step: whatever follows a point or a bone, the spring bones.
  LateSteps,
  /// The camera rigs come after whatever they follow.
  LateCameraRigs,

  // Whatever follows the final poses. Trails sample the positions that the particles' step has not yet moved.
  Trails,
  Particles,
  Sounds,
  /// The canvases are merged, and the immediate-mode GUI draws after them.
  Canvases,
  Gui,
  Render,
  EndOfFrameRoutines,
  Destruction,
  Present,

  // Each fixed step.
  /// The scripts' FixedUpdateBeat.
  FixedScriptBeats,
  FixedBehaviours,
  Triggers,
  Triggers2D,

  // The engine layer's step (core/srp_engine.h), wherever it is run from.
  EngineClock,
  EngineScheduler,
  RenderTextures,

  // The process end, once every object is gone: the engine forgets its loads and scenes before its assets, and the
  // client's managers go last.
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

/// A run of consecutive rows that one call walks.
struct FrameSection {
  FrameStep first, last;
};

inline constexpr FrameSection kFrame{FrameStep::PollWindow, FrameStep::Present};
inline constexpr FrameSection kBootObjectFrame{FrameStep::ProfileFrameBegin, FrameStep::ProfileFrameEnd};
inline constexpr FrameSection kFixedStep{FrameStep::FixedScriptBeats, FrameStep::Triggers2D};
inline constexpr FrameSection kEngineLayerStep{FrameStep::EngineClock, FrameStep::RenderTextures};
inline constexpr FrameSection kProcessEnd{FrameStep::DropLoads, FrameStep::ClientManagers};

/// Where a behaviour's steps run among those of their kind; its class names the place in its declaration
/// (StepOrder). The late rows above run one place each; a row that runs every place (the start, fixed and frame steps)
/// runs them in this order.
enum class StepPlace { RiderSeats, ScriptBeats, Shared, CameraRigs };

/// The engine's modules' rows. Each module defines its own, and a program that does not link the module has none.
namespace engine_steps {
[[gnu::weak]] void PollWindow();
[[gnu::weak]] void FinishedLoads();
[[gnu::weak]] void AssetSweep();
[[gnu::weak]] void SoundCatchUp();
[[gnu::weak]] void Input();
[[gnu::weak]] void Triggers();
[[gnu::weak]] void Triggers2D();
[[gnu::weak]] void Tweens();
[[gnu::weak]] void Animation();
[[gnu::weak]] void Trails();
[[gnu::weak]] void Particles();
[[gnu::weak]] void Sounds();
[[gnu::weak]] void Canvases();
[[gnu::weak]] void Gui();
[[gnu::weak]] void Render();
[[gnu::weak]] void Present();
[[gnu::weak]] void DropLoads();
[[gnu::weak]] void ForgetScenes();
[[gnu::weak]] void UnmountAssets();
[[gnu::weak]] void ResetGraphics();
[[gnu::weak]] void ResetInput();
[[gnu::weak]] void ResetGui();
[[gnu::weak]] void ForgetColliders();
[[gnu::weak]] void StopSounds();
[[gnu::weak]] void KillTweens();
}  // namespace engine_steps

class FrameLoop {
 public:
  /// One frame: the rows of kFrame.
  static void RunFrame();
  /// The rows of a section other than the frame, in order.
  static void Run(FrameSection section);
  /// The row that is running, or Count outside a frame; in a section, that section's row.
  static FrameStep GetCurrentStep();

  static void SetFocus(bool hasFocus);
  /// Pausing also saves the preferences.
  static void SetPaused(bool isPaused);
  /// Sends OnQuit, destroys every object, runs the process end's rows, saves the preferences and leaves the engine as
  /// it was at launch.
  static void Shutdown();

  /// Whether the row has a step.
  static bool IsFilled(FrameStep step);
  /// Fills one of the client's rows. Connecting the same step again changes nothing; another step in a filled row,
  /// or a step in a row of the engine's, ends the program at once.
  static void Connect(FrameStep step, void (*call)());
  /// Empties the row if it holds `call`.
  static void Disconnect(FrameStep step, void (*call)());
};

}  // namespace tavrine
