/*
 * Samples clips into weighted sums for each bone property, then settles those sums layer by layer
 * and writes the result to the transforms. Bind resolves a clip's paths once and keeps the bones'
 * indices; Add uses them to fill the slots. EndLayer mixes each sum with what lies below it and
 * clears it for the next layer. Apply hands the values over and resets the marks that tell which
 * properties were moved in this frame.
 */
#include "engine/animation/clips/rig.h"

#include "engine/animation/key_span.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

// Indices into Bone::slots. Add indexes the same array by AnimationClip::Property, so both orders
// must agree.
constexpr int kPosition = 0, kRotation = 1, kScale = 2;

Vector4 Pack(const Quaternion& rotation) { return {rotation.x, rotation.y, rotation.z, rotation.w}; }
// Quaternion takes w first, while keys store it last.
Quaternion Unpack(const Vector4& value) { return {value.w, value.x, value.y, value.z}; }

/// A rotation and its negative are the same; only the one nearer to `other` blends the short way round.
Vector4 Facing(const Vector4& rotation, const Vector4& other) {
  return glm::dot(rotation, other) < 0 ? -rotation : rotation;
}

// The straight blend can come out slightly shorter than a unit rotation; EndLayer normalizes the
// sum.
Vector4 BlendRotations(const Vector4& from, const Vector4& to, float fraction) {
  // Keys this close, as sampled ones are, lie on a straight line to within a thousandth of a degree.
  if (glm::dot(from, to) > 0.9995f) return LerpUnclamped(from, to, fraction);
  return Pack(Slerp(Unpack(from), Unpack(to), fraction));
}

}  // namespace

TAVRINE_DEFINE(Avatar, "Engine.Avatar") { type.Field("bones", &Avatar::bones); }

void Avatar::Bone::Declare(Declaration<Bone>& type) {
  type.Field("path", &Bone::path).Field("position", &Bone::position);
  type.Field("rotation", &Bone::rotation).Field("scale", &Bone::scale);
}

void Rig::Add(AnimationClip& clip, float time, float weight) {
  // Written this way round, the test also turns away a NaN.
  if (!(weight > 0)) return;
  const auto channels = clip.GetChannels();
  KeySpan span;
  for (const Target& target : Bind(clip).targets) {
    const AnimationClip::Channel& channel = channels[target.channel];
    // Targets with the same times reuse the last span. The first target always has new times, so
    // the span is set before it is read.
    if (target.hasNewTimes) span = FindKeySpan(channel.times, time);
    const Vector4 &from = channel.values[span.from], &to = channel.values[channel.stepped ? span.from : span.to];
    Slot& slot = bones_[target.bone].slots[static_cast<int>(channel.property)];
    if (channel.property == AnimationClip::Property::Rotation) {
      // Turned towards the sum so far, as opposite signs of similar rotations would cancel out.
      // The first one meets a zero sum and keeps its sign.
      slot.sum += Facing(BlendRotations(from, to, span.fraction), slot.sum) * weight;
    } else {
      slot.sum += LerpUnclamped(from, to, span.fraction) * weight;
    }
    slot.weight += weight;
  }
}

void Rig::EndLayer() {
  for (Bone& bone : bones_) {
    for (const int property : {kPosition, kRotation, kScale}) {
      Slot& slot = bone.slots[property];
      if (slot.weight == 0) continue;
      // The result of earlier layers in this frame, or the rest pose if none moved the property.
      // With 4 below and a clip value of 8 at weight 0.25, the result is 2 + 4 * 0.75 = 5.
      const Vector4& below = slot.isMoved ? slot.value : slot.rest;
      // Weights that add up to more than 1 leave nothing for what is below, and the division by
      // their total makes a mean of them.
      const float left = std::max(1 - slot.weight, 0.f);
      if (property == kRotation) {
        const Vector4 sum = slot.sum + Facing(below, slot.sum) * left;
        const float length = glm::length(sum);
        // Rotations that cancel out have no direction to normalize, so the rest rotation stands
        // in.
        slot.value = length > 0 ? sum / length : slot.rest;
      } else {
        slot.value = (slot.sum + below * left) / (slot.weight + left);
      }
      slot.sum = {};
      slot.weight = 0;
      slot.isMoved = true;
    }
  }
}

void Rig::Apply(Released released) {
  const auto take = [released](Slot& slot) -> const Vector4* {
    // Both marks move on by one frame here. A released property therefore goes to rest once, and
    // is then left alone until a clip moves it again.
    const bool wasMoved = std::exchange(slot.wasMoved, slot.isMoved);
    if (std::exchange(slot.isMoved, false)) return &slot.value;
    return wasMoved && released == Released::Rest ? &slot.rest : nullptr;
  };
  for (auto& [transform, slots] : bones_) {
    Transform* bone = transform.Get();
    if (!bone) continue;
    if (const Vector4* position = take(slots[kPosition])) bone->SetLocalPosition(Vector3(*position));
    if (const Vector4* rotation = take(slots[kRotation])) bone->SetLocalRotation(Unpack(*rotation));
    if (const Vector4* scale = take(slots[kScale])) bone->SetLocalScale(Vector3(*scale));
  }
}

const Rig::BoundClip& Rig::Bind(AnimationClip& clip) {
  const Ref<AnimationClip> key = &clip;
  if (const auto found = std::ranges::find(clips_, key, &BoundClip::clip); found != clips_.end()) return *found;
  // Clips that are gone are dropped only when a new one is bound. This and the insertion may move
  // the entries, so a returned reference lasts only until the next Bind.
  std::erase_if(clips_, [](const BoundClip& bound) { return !bound.clip; });

  BoundClip& bound = clips_.emplace_back(key);
  const auto channels = clip.GetChannels();
  for (uint32_t i = 0; i < channels.size(); ++i) {
    const AnimationClip::Channel& channel = channels[i];
    const Ref<Transform> transform = root_->Find(channel.path);
    if (!transform) continue;
    // Compared with the last channel that was bound, not the one just before: a channel without a
    // transform is skipped and never sets the span in Add.
    const bool hasNewTimes = bound.targets.empty() || channels[bound.targets.back().channel].times != channel.times;
    bound.targets.push_back({i, BindBone(*transform, channel.path), hasNewTimes});
  }
  return bound;
}

uint32_t Rig::BindBone(Transform& transform, std::string_view path) {
  const size_t index = std::ranges::find(bones_, Ref<Transform>(&transform), &Bone::transform) - bones_.begin();
  if (index < bones_.size()) return index;

  // The rest pose is taken once per transform. ForgetClips keeps the bones, so a pose that clips
  // have written since is not mistaken for rest.
  Avatar::Bone rest{{}, transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale()};
  if (avatar_) {
    const auto described = std::ranges::find(avatar_->bones, path, &Avatar::Bone::path);
    if (described != avatar_->bones.end()) rest = *described;
  }
  bones_.push_back({&transform, {{{Vector4(rest.position, 0)}, {Pack(rest.rotation)}, {Vector4(rest.scale, 0)}}}});
  return index;
}

}  // namespace tavrine
