/*
 * Turns the animations of a loaded model into clips, and adds an avatar when the file has skins.
 * ReadClip sends the channels of an animation through ReadChannel, which finds the node's path,
 * loads times and values, reduces splines to plain keys and mirrors the values into the engine's
 * axes. Paths are built from model.root and model.nodes, so the node tree must exist before
 * ImportGltfClips runs. The side file's options are applied last, matched to the clips by name.
 */
#include "content/builder/importers/gltf_model.h"
#include "engine/animation/clips/animation_clip.h"
#include "engine/animation/clips/avatar.h"
#include "engine/animation/curve.h"

namespace tavrine {
namespace {

using Channel = AnimationClip::Channel;
using Property = AnimationClip::Property;

constexpr int kSamplesBetweenSplineKeys = 8;

// Climbs the parents until it meets a child of the root, whose name starts the path; the root's
// own name is left out. The node must lie below the root.
std::string GetPath(const GltfModel& model, const Ref<Transform>& node) {
  const Ref<Transform>& root = model.root->GetTransform();
  return node->GetParent() == root ? node->GetName() : GetPath(model, node->GetParent()) + "/" + node->GetName();
}

Property ReadProperty(const std::string& name) {
  if (name == "translation") return Property::Position;
  if (name == "rotation") return Property::Rotation;
  if (name == "scale") return Property::Scale;
  throw DataError("\"{0}\" cannot be animated", name);
}

/// Each key comes as its in-slope, its value and its out-slope.
void SampleSpline(Channel& channel) {
  if (channel.times.empty() || channel.values.size() != 3 * channel.times.size()) {
    throw DataError("a spline needs three values for each time");
  }
  // The old arrays are moved out first, because the loop refills the same channel with the
  // samples.
  const std::vector<float> times = std::exchange(channel.times, {});
  const std::vector<Vector4> keys = std::exchange(channel.values, {});
  for (size_t i = 0; i + 1 < times.size(); ++i) {
    const float span = times[i + 1] - times[i];
    // For i = 0 this takes keys[1] and keys[2], the value and out-slope of the first key, then
    // keys[3] and keys[4], the in-slope and value of the second.
    const Vector4 &from = keys[3 * i + 1], &out = keys[3 * i + 2], &in = keys[3 * i + 3], &to = keys[3 * i + 4];
    for (int sample = 0; sample < kSamplesBetweenSplineKeys; ++sample) {
      const float fraction = static_cast<float>(sample) / kSamplesBetweenSplineKeys;
      channel.times.push_back(times[i] + span * fraction);
      // Slopes are per unit of time, while the fraction runs from 0 to 1 over the span, so they
      // are scaled by its length.
      channel.values.push_back(Hermite(from, out * span, to, in * span, fraction));
    }
  }
  channel.times.push_back(times.back());
  // The loop stops short of the last key. Its value is the second to last entry: index 4 of 6 for
  // two keys.
  channel.values.push_back(keys[keys.size() - 2]);
}

Vector4 Mirror(const Vector4& value, Property property) {
  if (property == Property::Scale) return value;
  if (property == Property::Position) return {GltfModel::Mirror(Vector3(value)), 0};
  // The quaternion constructor takes w first, though the vector holds it last. Sampled splines
  // leave unit length, hence the normalizing.
  const Quaternion rotation = GltfModel::Mirror(glm::normalize(Quaternion(value.w, value.x, value.y, value.z)));
  return {rotation.x, rotation.y, rotation.z, rotation.w};
}

Channel ReadChannel(const GltfModel& model, const tinygltf::AnimationChannel& source,
                    const tinygltf::AnimationSampler& sampler) {
  const Ref<Transform>& node = GltfModel::At(model.nodes, source.target_node);
  if (!node) throw DataError("node {0} is not in the scene", source.target_node);
  Channel channel{GetPath(model, node), ReadProperty(source.target_path), sampler.interpolation == "STEP"};
  // Siblings with equal names share a path, and the lookup may then give another node than the one
  // meant.
  if (model.root->GetTransform()->Find(channel.path) != node) {
    throw DataError("the path \"{0}\" does not single out its node", channel.path);
  }
  for (const double time : model.ReadNumbers(sampler.input)) channel.times.push_back(static_cast<float>(time));
  channel.values = model.ReadVectors(sampler.output);
  // Must come before the mirroring, which normalizes rotations and would distort the slopes stored
  // among the values.
  if (sampler.interpolation == "CUBICSPLINE") SampleSpline(channel);
  for (Vector4& value : channel.values) value = Mirror(value, channel.property);
  return channel;
}

void ReadClip(AnimationClip& clip, const GltfModel& model, const tinygltf::Animation& source) {
  clip.length = 0;
  for (const tinygltf::AnimationChannel& channel : source.channels) {
    clip.AddChannel(ReadChannel(model, channel, GltfModel::At(source.samplers, channel.sampler)));
    clip.length = std::max(clip.length, clip.GetChannels().back().times.back());
  }
}

void AddAvatar(SourceFile& file, const GltfModel& model) {
  const auto avatar = file.AddNew<Avatar>();
  for (const Ref<Transform>& node : model.nodes) {
    // Nodes outside the imported scene have no transform.
    if (!node) continue;
    avatar->bones.push_back(
        {GetPath(model, node), node->GetLocalPosition(), node->GetLocalRotation(), node->GetLocalScale()});
  }
}

}  // namespace

void ImportGltfClips(SourceFile& file, const GltfModel& model, const Value& options) {
  if (!model.data.skins.empty()) AddAvatar(file, model);
  std::map<std::string, Ref<AnimationClip>> clips;
  std::set<std::string> names;
  for (size_t i = 0; i < model.data.animations.size(); ++i) {
    const tinygltf::Animation& animation = model.data.animations[i];
    const std::string name = UniqueName(names, animation.name, i);
    AtField(Format("animations[{0}]", i), [&] {
      if (name.find_first_of("/#") != name.npos) throw DataError("its name cannot hold \"/\" or \"#\"");
      const auto clip = clips[name] = file.AddNew<AnimationClip>(Format("{0}@{1}.anim", model.root->GetName(), name));
      clip->SetName(name);
      ReadClip(*clip, model, animation);
    });
  }
  if (options.IsNull()) return;
  // Runs after all clips are filled, so that ReadClip cannot overwrite a field set here.
  file.AtSideFile([&] {
    for (const auto& [name, fields] : options.AsRecord()) {
      AtField("clips: " + name, [&] {
        if (!clips.contains(name)) throw DataError("the file has no such animation");
        file.ReadFields(*clips[name], fields);
      });
    }
  });
}

}  // namespace tavrine
