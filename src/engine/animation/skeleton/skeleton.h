#pragma once

#include "engine/animation/skeleton/skeleton_model.h"
#include "engine/base/callback.h"

namespace tavrine {

/// A posed instance of a skeleton model: each bone's local pose and its transform in the skeleton's space, and each
/// slot's colour and attachment.
class Skeleton {
 public:
  struct Bone {
    Vector2 position{0}, scale{1};
    float angle = 0;
    /// Columns of the linear part, and the position, in the skeleton's space.
    Vector2 worldX{1, 0}, worldY{0, 1}, worldPosition{0};

    Vector2 ToWorld(const Vector2& local) const { return worldPosition + worldX * local.x + worldY * local.y; }
  };
  struct Slot {
    Color color = kWhite;
    int attachment = -1;
  };

  explicit Skeleton(std::shared_ptr<const SkeletonModel> model);

  const SkeletonModel& GetModel() const { return *model_; }
  void SetToSetupPose();
  /// From the local poses, parents first.
  void UpdateWorldTransform();

  std::vector<Bone> bones;
  std::vector<Slot> slots;

 private:
  std::shared_ptr<const SkeletonModel> model_;
};

/// One animation playing, or waiting to play, on a track of an AnimationState.
class TrackEntry {
 public:
  const std::string& GetAnimationName() const { return animation->name; }
  /// Of its animation: looped, or held at its end.
  float GetAnimationTime() const;

  const SkeletonModel::Animation* animation = nullptr;
  int track = 0;
  bool loop = false;
  /// Seconds it has played; below 0 while it waits.
  float time = 0;
  float speed = 1;
  /// When it follows another: seconds after the start of that one.
  float delay = 0;

 private:
  friend class AnimationState;
  /// Keeps `animation` alive while scripts hold the entry.
  std::shared_ptr<const SkeletonModel> model_;
  bool started_ = false, completed_ = false;
  /// The track time up to which its events have fired.
  float eventsUpTo_ = -1;
};

/// Plays animations of one skeleton model on numbered tracks, each with a queue, and tells its listeners when an
/// entry starts, completes a pass, ends, and passes an event key. Later tracks are applied over earlier ones.
class AnimationState {
 public:
  using TrackEntryDelegate = Callback<void(std::shared_ptr<TrackEntry>)>;
  using TrackEntryEventDelegate = Callback<void(std::shared_ptr<TrackEntry>, std::shared_ptr<SkeletonEvent>)>;

  explicit AnimationState(std::shared_ptr<const SkeletonModel> model) : model_(std::move(model)) {}

  /// Ends what the track plays and queues, and plays the animation from its start. Throws for an unknown animation
  /// or a negative track.
  std::shared_ptr<TrackEntry> Play(int track, const std::string& animationName, bool loop);
  /// Plays it after the last entry queued on the track; with a delay of 0 or below, that long after the last entry
  /// has played once. On an empty track it starts after the delay.
  std::shared_ptr<TrackEntry> Queue(int track, const std::string& animationName, bool loop, float delay);
  void Stop(int track);
  void StopAll();
  /// None when the track plays nothing.
  std::shared_ptr<TrackEntry> GetPlaying(int track) const;

  /// Moves every track on by `deltaTime` seconds, times the state's and each entry's speed.
  void Update(float deltaTime);
  /// Poses the skeleton as the tracks play.
  void Apply(Skeleton& skeleton) const;

  float speed = 1;
  TrackEntryDelegate Started, Ended, Completed;
  /// An event key of the animation was passed.
  TrackEntryEventDelegate Fired;

 private:
  struct Track {
    std::shared_ptr<TrackEntry> current;
    std::vector<std::shared_ptr<TrackEntry>> queued;
  };

  std::shared_ptr<TrackEntry> Make(int track, const std::string& animationName, bool loop);
  void UpdateTrack(int track, float deltaTime);
  /// The event keys passed since the entry's last step; in a loop, those of every pass it went through. It stops when
  /// a listener changes what the track plays.
  void FireEvents(int track, const std::shared_ptr<TrackEntry>& entry);
  void Raise(const TrackEntryDelegate& listeners, const std::shared_ptr<TrackEntry>& entry);

  std::shared_ptr<const SkeletonModel> model_;
  std::vector<Track> tracks_;
};

}  // namespace tavrine
