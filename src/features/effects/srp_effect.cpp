/*
 * Decides which renderers of an effect are drawn and how its particles run. Tests of quality
 * layers, distance, particle size and screen size store verdicts in states_;
 * usingCalcRenderingFlag_ or an override says which of them count, and SetTestResult leads through
 * UpdateRendererActive to SetRenderActive, which switches the renderer. Outside UI, the first
 * OnEnable registers the effect with Effects, whose walk later calls the methods that return a
 * cost. Visibility changes also raise isNeedUpdateMatActState_, which makes OnFrame request or
 * release materials.
 */
#include "features/effects/srp_effect.h"

#include "assets/attach/material_attach.h"
#include "assets/materials/material_mgr.h"
#include "assets/renderer_visibles.h"
#include "core/srp_engine.h"
#include "core/system_infos.h"
#include "engine/gfx/components/renderer.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/declaration.h"
#include "features/effects/effects.h"
#include "features/particles/mesh_particle_renderer.h"
#include "render/cameras.h"
#include "render/pipeline/kel_render_pipeline_asset.h"

namespace tavrine {
namespace {

using Test = SRPEffect::CalcRenderingFlag;

// Weights, not times: the methods that the walk calls add them up, and Effects takes the sum off
// its frame budget.
constexpr int kLookCost = 1, kUnmovedCost = 5, kMovedCost = 10, kApplyCost = 10, kBoxCost = 100;
constexpr int kWorstLevel = static_cast<int>(SRPQualityLevel::Low);
constexpr float kUnwatchedSpeed = 0.1f, kSizeTolerance = 1e-5f;
constexpr auto kMaterialTrigger = MaterialAttach::EnableTriggerFlag::SRPEffect;

constexpr int Bit(Test test) { return static_cast<int>(test); }

/// Their verdicts last, so the particles are stopped rather than paused.
constexpr int kStoppingTests = Bit(Test::Quality) | Bit(Test::ForceRenderingOff) | Bit(Test::ParticleSize);
constexpr int kAllTests = kStoppingTests | Bit(Test::ScreenSize) | Bit(Test::QualityLod);

bool PassesQuality(const Renderer& renderer, int level) {
  using enum RenderingLayerMask;
  constexpr RenderingLayerMask kHiddenAt[] = {{},
                                              DefaultLimitInPQ,
                                              DefaultLimitInPQ | DefaultLimitInGQ,
                                              DefaultLimitInPQ | DefaultLimitInGQ | DefaultLimitInNQ};
  // A renderer limited in GQ is in the third and fourth rows, so it shows at levels 0 and 1 and
  // hides from 2 on. The clamp is what keeps an odd level inside the table.
  return (renderer.renderingLayerMask & static_cast<uint32_t>(kHiddenAt[std::clamp(level, 0, kWorstLevel)])) == 0;
}

Bounds GetBox(const SRPEffect::RenderCullingItem& item) {
  const Transform& transform = *item.renderer->GetTransform();
  // The absolute value keeps extents positive on mirrored objects: size 4 at scale -2 gives 2 * 2
  // = 4.
  return {transform.GetPosition(), glm::abs(transform.GetLossyScale()) * (item.size / 2)};
}

bool RestsWhileUnseen(const ParticleSystem& particles) {
  using enum ParticleSystem::CullingMode;
  // Automatic systems without a loop are left running while hidden, and so can still come to their
  // end.
  return particles.cullingMode == Pause || (particles.cullingMode == Automatic && particles.loop);
}

Ref<ModulesSetting> GetModulesSetting() {
  const Ref<KelRenderPipelineAsset> asset = KelRenderPipelineAsset::GetActive();
  return asset ? asset->modulesSetting : nullptr;
}

}  // namespace

void SRPEffect::RenderCullingItem::Declare(Declaration<RenderCullingItem>& type) {
  type.Field("renderer", &RenderCullingItem::renderer).Field("size", &RenderCullingItem::size);
}

TAVRINE_DEFINE(SRPEffect, "SRPEffect") {
  type.Field("assetMask", &Self::assetMask)
      .Field("cullingFlag", &Self::cullingFlag)
      .Field("cullingNear", &Self::cullingNear)
      .Field("screenSizeCulling", &Self::screenSizeCulling)
      .Field("cullingRendererList", &Self::cullingRendererList);
}

void SRPEffect::OnWake() {
  materialAttach_ = GetComponent<MaterialAttach>();
  totalParticleSystemCount += GetRendererCount();
  const Ref<ModulesSetting> modules = GetModulesSetting();
  // A speed above zero switches on the speed control in UpdateSimulationSpeed and SetRenderActive,
  // which otherwise leave the particles' own speeds alone.
  if (SystemInfos::GetIsAssetBundle() && modules && modules->webGLEffect.useDynaimcSimulationSpeed)
    simulationSpeed_ = 1;
  for (const RenderCullingItem& item : cullingRendererList) {
    if (item.renderer) Renderers::Add(item.renderer, Renderers::RendererTag::Effect);
  }
  MaterialPropertyBlocks::OnEffectAwake(this);
}

void SRPEffect::OnEnable() {
  // Set before the rest because Allows and GetActParticleSystemCount answer by this state. Coming
  // back from Disable is not a first time, so a pooled effect is not added twice.
  const bool isFirst = std::exchange(activeState_, ActiveState::Enable) == ActiveState::None;
  // Counted before the tests below: SetRenderActive takes a renderer that it hides off this total,
  // and a later count would leave it out a second time.
  totalActParticleSystemCount += GetActParticleSystemCount();
  if (isFirst && !Is(AssetMaskFlag::UI)) {
    Effects::Instance().AddEffect(*this);
    if (const Ref<ModulesSetting> modules = GetModulesSetting()) {
      SetQualityLevel(KelRenderPipelineAsset::GetActive()->quality.qualityLevel, modules->webGLEffect.qualityLodBias);
      CalcPartilceAvageSize(modules->webGLEffect);
    }
  }
  SetDirtyScreenSizeCulling();
  Effects::Instance().OnEffectEnable(*this);
  RestartMaterialStates();
}

void SRPEffect::OnFrame() {
  UpdateSimulationSpeed();
  UpdateMaterialStates();
}

void SRPEffect::OnDisable() {
  activeState_ = ActiveState::Disable;
  SetDirtyScreenSizeCulling();
  Effects::Instance().OnEffectDisable(*this);
  // The state is Disable by now, not None, so the count still covers the shown renderers and
  // cancels what was added.
  totalActParticleSystemCount -= GetActParticleSystemCount();
}

void SRPEffect::OnDestroy() {
  totalParticleSystemCount -= GetRendererCount();
  for (const RenderCullingItem& item : cullingRendererList) {
    Renderers::Remove(item.renderer);
    RendererVisibles::UnRegister(item.renderer);
  }
  MaterialPropertyBlocks::OnEffectDestroy(this);
  Effects::Instance().OnEffectDestroy(*this);
  Effects::Instance().RemoveEffect(*this);
  TryDisableScreenSizeCulling(false);
}

int SRPEffect::GetActParticleSystemCount() const {
  if (activeState_ == ActiveState::None) return 0;
  // Before states_ is filled, no renderer counts as hidden. With 5 renderers and 2 hidden states
  // the answer is 3.
  return GetRendererCount() - static_cast<int>(std::ranges::count(states_, false, &RendererState::isShown));
}

std::vector<Ref<Renderer>> SRPEffect::GetEffectRenderers() const {
  std::vector<Ref<Renderer>> renderers;
  for (const RenderCullingItem& item : cullingRendererList) renderers.push_back(item.renderer);
  return renderers;
}

// Level 0 hides no layer and an override of 0 puts no test in force, so no test can hide a
// renderer; hideParticleSystem_ still can. isUsingInUI_ also keeps full simulation speed and skips
// the low-detail textures.
void SRPEffect::DisableOptimizeInUI() {
  isUsingInUI_ = true;
  SetForceRendereringOff(false);
  SetOverrideQualityLevel(0);
  SetOverrideCalcRenderingFlag(0);
}

void SRPEffect::ResumeOptimizeInUI() {
  isUsingInUI_ = false;
  SetOverrideQualityLevel(-1);
  SetOverrideCalcRenderingFlag(-1);
}

void SRPEffect::SetOverrideQualityLevel(int level) {
  const int before = GetLevelInForce();
  overrideQualityLevel_ = level;
  // Reruns the Quality test alone; the distance test takes up the override at the walk's next
  // visit.
  if (GetLevelInForce() != before) CalcRenderersQualityActive(GetLevelInForce(), Test::Quality);
}

void SRPEffect::SetOverrideCalcRenderingFlag(int flags) {
  if (std::exchange(overrideCalcRenderingFlag_, flags) != flags) UpdateAllRenderers();
}

void SRPEffect::SetForceRendereringOff(bool isOff) {
  UseTest(Test::ForceRenderingOff, isOff);
  if (IsActive()) UpdateAllRenderers();
}

void SRPEffect::SetHideParticleSystem(bool isHidden) {
  if (std::exchange(hideParticleSystem_, isHidden) != isHidden) UpdateAllRenderers();
}

bool SRPEffect::Allows(CullingFlag test) const {
  return activeState_ == ActiveState::Enable && (cullingFlag & static_cast<int>(test)) && !cullingRendererList.empty();
}

void SRPEffect::UseTest(Test test, bool isUsed) {
  usingCalcRenderingFlag_ = isUsed ? usingCalcRenderingFlag_ | Bit(test) : usingCalcRenderingFlag_ & ~Bit(test);
}

int SRPEffect::GetFailedTests(int index) const {
  if (states_.empty()) return 0;
  const int inForce = overrideCalcRenderingFlag_ >= 0 ? overrideCalcRenderingFlag_ : usingCalcRenderingFlag_;
  // A test fails when it is in force and its passed bit is missing. With Quality and ScreenSize in
  // force and Quality passed, ScreenSize is left over. ForceRenderingOff is added to the right
  // side because it has no verdict: in force, it fails.
  return inForce & kAllTests & (~states_[index].renderingFlags | Bit(Test::ForceRenderingOff));
}

int SRPEffect::SetTestResult(int index, Test test, bool isPassed) {
  int& passed = states_[index].renderingFlags;
  passed = isPassed ? passed | Bit(test) : passed & ~Bit(test);
  return UpdateRendererActive(index);
}

int SRPEffect::UpdateRendererActive(int index) {
  const Ref<Renderer>& renderer = cullingRendererList[index].renderer;
  if (!renderer) return 0;
  const int failed = GetFailedTests(index);
  const bool isShown = failed == 0 && !(hideParticleSystem_ && renderer->GetComponent<ParticleSystem>());
  SetRenderActive(index, isShown, failed & kStoppingTests);
  return kApplyCost;
}

void SRPEffect::UpdateAllRenderers() {
  TryCreateRenderingFlags();
  for (int index = 0; index < GetRendererCount(); ++index) UpdateRendererActive(index);
}

void SRPEffect::SetRenderActive(int index, bool active, bool forceStopParticleSystem) {
  // Without a change nothing below may run, or the shared total would be counted twice and
  // particles played again.
  if (std::exchange(states_[index].isShown, active) == active) return;
  if (IsActive()) totalActParticleSystemCount += active ? 1 : -1;
  const Ref<Renderer>& renderer = cullingRendererList[index].renderer;
  RendererVisibles::SetForceRenderingOff(renderer, !active, RenderingReason::Culling);
  isNeedUpdateMatActState_ = true;

  const auto particles = renderer->GetComponent<ParticleSystem>();
  if (!particles) return;
  if (forceStopParticleSystem) return particles->Stop(false);
  // UpdateSimulationSpeed skips hidden renderers, so one that returns picks up the present speed
  // here.
  if (simulationSpeed_ > 0) particles->simulationSpeed = simulationSpeed_;
  if (RestsWhileUnseen(*particles)) active ? particles->Play(false) : particles->Pause(false);
}

int SRPEffect::SetQualityLevel(SRPQualityLevel level, int qualityLodBias) {
  // Taking the minimum before the addition caps the level without overflow from a large bias. With
  // a kWorstLevel of 3, level 2 and bias 5 give 2 + min(5, 1) = 3.
  const int biased = static_cast<int>(level) + std::min(qualityLodBias, kWorstLevel - static_cast<int>(level));
  if (std::exchange(qualityLevel_, biased) == biased || overrideQualityLevel_ >= 0) return 0;
  return CalcRenderersQualityActive(biased, Test::Quality);
}

int SRPEffect::CalcRenderersQualityActive(int level, Test renderingFlag) {
  TryCreateRenderingFlags();
  // Put in use first, since SetTestResult applies a verdict at once against the tests in force.
  UseTest(renderingFlag, true);
  int cost = 0;
  for (int index = 0; index < GetRendererCount(); ++index) {
    const Ref<Renderer>& renderer = cullingRendererList[index].renderer;
    if (renderer) cost += SetTestResult(index, renderingFlag, PassesQuality(*renderer, level));
  }
  return cost;
}

int SRPEffect::UpdateQualityLod(const EffectSetting& setting, const Vector3& cameraPos, SRPQualityLevel level) {
  if (!Allows(CullingFlag::QualityLod)) return 0;
  const float distance = glm::distance(cameraPos, GetTransform()->GetPosition());
  int lodLevel = overrideQualityLevel_ >= 0 ? overrideQualityLevel_ : static_cast<int>(level);
  // The first fitting row wins, so the order of the table matters. From level 1 at distance 50,
  // the rows (20, level 2) and (40, level 3) give 2 in this order and 3 the other way round.
  const auto row = std::ranges::find_if(setting.qualityLods, [&](const ModulesSetting::QualityLodItem& item) {
    return (item.assetMask & assetMask) && item.distance<distance&& static_cast<int>(item.QualityLevel)> lodLevel;
  });
  if (row != setting.qualityLods.end()) lodLevel = static_cast<int>(row->QualityLevel);
  if (std::exchange(qualityLodLevel_, lodLevel) == lodLevel) return kLookCost;
  return kLookCost + CalcRenderersQualityActive(lodLevel, Test::QualityLod);
}

int SRPEffect::TryDisableQualityLod() {
  qualityLodLevel_ = 0;
  // Out of use before the verdicts are cleared; the other way round, clearing them would hide the
  // renderers.
  UseTest(Test::QualityLod, false);
  int cost = 0;
  for (int index = 0; index < std::ssize(states_); ++index) cost += SetTestResult(index, Test::QualityLod, false);
  return cost;
}

// Hides the small parts of a crowded effect. Sizes 1, 4, 7 and 50 with a size limit of 10 and a
// factor of 0.5 have a mean of 12 / 3 = 4 and a threshold just under 2, so 1 is hidden; 50 is left
// out of the mean but stays visible.
void SRPEffect::CalcPartilceAvageSize(const ModulesSetting::WebGLEffectSetting& setting) {
  if (!Allows(CullingFlag::ParticleAvageSize) || !setting.useParticleAvageSizeCulling) return;
  if (GetRendererCount() <= setting.avageSizeCountLimit) return;
  float sum = 0;
  int count = 0;
  for (const RenderCullingItem& item : cullingRendererList) {
    if (!(item.size < setting.avageSizeCalceSizeLimit)) continue;
    sum += item.size;
    ++count;
  }
  if (count == 0) return;

  TryCreateRenderingFlags();
  UseTest(Test::ParticleSize, true);
  // Rounding can lift the mean of equal sizes above them all, which would hide the whole effect.
  const float threshold = sum / count * setting.avageSizePercent * (1 - kSizeTolerance);
  for (int index = 0; index < GetRendererCount(); ++index) {
    SetTestResult(index, Test::ParticleSize, !(cullingRendererList[index].size < threshold));
  }
}

void SRPEffect::CalcCullingSetting(const EffectSetting& setting) {
  const auto row = std::ranges::find_if(setting.cullings, [&](const auto& item) { return item.assetMask & assetMask; });
  if (row == setting.cullings.end()) return;
  defaultCullingNear_ = row->cullingNear;
  defaultCullingSize_ = row->screenSizeCulling;
}

int SRPEffect::TryEnableScreenSizeCulling(const EffectSetting& setting) {
  if (!std::exchange(isDirtyScreenSizeCulling_, false)) return 0;
  const bool canCull = Allows(CullingFlag::ScreenSize);
  // Old boxes go first. The renderers are reset here only if culling is not allowed, because
  // otherwise the loop below marks them as passed.
  int cost = kLookCost + TryDisableScreenSizeCulling(!canCull);
  if (!canCull) return cost;

  CalcCullingSetting(setting);
  TryCreateRenderingFlags();
  for (int index = 0; index < GetRendererCount(); ++index) {
    SetTestResult(index, Test::ScreenSize, true);
    const RenderCullingItem& item = cullingRendererList[index];
    // For two renderers and one empty entry on a first build this makes 1 + 100 + 100 + 1 = 202.
    cost += item.renderer ? kBoxCost : kLookCost;
    if (!item.renderer) continue;
    const int slot =
        WebGLBoundsCullings::Instance().AddCullingBounds(GetBox(item), GetCullingNear(), GetCullingSize(), this, index);
    // Slot and index are kept together because empty entries get no box, so the position in
    // cullingIds_ does not tell the renderer.
    cullingIds_.push_back({slot, index});
  }
  UseTest(Test::ScreenSize, !cullingIds_.empty());
  // Without this, a pooled effect that returns to the place of its last refresh would keep the boxes made here.
  oldPositionWS_ = GetTransform()->GetPosition();
  oldScaleWS_ = GetTransform()->GetLossyScale();
  return cost;
}

int SRPEffect::TryDisableScreenSizeCulling(bool isResetRender) {
  UseTest(Test::ScreenSize, false);
  if (cullingIds_.empty()) return 0;
  int cost = kLookCost;
  for (const CullingBox& box : cullingIds_) {
    WebGLBoundsCullings::Instance().RemoveCullingBounds(box.slot);
    if (isResetRender) cost += SetRendererCullingState(box.index, true);
  }
  cullingIds_.clear();
  return cost;
}

int SRPEffect::TryCalcBounds(const EffectSetting& setting) {
  if (cullingIds_.empty() || !Allows(CullingFlag::ScreenSize)) return 0;
  const Transform& transform = *GetTransform();
  const Vector3 position = transform.GetPosition(), scale = transform.GetLossyScale();
  // Only the effect's own position and scale are compared, for a cost of 5. A move with two boxes
  // costs 10 + 2 * 100 = 210.
  if (Approximately(position, oldPositionWS_) && Approximately(scale, oldScaleWS_)) return kUnmovedCost;
  oldPositionWS_ = position;
  oldScaleWS_ = scale;

  CalcCullingSetting(setting);
  int cost = kMovedCost;
  for (const CullingBox& box : cullingIds_) {
    const RenderCullingItem& item = cullingRendererList[box.index];
    if (!item.renderer) continue;
    WebGLBoundsCullings::Instance().UpdateCullingBounds(box.slot, GetBox(item), GetCullingNear(), GetCullingSize());
    cost += kBoxCost;
  }
  return cost;
}

int SRPEffect::SetRendererCullingState(int index, bool active) {
  if (index < 0 || index >= GetRendererCount() || !cullingRendererList[index].renderer) return kLookCost;
  TryCreateRenderingFlags();
  return SetTestResult(index, Test::ScreenSize, active);
}

int SRPEffect::UpdateRendererOrder(int startOrder) {
  // The offset is added to the existing orders, so a second run would shift them again. Orders 0,
  // 1 and 2 with a start of 6 become 6, 7 and 8, and the 3 returned moves the counter in Effects
  // on.
  if (cullingRendererList.empty() || std::exchange(isRenderOrdered_, true)) return 0;
  int count = 0;
  for (const RenderCullingItem& item : cullingRendererList) {
    if (!item.renderer) continue;
    item.renderer->sortingOrder += startOrder;
    ++count;
  }
  return count;
}

void SRPEffect::UpdateSimulationSpeed() {
  if (simulationSpeed_ <= 0 || states_.empty()) return;
  const bool isWatched = Is(AssetMaskFlag::UI) || isUsingInUI_ || Cameras::IsMainCameraEnable();
  // Particles slow to a tenth while no main camera is enabled, unless the effect is among UI or
  // Effects has turned this off.
  const float speed = isWatched || Effects::Instance().GetIsDynamicSimulationSpeedOff() ? 1 : kUnwatchedSpeed;
  if (std::exchange(simulationSpeed_, speed) == speed) return;
  for (int index = 0; index < GetRendererCount(); ++index) {
    const Ref<Renderer>& renderer = cullingRendererList[index].renderer;
    if (!renderer || !states_[index].isShown) continue;
    if (const auto particles = renderer->GetComponent<ParticleSystem>()) {
      particles->simulationSpeed = speed;
    } else if (const auto meshParticle = renderer->GetComponent<MeshParticleRenderer>()) {
      meshParticle->simulationSpeed = speed;
    }
  }
}

void SRPEffect::RestartMaterialStates() {
  isNeedUpdateMatActState_ = true;
  // An empty list makes UpdateMaterialStates start the renderers from the default state, so their
  // materials are asked for again.
  materialActiveStates_.clear();
  if (!materialAttach_) return;
  // With full textures or a placeholder the states are worked out at once. Otherwise the renderers
  // stay hidden until UpdateMaterialState finds their material ready.
  if (!Effects::isUseLodTexture || materialAttach_->isUseLodPlaceHolder) return UpdateMaterialStates();
  for (const RenderCullingItem& item : cullingRendererList) {
    if (item.renderer) RendererVisibles::SetForceRenderingOff(item.renderer, true, RenderingReason::Material);
  }
}

void SRPEffect::UpdateMaterialStates() {
  if (!isNeedUpdateMatActState_ || !materialAttach_) return;
  materialActiveStates_.resize(cullingRendererList.size());
  int readyCount = 0;
  for (int index = 0; index < GetRendererCount(); ++index) {
    if (cullingRendererList[index].renderer) readyCount += UpdateMaterialState(index);
  }
  if (readyCount == GetRendererCount()) isNeedUpdateMatActState_ = false;
}

/// Whether the renderer's material has become ready just now.
bool SRPEffect::UpdateMaterialState(int index) {
  using enum MaterialActiveState;
  MaterialActiveState& state = materialActiveStates_[index];
  const bool isWanted = CalcIsRendererActive(index), isEnabled = state == EnableAndLoading || state == EnableAndLoaded;
  // A wanted renderer is done once loaded, an unwanted one when nothing is enabled for it;
  // returning early keeps the repeated passes cheap.
  if (isWanted ? state == EnableAndLoaded : !isEnabled) return false;

  const Ref<Renderer>& renderer = cullingRendererList[index].renderer;
  const Ref<Material> material = MaterialMgr::Instance().GetSharedMaterial(renderer);
  if (!isWanted) {
    if (!IsMaterialWanted(material)) materialAttach_->DisableMaterial(material, kMaterialTrigger);
    state = Disable;
    return false;
  }
  const bool useLod = Effects::isUseLodTexture && !Is(AssetMaskFlag::UI) && !isUsingInUI_;
  // Asked for once; in EnableAndLoading, later calls just look whether the material is ready.
  if (!isEnabled) materialAttach_->EnableMaterial(material, kMaterialTrigger, useLod);
  const bool isReady = materialAttach_->IsMaterialCanRendering(material);
  RendererVisibles::SetForceRenderingOff(renderer, !isReady, RenderingReason::Material);
  state = isReady ? EnableAndLoaded : EnableAndLoading;
  return isReady;
}

/// Renderers may share a material, and the attach does not count its users.
bool SRPEffect::IsMaterialWanted(const Ref<Material>& material) const {
  for (int index = 0; index < GetRendererCount(); ++index) {
    const Ref<Renderer>& renderer = cullingRendererList[index].renderer;
    // The renderer being released is not active by now, so it does not hold its own material.
    if (!renderer || !CalcIsRendererActive(index)) continue;
    if (MaterialMgr::Instance().GetSharedMaterial(renderer) == material) return true;
  }
  return false;
}

}  // namespace tavrine
