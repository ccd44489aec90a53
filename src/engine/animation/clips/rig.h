#pragma once

#include <array>
#include <vector>

#include "engine/animation/clips/animation_clip.h"
#include "engine/animation/clips/avatar.h"

namespace tavrine {

class Transform;

/// Blends clips into a pose of the transforms below a root. Each frame: for every layer, Add its clips and EndLayer;
/// then Apply. Only the first use of a clip allocates.
class Rig {
 public:
  enum class Released { Rest, Stay };

  explicit Rig(Ref<Transform> root, Ref<Avatar> avatar = {}) : root_(root), avatar_(avatar) {}

  void Add(AnimationClip& clip, float time, float weight);
  /// What the layer's weights leave of 1 comes from the layers before it, and last from the rest pose.
  void EndLayer();
  /// Writes the properties that clips moved. Those that they have just stopped moving go to rest or stay as they are.
  void Apply(Released released);
  /// Paths are looked up again, for a hierarchy that may have changed.
  void ForgetClips() { clips_.clear(); }

 private:
  struct Slot {
    Vector4 rest, value, sum;
    float weight = 0;
    bool isMoved = false, wasMoved = false;
  };
  struct Bone {
    Ref<Transform> transform;
    /// By AnimationClip::Property.
    std::array<Slot, 3> slots;
  };
  struct Target {
    uint32_t channel, bone;
    /// Channels mostly share their times, and then the search among them too.
    bool hasNewTimes;
  };
  struct BoundClip {
    Ref<AnimationClip> clip;
    std::vector<Target> targets;
  };

  const BoundClip& Bind(AnimationClip& clip);
  uint32_t BindBone(Transform& transform, std::string_view path);

  Ref<Transform> root_;
  Ref<Avatar> avatar_;
  std::vector<Bone> bones_;
  std::vector<BoundClip> clips_;
};

}  // namespace tavrine
