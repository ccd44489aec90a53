#pragma once

#include <memory>
#include <vector>

#include "engine/animation/timeline/timeline.h"
#include "engine/base/safe_list.h"
#include "engine/scene/component.h"

namespace tavrine {

/// Plays a timeline on the objects bound to its tracks. It works from a copy of the clips, mutes and bindings, which
/// it takes when it starts from a stop and at Rebuild.
class TimelineDirector : public Behaviour {
  TAVRINE_OBJECT(TimelineDirector, Behaviour)

 public:
  /// At the end it stops, stays playing at the end time, or starts over.
  enum class EndMode { Stop, Hold, Loop };

  struct Binding {
    Ref<TimelineTrack> track;
    Ref<SceneObject> object;

    static void Declare(Declaration<Binding>& type);
  };

  Ref<Timeline> timeline;
  /// Plays whenever it is enabled. Disabling always stops.
  bool playOnAwake = true;
  EndMode endMode = EndMode::Stop;
  /// At zero it stands still but is playing. A stop sets it back to 1.
  double speed = 1;

  /// From its time, which is zero after a stop.
  void Play();
  /// Leaves the objects as they are.
  void Stop();
  void Rebuild();
  bool IsPlaying() const { return outputs_ != nullptr; }
  double GetTime() const { return time_; }
  /// Sends no clip events for the time skipped.
  void SetTime(double seconds);
  double GetDuration() const;

  Ref<SceneObject> GetBinding(Ref<TimelineTrack> track) const;
  void SetBinding(Ref<TimelineTrack> track, Ref<SceneObject> object);

  /// Plays `seconds` at its speed and applies the tracks. The frame loop calls it.
  void Advance(float seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Output;

  void Build();
  void AddOutputs(std::span<const Ref<TimelineTrack>> tracks, Ref<SceneObject> inherited, int depth);

  std::vector<Binding> bindings_;
  std::shared_ptr<std::vector<Output>> outputs_;
  double time_ = 0, duration_ = 0;
  bool isStart_ = false;
  ListHandle step_;
};

}  // namespace tavrine
