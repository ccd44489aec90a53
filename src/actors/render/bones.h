#pragma once

#include "engine/assets/asset.h"
#include "engine/scene/component.h"

namespace tavrine {

class ActorAnimController;
class ActorGPUSkinPlayer;
class ActorRender;
class GPUSkinRenderers;
class Animator;
class SkinnedRenderer;

/// The skeleton of a character that is made of parts. It keeps the bound parts hidden until all of them can be drawn
/// and its clips are in; then they show in the same frame.
class BindBones : public Behaviour {
  TAVRINE_OBJECT(BindBones, Behaviour)

 public:
  /// A bone that is not there is logged, and none.
  Ref<Transform> GetBoneByIndex(int index) const;

  /// All parts get the bounds of the largest, so that they change their level of detail together.
  void AddActorRender(const Ref<ActorRender>& part);
  void RemoveActorRender(const Ref<ActorRender>& part);

  /// Whether the animator rests while the character is out of view. Of N such characters, one is tested in a frame.
  void SetOpenCullingTest(bool isOpen);

  void OnWake() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override { SetIsCounted(false); }

  std::vector<Ref<Transform>> allBones;
  /// The actor's GPU-skin player, which GPU-skinned parts hand their renderers to.
  Ref<ActorGPUSkinPlayer> skinPlayer;

 private:
  void UpdateRenderVisible();
  void SetIsCounted(bool isCounted);
  void PlaneTest();
  void CullChanged(bool isPassPlaneTest);

  static inline int totalWaitPlaneTestCount_ = 0;

  Ref<Animator> animator_;
  Ref<ActorRender> actorRender_;
  Ref<ActorAnimController> animController_;
  std::vector<Ref<ActorRender>> actorRenders_;
  Vector3 skinBounds_{0};
  int planeTestCounter_ = 0;
  bool isNeedCalcVisible_ = false, openCullingTest_ = false, isCounted_ = false, isPassPlaneTest_ = true;
};

/// Where the bones of a part's mesh are in the skeleton's list.
class BonesIndex : public SettingsAsset {
  TAVRINE_OBJECT(BonesIndex, SettingsAsset)

 public:
  std::vector<int> indexes;
  int rootBone = 0;
};

/// A part of a character. Bound to a skeleton, its mesh bends with that skeleton's bones; until then it is hidden.
class Bones : public Behaviour {
  TAVRINE_OBJECT(Bones, Behaviour)

 public:
  /// An object that follows one bone.
  struct BonesAttachObject {
    Ref<Transform> attachObject;
    int boneIndex = 0;
    /// In sources only: the name from which the builder finds the index.
    std::string bone;
    /// The bone, while the part is bound.
    Ref<Transform> parent;

    static void Declare(Declaration<BonesAttachObject>& type);
  };

  using BoneArray = std::vector<Ref<Transform>>;

  /// Leaves any other skeleton first. Throws Error, and then changes nothing, for a part that cannot be bound.
  void Bind(BindBones& target);
  void UnBindBones();

  /// At least `count` empty entries: 20 or 70 from the pools, so that binding parts allocates nothing, or exactly
  /// `count` beyond that.
  static BoneArray GetUseBonesArray(int count);
  /// Empties it, and keeps it for the next part if it came from the pools.
  static void ReleaseUseBonesArray(BoneArray bones);

  void OnWake() override;
  void OnEnable() override;
  void OnLateFrame() override;

  /// In sources only: the template from which the builder derives the indexes.
  Ref<SceneObject> skeleton;
  Ref<BonesIndex> bonesIndex;
  /// By default, the first one below it.
  Ref<SkinnedRenderer> skinnedMeshRenderer;
  std::vector<BonesAttachObject> sceneObjectAttachItems;
  /// Such a part is drawn by the skeleton's skin player, which gets `skinRenderers`, and its bones stay as they are.
  bool isGPUSkin = false;
  Ref<GPUSkinRenderers> skinRenderers;

 private:
  void FindComponents();

  static inline std::vector<BoneArray> shortBonesPool_, longBonesPool_;

  BoneArray originalBones_;
  Ref<ActorRender> actorRender_;
  Ref<BindBones> bindBones_;
  Ref<ActorGPUSkinPlayer> actorGPUSkinPlayer_;
  bool hasFoundComponents_ = false;
  /// The renderer's bones are an array of the pools.
  bool hasPooledBones_ = false;
};

}  // namespace tavrine
