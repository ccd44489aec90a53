/*
 * Manages how one character is drawn: which material each renderer in its list carries, whether it
 * is shown yet, and which effects lie on top. A quality or override change goes through
 * UpdateSharedMaterial, which gives up the old materials and claims new ones; this raises a flag
 * that keeps the visibility check running until the attached textures can be drawn. Shared
 * materials come from the database, while texture and keyword changes go to per-renderer clones.
 * Render effects, the post effect helper and the renderer caches are made on first use, and nearly
 * everything walks the same shared list.
 */
#include "actors/render/actor_render.h"

#include "actors/animation/actor_anim_controller.h"
#include "actors/render/actor_render_effects.h"
#include "actors/render/scene_object_attach.h"
#include "assets/attach/material_attach.h"
#include "assets/attach/mesh_attach.h"
#include "assets/materials/material_datas.h"
#include "assets/materials/material_mgr.h"
#include "core/game_layers.h"
#include "core/system_infos.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/scene/declaration.h"
#include "features/effects/qv_post_effect_helper.h"
#include "render/render_enums.h"

namespace tavrine {

/// Stored as a plain list. A clone gets a list of its own.
template <>
struct Codec<std::shared_ptr<ActorRender::RenderList>> {
  using Field = std::shared_ptr<ActorRender::RenderList>;
  using Items = Codec<ActorRender::RenderList>;

  // Fills the list the field already points to, so the pointer must be set before reading and
  // whoever shares it sees the new entries.
  static void Read(Field& field, const Value& value, FieldReader& reader) { Items::Read(*field, value, reader); }
  static Value Write(const Field& field, FieldWriter& writer) { return Items::Write(*field, writer); }
  static void Copy(const Field& from, Field& to) { CopyField(*from, *to); }
};

namespace {

// With a mask of 1 and a layer bit of 4, setting gives 5 and clearing gives 1 again; the other
// bits stay as they were.
void SetLayerBit(Renderer& renderer, RenderingLayerMask layer, bool isSet) {
  const auto bit = static_cast<uint32_t>(layer);
  renderer.renderingLayerMask = isSet ? renderer.renderingLayerMask | bit : renderer.renderingLayerMask & ~bit;
}

// The first call fixes the result, and later calls return it without looking at the items again.
template <class T>
const std::vector<Ref<T>>& CollectOnce(std::optional<std::vector<Ref<T>>>& cache,
                                       const ActorRender::RenderList& items) {
  if (cache) return *cache;
  cache.emplace();
  for (const ActorRender::RenderItem& item : items) {
    // For plain Renderer the empty entries stay, so positions match the list and callers must test
    // for null. Narrower types drop whatever fails the cast: a list of skinned, null and mesh
    // gives three renderers but one SkinnedRenderer.
    const Ref<T> renderer = item.renderer.As<T>();
    if (renderer || std::is_same_v<T, Renderer>) cache->push_back(renderer);
  }
  return *cache;
}

}  // namespace

TAVRINE_DEFINE(ActorRender, "ActorRender") {
  type.Field("renderList", &Self::renderList_).Field("allAttachEffects", &Self::allAttachEffects);
  type.Field("materialAttach", &Self::materialAttach).Field("meshAttach", &Self::meshAttach);
}

void ActorRender::RenderItem::Declare(Declaration<RenderItem>& type) {
  type.Field("renderer", &RenderItem::renderer).Field("notCastShadow", &RenderItem::notCastShadow);
  type.Field("pbrMaterial", &RenderItem::pbrMaterial).Field("pbrMaterialId", &RenderItem::pbrMaterialId);
  type.Field("uiMaterial", &RenderItem::uiMaterial).Field("uiMaterialId", &RenderItem::uiMaterialId);
}

void ActorRender::OnWake() {
  // Called only to fill the cache while the list is as it was loaded; the result is not needed
  // here.
  GetMeshRenderers();
  if (SystemInfos::GetIsAssetBundle()) {
    for (RenderItem& item : *renderList_) {
      item.pbrMaterial = MaterialDatas::GetSharedMaterial(item.pbrMaterialId);
      item.uiMaterial = MaterialDatas::GetSharedMaterial(item.uiMaterialId);
      Renderers::Add(item.renderer, Renderers::RendererTag::Actor);
    }
    // A copy of what was claimed above. The list may be replaced or edited later, and OnDestroy
    // must release exactly these ids.
    heldItems_ = *renderList_;
  }
  WebGLActors::AddActor(this);
}

void ActorRender::OnEnable() {
  if (SystemInfos::GetIsAssetBundle()) {
    for (const Ref<SceneObjectAttach>& effect : allAttachEffects) {
      if (effect) effect->StartLoad();
    }
    // Both checks start over on each enable, and they run at once below so that a character whose
    // assets are not ready is hidden before its next OnFrame.
    isNeedCalcMatRenderering_ = isNeedCalcMeshRenderering_ = true;
    // A negative level means that none has been chosen yet. SetUseMeshLODLevel stores its level,
    // so the choice is repeated here on each enable.
    if (meshLodLevel_ >= 0 && meshAttach) meshAttach->TryDynamicEnable(meshLodLevel_);
    UpdateAttachVisibility();
  }
  WebGLActors::OnEnable(this);
}

void ActorRender::OnFrame() {
  UpdateAllRenderEffects();
  // Gives a character its first materials if nobody has chosen a quality by now. It comes before
  // the visibility step because applying a material raises the flag which that step tests, so the
  // new materials are checked in the same frame.
  if (materialQuality_ == kNoQuality) SetMaterialQuality(kDefaultQuality);
  UpdateAttachVisibility();
}

void ActorRender::OnDisable() {
  if (SystemInfos::GetIsAssetBundle()) {
    for (const Ref<SceneObjectAttach>& effect : allAttachEffects) {
      if (effect) effect->isAutoEnable = false;
    }
  }
  WebGLActors::OnDisable(this);
}

void ActorRender::OnDestroy() {
  WebGLActors::OnDestroy(this);
  for (const RenderItem& item : *renderList_) RendererVisibles::UnRegister(item.renderer);
  // The current list may no longer hold the renderers claimed at wake, so these are taken from the
  // copy. Outside asset bundle mode the copy is empty and nothing is released.
  for (const RenderItem& item : heldItems_) {
    RendererVisibles::UnRegister(item.renderer);
    MaterialDatas::ReleaseSharedMaterial(item.pbrMaterialId);
    MaterialDatas::ReleaseSharedMaterial(item.uiMaterialId);
    Renderers::Remove(item.renderer);
  }
  WebGLActors::RemoveActor(this);
}

// A quality out of range, or equal to the present one, is ignored, so repeating a call does not
// apply the materials again.
void ActorRender::SetMaterialQuality(int quality) {
  if (quality < kDefaultQuality || quality > kLastQuality || quality == materialQuality_) return;
  materialQuality_ = quality;
  UpdateSharedMaterial();
}

void ActorRender::SetRenderOverrideMaterial(const Ref<Material>& material) {
  // The exchange stores the new material and returns the old one, so the work is done only on a
  // real change.
  if (std::exchange(overrideMaterial_, material) != material) UpdateSharedMaterial();
}

// Only stores the pair. The renderer keeps its present look until the next UpdateSharedMaterial,
// and the ids in the entry stay unchanged. An empty renderer matches nothing, so entries without
// one are not overwritten.
void ActorRender::UpdateRender(const Ref<Renderer>& renderer, const Ref<Material>& pbr, const Ref<Material>& ui) {
  for (RenderItem& item : *renderList_) {
    if (!renderer || item.renderer != renderer) continue;
    item.pbrMaterial = pbr;
    item.uiMaterial = ui;
  }
}

// Every old claim goes before any new one is made, since one renderer may be leaving the material that another takes.
void ActorRender::UpdateSharedMaterial() {
  for (const RenderItem& item : *renderList_) {
    // Entries with neither material are passed over, because ApplyMaterial would have nothing to
    // put in place of what is given up here.
    if (!item.renderer || !(item.pbrMaterial || item.uiMaterial)) continue;
    const Ref<Material> current = MaterialMgr::Instance().GetSharedMaterial(item.renderer);
    if (materialAttach) materialAttach->DisableMaterial(current, MaterialAttach::EnableTriggerFlag::Actor);
    std::erase(orignalMaterialSet_, current);
  }
  for (const RenderItem& item : *renderList_) {
    if (item.renderer) ApplyMaterial(item);
  }
}

void ActorRender::ApplyMaterial(const RenderItem& item) {
  // Once a quality is chosen, applying a material also switches the renderer on, even if something
  // else had switched it off. Before that, as when only an override is set, its enabled state is
  // left alone.
  if (materialQuality_ != kNoQuality) item.renderer->SetEnabled(true);
  const bool isForUI = materialQuality_ == kUIQuality && item.uiMaterial;
  // The UI material is used at UI quality when there is one, and at any quality when the PBR
  // material is missing. An entry with only a PBR material therefore keeps it at UI quality too.
  const Ref<Material>& material = isForUI || !item.pbrMaterial ? item.uiMaterial : item.pbrMaterial;
  if (!material) return;

  // Kept free of duplicates, so a material shared by several renderers is tested once by
  // UpdateMatVisibility.
  if (std::ranges::count(orignalMaterialSet_, material) == 0) orignalMaterialSet_.push_back(material);
  if (materialAttach) {
    materialAttach->SetMemoryTag(WebGLMemory::MemoryTag::ActorTexture);
    materialAttach->EnableMaterial(material, MaterialAttach::EnableTriggerFlag::Actor, materialLodLevel_ > 0);
  }
  // The new material's textures may still be loading, so the visibility check has to start again.
  isNeedCalcMatRenderering_ = true;
  MaterialMgr::Instance().SetSharedMaterial(item.renderer, material);
  RefreshPostEffect();
}

void ActorRender::UpdateAttachVisibility() {
  if (!SystemInfos::GetIsAssetBundle()) return;
  UpdateMatVisibility();
  UpdateMeshVisibility();
}

// Hides every renderer while at least one material cannot be drawn yet. With two materials and one
// ready, the flag stays true and the test is repeated on the next frame; when both are ready it
// turns false, the renderers are shown and the test stops until a material is applied or the
// component is enabled. With no materials claimed it returns early and hides nothing.
void ActorRender::UpdateMatVisibility() {
  if (!isNeedCalcMatRenderering_ || !materialAttach || orignalMaterialSet_.empty()) return;
  isNeedCalcMatRenderering_ = std::ranges::any_of(orignalMaterialSet_, [&](const Ref<Material>& material) {
    return material != overrideMaterial_ && !materialAttach->IsMaterialCanRendering(material);
  });
  TrySetForceRenderingOff(isNeedCalcMatRenderering_, RenderingReason::Material);
}

// Works like the material check but under its own reason, so that IsMatAndMeshReady can ask about
// each separately.
void ActorRender::UpdateMeshVisibility() {
  if (!isNeedCalcMeshRenderering_ || !meshAttach) return;
  isNeedCalcMeshRenderering_ = !meshAttach->IsCanRendering();
  TrySetForceRenderingOff(isNeedCalcMeshRenderering_, RenderingReason::Mesh);
}

void ActorRender::TrySetForceRenderingOff(bool value, RenderingReason reason) {
  for (const RenderItem& item : *renderList_) RendererVisibles::SetForceRenderingOff(item.renderer, value, reason);
}

// Ready means that no renderer is held back for its material or its mesh. An empty list counts as
// ready, even before a quality has been chosen.
bool ActorRender::IsMatAndMeshReady() const {
  // Before its first frame it has not even asked for its textures.
  const bool isUntested = materialAttach && materialQuality_ == kNoQuality;
  return std::ranges::none_of(*renderList_, [&](const RenderItem& item) {
    return isUntested || RendererVisibles::IsSetForceReneringOff(item.renderer, RenderingReason::Material) ||
           RendererVisibles::IsSetForceReneringOff(item.renderer, RenderingReason::Mesh);
  });
}

void ActorRender::SetIsCastShadow(bool isCastShadow) {
  for (const RenderItem& item : *renderList_) {
    if (!item.renderer) continue;
    item.renderer->shadowMode = isCastShadow ? Renderer::ShadowMode::On : Renderer::ShadowMode::Off;
    SetLayerBit(*item.renderer, RenderingLayerMask::ShadowCaster, isCastShadow);
    // The entry's notCastShadow flag affects only the scene layer. With shadows on, such a
    // renderer still gets the shadow mode and the mask bit but stays on the default layer.
    const bool isOnShadowLayer = isCastShadow && !item.notCastShadow;
    item.renderer->GetSceneObject()->SetLayer(isOnShadowLayer ? GameLayers::CastShadow() : GameLayers::Default());
  }
}

void ActorRender::SetIsShowWaterReflection(bool isShow) {
  for (const RenderItem& item : *renderList_) {
    if (item.renderer) SetLayerBit(*item.renderer, RenderingLayerMask::Reflection, isShow);
  }
}

void ActorRender::SetSkinQuality(int skinQuality) {
  for (const Ref<SkinnedRenderer>& renderer : GetSkinnedMeshRenderers()) {
    if (renderer) renderer->quality = static_cast<SkinWeights>(skinQuality);
  }
}

void ActorRender::SetIsUseLODCulling(bool useCulling, int lodLevelBias) {
  WebGLActors::SetIsUseLODCulling(this, useCulling, lodLevelBias);
}

void ActorRender::SetUseMeshLODLevel(int level) {
  meshLodLevel_ = level;
  if (meshAttach) meshAttach->TryDynamicEnable(level);
}

void ActorRender::GetAttach(Ref<MeshAttach>& meshes, Ref<MaterialAttach>& materials) {
  meshes = meshAttach;
  materials = materialAttach;
}

// A zero override means none is set, so passing a zero vector to SetOverrideBound brings the
// measured size back.
Vector3 ActorRender::GetBoundExtents() {
  return SqrLength(overrideBounds_) > 0 ? overrideBounds_ : GetBaseBoundExtents();
}

// Picks the extents of the one renderer with the longest vector and does not merge axes. Between
// (3, 0, 0) and (2, 2, 2) the squared lengths are 9 and 12, so the second is returned, although
// the first is wider in x. With no renderers the result is zero.
Vector3 ActorRender::GetBaseBoundExtents() const {
  Vector3 largest(0);
  for (const RenderItem& item : *renderList_) {
    const Vector3 extents = item.renderer ? item.renderer->GetBounds().extents : Vector3(0);
    if (SqrLength(extents) > SqrLength(largest)) largest = extents;
  }
  return largest;
}

void ActorRender::SetOverrideBound(const Vector3& bounds) {
  overrideBounds_ = bounds;
  WebGLActors::SetBoundsDirty(this);
}

void ActorRender::SetRenderList(std::shared_ptr<RenderList> list) {
  // The other methods dereference the list without a test, so a null must not get in.
  if (!list) throw Error("a list is expected");
  renderList_ = std::move(list);
}

const std::vector<Ref<Renderer>>& ActorRender::GetRenderers() { return CollectOnce(renderers_, *renderList_); }

const std::vector<Ref<SkinnedRenderer>>& ActorRender::GetSkinnedMeshRenderers() {
  return CollectOnce(skinneMeshRenderers_, *renderList_);
}

const std::vector<Ref<MeshRenderer>>& ActorRender::GetMeshRenderers() {
  return CollectOnce(meshRenderers_, *renderList_);
}

Ref<ActorAnimController> ActorRender::GetActorAnimController() {
  // A failed lookup is not remembered, so a controller added later is found by the next call.
  if (!actorAnimController_) actorAnimController_ = GetComponent<ActorAnimController>();
  return actorAnimController_;
}

// The controller is told every time: clearing a pooled character resets its flag alone.
void ActorRender::SetIsMainRole(bool isMainRole) {
  if (const auto controller = GetActorAnimController()) controller->SetIsMainRole(isMainRole);
}

// Without a controller there is nothing to prepare, so the action runs at once, before this
// returns.
void ActorRender::PreActiveAnimationClip(std::string_view clipNameStr, bool isForceRenderingOff, Action action) {
  const auto controller = GetActorAnimController();
  if (!controller) return action();
  controller->PreActiveClip(clipNameStr, isForceRenderingOff, std::move(action));
}

// Brings a character back to its neutral look for reuse. The post effect switches are given "off"
// values, which do not create a helper. Effects stop before the main texture is reset, since
// stopping them can drop clones, and ResetMainTexture then leaves those renderers alone.
void ActorRender::Clear() {
  SetMaterialQuality(kDefaultQuality);
  SetRenderOverrideMaterial(nullptr);
  SetIsCastShadow(false);
  SetIsDisableAllAttachEffects(false, -1);
  SetIsGray(false);
  SetIsMultiColor(false, Color(1, 1, 1, 1));
  SetIsCircleMask(false, Vector4(0));
  StopAllRenderEffects();
  ResetMainTexture();
  if (const auto controller = GetActorAnimController()) controller->Clear();
}

// Keeps at most one effect of each type, made on first request and reused afterwards. A new effect
// is handed the shared list itself and not a copy, so it sees entries that UpdateRender edits
// later. A type without a case gives null.
std::shared_ptr<IActorRenderEffect> ActorRender::GetRenderEffect(ActoRenderEffectType type) {
  auto& effects = rendEffects_ ? *rendEffects_ : rendEffects_.emplace();
  for (const auto& effect : effects) {
    if (effect->GetEffectType() == type) return effect;
  }
  std::shared_ptr<IActorRenderEffect> made;
  switch (type) {
    case ActoRenderEffectType::DissolveEffect:
      made = std::make_shared<ActorRenderDissolveEffect>(renderList_);
      break;
    case ActoRenderEffectType::FadeEffect:
      made = std::make_shared<ActorRenderFadeEffect>(renderList_);
      break;
    case ActoRenderEffectType::BlinkEffect:
      made = std::make_shared<ActorRenderBlinkEffect>(renderList_);
      break;
    default:
      return nullptr;
  }
  return effects.emplace_back(std::move(made));
}

// The cast is unchecked: the type must be one that GetRenderEffect can make, and Effect must be
// the class made for it.
template <class Effect>
static Effect& GetEffect(ActorRender& render, ActoRenderEffectType type) {
  return static_cast<Effect&>(*render.GetRenderEffect(type));
}

void ActorRender::PlayDissolveEffect(const Ref<Texture>& texture) {
  auto& effect = GetEffect<ActorRenderDissolveEffect>(*this, ActoRenderEffectType::DissolveEffect);
  // A dissolve that is still running ends with its old texture before the new one is set.
  effect.StopEffect();
  effect.dissolveTexture = texture;
  effect.PlayEffect();
}

void ActorRender::PlayFadeEffect(bool isFadeIn, float time, Action callback) {
  GetEffect<ActorRenderFadeEffect>(*this, ActoRenderEffectType::FadeEffect)
      .PlayEffect(isFadeIn, time, std::move(callback));
}

void ActorRender::PlayBlinkEffect() {
  GetEffect<ActorRenderBlinkEffect>(*this, ActoRenderEffectType::BlinkEffect).PlayEffect();
}

// By index, and each effect held while it runs: a callback may make another effect or stop them all.
void ActorRender::StopAllRenderEffects() {
  for (size_t i = 0; rendEffects_ && i < rendEffects_->size(); ++i) std::shared_ptr((*rendEffects_)[i])->StopEffect();
}

void ActorRender::UpdateAllRenderEffects() {
  // The size is read again each round, so an effect that a callback adds is already updated in
  // this pass.
  for (size_t i = 0; rendEffects_ && i < rendEffects_->size(); ++i) std::shared_ptr((*rendEffects_)[i])->UpdateEffect();
}

// Creates the helper on first use. The "off" switches test postEffectHelper_ before calling this,
// so that turning off something that was not on costs no helper.
const Ref<QVPostEffectHelper>& ActorRender::GetPostEffectHelper() {
  if (!postEffectHelper_) {
    postEffectHelper_ = QVPostEffectHelper::Get(*GetSceneObject(), true);
    postEffectHelper_->SetRenderList(GetRenderers());
  }
  return postEffectHelper_;
}

template <class Switch>
static void ForEachAttachEffect(const std::vector<Ref<SceneObjectAttach>>& effects, Switch apply) {
  // A copy, since a switch may load or release an instance.
  for (const Ref<SceneObjectAttach>& effect : std::vector(effects)) {
    if (effect) apply(*effect);
  }
}

// Switching off without a helper returns early, and then the attached effects are not told either.
void ActorRender::SetIsGray(bool isGray) {
  if (!isGray && !postEffectHelper_) return;
  GetPostEffectHelper()->SetIsGray(isGray);
  ForEachAttachEffect(allAttachEffects, [&](SceneObjectAttach& effect) { effect.SetIsGrey(isGray); });
}

void ActorRender::SetIsMultiColor(bool isMultiColor, const Color& color) {
  if (!isMultiColor && !postEffectHelper_) return;
  GetPostEffectHelper()->SetIsMultiColor(isMultiColor, color);
  ForEachAttachEffect(allAttachEffects,
                      [&](SceneObjectAttach& effect) { effect.SetIsMultiColor(isMultiColor, color); });
}

void ActorRender::SetIsBingDong(bool isBinDongColor, const Color& color, float rimIntensity, float rimFresnel) {
  if (!isBinDongColor && !postEffectHelper_) return;
  GetPostEffectHelper()->SetIsBingDong(isBinDongColor, color, rimIntensity, rimFresnel);
  ForEachAttachEffect(allAttachEffects, [&](SceneObjectAttach& effect) {
    effect.SetIsBingDong(isBinDongColor, color, rimIntensity, rimFresnel);
  });
}

// Unlike gray and multi-color, the mask is not passed on to the attached effects.
void ActorRender::SetIsCircleMask(bool isEnable, const Vector4& postEffectParam) {
  if (isEnable || postEffectHelper_) GetPostEffectHelper()->SetIsCircleMask(isEnable, postEffectParam);
}

void ActorRender::ClearAllPostEffect() {
  if (!postEffectHelper_) return;
  postEffectHelper_->ClearAllPostEffect();
  ForEachAttachEffect(allAttachEffects, [](SceneObjectAttach& effect) { effect.ClearAllPostEffect(); });
}

void ActorRender::RefreshPostEffect() {
  if (postEffectHelper_) postEffectHelper_->RefreshPostEffect();
}

void ActorRender::SetIsDisableAllAttachEffects(bool isDisable, int effectQualityLevel) {
  // Both values must match to skip the work: going from (true, 1) to (true, 2) still reaches the
  // effects.
  if (isDisable == isDisableAllAttachEffect_ && effectQualityLevel == effectQualityLevel_) return;
  isDisableAllAttachEffect_ = isDisable;
  effectQualityLevel_ = effectQualityLevel;
  ForEachAttachEffect(allAttachEffects,
                      [&](SceneObjectAttach& effect) { effect.SetIsSceneOptimize(isDisable, effectQualityLevel); });
}

void ActorRender::StartLoadAttachEffect() {
  ForEachAttachEffect(allAttachEffects, [](SceneObjectAttach& effect) { effect.StartLoad(); });
}

// Only the light-remap keywords stay on the swapped look, and indirect diffuse stays off where it was.
void ActorRender::SetMainTexture(const Ref<Texture>& texture) {
  for (const RenderItem& item : *renderList_) {
    if (!item.renderer) continue;
    const Ref<Material> clone = MaterialMgr::Instance().GetClonedMaterial(item.renderer);
    if (!clone) continue;
    // Saved only on the first swap. If the texture goes from A to B and then to C, the map still
    // holds A, and that is what ResetMainTexture restores.
    if (!mainDir_.contains(item.renderer)) mainDir_[item.renderer] = clone->GetMainTexture();
    // Copied before SetKeywords replaces the whole set. On a second swap this is the reduced set,
    // but the indirect diffuse keyword is still in it because the first swap carried it over.
    const std::vector<std::string> previous = clone->GetKeywords();
    if (!kwDir_.contains(item.renderer)) kwDir_[item.renderer] = previous;
    isChangeMainTex_ = true;
    clone->SetMainTexture(texture);
    std::vector<std::string> keywords = {"ENABLE_LIGHT_REMAP"};
    if (isGPUSkin) keywords.emplace_back("ENABLE_SKIN_GPU_ONE");
    for (const std::string& keyword : previous) {
      if (keyword == "ENABLE_OFF_INDIRECT_DIFFUSE") keywords.push_back(keyword);
    }
    clone->SetKeywords(keywords);
  }
}

// The swap wrote only into clones. A renderer that has lost them since (to a stop of the effects or a material
// application) shows its shared material, untouched, and is left alone: a copy of that would take the place of the
// database's material, which no later effect could then clone.
void ActorRender::ResetMainTexture() {
  const auto findClone = [](const Ref<Renderer>& renderer) {
    const MaterialMgr::Materials* clones = MaterialMgr::Instance().TryGetClonedMaterials(renderer);
    return renderer && clones && !clones->empty() ? clones->front() : Ref<Material>();
  };
  if (isChangeMainTex_) {
    for (const auto& [renderer, texture] : mainDir_) {
      const Ref<Material> clone = findClone(renderer);
      if (clone && clone->GetMainTexture() != texture) clone->SetMainTexture(texture);
    }
    for (const auto& [renderer, keywords] : kwDir_) {
      if (const Ref<Material> clone = findClone(renderer)) clone->SetKeywords(keywords);
    }
  }
  // Forgetting the saved state lets the next swap record fresh originals.
  isChangeMainTex_ = false;
  mainDir_.clear();
  kwDir_.clear();
}

void ActorRender::SetMaterialKeyword(std::string_view keyword, bool isEnable) {
  for (const RenderItem& item : *renderList_) {
    if (!item.renderer) continue;
    // The keyword is set on the renderer's clone, so others drawn with the same shared material do
    // not change.
    if (const Ref<Material> clone = MaterialMgr::Instance().GetClonedMaterial(item.renderer)) {
      clone->SetKeyword(keyword, isEnable);
    }
  }
}

}  // namespace tavrine
