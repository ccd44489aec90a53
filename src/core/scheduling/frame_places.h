#pragma once

namespace tavrine {

/// When the client's steps run in a frame. A frame runs the engine's phases, whose modules have their slots in
/// FrameSlot (engine/scene/frame_loop.h), and between them the behaviours' start, fixed, frame and late steps. Within
/// one kind of step a behaviour runs at the place that its class passes to StepOrder, lower places first; behaviours of
/// one place run in the order in which they joined it, which is when they were enabled, or when their start step ran
/// if they have one. A class whose step must come before or after another's takes a place here, in the order they run.
///
/// The frame steps all share one place, in this order in the first run:
/// - SdkScheduler, made when the boot object wakes: the Java side's answers, posted from its threads.
/// - SRPEngine's host object: it only counts frames, since the boot object steps the engine layer in its stead.
/// - GameRoot: the client's managers, in the order of kFrameOrder (boot/lifetimes.cpp). At "SRPEngine" the engine
///   layer runs its clock, SRPScheduler (its frame listeners, then posted, next-frame and due tasks) and its modules'
///   steps; at "GameScripts" the scripts' UpdateBeat and "GameUpdate" run.
/// - Scheduler, made in the boot object's start step: the framework's frame listeners and tasks, among them, from game
///   start, the re-ordering of OverrideOrderGroupMgr.
/// The schedulers and the engine layer's host outlive a soft restart, so the next boot object joins after all three.
/// The scripts' FixedUpdateBeat and LateUpdateBeat are the fixed and late steps of LuaLooper, at the shared place.
struct FramePlace {
  /// Late steps: ActorAttachment seats its riders before the attachments that follow their points move.
  static constexpr int kRiderSeats = -1;
  /// Every step of a class that names no place: the schedulers' and the boot object's frame steps; in late steps the
  /// scripts' beat, whatever follows a point or a bone, the spring bones.
  static constexpr int kShared = 0;
  /// Late steps: the camera rigs (CameraFollow, CameraFollow2) come after whatever they follow.
  static constexpr int kCameraRigs = 1000;
};

}  // namespace tavrine
