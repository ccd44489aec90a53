/*
 * Holds the clip's data and its two questions about time: where a playing time falls within the
 * clip, and which events a step has passed. Channels are checked both when added and after
 * reading, so code that samples them can count on at least one key and a value for each time.
 */
#include "engine/animation/clips/animation_clip.h"

#include "engine/scene/declaration.h"
#include "engine/scene/scene_object.h"

namespace tavrine {
namespace {

// An empty text counts as none, so the number is sent instead.
void Send(SceneObject& object, const AnimationClip::Event& event) {
  object.SendMessage(event.function, event.text.empty() ? OperationArg(event.number) : OperationArg(event.text));
}

// Finiteness is tested before order, since a NaN has no place in an order. Equal times are
// allowed.
void Check(const AnimationClip::Channel& channel) {
  const auto isFinite = [](float time) { return std::isfinite(time); };
  const auto& times = channel.times;
  if (times.empty() || times.size() != channel.values.size() || !std::ranges::all_of(times, isFinite) ||
      !std::ranges::is_sorted(times)) {
    throw DataError("the channel \"{0}\" needs times, in order, and a value for each", channel.path);
  }
}

}  // namespace

TAVRINE_DEFINE(AnimationClip, "Engine.AnimationClip") {
  type.Field("length", &AnimationClip::length).Field("loop", &AnimationClip::loop);
  type.Field("events", &AnimationClip::events).Field("channels", &AnimationClip::channels_);
}

void AnimationClip::Channel::Declare(Declaration<Channel>& type) {
  type.Field("path", &Channel::path).Field("property", &Channel::property).Field("stepped", &Channel::stepped);
  type.Field("times", &Channel::times).Field("values", &Channel::values);
}

void AnimationClip::Event::Declare(Declaration<Event>& type) {
  type.Field("time", &Event::time).Field("function", &Event::function);
  type.Field("number", &Event::number).Field("text", &Event::text);
}

void AnimationClip::AddChannel(Channel channel) {
  Check(channel);
  channels_.push_back(std::move(channel));
}

void AnimationClip::OnFieldsRead() { std::ranges::for_each(channels_, Check); }

// With a length of 2, a looping clip stands at 1 after 5 seconds, and at 1.5 for -0.5.
float AnimationClip::GetLocalTime(double seconds) const {
  if (loop && length > 0) return static_cast<float>(seconds - std::floor(seconds / length) * length);
  return static_cast<float>(Clamp(seconds, 0, length));
}

void AnimationClip::SendEvents(SceneObject& object, double from, double to, bool isStart) const {
  // A receiver may destroy the object or change `events`. Hence the Ref tested before each event,
  // the index instead of an iterator, and the copy that is sent.
  const Ref<SceneObject> target = &object;
  for (size_t i = 0; i < events.size() && target && to > from; ++i) {
    double time = events[i].time;
    // Moves the event to its latest pass up to `to`. With length 2, an event at 0.5 and a step
    // from 1 to 7, that is 6.5; the passes at 2.5 and 4.5 are dropped.
    if (loop && length > 0) time += std::floor((to - time) / length) * length;
    // The last pass before the first is not one that was played.
    if (time < events[i].time && from >= 0) continue;
    if (time <= to && (time > from || (isStart && time == from))) Send(object, Event(events[i]));
  }
}

}  // namespace tavrine
