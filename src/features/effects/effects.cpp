/*
 * Spreads the upkeep of registered effects over frames. Execute reacts when the main camera begins
 * and walks effectList_ from cullingUpdateOffset_, taking the cost that the SRPEffect methods
 * return off the frame's budget. AddEffect and RemoveEffect manage the slots of that walk, and the
 * enable and disable calls keep the soft-particle count that GetAttributeFlag reads. Effects added
 * while ordering is on also get a sorting offset by name.
 */
#include "features/effects/effects.h"

#include "core/profiling/webgl_profiles.h"
#include "core/srp_engine.h"
#include "features/effects/srp_effect.h"
#include "render/cameras.h"
#include "render/executers.h"
#include "render/pipeline/kel_render_pipeline_asset.h"
#include "render/pipeline/pipeline_context.h"

namespace tavrine {
namespace {

constexpr int kLowestOrderOffset = -30000, kHighestOrderOffset = 29999;

}  // namespace

void Effects::Initialize() {
  // The constructor calls this too; the flag keeps a second call from registering twice, and
  // Dispose clears it so that a later call registers again.
  if (!std::exchange(isInitialized_, true)) Executers::Instance().AddExecuter(this, true);
}

void Effects::Dispose() {
  if (!std::exchange(isInitialized_, false)) return;
  isDisableOptimizeInUI = isDynamicSimulationSpeedOff_ = false;
  Executers::Instance().RemoveExectuter(this);
}

void Effects::Reset() {
  offsetOrderDic_.clear();
  cullingUpdateOffset_ = curOrderOffset_ = 0;
  isUseLodTexture = true;
}

AttributeFlag Effects::GetAttributeFlag(PipelineContext&) {
  return softParticleEffect_ > 0 ? AttributeFlag::DepthMap : AttributeFlag::None;
}

void Effects::Execute(ProcessStep processStep, PipelineContext& context) {
  if (processStep == ProcessStep::CameraRenderBegin && context.isMainCamera) {
    UpdateScreenSizeCulling(context);
  }
}

void Effects::UpdateScreenSizeCulling(PipelineContext& context) {
  if (!context.modulesSetting) return;
  ModulesSetting& modules = *context.modulesSetting;
  if (std::exchange(modules.effect.isDirty, false)) RenewEffects(modules);

  const ModulesSetting::EffectSetting& setting = modules.effect;
  const SRPQualityLevel level = context.quality.qualityLevel;
  const Vector3 cameraPos = Cameras::CameraCullingPosition();
  int budget = setting.budgetPerFrame;
  while (cullingUpdateOffset_ < std::ssize(effectList_)) {
    SRPEffect* effect = effectList_[cullingUpdateOffset_++].Get();
    if (!effect || !effect->IsActive()) continue;
    budget -= effect->SetQualityLevel(level, modules.webGLEffect.qualityLodBias);
    if (setting.useCulling) {
      budget -= effect->TryCalcBounds(setting);
      budget -= effect->TryEnableScreenSizeCulling(setting);
    }
    if (setting.useQualityLod) budget -= effect->UpdateQualityLod(setting, cameraPos, level);
    // Checked after the work, so one effect is handled even when it costs more than the budget.
    // With a budget of 20 and resting effects at 5 for the box check and 1 for the distance check,
    // four are visited: 20 - 4 * 6 = -4.
    if (budget <= 0) break;
  }
  // Wrapping waits until after the loop, so a short list is not walked twice in one frame.
  if (cullingUpdateOffset_ >= std::ssize(effectList_)) cullingUpdateOffset_ = 0;
}

void Effects::RenewEffects(const ModulesSetting& modules) {
  cullingUpdateOffset_ = 0;
  for (const Ref<SRPEffect>& effect : effectList_) {
    if (!effect) continue;
    effect->SetDirtyScreenSizeCulling();
    if (!modules.effect.useCulling) effect->TryDisableScreenSizeCulling(true);
    if (!modules.effect.useQualityLod) effect->TryDisableQualityLod();
  }
}

void Effects::AddEffect(SRPEffect& effect) {
  if (const auto [entry, isNew] = effectDic_.try_emplace(&effect); isNew) {
    entry->second = GetFreeSlotIndex();
    effectList_[entry->second] = &effect;
  }
  TryUpateRendererOrder(effect);
  if (isDisableOptimizeInUI) effect.DisableOptimizeInUI();
}

void Effects::RemoveEffect(SRPEffect& effect) {
  const auto entry = effectDic_.extract(&effect);
  if (!entry) return;
  // Emptied rather than erased, as a shift would falsify the slots in effectDic_ and the walk's
  // place.
  effectList_[entry.mapped()] = nullptr;
  freeSlotIndices_.push_back(entry.mapped());
}

int Effects::GetFreeSlotIndex() {
  if (freeSlotIndices_.empty()) {
    effectList_.emplace_back();
    return static_cast<int>(effectList_.size()) - 1;
  }
  const int slot = freeSlotIndices_.back();
  freeSlotIndices_.pop_back();
  return slot;
}

void Effects::TryUpateRendererOrder(SRPEffect& effect) {
  const Ref<KelRenderPipelineAsset> asset = KelRenderPipelineAsset::GetActive();
  const bool useOrder = asset && asset->modulesSetting && asset->modulesSetting->effect.useOrder;
  if (!useOrder || effect.Is(AssetMaskFlag::Scene)) return;
  // Say two effects named A and then one named B have three renderers each: both A get 0, the
  // counter moves to 6, and B gets 6.
  const int offset = offsetOrderDic_.try_emplace(effect.GetName(), curOrderOffset_).first->second;
  curOrderOffset_ += effect.UpdateRendererOrder(offset);
  if (curOrderOffset_ > kHighestOrderOffset) curOrderOffset_ = kLowestOrderOffset;
}

void Effects::OnEffectEnable(SRPEffect& effect) {
  WebGLProfiles::OnEffectEnable(&effect);
  if (effect.Is(AssetMaskFlag::SoftParticle)) ++softParticleEffect_;
}

void Effects::OnEffectDisable(SRPEffect& effect) {
  WebGLProfiles::OnEffectDisable(&effect);
  // Must meet the same mask as on enabling, or the count drifts.
  if (effect.Is(AssetMaskFlag::SoftParticle)) --softParticleEffect_;
}

void Effects::OnEffectDestroy(SRPEffect& effect) { WebGLProfiles::OnEffectDestroy(&effect); }

}  // namespace tavrine
