/*
 * Keeps a list of active effects and writes it into cloned materials. The setters build a
 * PostEffectInfo, SetPostEffect replaces the entry of that type, and UpdatePostEffectParams
 * carries the list to the renderers of GetRenderList. Once the list is empty, the same path gives
 * the shared materials back, provided keywordEnable_ says that clones were handed out.
 */
#include "features/effects/qv_post_effect_helper.h"

#include "assets/materials/material_mgr.h"
#include "engine/gfx/components/renderer.h"
#include "engine/scene/declaration.h"
#include "features/quality/optimize_shader_keyword_asset.h"

namespace tavrine {
namespace {

using Table = OptimizeShaderKeywordAsset;

void WriteType(Material& material, int type) {
  const Ref<Shader> shader = material.GetShader();
  if (!shader || !Table::IsCharacterShader(shader->GetName())) return material.SetInt(Table::postEffectTypeID, type);
  // Character shaders have the type packed in y beside other values, so the vector is read first
  // and x, z and w go back unchanged.
  Vector4 packed = material.GetVector(Table::hairRolePostEffectID);
  packed.y = static_cast<float>(type);
  material.SetVector(Table::hairRolePostEffectID, packed);
}

void EnableAlphaBlend(Material& material) {
  material.SetRenderQueue(RenderQueue::kTransparent);
  material.SetInt("_SrcBlend", static_cast<int>(BlendFactor::SrcAlpha));
  material.SetInt("_DstBlend", static_cast<int>(BlendFactor::OneMinusSrcAlpha));
}

}  // namespace

TAVRINE_DEFINE(QVPostEffectHelper, "QVPostEffectHelper") {}

Ref<QVPostEffectHelper> QVPostEffectHelper::Get(SceneObject& target, bool isApplyChildren) {
  const auto helper = target.GetOrAddComponent<QVPostEffectHelper>();
  helper->SetApplyChildren(isApplyChildren);
  return helper;
}

void QVPostEffectHelper::SetApplyChildren(bool isApplyChildren) {
  if (std::exchange(isApplyChildren_, isApplyChildren) != isApplyChildren) renderList_.reset();
}

const QVPostEffectHelper::RenderList& QVPostEffectHelper::GetRenderList() {
  if (!renderList_) {
    // The single-renderer list may hold an empty reference, when the object has no Renderer; hence
    // the null checks in the loops over it.
    renderList_ = isApplyChildren_ ? GetComponentsInChildren<Renderer>(true) : RenderList{GetComponent<Renderer>()};
  }
  return *renderList_;
}

void QVPostEffectHelper::ReleaseRenderers(const SceneObject& root) {
  if (keywordEnable_) {
    for (const Ref<Renderer>& renderer : GetRenderList()) {
      const bool isLeaving = renderer && renderer->GetTransform()->IsChildOf(root.GetTransform());
      if (isLeaving) MaterialMgr::Instance().ResumeSharedMaterials(renderer);
    }
  }
  // Dropped after the loop, which needs the old list; the next use gathers the renderers that are
  // there by then.
  renderList_.reset();
}

void QVPostEffectHelper::SetIsGray(bool isGray) { SetPostEffect(isGray, {PostEffectType::NormalGray}); }

void QVPostEffectHelper::SetIsMultiColor(bool isMultiColor, const Color& color) {
  SetPostEffect(isMultiColor, {PostEffectType::MultiColor, {{"_PostEffectParam", color.ToVector()}}});
}

void QVPostEffectHelper::SetIsBingDong(bool isBinDongColor, const Color& color, float rimIntensity, float rimFresnel) {
  SetPostEffect(isBinDongColor, {PostEffectType::Rim,
                                 {{"_RimBingDongColor", color.ToVector()}},
                                 {{"_RimBingDongIntensity", rimIntensity}, {"_RimBingDongFresnel", rimFresnel}}});
}

void QVPostEffectHelper::SetIsCircleMask(bool isEnabled, const Vector4& postEffectParam) {
  SetPostEffect(isEnabled, {PostEffectType::ClipCircleAndRect, {{"_ClipRect", postEffectParam}}}, isEnabled);
}

void QVPostEffectHelper::RefreshPostEffect() {
  if (!postEffectInfos_.empty()) UpdatePostEffectParams(false);
}

void QVPostEffectHelper::ClearAllPostEffect() {
  if (!std::exchange(postEffectInfos_, {}).empty()) UpdatePostEffectParams(false);
}

void QVPostEffectHelper::SetPostEffect(bool isOn, PostEffectInfo info, bool enableAlphaBlend) {
  const auto isSameType = [&](const PostEffectInfo& other) { return other.postEffectType == info.postEffectType; };
  // Erasing before adding makes a repeated effect the newest again. Turning off one that was not
  // on stops here, so no clones are made for it.
  const bool wasOn = std::erase_if(postEffectInfos_, isSameType) > 0;
  if (isOn) postEffectInfos_.push_back(std::move(info));
  if (isOn || wasOn) UpdatePostEffectParams(enableAlphaBlend);
}

void QVPostEffectHelper::UpdatePostEffectParams(bool enableAlphaBlend) {
  const bool hasEffects = !postEffectInfos_.empty();
  MaterialMgr& materials = MaterialMgr::Instance();
  for (const Ref<Renderer>& renderer : GetRenderList()) {
    if (!renderer) continue;
    if (!hasEffects) {
      if (keywordEnable_) materials.ResumeSharedMaterials(renderer);
    } else if (const Ref<Material> clone = materials.GetClonedMaterial(renderer)) {
      // Blending is set even on a clone that lacks the type property; the effect values are not.
      if (enableAlphaBlend) EnableAlphaBlend(*clone);
      if (clone->HasProperty(Table::postEffectTypeID)) WriteEffects(*clone);
    }
  }
  // Set last, because the loop asks whether clones were out before this call.
  keywordEnable_ = hasEffects;
}

void QVPostEffectHelper::WriteEffects(Material& material) const {
  // With grey on and then a tint, the list holds types 2 and 4 and the type written is 4; once the
  // tint goes, 2 is written again. The loop goes from oldest to newest, so on a shared key the
  // newer value wins.
  WriteType(material, static_cast<int>(postEffectInfos_.back().postEffectType));
  for (const PostEffectInfo& info : postEffectInfos_) {
    for (const auto& [key, value] : info.vectors) material.SetVector(key, value);
    for (const auto& [key, value] : info.floats) material.SetFloat(key, value);
  }
}

}  // namespace tavrine
