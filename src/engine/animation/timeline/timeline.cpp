/*
 * Declares the fields of timelines, tracks and clips, checks clips once they are read, and answers
 * questions about a whole tree of tracks. Both track lists come from one recursive walk, which
 * enters either everything or only groups. The duration is worked out from the full list on each
 * call.
 */
#include "engine/animation/timeline/timeline.h"

#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

using Tracks = std::vector<Ref<TimelineTrack>>;

/// A track that is listed twice, or below itself, counts once.
void Collect(const Tracks& tracks, bool entersOutputs, Tracks& found) {
  for (const Ref<TimelineTrack>& track : tracks) {
    if (!track || std::ranges::find(found, track) != found.end()) continue;
    // Added before its children are entered, so that a track found below itself ends the
    // recursion.
    found.push_back(track);
    if (entersOutputs || track->kind == TimelineTrack::Kind::Group) Collect(track->children, entersOutputs, found);
  }
}

}  // namespace

TAVRINE_DEFINE(TimelineTrack, "Engine.TimelineTrack") {
  type.Field("kind", &TimelineTrack::kind).Field("muted", &TimelineTrack::muted);
  type.Field("clips", &TimelineTrack::clips).Field("children", &TimelineTrack::children);
}

void TimelineTrack::OnFieldsRead() {
  // Cross-fading looks only at a clip's direct neighbours in the list, so the order matters.
  if (!std::ranges::is_sorted(clips, {}, &Clip::start)) throw DataError("clips: they are not in order of start");
  for (const Clip& clip : clips) {
    // Written this way round, it refuses NaN too.
    if (!(clip.duration > 0)) throw DataError("clips: a duration must be above 0");
  }
}

void TimelineTrack::Clip::Declare(Declaration<Clip>& type) {
  type.Field("start", &Clip::start).Field("duration", &Clip::duration);
  type.Field("animation", &Clip::animation).Field("audio", &Clip::audio).Field("speed", &Clip::speed);
}

TAVRINE_DEFINE(Timeline, "Engine.Timeline") { type.Field("tracks", &Timeline::tracks); }

double Timeline::GetDuration() const {
  double duration = 0;
  for (const Ref<TimelineTrack>& track : GetAllTracks()) {
    // The last to start need not end last: clips from 0 to 10 and from 2 to 5 give 10.
    for (const TimelineTrack::Clip& clip : track->clips) duration = std::max(duration, clip.GetEnd());
  }
  return duration;
}

Tracks Timeline::GetOutputs() const {
  Tracks outputs;
  Collect(tracks, false, outputs);
  // The walk keeps the groups it has met so that it enters each one once.
  std::erase_if(outputs, [](const Ref<TimelineTrack>& track) { return track->kind == TimelineTrack::Kind::Group; });
  return outputs;
}

Tracks Timeline::GetAllTracks() const {
  Tracks all;
  Collect(tracks, true, all);
  return all;
}

}  // namespace tavrine
