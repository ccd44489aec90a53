#pragma once

#include <span>
#include <string_view>

#include "engine/scene/frame_loop.h"

namespace tavrine {

/// Which runs take a manager in. Each takes those before it too: the tests' served content runs the Content managers,
/// their pooled content the Assets ones as well, and the client every one.
enum class Slice { Content, Assets, Client };

/// One manager of the client: a class with static state, or a step of the boot object, and the calls that connect its
/// hooks, start it, step it in its row of the frame, stop it for a soft restart and reset it when the process ends. Any
/// call may be absent.
struct Lifetime {
  using Call = void (*)();
  /// A call and the row of the frame (engine/scene/frame_loop.h) that it fills.
  struct FrameCall {
    FrameStep step = FrameStep::Count;
    Call call = nullptr;
    explicit constexpr operator bool() const { return call != nullptr; }
  };

  std::string_view name;
  Slice slice = Slice::Client;
  /// At launch, before the first scene: its hooks into the engine and into the folders before its own, for the
  /// process. Connecting again changes nothing; the exit disconnects them.
  Call connect = nullptr;
  Call start = nullptr;
  /// Its step in the boot object's frame step, which runs only while a run of its slice is on. A step that runs
  /// whether or not a run is on (a scheduler's, the engine layer's) is filled by its `connect` instead.
  FrameCall frame;
  /// At game start, once the boot load has succeeded and before the login scripts run.
  Call play = nullptr;
  /// For a soft restart: it drops everything that belongs to the run.
  Call stop = nullptr;
  /// When the process ends, after every object is gone: what a soft restart keeps goes too, so that the same process
  /// can start the client again as if it were new.
  Call exit = nullptr;
  /// What it holds describes the device, the program or the player's settings rather than the run, so a soft restart
  /// leaves it as it is. A manager that starts or steps and has no stop must say so here.
  bool outlivesRestart = false;
};

/// The one declaration of every manager's lifetime (lifetimes.cpp) and the walks over it. The boot object, the process
/// end and the tests' fixtures all run these walks; nothing else lists managers.
///
/// The walks run the managers of the slice, and those of the slices before it, in the orders that the declaration
/// gives. Every call but a connection may run a script, which may restart the client.
class Lifetimes {
 public:
  static std::span<const Lifetime> GetAll();

  /// At launch, and in every slice: the folders' hooks, in the declaration's order. A test that runs parts of the
  /// client without the boot or served content calls it itself.
  static void Connect();
  /// The start step. It begins a run of the slice: the frame steps the slice's managers from now on.
  static void Start(Slice slice);
  /// Ends the run at once: the frame steps no manager from then on, not even later in the frame that is running, so no
  /// manager is stepped after its stop.
  static void EndRun();
  /// Game start.
  static void Play(Slice slice);
  /// Stopping the boot load: the queues and caches that the loader fed, then the host touch source.
  static void StopLoading(Slice slice);
  /// The restart hooks of the soft restart.
  static void Stop(Slice slice);
  /// At process end, in the declaration's order, which is the folders' order.
  static void Exit();

  /// The engine layer's modules, in the order in which it starts them; it disposes them in reverse.
  static void StartEngineModules();
  static void DisposeEngineModules();
};

}  // namespace tavrine
