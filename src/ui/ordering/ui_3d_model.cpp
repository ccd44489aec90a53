/*
 * Lets 3D objects placed below a UI object draw in step with the UI around them. Renderers taken
 * in move to a UI layer, have their sorting order recorded and get cloned materials where queue,
 * grey or clipping call for it; the canvas group then calls SetOverrideOrder to spread orders over
 * them. Attachments still loading are polled from OnFrame and taken in once they are there. Clear
 * gives back layers, queues and group membership, and Reset runs it before gathering anew.
 * Renderers on the terrain layer keep their layer and materials.
 */
#include "ui/ordering/ui_3d_model.h"

#include <algorithm>

#include "actors/animation/actor_anim_controller.h"
#include "actors/render/scene_object_attach.h"
#include "assets/materials/material_mgr.h"
#include "core/game_layers.h"
#include "engine/base/clock.h"
#include "engine/gfx/components/camera.h"
#include "engine/particles/particle_renderer.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/declaration.h"
#include "features/effects/srp_effect.h"
#include "features/quality/optimize_shader_keyword_asset.h"
#include "ui/toolkit/base/canvas_scaler.h"

namespace tavrine {
namespace {

// Materials with a lower queue are lifted to this one and the others keep theirs: 2000 becomes
// 3000, 3100 stays.
constexpr int kTransparentQueue = 3000;
/// Attachments and renderers that left are looked at no more often than this, in seconds of game time.
constexpr float kCheckInterval = 0.1f;
const PropertyId kSrcBlend = "_SrcBlend", kDstBlend = "_DstBlend", kClipRect = "_ClipRect";

// An all-zero rect stands for no clipping.
bool IsZero(const Vector4& rect) { return Approximately(rect, Vector4(0)); }

// The object's own components count too, since the walk starts at the component's transform.
bool IsOnOrBelow(const Component& component, const Ref<SceneObject>& object) {
  for (Ref<Transform> at = component.GetTransform(); at; at = at->GetParent()) {
    if (at == object->GetTransform()) return true;
  }
  return false;
}

bool IsOnTerrainLayer(const Renderer& renderer) {
  return renderer.GetSceneObject()->GetLayer() == GameLayers::UI3DTerrain();
}

/// The first animator on or below the object, active ones only.
Ref<Animator> FindAnimator(const Ref<SceneObject>& object) { return object->GetComponentInChildren<Animator>(); }

}  // namespace

TAVRINE_DEFINE(UI3DModel, "Tavrine.UI3DModel") {
  type.Field("virtualLightDir", &UI3DModel::virtualLightDir).Field("isSupportClip", &UI3DModel::isSupportClip);
}

// A dying model reports no target, so the group leaves it out when it lists its members.
Ref<SceneObject> UI3DModel::GetTarget() { return IsDying() ? nullptr : GetSceneObject(); }

Ref<RectTransform> UI3DModel::GetRectTransform() {
  if (!m_RectTransform) m_RectTransform = GetTransform().As<RectTransform>();
  return m_RectTransform;
}

// Life.

void UI3DModel::OnWake() {
  // A direction set on the template wins; only a zero one is taken from the scene's light, and it
  // stays zero when that object is not found.
  if (Approximately(virtualLightDir, Vector3(0))) {
    if (const Ref<SceneObject> light = SceneObject::Find("GameRoot/UI3DModelLight")) {
      virtualLightDir = light->GetTransform()->GetForward();
    }
  }
  ResetRootCamera();
}

void UI3DModel::OnEnable() {
  // Comes before the clip, because SetClipRect ignores rects until the root canvas is known, and
  // Reset looks it up.
  Reset();
  TryAddClip();
}

void UI3DModel::OnDisable() {
  Clear();
  TryRemoveClip();
}

// The renderers taken in stay recorded, as they move along with the object. Only the group and the
// mask depend on what lies above it.
void UI3DModel::OnParentChanged() {
  ResetRootCanvas();
  SetReOrderRender();
  TryAddClip();
}

void UI3DModel::Reset() {
  // Clear has to run while the tables are still filled, since it finds the renderers and effects
  // to give back through them.
  Clear();
  ResetRootCanvas();
  renderOrignalOrderDic_.clear();
  RefreshRendersInSceneObject(GetSceneObject());
  sceneObjectAttaches_.clear();
  RefreshAttachObjectInSceneObject(GetSceneObject());
  SetReOrderRender();
}

void UI3DModel::Clear() {
  TryRemoveInvalidRenders();
  TryRemoveInvalidSceneObjectAttach();
  // These are the effects switched over by UseInUI; the loop after this one covers effects under
  // attachments that are still waiting in the table.
  for (const auto& [effect, unused] : tempEffectDic_) {
    if (effect) effect->ResumeOptimizeInUI();
  }
  for (const auto& [attach, unused] : sceneObjectAttaches_) {
    if (!attach) continue;
    if (const Ref<SRPEffect> effect = attach->GetComponentInChildren<SRPEffect>(true)) effect->ResumeOptimizeInUI();
  }
  sceneObjectAttaches_.clear();
  for (const auto& [renderer, unused] : renderOrignalOrderDic_) {
    if (!renderer) continue;
    RevertLayer(renderer);
    ResumeMaterialsKeywordsAndRenderQueue(renderer);
  }
  renderOrignalOrderDic_.clear();
  LeaveGroup();
  lastCheckChildTime_ = 0;
  isGray_ = false;
  // Forgotten so that the same rect, when it comes again, counts as a change and reaches the
  // materials.
  curClipRect_ = {};
  tempEffectDic_.clear();
}

// Only marks the group. The orders are given when the manager next updates, so several calls in
// one frame lead to one refresh.
void UI3DModel::SetReOrderRender() { OverrideOrderGroupMgr::Instance().SetGroupCanvasDirty(groupCanvas_); }

void UI3DModel::LeaveGroup() {
  // The field is emptied as its value is passed on, so leaving a second time does nothing: the
  // manager ignores a null canvas.
  OverrideOrderGroupMgr::Instance().RemoveFromGroup(std::exchange(groupCanvas_, nullptr), this);
  rootCanvasTransform_ = nullptr;
}

void UI3DModel::ResetRootCanvas() {
  // Leaves the old group first, so the model is not listed in two groups after a move to another
  // canvas.
  LeaveGroup();
  if (const Ref<CanvasScaler> scaler = GetComponentInParent<CanvasScaler>(true)) {
    // This may be null when the scaler has no canvas, while the transform below is still set;
    // SetClipRect checks for both.
    groupCanvas_ = OverrideOrderGroupMgr::Instance().AddToGroup(this);
    rootCanvasTransform_ = scaler->GetTransform();
  }
}

void UI3DModel::ResetRootCamera() {
  const Ref<Canvas> canvas = GetComponentInParent<Canvas>(true);
  rootCamera_ = canvas ? canvas->GetWorldCamera() : nullptr;
}

void UI3DModel::TryAddClip() {
  if (isSupportClip) mask_.Follow(*this, this);
}

void UI3DModel::TryRemoveClip() {
  if (!isSupportClip) return;
  mask_.Leave(this);
  curClipRect_ = {};
}

// Taking renderers and attachments in.

void UI3DModel::SetUI3DLayer(const Ref<Renderer>& renderer) {
  const Ref<SceneObject> object = renderer->GetSceneObject();
  if (object->GetLayer() == GameLayers::UI3DTerrain()) return;
  // Particles and trails go to the effect layer, other renderers to the model layer.
  const bool isEffect = renderer.As<ParticleRenderer>() || renderer.As<TrailRenderer>();
  object->SetLayer(isEffect ? GameLayers::UI3DEffect() : GameLayers::UI3D());
}

// The layer a renderer had before is not recorded, so it goes to the default one.
void UI3DModel::RevertLayer(const Ref<Renderer>& renderer) {
  if (!IsOnTerrainLayer(*renderer)) renderer->GetSceneObject()->SetLayer(GameLayers::Default());
}

void UI3DModel::RefreshRendersInSceneObject(const Ref<SceneObject>& object) {
  for (const Ref<Renderer>& renderer : object->GetComponentsInChildren<Renderer>(true)) {
    // Canvases are renderers too, but they belong to the UI already.
    if (renderer.As<Canvas>()) continue;
    SetUI3DLayer(renderer);
    // The first recorded order is kept. By a second visit the renderer may carry an order given by
    // the group: one recorded at 2 may now stand at 105, and recording that would change its place
    // among the others.
    if (!renderOrignalOrderDic_.contains(renderer)) renderOrignalOrderDic_[renderer] = renderer->sortingOrder;
    RefreshCloneMaterialsInRender(renderer);
  }
}

void UI3DModel::RefreshAttachObjectInSceneObject(const Ref<SceneObject>& object) {
  isNeedCalcGoAttachRenderering_ = true;
  for (const Ref<SceneObjectAttach>& attach : object->GetComponentsInChildren<SceneObjectAttach>(true)) {
    // Kept from rendering until UpdateGoAttachVisiblility finds that no recorded renderer is
    // forced off any more.
    attach->SetIsForceRenderingOff(true);
    if (!sceneObjectAttaches_.contains(attach)) sceneObjectAttaches_[attach] = object->GetTransform()->GetChildCount();
  }
}

void UI3DModel::UseInUI(const Ref<SRPEffect>& effect) {
  effect->DisableOptimizeInUI();
  tempEffectDic_[effect] = 1;
}

// Materials.

void UI3DModel::RefreshAllCloneMaterials() {
  for (const auto& [renderer, unused] : renderOrignalOrderDic_) {
    if (renderer) RefreshCloneMaterialsInRender(renderer);
  }
}

void UI3DModel::RefreshCloneMaterialsInRender(const Ref<Renderer>& renderer) {
  MaterialMgr& materials = MaterialMgr::Instance();
  const Ref<Material> shared = renderer ? materials.GetSharedMaterial(renderer) : nullptr;
  if (!shared || IsOnTerrainLayer(*renderer)) return;
  const bool isClipped = isSupportClip && !IsZero(curClipRect_);
  // A renderer without clones whose material is already in the transparent queue needs nothing
  // changed while it is neither clipped nor grey, so it goes on using its shared material. Once it
  // has clones they are refreshed each time, as grey or clipping may have to be switched off
  // again.
  if (!materials.TryGetClonedMaterials(renderer) && shared->GetRenderQueue() >= kTransparentQueue && !isClipped &&
      !isGray_) {
    return;
  }
  for (const Ref<Material>& clone : materials.GetClonedMaterials(renderer)) RefreshCloneMaterial(clone);
}

void UI3DModel::RefreshCloneMaterial(const Ref<Material>& material) const {
  if (!material) return;
  if (material->GetRenderQueue() < kTransparentQueue) material->SetRenderQueue(kTransparentQueue);
  if (isSupportClip) {
    if (IsZero(curClipRect_)) {
      OptimizeShaderKeywordAsset::DisableKeyword(material, "Mask_ClipRect");
    } else {
      OptimizeShaderKeywordAsset::EnableKeyword(material, "Mask_ClipRect", true);
      material->SetFloat(kSrcBlend, 5);
      // A destination blend of 1 or 10 is left alone and others are set to 10, so a material at 0
      // ends up at 10.
      if (const float blend = material->GetFloat(kDstBlend); blend != 1 && blend != 10)
        material->SetFloat(kDstBlend, 10);
      material->SetVector(kClipRect, curClipRect_);
    }
  }
  if (isGray_) {
    OptimizeShaderKeywordAsset::EnableKeyword(material, "NormalGray", true);
  } else {
    OptimizeShaderKeywordAsset::DisableKeyword(material, "NormalGray");
  }
}

void UI3DModel::ResumeMaterialsKeywordsAndRenderQueue(const Ref<Renderer>& renderer) {
  MaterialMgr& materials = MaterialMgr::Instance();
  const MaterialMgr::Materials* clones = materials.TryGetClonedMaterials(renderer);
  const MaterialMgr::Materials* shared = materials.TryGetSharedMaterials(renderer);
  // Clones and shared materials are paired by index, so lists of different lengths cannot be
  // matched.
  if (!clones || !shared || clones->size() != shared->size() || clones->empty()) return;
  for (size_t i = 0; i < clones->size(); ++i) {
    const Ref<Material>& clone = (*clones)[i];
    if (!clone || !(*shared)[i]) continue;
    // A clone lifted from 2000 to 3000 goes back to 2000, the value its shared material still has.
    clone->SetRenderQueue((*shared)[i]->GetRenderQueue());
    OptimizeShaderKeywordAsset::DisablePostEffect(clone);
  }
}

void UI3DModel::SetIsGrey(bool isGray) {
  if (isGray == isGray_) return;
  isGray_ = isGray;
  // Renderers taken in later pick up the grey state as their materials are refreshed on the way
  // in.
  RefreshAllCloneMaterials();
}

void UI3DModel::SetIsSupportClip(bool supports) {
  if (supports == isSupportClip) return;
  isSupportClip = supports;
  TryAddClip();
}

void UI3DModel::SetClipRect(const Rect& clipRect, bool validRect) {
  if (!rootCanvasTransform_ || !isSupportClip) return;
  // Stays zero for an invalid rect, or without a group canvas or camera, which switches clipping
  // off in the materials.
  Vector4 rect{};
  if (validRect && groupCanvas_) {
    if (const Ref<Camera> camera = groupCanvas_->GetWorldCamera()) {
      rect = ToScreenClipRect(clipRect, *rootCanvasTransform_, *camera);
    }
  }
  // An unchanged rect ends here, so the materials are rewritten only when the clip area moves.
  if (Approximately(rect, curClipRect_)) return;
  curClipRect_ = rect;
  RefreshAllCloneMaterials();
}

// Orders.

void UI3DModel::SetOverrideOrder(int order, int /*orderInterval*/, int maxOrder, bool enabledBloom, int& incOrder) {
  incOrder = 0;
  items_.clear();
  for (const auto& [renderer, recorded] : renderOrignalOrderDic_) {
    const bool isParticle = renderer && renderer->GetComponent<ParticleSystem>();
    // The offset shifts a particle renderer's place in the sort only; the recorded order stays as
    // it was.
    items_.push_back({renderer, recorded + (isParticle ? kParticleOrderOffset : 0)});
  }
  // With no renderers `incOrder` is 0, so the group still sets one order aside for this model.
  if (items_.empty()) return;
  // Sorts by recorded orders, not by those the renderers carry now, so repeated refreshes keep the
  // same sequence.
  std::ranges::stable_sort(items_, {}, &RendererItem::order);
  incOrder = SpreadOrders(items_, order, maxOrder, [&](const RendererItem& item, int given) {
    item.renderer->sortingOrder = given;
    uint32_t& layers = item.renderer->renderingLayerMask;
    // Sets or clears the bloom bit alone and keeps the renderer's other layer bits.
    layers = enabledBloom ? layers | kUIBloomLayer : layers & ~kUIBloomLayer;
  });
  items_.clear();
  RefreshClearZDepthOrder();
}

void UI3DModel::RefreshClearZDepthOrder() {
  if (!groupCanvas_) return;
  const Ref<Transform> clear = groupCanvas_->GetTransform()->Find("UIClearZDepth");
  if (!clear) return;
  clear->GetSceneObject()->SetActive(true);
  clearZDepthCanvas_ = clear->GetComponent<Canvas>();
  if (!clearZDepthCanvas_) return;
  clearZDepthCanvas_->SetOverrideSorting(true);
  // Takes the last order of the group's range: 159 for a canvas at 100 with an interval of 60.
  clearZDepthCanvas_->sortingOrder = OverrideOrderGroupMgr::GetLastOrder(
      groupCanvas_->sortingOrder, OverrideOrderGroupMgr::Instance().GroupCanvasOrderInterval());
}

// Each frame.

void UI3DModel::OnFrame() {
  // Looked at each frame, ahead of the time check, so attachments are not held back by the check
  // interval.
  UpdateGoAttachVisiblility();
  if (Time::GetTime() - lastCheckChildTime_ < kCheckInterval) return;
  if (!sceneObjectAttaches_.empty()) CheckAttacheObject();
  TryRemoveInvalidRenders();
  TryRemoveInvalidSceneObjectAttach();
}

void UI3DModel::UpdateGoAttachVisiblility() {
  if (!isNeedCalcGoAttachRenderering_ || sceneObjectAttaches_.empty()) return;
  // One recorded renderer that is still forced off keeps all the attachments hidden. Once none is,
  // they are released together and the flag stops further checks until more attachments are taken
  // in.
  for (const auto& [renderer, unused] : renderOrignalOrderDic_) {
    if (renderer && renderer->forceRenderingOff) return;
  }
  isNeedCalcGoAttachRenderering_ = false;
  for (const auto& [attach, unused] : sceneObjectAttaches_) {
    if (attach) attach->SetIsForceRenderingOff(false);
  }
}

void UI3DModel::CheckAttacheObject() {
  lastCheckChildTime_ = Time::GetTime();
  // Loaded attachments bring attachments of their own into the table while it is looked at.
  std::vector<Ref<SceneObjectAttach>> attaches;
  for (const auto& [attach, unused] : sceneObjectAttaches_) attaches.push_back(attach);
  bool isFound = false;
  for (const Ref<SceneObjectAttach>& attach : attaches) {
    // Attachments still loading stay in the table for a later check.
    if (!attach || !attach->HasLoaded()) continue;
    sceneObjectAttaches_.erase(attach);
    if (const Ref<SRPEffect> effect = attach->GetComponentInChildren<SRPEffect>(true)) UseInUI(effect);
    RefreshRendersInSceneObject(attach->GetSceneObject());
    // The loaded instance may hold attachments of its own; they join the table and are looked at
    // in a later check.
    if (const Ref<SceneObject> instance = attach->GetInstance()) RefreshAttachObjectInSceneObject(instance);
    isFound = true;
  }
  // One mark after the loop covers all the renderers that came in.
  if (isFound) SetReOrderRender();
}

void UI3DModel::TryRemoveInvalidRenders() {
  // Collected first, because erasing from the table inside the loop over it would invalidate the
  // loop's iterator.
  std::vector<Ref<Renderer>> gone;
  for (const auto& [renderer, unused] : renderOrignalOrderDic_) {
    if (!renderer || IsOnTerrainLayer(*renderer)) continue;
    // The nearest model above decides: a renderer moved out, or placed under another model, no
    // longer belongs here.
    if (renderer->GetComponentInParent<UI3DModel>(true) != this) gone.push_back(renderer);
  }
  for (const Ref<Renderer>& renderer : gone) {
    RevertLayer(renderer);
    ResumeMaterialsKeywordsAndRenderQueue(renderer);
    renderOrignalOrderDic_.erase(renderer);
  }
}

void UI3DModel::TryRemoveInvalidSceneObjectAttach() {
  std::vector<Ref<SceneObjectAttach>> gone;
  for (const auto& [attach, unused] : sceneObjectAttaches_) {
    if (attach && attach->GetComponentInParent<UI3DModel>() != this) gone.push_back(attach);
  }
  for (const Ref<SceneObjectAttach>& attach : gone) sceneObjectAttaches_.erase(attach);
}

// Instances from scripts.

void UI3DModel::OnAddSceneobject(const Ref<SceneObject>& instance) {
  if (!instance) return;
  RefreshRendersInSceneObject(instance);
  RefreshAttachObjectInSceneObject(instance);
  SetReOrderRender();
  if (const Ref<Animator> animator = FindAnimator(instance)) {
    // Keeps the first saved mode when an instance is added twice; a second save would record the
    // AlwaysAnimate set below as its original.
    animatorCullModeDic_.try_emplace(instance, animator->cullingMode);
    animator->cullingMode = Animator::CullingMode::AlwaysAnimate;
  }
  if (const Ref<ActorAnimController> controller = instance->GetComponent<ActorAnimController>()) {
    controller->SetIsInUI(true);
  }
  if (const Ref<SRPEffect> effect = instance->GetComponent<SRPEffect>()) UseInUI(effect);
}

void UI3DModel::OnRemoveSceneObject(const Ref<SceneObject>& instance) {
  if (!instance) return;
  for (const Ref<Renderer>& renderer : instance->GetComponentsInChildren<Renderer>(true)) {
    // Renderers that were not taken in, such as canvases, are passed over and keep their layer and
    // materials.
    if (!renderOrignalOrderDic_.erase(renderer)) continue;
    RevertLayer(renderer);
    ResumeMaterialsKeywordsAndRenderQueue(renderer);
  }
  std::vector<Ref<SceneObjectAttach>> below;
  for (const auto& [attach, unused] : sceneObjectAttaches_) {
    if (attach && IsOnOrBelow(*attach, instance)) below.push_back(attach);
  }
  for (const Ref<SceneObjectAttach>& attach : below) sceneObjectAttaches_.erase(attach);
  if (const Ref<Animator> animator = FindAnimator(instance)) {
    const auto saved = animatorCullModeDic_.find(instance);
    // Restores the mode saved when the instance was added; without a saved one the animator is set
    // to AlwaysAnimate.
    animator->cullingMode = saved != animatorCullModeDic_.end() ? saved->second : Animator::CullingMode::AlwaysAnimate;
    if (saved != animatorCullModeDic_.end()) animatorCullModeDic_.erase(saved);
  }
  if (const Ref<ActorAnimController> controller = instance->GetComponent<ActorAnimController>()) {
    controller->SetIsInUI(false);
  }
  if (const Ref<SRPEffect> effect = instance->GetComponent<SRPEffect>()) effect->ResumeOptimizeInUI();
}

}  // namespace tavrine
