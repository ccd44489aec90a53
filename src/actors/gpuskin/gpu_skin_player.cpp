/*
 * Plays baked animation on a GPU-skinned actor by following its animator. When the animator enters
 * a state, the behaviours object finds the player, whose layer starts that state or schedules a
 * blend to it. Every late frame each layer then advances its clock, swaps states whose blend is
 * over and fills its material data; the renderers get the data of the highest drawable layer, and
 * attach points are posed last. All times are absolute seconds of one clock, so a state is moved
 * in time by shifting its start. Layers exist only between OnEnable and OnDisable and point into
 * the counted controllers.
 */
#include "actors/gpuskin/gpu_skin_player.h"

#include "actors/attach/actor_attachment.h"
#include "engine/base/clock.h"
#include "engine/gfx/resources/texture.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

/// How long a layer above the base takes to fade in, in seconds.
constexpr float kLayerFadeIn = 0.2f;

}  // namespace

void GPUSkinAnimState::Clear() {
  animClipData = nullptr;
  isWillStreamState = false;
  blendBeforeEndTime = 0;
  statePlayType = StatePlayType::None;
}

// The order matters: SetStart puts the current time into setStateTime, startTime then replaces it,
// and SetBlend works out the automatic exit from the result.
void GPUSkinAnimState::SetAnimData(const AnimClipData* data, float startTime) {
  animClipData = data;
  SetStart();
  setStateTime = startTime;
  SetBlend();
}

// Makes a state that was just entered look as if it had begun earlier. A cross-fade to it has its
// whole window moved: 0.05 s off a 0.2 s blend that starts now puts it at 25% at once. If the
// state is already current its own start moves instead. A state whose automatic exit is already
// scheduled matches neither case and keeps its times.
void GPUSkinAnimState::Backdate(int nameHash, float seconds) {
  if (seconds <= 0) return;
  if (isWillStreamState && isCrossFade && destFadeNameHash == nameHash) {
    blendStartTime -= seconds;
    stateExitTime -= seconds;
  } else if (!isWillStreamState && animClipData && animClipData->nameHash == nameHash) {
    setStateTime -= seconds;
  }
}

void GPUSkinAnimState::SetStart() {
  passTime = 0;
  isWillStreamState = false;
  blendProgress = 0;
  statePlayType = StatePlayType::Playing;
  currentDestTransition.reset();
  setStateTime = GPUSkinUtil::Time();
  isStateEnd = false;
  isCrossFade = false;
}

// Schedules the exit that needs no trigger: the first transition without conditions wins, and
// later ones are not looked at. With none, the state plays until PlayState or ForceStateEnd ends
// it.
void GPUSkinAnimState::SetBlend() {
  currentDestTransition.reset();
  isWillStreamState = false;
  if (!animClipData) return;
  for (const AnimClipTransitionData& transition : animClipData->transitionDatas) {
    if (!transition.hasComditions) return SetBlend(transition, false);
  }
}

// Sets the blend window on the absolute clock. With isImpExit it opens now; otherwise it opens at
// the exit time of the current state. For a 2 s state begun at 10, an exitTime of 0.75 and a
// duration of 0.25 that is not fixed, the blend starts at 11.5, lasts 0.5 s and hands over at 12.
void GPUSkinAnimState::SetBlend(const AnimClipTransitionData& transition, bool isImpExit) {
  isWillStreamState = true;
  currentDestTransition = transition;
  beforeDestTransition.reset();
  isCrossFade = isImpExit;
  destFadeNameHash = transition.destNameHash;
  const float length = animClipData ? animClipData->ConsistentAnimLength() : 0;
  blendDurationTime = transition.hasFixedDuration ? transition.duration : length * transition.duration;
  blendStartTime = isImpExit ? GPUSkinUtil::Time() : setStateTime + length * transition.exitTime;
  stateExitTime = blendStartTime + blendDurationTime;
}

// Keeps raw pointers into the controllers' layer vectors, so these must not be resized or
// destroyed while the layer is used. An index beyond a vector leaves the pointer null: the layer
// then plays nothing, or has no attach points. A non-null animLayerController_ implies a non-null
// animController_, which the other methods rely on.
GPUSkinLayerController::GPUSkinLayerController(int layerIndex, ActorGPUSkinAnimController* animController,
                                               ActorAttachPointController* pointController)
    : layer(layerIndex), animController_(animController), pointController_(pointController) {
  if (animController_ && layerIndex < std::ssize(animController_->layerControllers)) {
    animLayerController_ = &animController_->layerControllers[layerIndex];
  }
  if (pointController_ && layerIndex < std::ssize(pointController_->layerControllers)) {
    pointLayerController_ = &pointController_->layerControllers[layerIndex];
  }
}

// Tells whether this layer has the state, not whether its texture is loaded. An idle layer starts
// the state directly; a busy one only schedules a blend, and Advance makes the swap later.
bool GPUSkinLayerController::PlayState(int dest) {
  if (!animLayerController_) {
    canRender = false;
    return false;
  }
  const AnimClipData* data = animLayerController_->GetAnimClipData(dest);
  if (!data) {
    // The empty state stops the layer but still returns false, so a search over the layers goes on
    // and can stop the others as well.
    if (dest == EMPTY_STATE_HASH) ForceStateEnd();
    return false;
  }
  if (animState.isNone()) {
    animState.SetAnimData(data);
    animController_->TrySetAnimationClip(data);
    // The moment at which the fade-in is complete: a layer started at 10 s gets 10.2.
    if (layer > 0) layerBlendTime = GPUSkinUtil::Time() + kLayerFadeIn;
    return true;
  }
  const AnimClipTransitionData* transition = nullptr;
  if (animState.animClipData) {
    const auto& transitions = animState.animClipData->transitionDatas;
    const auto found = std::ranges::find(transitions, dest, &AnimClipTransitionData::destNameHash);
    if (found != transitions.end()) transition = &*found;
  }
  if (transition) {
    // A looping state is left at once, while one that plays once is held until the transition's
    // exit time.
    animState.SetBlend(*transition, animState.animClipData->isLooping);
  } else {
    // No transition leads there, so the default blend of 0.2 s starts now.
    animState.SetBlend(animController_->GetCrossFadeCondition(dest), true);
  }
  animController_->TrySetAnimationClip(data);
  return true;
}

// True means the state exists on this layer; its assets may still be loading. GetAnimTex is called
// for the request that it makes, and its result is dropped.
bool GPUSkinLayerController::PreLoadState(std::string_view stateName) {
  const AnimClipData* data = animLayerController_ ? animLayerController_->TryGetAnimClipData(stateName) : nullptr;
  if (!data) return false;
  animController_->TrySetAnimationClip(data);
  animLayerController_->GetAnimTex(data->nameHash);
  return true;
}

bool GPUSkinLayerController::PreLoadState(int stateNameHash) {
  const AnimClipData* data = animLayerController_ ? animLayerController_->GetAnimClipData(stateNameHash) : nullptr;
  if (!data) return false;
  animController_->TrySetAnimationClip(data);
  animLayerController_->GetAnimTex(data->nameHash);
  return true;
}

const AnimClipData* GPUSkinLayerController::GetAnimClip(std::string_view stateName) const {
  return animLayerController_ ? animLayerController_->TryGetAnimClipData(stateName) : nullptr;
}

const AnimClipData* GPUSkinLayerController::GetAnimClip(int nameHash) const {
  return animLayerController_ ? animLayerController_->GetAnimClipData(nameHash) : nullptr;
}

// With canRender off, TopLayer falls through to a lower layer in the same frame.
void GPUSkinLayerController::ForceStateEnd() {
  animState.Clear();
  canRender = false;
}

// Brings the layer to the given time. At most one swap happens per call, and it comes first, so
// that the times and progress below belong to the state that is now current.
void GPUSkinLayerController::Advance(float now) {
  GPUSkinAnimState& state = animState;
  if (state.isNone() || !state.animClipData || !animLayerController_) {
    canRender = false;
    return;
  }
  // Reading currentDestTransition is sound because isWillStreamState is set only in SetBlend,
  // which fills both.
  if (state.isWillStreamState && now >= state.stateExitTime) {
    // The state faded to has played since the blend began.
    const AnimClipData* dest = animLayerController_->GetAnimClipData(state.currentDestTransition->destNameHash);
    // Saved before SetAnimData, which resets the progress and replaces the start time.
    state.beforeBlendProgress = state.blendProgress;
    state.beforeSetStateTime = state.setStateTime;
    if (dest) {
      // Starting from blendStartTime keeps the motion continuous: a blend from 10 to 10.2 hands
      // over with 0.2 s already played, not from the first frame.
      state.SetAnimData(dest, state.blendStartTime);
    } else {
      state.NoStreamState();
    }
  }
  state.passTime = now - state.setStateTime;
  const bool isBlending = state.isWillStreamState && now >= state.blendStartTime;
  state.statePlayType = isBlending ? StatePlayType::Blending : StatePlayType::Playing;
  // A blend of zero length counts as complete, which also avoids dividing by zero.
  state.blendProgress = !isBlending ? 0
                        : state.blendDurationTime > 0
                            ? std::min((now - state.blendStartTime) / state.blendDurationTime, 1.f)
                            : 1;
  // A looping state never reports its end.
  state.isStateEnd = !state.animClipData->isLooping && state.passTime >= state.animClipData->ConsistentAnimLength();
  FillMaterialData();
}

// Copies the current state, and during a blend the one faded to, into the data that the renderers
// read. GetAnimTex runs every frame, so it both requests a missing texture and picks it up once
// loaded.
void GPUSkinLayerController::FillMaterialData() {
  const AnimClipData& current = *animState.animClipData;
  GPUSkinMaterialData& m = materialData;
  m.boneTex = animLayerController_->GetAnimTex(current.nameHash);
  m.boneCount = current.boneCount;
  m.isLooping = current.isLooping;
  m.isFrameRate60 = current.isFrameRate60;
  m.frameLength = current.frameLength;
  m.boneTexWidth = m.boneTex ? m.boneTex->GetWidth() : 0;
  m.setStateTime = animState.setStateTime;
  m.bindPosesTex = animController_->TryGetBindPosesTex();
  const AnimClipData* dest = animState.statePlayType == StatePlayType::Blending
                                 ? animLayerController_->GetAnimClipData(animState.destFadeNameHash)
                                 : nullptr;
  m.blendBoneTex = dest ? animLayerController_->GetAnimTex(dest->nameHash) : nullptr;
  // Without the faded-to state's texture the current one plays on alone.
  m.isBlend = dest && m.blendBoneTex;
  m.blendProgress = m.isBlend ? animState.blendProgress : 0;
  if (m.isBlend) {
    m.blendIsLooping = dest->isLooping;
    m.blendFrameLength = dest->frameLength;
    m.blendBoneTexWidth = m.blendBoneTex->GetWidth();
    // The same start that Advance gives this state when it takes over, so its frame does not jump
    // at the swap.
    m.blendSetStateTime = animState.blendStartTime;
  }
  // While the current bone texture is loading, the layer gives way to a lower one that can draw.
  canRender = static_cast<bool>(m.boneTex);
}

// Poses come from the current state alone, even during a blend; the state faded to counts only
// after the swap. Asking also starts the load, so the first calls for a state may return nothing.
std::optional<AttachPointData> GPUSkinLayerController::GetAttachPoint(int index) {
  if (!pointLayerController_ || !animState.animClipData) return std::nullopt;
  const Ref<AnimAttachPointData> data = pointLayerController_->TryGetOrLoadData(animState.animClipData->nameHash);
  if (!data) return std::nullopt;
  return data->GetAttachPointData(index, animState.passTime);
}

TAVRINE_DEFINE(ActorGPUSkinPlayer, "ActorGPUSkinPlayer") {
  type.Field("attachPointController", &Self::attachPointController).Field("animController", &Self::animController);
  type.Field("animator", &Self::animator).Field("actorAttachment", &Self::actorAttachment);
  type.Field("skinRenderers", &Self::skinRenderers).Field("attachPointTrsArray", &Self::attachPointTrsArray);
  type.Field("bake", &Self::bake);
}

// References that were set beforehand are kept; only empty ones are looked up on the same object.
void ActorGPUSkinPlayer::OnWake() {
  if (!animator) animator = GetComponent<Animator>();
  if (!actorAttachment) actorAttachment = GetComponent<ActorAttachment>();
  if (!skinRenderers) skinRenderers = GetComponent<GPUSkinRenderers>();
}

void ActorGPUSkinPlayer::OnEnable() {
  if (isInit_ || !animController) return;
  isInit_ = true;
  // The counts come before the layers are used, because lookups by hash find nothing until IncRef
  // has built the tables.
  animController->IncRef();
  // Remembered so that GetLayers can tell a controller that has gone from one that was never
  // there.
  hadPointController_ = static_cast<bool>(attachPointController);
  if (attachPointController) attachPointController->IncRef();
  for (int layer = 0; layer < std::ssize(animController->layerControllers); ++layer) {
    layerControllers_.push_back(
        std::make_unique<GPUSkinLayerController>(layer, animController.Get(), attachPointController.Get()));
  }
  animController->TryLoadAllClip();
  if (animator) {
    // The animator's own controller is saved before the override replaces it, so that OnDisable
    // can put it back.
    runtimeController_ = animator->GetController();
    if (const auto override = animController->GetOverrideController()) animator->SetController(override);
    GPUSkinStateMachineBehaviours::Add(*this);
  }
}

// Undoes OnEnable, and does nothing if that had returned early for want of a controller. The
// player is unregistered first so that no state entry reaches it while its layers go, and the
// layers go before the counts because they point into the counted data.
void ActorGPUSkinPlayer::OnDisable() {
  if (!std::exchange(isInit_, false)) return;
  GPUSkinStateMachineBehaviours::Remove(*this);
  layerControllers_.clear();
  if (attachPointController) attachPointController->DecRef();
  if (animController) animController->DecRef();
  if (animator && runtimeController_) animator->SetController(std::exchange(runtimeController_, nullptr));
}

const std::vector<std::unique_ptr<GPUSkinLayerController>>& ActorGPUSkinPlayer::GetLayers() const {
  static const std::vector<std::unique_ptr<GPUSkinLayerController>> kNone;
  // The layers point into the controllers' data, which goes with them when their bundle is unloaded first.
  const bool alive = animController && (!hadPointController_ || attachPointController);
  return alive ? layerControllers_ : kNone;
}

// The lowest layer that has the state takes it, and the search stops there.
void ActorGPUSkinPlayer::PlayState(int stateNameHash) {
  for (const auto& layer : GetLayers()) {
    if (layer->PlayState(stateNameHash)) return;
  }
}

void ActorGPUSkinPlayer::PlayState(int stateNameHash, int layer) {
  const auto& layers = GetLayers();
  if (layer >= 0 && layer < std::ssize(layers)) layers[layer]->PlayState(stateNameHash);
}

bool ActorGPUSkinPlayer::PreLoadState(std::string_view stateName) {
  for (const auto& layer : GetLayers()) {
    if (layer->PreLoadState(stateName)) return true;
  }
  return false;
}

bool ActorGPUSkinPlayer::PreLoadState(int stateNameHash) {
  for (const auto& layer : GetLayers()) {
    if (layer->PreLoadState(stateNameHash)) return true;
  }
  return false;
}

// An unknown state gives 1 second, not 0; the other overloads do the same, also for a layer index
// out of range.
float ActorGPUSkinPlayer::GetAnimLength(std::string_view stateName) const {
  for (const auto& layer : GetLayers()) {
    if (const AnimClipData* data = layer->GetAnimClip(stateName)) return data->ConsistentAnimLength();
  }
  return 1;
}

float ActorGPUSkinPlayer::GetAnimLength(std::string_view stateName, int layer) const {
  const auto& layers = GetLayers();
  if (layer < 0 || layer >= std::ssize(layers)) return 1;
  const AnimClipData* data = layers[layer]->GetAnimClip(stateName);
  return data ? data->ConsistentAnimLength() : 1;
}

float ActorGPUSkinPlayer::GetAnimLength(int nameHash) const {
  for (const auto& layer : GetLayers()) {
    if (const AnimClipData* data = layer->GetAnimClip(nameHash)) return data->ConsistentAnimLength();
  }
  return 1;
}

float ActorGPUSkinPlayer::GetAnimLength(int nameHash, int layer) const {
  const auto& layers = GetLayers();
  if (layer < 0 || layer >= std::ssize(layers)) return 1;
  const AnimClipData* data = layers[layer]->GetAnimClip(nameHash);
  return data ? data->ConsistentAnimLength() : 1;
}

// Registering the same renderers twice has no effect, so they are drawn once a frame.
void ActorGPUSkinPlayer::AddRenderers(const Ref<GPUSkinRenderers>& renderers) {
  if (renderers && std::ranges::find(gpuSkinRenderers_, renderers) == gpuSkinRenderers_.end()) {
    gpuSkinRenderers_.push_back(renderers);
  }
}

void ActorGPUSkinPlayer::RemoveRenderers(const Ref<GPUSkinRenderers>& renderers) {
  std::erase(gpuSkinRenderers_, renderers);
}

GPUSkinLayerController* ActorGPUSkinPlayer::TopLayer() const {
  const auto& layers = GetLayers();
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    if ((*layer)->canRender) return layer->get();
  }
  return nullptr;
}

// The renderers show one layer: the highest that has something to draw.
void ActorGPUSkinPlayer::OnLateFrame() {
  const float now = GPUSkinUtil::Time();
  // Hidden layers advance too, so their clocks and loads keep going while a higher layer is shown.
  for (const auto& layer : GetLayers()) layer->Advance(now);
  if (const GPUSkinLayerController* shown = TopLayer()) {
    if (skinRenderers) Draw(*skinRenderers, shown->materialData);
    // References that have gone are dropped before the loop below dereferences them.
    std::erase_if(gpuSkinRenderers_, [](const Ref<GPUSkinRenderers>& renderers) { return !renderers; });
    for (const Ref<GPUSkinRenderers>& renderers : gpuSkinRenderers_) Draw(*renderers, shown->materialData);
  }
  UpdateAttachPoints();
}

// Renderers that waited for the shared bind poses show again once these are in and written.
void ActorGPUSkinPlayer::Draw(GPUSkinRenderers& renderers, const GPUSkinMaterialData& m) {
  renderers.PlayState(m);
  // The shared texture is requested only for renderers that wait for it, since the left side is
  // tested first.
  if (renderers.IsWaitingBindPoses() && GPUSkinBindPosesEx::Instance().GetBindPosesTex()) {
    renderers.SetRenderingOff(false);
  }
}

// Each point takes its pose from the highest layer that has one, which need not be the layer being
// drawn. If no layer has a pose, the transform stays where it was.
void ActorGPUSkinPlayer::UpdateAttachPoints() {
  const auto& layers = GetLayers();
  if (attachPointTrsArray.empty() || layers.empty()) return;
  for (AttachPointTrs& point : attachPointTrsArray) {
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
      if (const std::optional<AttachPointData> pose = (*layer)->GetAttachPoint(point.firstIndex)) {
        point.Apply(*pose);
        break;
      }
    }
  }
}

// PlayState has to run before Backdate, which looks for the state by hash and finds it only once
// it is current or being faded to. An animator without a registered player is ignored.
void GPUSkinStateMachineBehaviours::OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {
  ActorGPUSkinPlayer* player = Find(animator);
  if (!player) return;
  player->PlayState(state.fullPathHash, layerIndex);
  // The animator plays the state entered for the whole of this frame, so it began a frame ago.
  const auto& layers = player->GetLayers();
  if (layerIndex >= 0 && layerIndex < std::ssize(layers)) {
    // The time already played plus one frame: at normalizedTime 0.1 of a 2 s state with a frame of
    // 0.03 s, the start moves back by 0.23 s.
    layers[layerIndex]->animState.Backdate(state.fullPathHash,
                                           state.normalizedTime * state.length + Time::GetDeltaTime());
  }
}

// An animator that already has an entry keeps its first player.
void GPUSkinStateMachineBehaviours::Add(ActorGPUSkinPlayer& player) {
  if (player.animator) playerDic_.try_emplace(player.animator, &player);
}

// The entry is erased only if it belongs to this player, so another player registered for the same
// animator stays. Entries whose animator or player has gone are swept out at the same time.
void GPUSkinStateMachineBehaviours::Remove(const ActorGPUSkinPlayer& player) {
  const auto found = playerDic_.find(player.animator);
  if (found != playerDic_.end() && found->second.Get() == &player) playerDic_.erase(found);
  std::erase_if(playerDic_, [](const auto& entry) { return !entry.first || !entry.second; });
}

// The const_cast only builds a key of the map's type; the animator is not changed. An entry whose
// player has gone counts as not found.
ActorGPUSkinPlayer* GPUSkinStateMachineBehaviours::Find(const Animator& animator) {
  const auto found = playerDic_.find(Ref<Animator>(const_cast<Animator*>(&animator)));
  return found != playerDic_.end() && found->second ? found->second.Get() : nullptr;
}

}  // namespace tavrine
