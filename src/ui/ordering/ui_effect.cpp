/*
 * Makes the renderers below a UI object follow the UI's sorting, clipping, masking, group alpha
 * and culling. Waking gathers them once into renderDic_, and the later steps go through that list,
 * mostly writing per-renderer property blocks. The order group calls back with sorting orders,
 * while the canvas, masks and canvas groups above are looked up again on enabling and on a change
 * of parent. Stencil masking also needs a clear-mask graphic below the mask, which the effects
 * under that mask share.
 */
#include "ui/ordering/ui_effect.h"

#include <algorithm>
#include <cmath>

#include "assets/materials/material_mgr.h"
#include "core/game_layers.h"
#include "core/srp_time.h"
#include "engine/base/clock.h"
#include "engine/gfx/components/camera.h"
#include "engine/scene/declaration.h"
#include "features/effects/srp_effect.h"
#include "features/quality/optimize_shader_keyword_asset.h"
#include "ui/ordering/ui_override_order.h"
#include "ui/toolkit/base/canvas_scaler.h"
#include "ui/toolkit/masks/mask.h"
#include "ui/toolkit/meshes/vertex_helper.h"

namespace tavrine {
namespace {

using Blocks = MaterialPropertyBlocks;

/// A renderer with this rendering layer stays out of the group's bloom.
constexpr uint32_t kNoBloom = 1024;
constexpr int kDepthTestAlways = 8;

// The visitor returns true to end the walk, so the first mask reached is the result, or null if
// there is none.
Ref<Mask> FindStencilMaskAbove(const Component& component) {
  Ref<Mask> found;
  SearchMasksAbove<Mask>(component, [&](Mask& mask) { return found = &mask, true; });
  return found;
}

}  // namespace

// A renderer below the effect.

void UIEffect::RendererItem::SetOrignalOrder(int sortingOrder) {
  // The recorded order stays as authored, while the sort key is raised. Since each renderer here
  // gets the same offset, their order among themselves does not change.
  orignalOrder = sortingOrder;
  order = sortingOrder + kParticleOrderOffset;
}

void UIEffect::RendererItem::SetRendererSortingOrder(int sortingOrder) const {
  if (renderer) renderer->sortingOrder = sortingOrder;
}

// The first call turns the post effect on and swaps in a cloned material; while isClipRect stays
// set, later calls only write the new rectangle. Without the "Mask_ClipRect" keyword mask or the
// renderer it returns before the flag changes, so a later call can still do the full setup.
void UIEffect::RendererItem::EnableMaskClipRect(const Vector4& rect) {
  const std::optional<int> mask = OptimizeShaderKeywordAsset::TryGetMask("Mask_ClipRect");
  if (!mask || !renderer) return;
  if (!std::exchange(isClipRect, true)) {
    Blocks::SetPropertyBlockInt(renderer, Blocks::ShaderID::postEffectType, *mask, false);
    if (!clonedMaterial) {
      clonedMaterial = MaterialMgr::Instance().GetSharedKeywordClonedMaterial(renderer, "ENABLE_POST_EFFECT");
    }
  }
  Blocks::SetPropertyBlockVector(renderer, Blocks::ShaderID::clipRect, rect, false);
}

// Does nothing unless clipping was switched on, so it can be called repeatedly.
void UIEffect::RendererItem::DisableMaskClipRect() {
  if (!std::exchange(isClipRect, false)) return;
  Blocks::SetPropertyBlockInt(renderer, Blocks::ShaderID::postEffectType, 0, false);
  // The clone is forgotten even when the renderer is gone, but materials are only restored on a
  // live one.
  if (std::exchange(clonedMaterial, nullptr) && renderer) MaterialMgr::Instance().ResumeSharedMaterials(renderer);
  Blocks::SetPropertyBlockVector(renderer, Blocks::ShaderID::clipRect, Vector4(0), false);
}

// For the end of the effect's life: it drops the renderer's property block registration and the
// clone without looking at isClipRect or writing the block values back.
void UIEffect::RendererItem::Release() {
  Blocks::UnRegister(renderer);
  if (std::exchange(clonedMaterial, nullptr) && renderer) MaterialMgr::Instance().ResumeSharedMaterials(renderer);
}

// The effect.

TAVRINE_DEFINE(UIEffect, "Tavrine.UIEffect") {
  type.Field("IsIgnoreTimeScale", &UIEffect::IsIgnoreTimeScale)
      .Field("needOffZTest", &UIEffect::needOffZTest)
      .Field("orderOffset", &UIEffect::orderOffset)
      .Field("overrideSortingOrder", &UIEffect::overrideSortingOrder)
      .Field("canvasDefaultGroupAlpha", &UIEffect::canvasDefaultGroupAlpha)
      .Field("isSupportMask", &UIEffect::isSupportMask);
}

// The sequence must match stencilPropertyValue, because ResumeClipMaskState pairs the two by
// index.
const std::array<PropertyId, 6>& UIEffect::StencilPropertyIds() {
  using Id = Blocks::ShaderID;
  static const std::array<PropertyId, 6> ids{Id::stencilComp,      Id::stencil,         Id::stencilOp,
                                             Id::stencilWriteMask, Id::stencilReadMask, Id::colorMask};
  return ids;
}

Ref<SceneObject> UIEffect::GetTarget() { return IsDying() ? nullptr : GetSceneObject(); }

void UIEffect::OnWake() {
  MaskableGraphic::OnWake();
  ResetRootCanvas();
  RegisterRenderers();
  // Kept in a member so that OnDestroy can unsubscribe the same listener, which captures this.
  cullListener_ = [this](bool cull) { CullChanged(cull); };
  onCullStateChanged += cullListener_;
  ResetRootCamera();
}

// With an SRPEffect on the object its culling list alone decides which renderers take part, and
// others below are left untouched. An empty entry is logged and skipped. Without that component
// the children are searched instead.
void UIEffect::RegisterRenderers() {
  if (const Ref<SRPEffect> effect = GetComponent<SRPEffect>()) {
    effect->assetMask |= static_cast<int>(AssetMaskFlag::UI);
    for (const SRPEffect::RenderCullingItem& item : effect->cullingRendererList) {
      if (item.renderer) {
        Register(item.renderer);
      } else {
        Log::Error(Format("[UIEffect] Awake出错，需要重新提取SRPEffect, {0}", GetName()));
      }
    }
    return;
  }
  for (const Ref<Renderer>& renderer : GetComponentsInChildren<Renderer>(true)) {
    // Canvases are renderers too, but they belong to the UI already.
    if (!renderer.As<Canvas>()) Register(renderer);
  }
}

void UIEffect::Register(const Ref<Renderer>& renderer) {
  renderer->GetSceneObject()->SetLayer(GameLayers::UIEffect1());
  RendererItem& item = renderDic_.emplace_back();
  item.renderer = renderer;
  // Reads the authored order now, because SetOverrideOrder later overwrites it on the renderer.
  item.SetOrignalOrder(renderer->sortingOrder);
}

void UIEffect::OnEnable() {
  MaskableGraphic::OnEnable();
  // The first step after being shown advances by one frame, not by the time since start-up.
  timeAtLastFrame_ = SRPTime::GetFrameTime();
  ResumeClipMaskState();
  // The list has to be refilled before UpdateAlpha, which multiplies over it.
  ResetCanvasGroupList();
  UpdateAlpha();
  isOffZTest_ = needOffZTest;
  TrySetZTestOff();
  TryAddClearMaskGraphic();
  isMasked_ = isCliped_ = false;
  TryRemoveClearMaskGraphic();
  ResetRootCanvas();
  // Needs the canvas transform looked up just above and the camera found in OnWake; SetClipRect
  // returns early without either.
  if (const Ref<RectMask2D> mask = RectMask2D::FindAbove(*this)) SetClipRect(mask->GetCanvasRect(), true);
}

void UIEffect::OnDisable() {
  MaskableGraphic::OnDisable();
  isMasked_ = isCliped_ = isOffZTest_ = false;
  TryRemoveClearMaskGraphic();
}

void UIEffect::OnFrame() { UpdateEffectInTimeScaleZero(); }

void UIEffect::OnDestroy() {
  MaskableGraphic::OnDestroy();
  // Leaves the group first, so that it no longer refers to this object while the rest is torn
  // down.
  OverrideOrderGroupMgr::Instance().RemoveFromGroup(std::exchange(groupCanvas_, nullptr), this);
  rootCanvasTransform_ = nullptr;
  onCullStateChanged -= cullListener_;
  for (RendererItem& item : renderDic_) item.Release();
  renderDic_.clear();
  sortOrderList_.clear();
  canvasGroupList_.clear();
}

void UIEffect::OnParentChanged() {
  MaskableGraphic::OnParentChanged();
  // Must run before the flags are cleared below, since they tell it what has to be undone on the
  // renderers.
  ResumeClipMaskState();
  ResetRootCanvas();
  // Comes after the canvas lookup, so the group marked is the one joined under the new parent.
  OverrideOrderGroupMgr::Instance().SetGroupCanvasDirty(groupCanvas_);
  ResetCanvasGroupList();
  // Removal starts from the graphic's own parent, so it still reaches the old mask although this
  // effect has moved.
  TryRemoveClearMaskGraphic();
  TryAddClearMaskGraphic();
  isMasked_ = isOffZTest_ = isCliped_ = false;
  TryRemoveClearMaskGraphic();
}

void UIEffect::OnCanvasGroupChanged() {
  MaskableGraphic::OnCanvasGroupChanged();
  UpdateAlpha();
}

// The graphic draws nothing itself: it takes part in UI clipping and masking on behalf of the
// renderers below.
void UIEffect::OnPopulateMesh(VertexHelper& mesh) { mesh.Clear(); }

// Leaves the old group before joining another. Without a CanvasScaler above, both links stay null
// and SetClipRect has no effect.
void UIEffect::ResetRootCanvas() {
  OverrideOrderGroupMgr& groups = OverrideOrderGroupMgr::Instance();
  groups.RemoveFromGroup(std::exchange(groupCanvas_, nullptr), this);
  rootCanvasTransform_ = nullptr;
  if (const Ref<CanvasScaler> scaler = GetComponentInParent<CanvasScaler>(true)) {
    groupCanvas_ = groups.AddToGroup(this);
    rootCanvasTransform_ = scaler->GetTransform();
  }
}

void UIEffect::ResetRootCamera() {
  const Ref<Canvas> canvas = GetComponentInParent<Canvas>(true);
  rootCamera_ = canvas ? canvas->GetWorldCamera() : nullptr;
}

void UIEffect::SetOverrideOrder(int order, int /*orderInterval*/, int maxOrder, bool enabledBloom, int& incOrder) {
  incOrder = 0;
  // Indices are sorted once and reused, which relies on renderDic_ not changing after waking. The
  // stable sort keeps equal orders in registration order: keys 5, 2, 5 give the indices 1, 0, 2.
  if (sortOrderList_.empty() && !renderDic_.empty()) {
    sortOrderList_.resize(renderDic_.size());
    for (size_t i = 0; i < renderDic_.size(); ++i) sortOrderList_[i] = i;
    std::ranges::stable_sort(sortOrderList_, {}, [&](size_t i) { return renderDic_[i].order; });
  }
  const auto sorted =
      sortOrderList_ | std::views::transform([&](size_t index) -> const RendererItem& { return renderDic_[index]; });
  // A positive overrideSortingOrder replaces the group's starting order; zero or less means the
  // group decides.
  const int first = overrideSortingOrder > 0 ? overrideSortingOrder : order;
  incOrder = SpreadOrders(sorted, first, maxOrder, [&](const RendererItem& item, int given) {
    item.SetRendererSortingOrder(given + orderOffset);
    uint32_t& layers = item.renderer->renderingLayerMask;
    // The kNoBloom bit wins over the group's wish: a mask of 1025 contains 1024, so the bloom
    // layer is removed even with bloom enabled.
    layers = enabledBloom && !(layers & kNoBloom) ? layers | kUIBloomLayer : layers & ~kUIBloomLayer;
  });
  // An effect with its own order reports no increment to the group.
  if (overrideSortingOrder > 0) incOrder = 0;
}

void UIEffect::SetClipRect(const Rect& clipRect, bool validRect) {
  if (!rootCamera_ || !rootCanvasTransform_) return;
  MaskableGraphic::SetClipRect(clipRect, validRect);
  if (validRect && groupCanvas_) {
    const Ref<Camera> camera = groupCanvas_->GetWorldCamera();
    if (!camera) return;
    // The conversion to screen space runs only when the canvas rectangle differs from the last
    // one; otherwise the stored result is applied again.
    if (clipRect != lastVaildClipRect_) {
      lastVaildClipRect_ = clipRect;
      materialClipRect_ = ToScreenClipRect(clipRect, *rootCanvasTransform_, *camera);
    }
    isCliped_ = true;
    for (RendererItem& item : renderDic_) item.EnableMaskClipRect(materialClipRect_);
    return;
  }
  // isCliped_ may stay set here, which is harmless: a later ResumeClipMaskState finds the items
  // already unclipped and each returns at once.
  for (RendererItem& item : renderDic_) item.DisableMaskClipRect();
}

void UIEffect::CullChanged(bool cull) {
  // Looked up on first use and shared with UpdateEffectInTimeScaleZero, so systems added below
  // afterwards are not included. Entries can die meanwhile, hence the null checks.
  if (!particleSystems_) particleSystems_ = GetComponentsInChildren<ParticleSystem>(true);
  for (const Ref<ParticleSystem>& system : *particleSystems_) {
    if (system && system->GetSceneObject()->IsActiveInHierarchy()) system->SetEnabled(!cull);
  }
  for (const RendererItem& item : renderDic_) {
    if (item.renderer) item.renderer->SetEnabled(!cull);
  }
}

void UIEffect::SetIsSupportMask(bool supports) {
  if (supports == isSupportMask) return;
  TryRemoveClearMaskGraphic();
  isSupportMask = supports;
  // Has to follow the assignment, because it returns at once while isSupportMask is false.
  TryAddClearMaskGraphic();
  SetMaterialDirty();
}

// Once the UI has settled this graphic's material, its stencil values are copied to the renderers'
// property blocks, so they are tested against the mask as the graphic would be. Properties the
// material lacks are skipped.
void UIEffect::GraphicUpdateComplete() {
  MaskableGraphic::GraphicUpdateComplete();
  if (!isSupportMask) return;
  const Ref<Material> material = GetCanvasRenderer()->GetMaterial();
  if (!material) return;
  const Ref<Mask> mask = FindStencilMaskAbove(*this);
  const Ref<Graphic> maskGraphic = mask ? mask->GetGraphic() : nullptr;
  if (!maskGraphic) return;
  // The mask's stencil stays written after its children, and the clear-mask graphic zeroes it.
  maskGraphic->GetCanvasRenderer()->SetPopMaterial(nullptr);
  for (const RendererItem& item : renderDic_) {
    for (const PropertyId id : StencilPropertyIds()) {
      if (material->HasProperty(id)) Blocks::SetPropertyBlockInt(item.renderer, id, material->GetInt(id), false);
    }
  }
  // Lets ResumeClipMaskState know that the stencil values have to be put back.
  isMasked_ = true;
}

void UIEffect::ResumeClipMaskState() {
  if (std::exchange(isCliped_, false)) {
    for (RendererItem& item : renderDic_) item.DisableMaskClipRect();
  }
  if (!std::exchange(isMasked_, false)) return;
  for (const RendererItem& item : renderDic_) {
    for (size_t i = 0; i < stencilPropertyValue.size(); ++i) {
      Blocks::SetPropertyBlockInt(item.renderer, StencilPropertyIds()[i], stencilPropertyValue[i], false);
    }
  }
}

void UIEffect::ResetCanvasGroupList() {
  canvasGroupList_.clear();
  Search<CanvasGroup>(Scope::Ancestors, false, [&](CanvasGroup& group) {
    canvasGroupList_.emplace_back(&group);
    // Returning false continues the walk, so groups further up are collected too.
    return false;
  });
}

// Nested groups multiply: alphas 0.5 and 0.8 give 0.4, and no group gives 1. The blocks are
// written only when the product differs from the last one written.
void UIEffect::UpdateAlpha() {
  float alpha = 1;
  for (const Ref<CanvasGroup>& group : canvasGroupList_) {
    if (group) alpha *= group->GetAlpha();
  }
  if (alpha == canvasGroupAlpha_) return;
  canvasGroupAlpha_ = alpha;
  for (const RendererItem& item : renderDic_) {
    Blocks::SetPropertyBlockFloat(item.renderer, Blocks::ShaderID::alphaMultiplier, alpha, false);
  }
}

void UIEffect::TrySetZTestOff() {
  if (!isOffZTest_) return;
  for (const RendererItem& item : renderDic_) {
    Blocks::SetPropertyBlockInt(item.renderer, Blocks::ShaderID::zTest, kDepthTestAlways, false);
  }
}

void UIEffect::UpdateEffectInTimeScaleZero() {
  if (!IsIgnoreTimeScale) return;
  if (!particleSystems_) particleSystems_ = GetComponentsInChildren<ParticleSystem>(true);
  const float now = SRPTime::GetFrameTime();
  deltaTime_ = now - timeAtLastFrame_;
  // Updated before the time scale is tested, so the clock also runs during normal play. If the
  // last frame was at 9.98 and the pause is first seen at 10.00, the first step is 0.02 and not
  // the whole time played.
  timeAtLastFrame_ = now;
  if (std::abs(Time::timeScale) >= 0.000001f) return;
  for (const Ref<ParticleSystem>& system : *particleSystems_) {
    if (!system) continue;
    system->Simulate(deltaTime_);
    system->Play(false);
  }
}

void UIEffect::TryAddClearMaskGraphic() {
  if (!isSupportMask) return;
  const Ref<Mask> mask = FindStencilMaskAbove(*this);
  if (!mask || !mask->IsActive()) return;
  // One graphic serves the whole mask: if another effect has already added it, this one creates
  // none. A graphic still held from elsewhere is destroyed first.
  const Ref<ClearMaskGraphic> present = mask->GetComponentInChildren<ClearMaskGraphic>(true);
  if (clearMaskGraphic_ && clearMaskGraphic_ != present)
    Destroy(std::exchange(clearMaskGraphic_, nullptr)->GetSceneObject());
  if (present) return;
  const Ref<RectTransform> rectangle = RectTransform::Create("ClearMask", mask->GetTransform());
  // Anchors at opposite corners with zero offsets stretch it over the mask's whole rectangle, so
  // the stencil is cleared everywhere in it.
  rectangle->SetAnchors({0, 0}, {1, 1});
  rectangle->SetOffsets({}, {});
  const Ref<SceneObject> object = rectangle->GetSceneObject();
  clearMaskGraphic_ = object->AddComponent<ClearMaskGraphic>();
  object->AddComponent<UIOverrideOrder>();
  object->GetOrAddComponent<CanvasRenderer>();
  // The mask builds its materials again with the new last child.
  mask->SetEnabled(false);
  mask->SetEnabled(true);
}

// Only the effect that created the graphic holds it and can remove it here. It stays as long as an
// active effect below the same mask still supports masking.
void UIEffect::TryRemoveClearMaskGraphic() {
  if (!isSupportMask || !clearMaskGraphic_) return;
  const Ref<Transform> parent = clearMaskGraphic_->GetTransform()->GetParent();
  if (!parent) return;
  const Ref<Mask> mask = parent->GetComponent<Mask>() ? parent->GetComponent<Mask>() : FindStencilMaskAbove(*parent);
  if (!mask || !mask->IsActive()) return;
  bool isStillWanted = false;
  mask->Search<UIEffect>(Scope::Descendants, false,
                         [&](UIEffect& effect) { return isStillWanted = effect.isSupportMask && effect.IsActive(); });
  if (isStillWanted) return;
  Destroy(std::exchange(clearMaskGraphic_, nullptr)->GetSceneObject());
  mask->SetEnabled(false);
  mask->SetEnabled(true);
}

// The clear-mask graphic.

TAVRINE_DEFINE(ClearMaskGraphic, "Tavrine.ClearMaskGraphic") {}

// Comparison Always with operation Zero resets the stencil on each covered pixel whatever it held,
// and colour mask 0 keeps the graphic invisible. The new material is taken before the previous one
// is given back, so one that both share is not released in between.
Ref<Material> ClearMaskGraphic::GetModifiedMaterial(Ref<Material> base) {
  const Ref<Material> previous = std::exchange(
      m_UnmaskMaterial,
      StencilMaterial::Add(
          base,
          {.reference = 1, .operation = StencilOperation::Zero, .comparison = Comparison::Always, .colorMask = 0}));
  StencilMaterial::Remove(previous);
  return m_UnmaskMaterial;
}

void ClearMaskGraphic::OnDisable() {
  MaskableGraphic::OnDisable();
  // Clearing the member as it is given back keeps the next GetModifiedMaterial from returning the
  // same material twice.
  StencilMaterial::Remove(std::exchange(m_UnmaskMaterial, nullptr));
}

}  // namespace tavrine
