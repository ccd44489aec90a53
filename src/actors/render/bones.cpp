/*
 * Joins the parts of a character to one skeleton. Bind turns a part's bone indexes into the
 * skeleton's transforms and gives them to the skinned renderer, or passes the part's renderers to
 * the skeleton's skin player; UnBindBones undoes whichever was done. With asset bundles, Bind also
 * registers the part's ActorRender, and the skeleton then keeps the registered parts hidden,
 * looking again each frame, until none is loading and the animation controller allows rendering.
 * Enabled skeletons with the culling test share a static count, by which they take turns at
 * testing.
 */
#include "actors/render/bones.h"

#include "actors/animation/actor_anim_controller.h"
#include "actors/gpuskin/gpu_skin_player.h"
#include "actors/render/actor_render.h"
#include "core/system_infos.h"
#include "engine/animation/animator/animator.h"
#include "engine/base/log.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/scene/declaration.h"
#include "render/cameras.h"

namespace tavrine {
namespace {

/// Half the side of the box around a character's feet that must be in view, in metres.
constexpr float kCullingExtent = 2;
/// The sizes of the pooled bone arrays.
constexpr int kShortBones = 20, kLongBones = 70;

}  // namespace

TAVRINE_DEFINE(BindBones, "BindBones") {
  type.Field("allBones", &Self::allBones).Field("openCullingTest", &Self::openCullingTest_);
  type.Field("skinPlayer", &Self::skinPlayer);
}

TAVRINE_DEFINE(BonesIndex, "BonesIndex") {
  type.Field("m_Indexes", &Self::indexes).Field("m_RootBone", &Self::rootBone);
}

TAVRINE_DEFINE(Bones, "Bones") {
  type.Field("skeleton", &Self::skeleton).Field("bonesIndex", &Self::bonesIndex).Field("isGPUSkin", &Self::isGPUSkin);
  type.Field("skinnedMeshRenderer", &Self::skinnedMeshRenderer).Field("skinRenderers", &Self::skinRenderers);
  type.Field("sceneObjectAttachItems", &Self::sceneObjectAttachItems);
}

void Bones::BonesAttachObject::Declare(Declaration<BonesAttachObject>& type) {
  type.Field("attachObject", &BonesAttachObject::attachObject).Field("boneIndex", &BonesAttachObject::boneIndex);
  type.Field("bone", &BonesAttachObject::bone);
}

void BindBones::OnWake() {
  animator_ = GetComponent<Animator>();
  actorRender_ = GetComponent<ActorRender>();
  animController_ = GetComponent<ActorAnimController>();
  if (!animator_) Log::Error(Format("can't find Animator Component!\t{0}", GetName()));
}

void BindBones::OnEnable() {
  // An animator put to rest by an earlier failed test would otherwise stay so until the next test.
  CullChanged(true);
  SetIsCounted(openCullingTest_);
}

void BindBones::OnFrame() {
  // Polled only while something is pending; once all is shown, the next AddActorRender starts it
  // again.
  if (isNeedCalcVisible_) UpdateRenderVisible();
  if (!openCullingTest_ || --planeTestCounter_ > 0) return;
  PlaneTest();
  planeTestCounter_ = totalWaitPlaneTestCount_;
}

Ref<Transform> BindBones::GetBoneByIndex(int index) const {
  if (index >= 0 && index < std::ssize(allBones)) return allBones[index];
  // The first message says that the skeleton's bones are not initialised, the second that the
  // index does not exist.
  Log::Error(allBones.empty() ? "BigBug 骨骼节点未初始化 " + GetName()
                              : Format("BigBug 获取不存在的骨骼点 {0} {1}", GetName(), index));
  return nullptr;
}

void BindBones::AddActorRender(const Ref<ActorRender>& part) {
  // Adding a part twice leaves one entry. Dropping none entries here also lets the loop below call
  // each part unchecked.
  std::erase_if(actorRenders_, [&](const Ref<ActorRender>& present) { return !present || present == part; });
  actorRenders_.push_back(part);
  UpdateRenderVisible();

  const Vector3 extents = part->GetBaseBoundExtents();
  // Comparing squared lengths needs no square root. The whole vector is taken, not the maximum of
  // each axis: (0.5, 2, 0) with 4.25 replaces (1, 1, 1) with 3.
  if (SqrLength(extents) > SqrLength(skinBounds_)) {
    skinBounds_ = extents;
    for (const Ref<ActorRender>& each : actorRenders_) each->SetOverrideBound(extents);
  } else if (SqrLength(extents) < SqrLength(skinBounds_)) {
    part->SetOverrideBound(skinBounds_);
  }
}

void BindBones::RemoveActorRender(const Ref<ActorRender>& part) {
  part->TrySetForceRenderingOff(false, RenderingReason::Split);
  std::erase(actorRenders_, part);
}

void BindBones::UpdateRenderVisible() {
  const auto isLoading = [](const Ref<ActorRender>& part) { return part && !part->IsMatAndMeshReady(); };
  // Both the answer and the request to look again next frame. One unready part hides them all.
  isNeedCalcVisible_ =
      (animController_ && !animController_->IsCanRendering()) || std::ranges::any_of(actorRenders_, isLoading);
  for (const Ref<ActorRender>& part : actorRenders_) {
    if (part) part->TrySetForceRenderingOff(isNeedCalcVisible_, RenderingReason::Split);
  }
  if (actorRender_) actorRender_->TrySetForceRenderingOff(isNeedCalcVisible_, RenderingReason::Split);
}

void BindBones::SetOpenCullingTest(bool isOpen) {
  if (std::exchange(openCullingTest_, isOpen) == isOpen) return;
  SetIsCounted(isOpen && IsActiveAndEnabled());
  // No further test will come to wake an animator that the last one put to rest.
  if (!isOpen) CullChanged(true);
}

void BindBones::SetIsCounted(bool isCounted) {
  // The difference is 1, 0 or -1, so repeated calls do not count twice. Three skeletons enabled in
  // turn before the same frame start with counters 1, 2 and 3, are tested in frames 1, 2 and 3,
  // then wait 3 frames each: 4, 5 and 6.
  totalWaitPlaneTestCount_ += isCounted - std::exchange(isCounted_, isCounted);
  planeTestCounter_ = totalWaitPlaneTestCount_;
}

void BindBones::PlaneTest() {
  const Ref<Camera> camera = Cameras::MainCamera();
  if (!camera || !camera->IsEnabled()) return;
  FrustumPlaneArray planes;
  CameraUtility::GetFrustumPlanes(*camera, planes);
  Bounds box;
  box.center = GetTransform()->GetPosition();
  box.extents = Vector3(kCullingExtent);
  const bool isInView = CPUCullingUtility::TestPlanesAABB(planes, box);
  if (isInView != isPassPlaneTest_) CullChanged(isInView);
}

void BindBones::CullChanged(bool isPassPlaneTest) {
  using enum Animator::CullingMode;
  isPassPlaneTest_ = isPassPlaneTest;
  if (animator_) animator_->cullingMode = isPassPlaneTest ? AlwaysAnimate : CullCompletely;
}

void Bones::OnWake() { FindComponents(); }

// A part may be bound while it is inactive, before it has woken.
void Bones::FindComponents() {
  // The search runs once. The bones must be taken before Bind replaces them; a later pass would
  // store the skeleton's transforms as the part's own.
  if (std::exchange(hasFoundComponents_, true)) return;
  if (!skinnedMeshRenderer) skinnedMeshRenderer = GetComponentInChildren<SkinnedRenderer>(true);
  if (skinnedMeshRenderer) originalBones_ = skinnedMeshRenderer->bones;
  actorRender_ = GetComponentInParent<ActorRender>(true);
}

void Bones::OnEnable() {
  if (bindBones_ || !SystemInfos::GetIsAssetBundle()) return;
  RendererVisibles::SetForceRenderingOff(skinnedMeshRenderer, true, RenderingReason::Split);
}

void Bones::OnLateFrame() {
  for (const BonesAttachObject& item : sceneObjectAttachItems) {
    if (!item.parent || !item.attachObject) continue;
    item.attachObject->SetPositionAndRotation(item.parent->GetPosition(), item.parent->GetRotation());
  }
}

void Bones::Bind(BindBones& target) {
  if (isGPUSkin && !target.skinPlayer) {
    throw Error("{0} has no skin player for the part {1}", target.GetName(), GetName());
  }
  if (!isGPUSkin && !bonesIndex) throw Error("the part {0} has no bone indexes", GetName());
  FindComponents();
  // Leaving first gives the pooled array back and restores the original bones, even when the
  // skeleton is the same.
  if (bindBones_) UnBindBones();

  bindBones_ = &target;
  if (actorRender_ && SystemInfos::GetIsAssetBundle()) target.AddActorRender(actorRender_);
  for (BonesAttachObject& item : sceneObjectAttachItems) {
    item.parent = target.GetBoneByIndex(item.boneIndex);
    if (item.parent) continue;
    Log::Error(Format("[Bones]找不到特效挂点!  attachObject:{0} boneIndex:{1}",
                      item.attachObject ? item.attachObject->GetName() : "", item.boneIndex));
  }
  if (isGPUSkin) {
    // Remembered because UnBindBones must remove the renderers from this very player, even if the
    // skeleton has another by then.
    actorGPUSkinPlayer_ = target.skinPlayer;
    actorGPUSkinPlayer_->AddRenderers(skinRenderers);
    return;
  }

  if (!skinnedMeshRenderer) return;
  skinnedMeshRenderer->SetEnabled(true);
  const std::vector<int>& indexes = bonesIndex->indexes;
  BoneArray bones = GetUseBonesArray(static_cast<int>(indexes.size()));
  // Entry i serves the mesh's bone i. With 33 indexes the array has 70 entries, of which the last
  // 37 stay none.
  for (size_t i = 0; i < indexes.size(); ++i) bones[i] = target.GetBoneByIndex(indexes[i]);
  skinnedMeshRenderer->bones = std::move(bones);
  hasPooledBones_ = true;
  skinnedMeshRenderer->rootBone = target.GetBoneByIndex(bonesIndex->rootBone);
}

void Bones::UnBindBones() {
  FindComponents();
  for (BonesAttachObject& item : sceneObjectAttachItems) item.parent = nullptr;
  if (actorRender_ && bindBones_ && SystemInfos::GetIsAssetBundle()) bindBones_->RemoveActorRender(actorRender_);
  bindBones_ = nullptr;
  // For a GPU-skinned part, Bind left the bones and the enabled state alone, so there is nothing
  // more to undo.
  if (const Ref<ActorGPUSkinPlayer> player = std::exchange(actorGPUSkinPlayer_, nullptr)) {
    player->RemoveRenderers(skinRenderers);
    return;
  }
  if (!skinnedMeshRenderer) return;
  skinnedMeshRenderer->SetEnabled(false);
  BoneArray bones = std::exchange(skinnedMeshRenderer->bones, originalBones_);
  // A part that was never bound still holds its own array, which must not enter the pools.
  if (std::exchange(hasPooledBones_, false)) ReleaseUseBonesArray(std::move(bones));
}

Bones::BoneArray Bones::GetUseBonesArray(int count) {
  // A count of 20 gives 20, 21 gives 70, and 71 gives an unpooled array of exactly 71.
  const int size = count <= kShortBones ? kShortBones : count <= kLongBones ? kLongBones : count;
  std::vector<BoneArray>* pool = size == kShortBones  ? &shortBonesPool_
                                 : size == kLongBones ? &longBonesPool_
                                                      : nullptr;
  if (!pool || pool->empty()) return BoneArray(size);
  BoneArray bones = std::move(pool->back());
  pool->pop_back();
  return bones;
}

void Bones::ReleaseUseBonesArray(BoneArray bones) {
  // Pooled arrays must be empty: the next part may fill fewer entries, and old transforms would
  // stay in the rest.
  std::ranges::fill(bones, nullptr);
  // Whoever held it may have changed its length; a pool hands out arrays of its own size only.
  if (std::ssize(bones) == kShortBones)
    shortBonesPool_.push_back(std::move(bones));
  else if (std::ssize(bones) == kLongBones)
    longBonesPool_.push_back(std::move(bones));
}

}  // namespace tavrine
