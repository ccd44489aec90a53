/*
 * Turns the skeleton and atlas texts into a model in two stages: JSON is read into plain records,
 * then names are checked and resolved to indices. The order matters: bones come first, slots look
 * up bones and take over their attachments, and animations look up both. Checks run inside
 * AtField, which gives an error the path of the field at fault. Playback relies on what is
 * enforced here, above all parents before children and keys in order of time.
 */
#include "engine/animation/skeleton/skeleton_model.h"

#include <algorithm>
#include <map>

#include "engine/base/text.h"
#include "engine/base/value.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

// The files' own records, read strictly so that a misspelt field is an error.

struct RotateKey {
  static void Declare(Declaration<RotateKey>& type) {
    type.Field("time", &RotateKey::time).Field("angle", &RotateKey::angle);
  }
  float time = 0, angle = 0;
};

// Serves both translate and scale: `by` is an offset in the first and a factor in the second.
struct PairKey {
  static void Declare(Declaration<PairKey>& type) { type.Field("time", &PairKey::time).Field("by", &PairKey::by); }
  float time = 0;
  Vector2 by{0};
};

struct ColorKey {
  static void Declare(Declaration<ColorKey>& type) {
    type.Field("time", &ColorKey::time).Field("color", &ColorKey::color);
  }
  float time = 0;
  Color color = kWhite;
};

struct BoneKeys {
  static void Declare(Declaration<BoneKeys>& type) {
    type.Field("rotate", &BoneKeys::rotate).Field("translate", &BoneKeys::translate).Field("scale", &BoneKeys::scale);
  }
  std::vector<RotateKey> rotate;
  std::vector<PairKey> translate, scale;
};

struct SlotKeys {
  static void Declare(Declaration<SlotKeys>& type) { type.Field("color", &SlotKeys::color); }
  std::vector<ColorKey> color;
};

struct EventKey {
  static void Declare(Declaration<EventKey>& type) {
    type.Field("time", &EventKey::time)
        .Field("name", &EventKey::name)
        .Field("int", &EventKey::intValue)
        .Field("float", &EventKey::floatValue)
        .Field("string", &EventKey::stringValue);
  }
  float time = 0;
  std::string name;
  // Optional, so that a key which gives 0 or an empty text differs from one that leaves the value
  // to the event's declaration.
  std::optional<int> intValue;
  std::optional<float> floatValue;
  std::optional<std::string> stringValue;
};

struct AnimationFile {
  static void Declare(Declaration<AnimationFile>& type) {
    type.Field("bones", &AnimationFile::bones)
        .Field("slots", &AnimationFile::slots)
        .Field("events", &AnimationFile::events);
  }
  // A map goes through its names in sorted order, so timelines follow the names and not the file.
  std::map<std::string, BoneKeys> bones;
  std::map<std::string, SlotKeys> slots;
  std::vector<EventKey> events;
};

struct SkeletonFile {
  static void Declare(Declaration<SkeletonFile>& type) {
    type.Field("bones", &SkeletonFile::bones)
        .Field("slots", &SkeletonFile::slots)
        .Field("attachments", &SkeletonFile::attachments)
        .Field("events", &SkeletonFile::events)
        .Field("animations", &SkeletonFile::animations);
  }
  // A list and not a map, because the file's order of bones has a meaning: a parent must precede
  // its children.
  std::vector<SkeletonModel::Bone> bones;
  std::vector<SkeletonModel::Slot> slots;
  /// Slot name to attachment name to attachment.
  std::map<std::string, std::map<std::string, SkeletonModel::Attachment>> attachments;
  // Event name to the default values of its keys.
  std::map<std::string, SkeletonEvent> events;
  std::map<std::string, AnimationFile> animations;
};

struct AtlasFile {
  static void Declare(Declaration<AtlasFile>& type) {
    type.Field("size", &AtlasFile::size).Field("regions", &AtlasFile::regions);
  }
  Vector2 size;
  /// x and y of the top-left corner, width and height, in pixels.
  std::map<std::string, Vector4> regions;
};

template <class T>
T ReadJson(std::string_view text) {
  return FromValue<T>(Value::FromJson(text), true);
}

/// Keys must not go back in time; the animation lasts until its last one.
template <class K>
void CheckTimes(const std::vector<K>& keys, float& duration) {
  // `duration` is only ever raised, so calls for several lists leave it at the latest key of them
  // all: rotate keys up to 1.5 and events up to 2 give 2.
  for (size_t i = 0; i < keys.size(); ++i) {
    AtField(std::to_string(i), [&] {
      // Written as a negation so that NaN is refused too.
      if (!(keys[i].time >= 0)) throw DataError("time: it cannot be below 0");
      // Equal times are allowed and make a jump. Sampling searches by halves and would pick wrong
      // keys if the order were broken.
      if (i > 0 && keys[i].time < keys[i - 1].time) throw DataError("time: it comes before the key before it");
    });
    duration = std::max(duration, keys[i].time);
  }
}

void ResolveBones(std::vector<SkeletonModel::Bone>& bones) {
  for (size_t i = 0; i < bones.size(); ++i) {
    SkeletonModel::Bone& bone = bones[i];
    AtField(Format("bones: {0}", i), [&] {
      if (bone.name.empty()) throw DataError("name: a bone needs one");
      // Looks at earlier bones only, so a parent's index is below its child's. That rules out
      // cycles and a bone that is its own parent, and lets world transforms be computed in one
      // pass.
      for (size_t j = 0; j < i; ++j) {
        if (bones[j].name == bone.name) throw DataError("name: another bone is called \"{0}\"", bone.name);
        // An empty parent matches nothing, since the bones before this one were found to have
        // names. The index then stays -1, which marks a root.
        if (bones[j].name == bone.parent) bone.parentIndex = static_cast<int>(j);
      }
      if (!bone.parent.empty() && bone.parentIndex < 0) {
        throw DataError("parent: no bone before it is called \"{0}\"", bone.parent);
      }
    });
  }
}

// Needs an atlas size above 0, which Parse checks before it gets here.
Rect RegionUv(const AtlasFile& atlas, const std::string& region) {
  const auto found = atlas.regions.find(region);
  if (found == atlas.regions.end()) throw DataError("region: the atlas has no \"{0}\"", region);
  const Vector4& at = found->second;
  // A region may touch the atlas's edges but must have an area.
  if (at.x < 0 || at.y < 0 || at.z <= 0 || at.w <= 0 || at.x + at.z > atlas.size.x || at.y + at.w > atlas.size.y) {
    throw DataError("region: \"{0}\" does not lie inside the atlas", region);
  }
  // Regions count y down from the top and texture coordinates count it up from the bottom, so the
  // region's lower edge becomes the origin. In an atlas of 100 by 200, the region (10, 20, 30, 40)
  // gives x 0.1, y 1 - 60 / 200 = 0.7, width 0.3 and height 0.2.
  return {at.x / atlas.size.x, 1 - (at.y + at.w) / atlas.size.y, at.z / atlas.size.x, at.w / atlas.size.y};
}

// The model's bones must be in place already. Attachments are taken out of `file` as their slots
// claim them, so what is left at the end has no slot.
void ResolveSlots(SkeletonModel& model, SkeletonFile& file, const AtlasFile& atlas) {
  for (size_t i = 0; i < model.slots.size(); ++i) {
    SkeletonModel::Slot& slot = model.slots[i];
    AtField(Format("slots: {0}", i), [&] {
      if (slot.name.empty()) throw DataError("name: a slot needs one");
      // FindSlot returns the first match, so a second slot of the same name gets an index other
      // than its own.
      if (model.FindSlot(slot.name) != static_cast<int>(i))
        throw DataError("name: another slot is called \"{0}\"", slot.name);
      slot.boneIndex = model.FindBone(slot.bone);
      if (slot.boneIndex < 0) throw DataError("bone: there is no bone \"{0}\"", slot.bone);
    });
    if (const auto own = file.attachments.find(slot.name); own != file.attachments.end()) {
      for (auto& [name, attachment] : own->second) {
        AtField(Format("attachments: {0}: {1}", slot.name, name),
                [&] { attachment.uv = RegionUv(atlas, attachment.region); });
        // The two lists grow together: an index into the names is also the index of the
        // attachment.
        slot.attachmentNames.push_back(name);
        slot.attachments.push_back(attachment);
      }
      file.attachments.erase(own);
    }
    // The slot then keeps index -1 and shows nothing in the setup pose.
    if (slot.attachment.empty()) continue;
    const auto shown = std::ranges::find(slot.attachmentNames, slot.attachment);
    AtField(Format("slots: {0}", i), [&] {
      if (shown == slot.attachmentNames.end()) throw DataError("attachment: the slot has no \"{0}\"", slot.attachment);
    });
    // Reached only with a match, because the check above throws otherwise.
    slot.attachmentIndex = static_cast<int>(shown - slot.attachmentNames.begin());
  }
  if (!file.attachments.empty()) {
    // Names the first of the unclaimed slots, so a misspelt slot name does not lose its
    // attachments silently.
    throw DataError("attachments: there is no slot \"{0}\"", file.attachments.begin()->first);
  }
}

template <class V, class K, class Convert>
std::vector<SkeletonModel::Key<V>> Keys(const std::vector<K>& keys, Convert convert) {
  // Changes a file's keys into the model's: times are kept as they are and `convert` picks the
  // value. The order is not checked here, so CheckTimes comes first.
  std::vector<SkeletonModel::Key<V>> result;
  for (const K& key : keys) result.push_back({key.time, convert(key)});
  return result;
}

// Needs a model whose bones and slots are resolved. An error in any part throws, so no half-read
// animation reaches the model.
SkeletonModel::Animation ReadAnimation(const SkeletonModel& model, const SkeletonFile& file, const std::string& name,
                                       const AnimationFile& source) {
  SkeletonModel::Animation animation{.name = name};
  for (const auto& [bone, keys] : source.bones) {
    AtField(Format("bones: {0}", bone), [&] {
      // The reference holds for this turn only, as the next emplace_back may move the timelines.
      SkeletonModel::BoneTimeline& timeline = animation.bones.emplace_back();
      timeline.bone = model.FindBone(bone);
      // Checked before the index is used anywhere, since playback indexes the skeleton with it
      // directly.
      if (timeline.bone < 0) throw DataError("there is no such bone");
      AtField("rotate", [&] { CheckTimes(keys.rotate, animation.duration); });
      AtField("translate", [&] { CheckTimes(keys.translate, animation.duration); });
      AtField("scale", [&] { CheckTimes(keys.scale, animation.duration); });
      timeline.rotate = Keys<float>(keys.rotate, [](const RotateKey& key) { return key.angle; });
      const auto pair = [](const PairKey& key) { return key.by; };
      timeline.translate = Keys<Vector2>(keys.translate, pair);
      timeline.scale = Keys<Vector2>(keys.scale, pair);
    });
  }
  for (const auto& [slot, keys] : source.slots) {
    AtField(Format("slots: {0}", slot), [&] {
      SkeletonModel::SlotTimeline& timeline = animation.slots.emplace_back();
      timeline.slot = model.FindSlot(slot);
      if (timeline.slot < 0) throw DataError("there is no such slot");
      AtField("color", [&] { CheckTimes(keys.color, animation.duration); });
      timeline.color = Keys<Color>(keys.color, [](const ColorKey& key) { return key.color; });
    });
  }
  // Events count towards the duration too, so one placed after the last pose key makes the
  // animation longer.
  AtField("events", [&] { CheckTimes(source.events, animation.duration); });
  for (size_t i = 0; i < source.events.size(); ++i) {
    const EventKey& key = source.events[i];
    const auto declared = file.events.find(key.name);
    AtField(Format("events: {0}", i), [&] {
      if (declared == file.events.end()) throw DataError("name: no event \"{0}\" is declared", key.name);
    });
    // A key's own value wins over the declared one: with a declared int of 3, a key with int 0
    // gives 0 and a key without int gives 3.
    animation.events.push_back(std::make_shared<SkeletonEvent>(
        SkeletonEvent{.name = key.name,
                      .time = key.time,
                      .intValue = key.intValue.value_or(declared->second.intValue),
                      .floatValue = key.floatValue.value_or(declared->second.floatValue),
                      .stringValue = key.stringValue.value_or(declared->second.stringValue)}));
  }
  return animation;
}

}  // namespace

// Describes a declaration in the skeleton file, which has neither name nor time: the name is the
// map's key, and the time comes from the animation's key.
void SkeletonEvent::Declare(Declaration<SkeletonEvent>& type) {
  type.Field("int", &SkeletonEvent::intValue)
      .Field("float", &SkeletonEvent::floatValue)
      .Field("string", &SkeletonEvent::stringValue);
}

// `parentIndex` is left out because ResolveBones derives it from `parent`.
void SkeletonModel::Bone::Declare(Declaration<Bone>& type) {
  type.Field("name", &Bone::name)
      .Field("parent", &Bone::parent)
      .Field("position", &Bone::position)
      .Field("angle", &Bone::angle)
      .Field("scale", &Bone::scale);
}

// `uv` is left out because it is worked out from the region and the atlas.
void SkeletonModel::Attachment::Declare(Declaration<Attachment>& type) {
  type.Field("region", &Attachment::region)
      .Field("position", &Attachment::position)
      .Field("angle", &Attachment::angle)
      .Field("scale", &Attachment::scale)
      .Field("size", &Attachment::size)
      .Field("color", &Attachment::color);
}

// The indices and attachment lists are not fields of a slot in the file; ResolveSlots fills them
// in.
void SkeletonModel::Slot::Declare(Declaration<Slot>& type) {
  type.Field("name", &Slot::name)
      .Field("bone", &Slot::bone)
      .Field("attachment", &Slot::attachment)
      .Field("color", &Slot::color);
}

std::shared_ptr<const SkeletonModel> SkeletonModel::Parse(std::string_view skeletonText, std::string_view atlasText) {
  AtlasFile atlas;
  AtField("atlas", [&] {
    atlas = ReadJson<AtlasFile>(atlasText);
    // RegionUv divides by both sides. The negated test refuses NaN as well.
    if (!(atlas.size.x > 0 && atlas.size.y > 0)) throw DataError("size: it must be above 0");
  });
  auto file = ReadJson<SkeletonFile>(skeletonText);
  auto model = std::make_shared<SkeletonModel>();
  // From here names are looked up in the model; `file` still serves for attachments, events and
  // animations.
  model->bones = std::move(file.bones);
  model->slots = std::move(file.slots);
  ResolveBones(model->bones);
  ResolveSlots(*model, file, atlas);
  // Comes last, because timelines need the final indices of bones and slots. Names are unique,
  // being keys of a map.
  for (const auto& [name, animation] : file.animations) {
    AtField(Format("animations: {0}", name),
            [&] { model->animations.push_back(ReadAnimation(*model, file, name, animation)); });
  }
  return model;
}

// A linear search that gives -1 for an unknown name, which callers must check before they index
// with it.
int SkeletonModel::FindBone(std::string_view name) const {
  const auto found = std::ranges::find(bones, name, &Bone::name);
  return found == bones.end() ? -1 : static_cast<int>(found - bones.begin());
}

int SkeletonModel::FindSlot(std::string_view name) const {
  const auto found = std::ranges::find(slots, name, &Slot::name);
  return found == slots.end() ? -1 : static_cast<int>(found - slots.begin());
}

// Points into the model's own list, so the result is good only while the model lives and its
// animations are not changed. A holder of the pointer has to keep the model too.
const SkeletonModel::Animation* SkeletonModel::FindAnimation(std::string_view name) const {
  const auto found = std::ranges::find(animations, name, &Animation::name);
  return found == animations.end() ? nullptr : &*found;
}

}  // namespace tavrine
