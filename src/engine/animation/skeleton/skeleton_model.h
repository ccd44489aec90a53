#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/geometry.h"

namespace tavrine {

template <class T>
class Declaration;

/// A fired event of an animation: its own values, or else those its declaration gives.
struct SkeletonEvent {
  static void Declare(Declaration<SkeletonEvent>& type);

  std::string name;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

/// A 2D skeleton as its file describes it, with every name resolved to an index. Bones come after their parents.
///
/// Angles are in degrees, counter-clockwise; a region attachment is a picture of its size centred at its position in
/// its bone's space, drawn from a rectangle of the atlas.
struct SkeletonModel {
  struct Bone {
    static void Declare(Declaration<Bone>& type);

    std::string name, parent;
    Vector2 position{0}, scale{1};
    float angle = 0;
    int parentIndex = -1;
  };
  struct Attachment {
    static void Declare(Declaration<Attachment>& type);

    std::string region;
    Vector2 position{0}, scale{1}, size{0};
    float angle = 0;
    Color color = kWhite;
    /// Of the atlas's texture, from its bottom-left corner.
    Rect uv;
  };
  struct Slot {
    static void Declare(Declaration<Slot>& type);

    std::string name, bone, attachment;
    Color color = kWhite;
    int boneIndex = 0;
    /// The attachment it shows in the setup pose, or -1.
    int attachmentIndex = -1;
    std::vector<std::string> attachmentNames;
    std::vector<Attachment> attachments;
  };

  template <class V>
  struct Key {
    float time = 0;
    V value{};
  };
  struct BoneTimeline {
    int bone = 0;
    /// Degrees added to the setup pose's; units added to its position; factors of its scale.
    std::vector<Key<float>> rotate;
    std::vector<Key<Vector2>> translate, scale;
  };
  struct SlotTimeline {
    int slot = 0;
    std::vector<Key<Color>> color;
  };
  struct Animation {
    std::string name;
    /// The time of its last key.
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    /// In time order.
    std::vector<std::shared_ptr<SkeletonEvent>> events;
  };

  /// The skeleton file and the atlas file, both JSON. Throws DataError naming the field at fault.
  static std::shared_ptr<const SkeletonModel> Parse(std::string_view skeletonText, std::string_view atlasText);

  int FindBone(std::string_view name) const;
  int FindSlot(std::string_view name) const;
  const Animation* FindAnimation(std::string_view name) const;

  std::vector<Bone> bones;
  std::vector<Slot> slots;
  std::vector<Animation> animations;
};

}  // namespace tavrine
