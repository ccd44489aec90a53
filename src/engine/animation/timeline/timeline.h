#pragma once

#include <functional>
#include <vector>

#include "engine/animation/clips/animation_clip.h"

namespace tavrine {

/// One row of a timeline. It is an asset, so that templates can refer to it; its name is that of its output.
class TimelineTrack : public Asset {
  TAVRINE_OBJECT(TimelineTrack, Asset)

 public:
  enum class Kind {
    /// Poses the transforms below its object, after their animator. Clips that overlap cross-fade.
    Animation,
    /// Keeps its object active during its clips and inactive between them.
    Activation,
    /// Sounds its clips' `audio` on its object, from where the time stands in them, and is silent between them.
    Audio,
    /// Only holds other tracks.
    Group,
  };

  struct Clip {
    double start = 0, duration = 1;
    Ref<AnimationClip> animation;
    /// A sound, on an audio track.
    Ref<Asset> audio;
    float speed = 1;

    static void Declare(Declaration<Clip>& type);
    double GetEnd() const { return start + duration; }
    /// From its start on, up to but not including its end.
    bool Covers(double time) const { return time >= start && time < GetEnd(); }
  };

  Kind kind = Kind::Animation;
  /// Silences its children too.
  bool muted = false;
  /// In order of start.
  std::vector<Clip> clips;
  /// One without a binding of its own acts on this track's object.
  std::vector<Ref<TimelineTrack>> children;

  void OnFieldsRead() override;
};

/// How audio tracks are heard, which the sound module supplies once connected (engine/audio/timeline_sound.h). It plays
/// `clip` on the object from `offset` seconds and keeps it in step; none silences the object. Without it tracks are
/// silent.
struct TimelineSound {
  static inline std::function<void(SceneObject& object, const Ref<Asset>& clip, double offset)> play;
};

/// Tracks that a TimelineDirector plays side by side.
class Timeline : public Asset {
  TAVRINE_OBJECT(Timeline, Asset)

 public:
  std::vector<Ref<TimelineTrack>> tracks;

  /// Where the last clip ends, muted or not.
  double GetDuration() const;
  /// The tracks that take a binding, in order: all that have nothing but groups above them and are no groups.
  std::vector<Ref<TimelineTrack>> GetOutputs() const;
  /// Every track, depth first.
  std::vector<Ref<TimelineTrack>> GetAllTracks() const;
};

}  // namespace tavrine
