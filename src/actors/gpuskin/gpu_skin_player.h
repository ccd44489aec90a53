#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "actors/gpuskin/actor_attach_point_controller.h"
#include "actors/gpuskin/gpu_skin_renderers.h"
#include "engine/animation/animator/animator.h"
#include "engine/animation/name_hash.h"

namespace tavrine {

class ActorAttachment;

enum class StatePlayType { None, Playing, Blending };

/// What one layer plays: the current state and the transition scheduled out of it. Times on the GPU-skin clock.
struct GPUSkinAnimState {
  bool isWillStreamState = false;
  float stateExitTime = 0, blendDurationTime = 0, blendBeforeEndTime = 0;
  StatePlayType statePlayType = StatePlayType::None;
  bool isStateEnd = false;
  int32_t destFadeNameHash = 0;
  float blendProgress = 0, beforeBlendProgress = 0;
  float setStateTime = 0, passTime = 0;
  /// The scheduled blend starts at once rather than at the exit time.
  bool isCrossFade = false;
  float blendStartTime = 0;
  const AnimClipData* animClipData = nullptr;
  std::optional<AnimClipTransitionData> currentDestTransition, beforeDestTransition;
  float beforeSetStateTime = 0;

  void Clear();
  bool isNone() const { return statePlayType == StatePlayType::None; }
  /// Makes it the current state from `startTime` on, and schedules its automatic transition.
  void SetAnimData(const AnimClipData* data, float startTime);
  void SetAnimData(const AnimClipData* data) { SetAnimData(data, GPUSkinUtil::Time()); }
  void SetStart();
  /// Moves the start of the state, or of the blend into it that has just been scheduled, back by that much.
  void Backdate(int nameHash, float seconds);
  /// Schedules the first transition of the state that needs no conditions, at its exit time.
  void SetBlend();
  /// With `isImpExit` the blend starts now, else at the transition's exit time.
  void SetBlend(const AnimClipTransitionData& transition, bool isImpExit);
  void NoStreamState() { isWillStreamState = false; }
};

/// The state machine of one animator layer of a GPU-skinned actor.
class GPUSkinLayerController {
 public:
  static constexpr int EMPTY_STATE_HASH = kEmptyStateHash;

  GPUSkinLayerController(int layer, ActorGPUSkinAnimController* animController,
                         ActorAttachPointController* pointController);

  /// Starts the state, or blends into it; false for one that the layer does not know.
  bool PlayState(int destNameHash);
  /// Sets the state's placeholders and asks for its bone texture.
  bool PreLoadState(std::string_view stateName);
  bool PreLoadState(int stateNameHash);
  const AnimClipData* GetAnimClip(std::string_view stateName) const;
  const AnimClipData* GetAnimClip(int nameHash) const;
  void ForceStateEnd();

  /// Moves the blend on, ends it when it is over, and fills `materialData` for the renderers.
  void Advance(float now);
  /// The pose of an attach point in the state that plays, or none while its data is not in.
  std::optional<AttachPointData> GetAttachPoint(int index);

  bool canRender = false;
  int layer = 0;
  GPUSkinAnimState animState;
  GPUSkinMaterialData materialData;
  /// Until when a layer above the base fades in.
  float layerBlendTime = 0;
  float weight = 1, nullStateBlendWeight = 0;

 private:
  void FillMaterialData();

  ActorGPUSkinAnimController* animController_;
  ActorAttachPointController* pointController_;
  ActorGPUSkinAnimLayerController* animLayerController_ = nullptr;
  ActorAttachPointLayerController* pointLayerController_ = nullptr;
};

/// Plays a GPU-skinned actor: the animator runs its state machine on placeholder clips, and its state behaviours
/// hand every state entered to this, which drives one state machine a layer, writes the renderers' property blocks
/// and moves the attach points, all in its late step.
class ActorGPUSkinPlayer : public Behaviour {
  TAVRINE_OBJECT(ActorGPUSkinPlayer, Behaviour)

 public:
  void PlayState(int stateNameHash);
  void PlayState(int stateNameHash, int layer);
  bool PreLoadState(std::string_view stateName);
  bool PreLoadState(int stateNameHash);
  /// In seconds; 1 for a state that no layer knows.
  float GetAnimLength(std::string_view stateName) const;
  float GetAnimLength(std::string_view stateName, int layer) const;
  float GetAnimLength(int nameHash) const;
  float GetAnimLength(int nameHash, int layer) const;
  /// A bound part's renderers, drawn with the actor's states.
  void AddRenderers(const Ref<GPUSkinRenderers>& renderers);
  void RemoveRenderers(const Ref<GPUSkinRenderers>& renderers);

  /// None once a controller that they were made from has been destroyed.
  const std::vector<std::unique_ptr<GPUSkinLayerController>>& GetLayers() const;
  const std::vector<Ref<GPUSkinRenderers>>& GetRenderers() const { return gpuSkinRenderers_; }

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override;

  Ref<ActorAttachPointController> attachPointController;
  Ref<ActorGPUSkinAnimController> animController;
  Ref<Animator> animator;
  Ref<ActorAttachment> actorAttachment;
  Ref<GPUSkinRenderers> skinRenderers;
  std::vector<AttachPointTrs> attachPointTrsArray;
  /// In sources only: the builder bakes the object's skinned meshes, animator states and attach points into the
  /// GPU-skin data and draws the meshes with their materials, which must be of the GPU-skin shader.
  bool bake = false;

 protected:
  void OnDestroy() override { gpuSkinRenderers_.clear(); }

 private:
  GPUSkinLayerController* TopLayer() const;
  static void Draw(GPUSkinRenderers& renderers, const GPUSkinMaterialData& m);
  void UpdateAttachPoints();

  bool isInit_ = false;
  std::vector<Ref<GPUSkinRenderers>> gpuSkinRenderers_;
  std::vector<std::unique_ptr<GPUSkinLayerController>> layerControllers_;
  bool hadPointController_ = false;
  /// The animator's own controller, given back when the player stops.
  Ref<AnimatorController> runtimeController_;
};

/// Leads from an animator to the GPU-skin player of its actor. The actor's state behaviour calls in here.
class GPUSkinStateMachineBehaviours {
 public:
  static void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex);
  static void OnStateExit(Animator&, const AnimatorStateInfo&, int) {}
  static void Add(ActorGPUSkinPlayer& player);
  static void Remove(const ActorGPUSkinPlayer& player);
  static ActorGPUSkinPlayer* Find(const Animator& animator);

 private:
  static inline std::unordered_map<Ref<Animator>, Ref<ActorGPUSkinPlayer>> playerDic_;
};

}  // namespace tavrine
