/*
 * Gathers per-template statistics, grouped by bundle and asset name, and writes them as CSV. One
 * kind counts created instances directly in its hook. The other tracks effects: a newly enabled
 * one waits until Update finds its template and ties its id to the shared record, after which the
 * enable and disable hooks change the active count at once.
 */
#include "diagnostics/kinds/webgl_scene_object_profiles.h"

#include <unordered_map>

#include "assets/attach/material_attach.h"
#include "assets/loading/scene_objects.h"
#include "diagnostics/kinds/profile_parts.h"
#include "engine/base/clock.h"
#include "engine/base/format.h"
#include "engine/gfx/components/renderer.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/scene_object.h"
#include "features/effects/srp_effect.h"

namespace tavrine {
namespace {

using Type = WebGLProfileType;

/// Whether two live renderers of one sorting order draw different materials.
bool HasOrderError(const MaterialAttach& attach) {
  std::unordered_map<int32_t, int32_t> sortingMatDic;
  bool isError = false;
  for (const MaterialAttach::RendererItem& slot : attach.renderers) {
    if (!slot.renderer) continue;
    // An existing entry is left as it is, so each renderer is compared with the first material of
    // its order. Order 10 with materials 3 and 3 passes; 3 and 5 is an error.
    const auto [place, isNew] = sortingMatDic.try_emplace(slot.renderer->sortingOrder, slot.materialId);
    isError |= !isNew && place->second != slot.materialId;
  }
  return isError;
}

}  // namespace

// Scene objects

WebGLGoProfile::WebGLGoProfile() : WebGLCsvProfile(Type::WebGLGoProfile, "{0}_go.csv", "【Res-SceneObject】") {}

void WebGLGoProfile::OnCreateSceneObject(std::string_view bundleName, std::string_view assetName,
                                         const Ref<SceneObject>& go, int loadPriority) {
  if (!isOpen) return;
  auto& assets = goItemDic[std::string(bundleName)];
  const std::string name(assetName);
  // Particle count and priority come from the first instance only; later ones just raise the count
  // and move the frame. The particle count is the length of the effect's renderer list, or 0
  // without an effect.
  if (!assets.contains(name)) {
    const Ref<SRPEffect> effect = go ? go->GetComponent<SRPEffect>() : nullptr;
    assets[name] = {.bundleName = std::string(bundleName),
                    .assetName = name,
                    .particleCount = effect ? static_cast<int32_t>(effect->cullingRendererList.size()) : 0,
                    .priority = static_cast<LoadPriority>(loadPriority)};
  }
  GoItem& item = assets[name];
  ++item.instantiateCount;
  item.frame = Time::GetFrameCount();
}

std::string WebGLGoProfile::WriteCsv() {
  std::string csv = "Name, AssetBundle, InstantCount, Priority, ParticleCount, frame\n";
  for (const auto& [bundleName, assets] : goItemDic) {
    for (const auto& [assetName, item] : assets) {
      csv += Format("{0}, {1}, {2}, {3}, {4}, {5}\n", item.assetName, item.bundleName, item.instantiateCount,
                    item.priority, item.particleCount, item.frame);
    }
  }
  return csv;
}

// Effects

WebGLEffectProfile::WebGLEffectProfile() : WebGLCsvProfile(Type::WebGLEffectProfile, "{0}_effect.csv", "【Effect】") {}

void WebGLEffectProfile::OnEffectEnable(SRPEffect* effect) {
  if (!isOpen || !effect) return;
  if (const auto tied = effectDic_.find(effect->GetInstanceId()); tied != effectDic_.end()) {
    EffectItem& item = *tied->second;
    // The count goes up before the comparison: from 2 active with a peak of 2, both become 3. A
    // later disable lowers only the active count.
    item.maxActiveCount = std::max(item.maxActiveCount, ++item.activeCount);
    return;
  }
  // Keyed by id, so repeated enables before the next Update leave a single entry.
  waitEffectSet_[effect->GetInstanceId()] = Ref<SRPEffect>(effect);
}

void WebGLEffectProfile::OnEffectDisable(SRPEffect* effect) {
  if (!isOpen || !effect) return;
  // An effect switched off while still waiting is dropped and never reaches the peak count.
  waitEffectSet_.erase(effect->GetInstanceId());
  if (const auto tied = effectDic_.find(effect->GetInstanceId()); tied != effectDic_.end()) --tied->second->activeCount;
}

void WebGLEffectProfile::OnEffectDestroy(SRPEffect* effect) {
  // Only the tie from this id goes; the template's record stays in abEffectsDic for the CSV.
  if (isOpen && effect) effectDic_.erase(effect->GetInstanceId());
}

void WebGLEffectProfile::Update() {
  if (!isOpen || waitEffectSet_.empty()) return;
  for (const auto& [id, effect] : waitEffectSet_) {
    // One destroyed while it waited reads as none.
    if (!effect) continue;
    EffectItem* item = TryGetEffectItem(*effect);
    // An effect whose template isn't found is dropped by the clear below and waits again only at
    // its next enable.
    if (!item) continue;
    effectDic_.try_emplace(id, item);
    // The enable hook didn't count this effect because it wasn't tied yet, so its first activation
    // is counted here.
    if (effect->IsActive()) item->maxActiveCount = std::max(item->maxActiveCount, ++item->activeCount);
  }
  waitEffectSet_.clear();
}

WebGLEffectProfile::EffectItem* WebGLEffectProfile::TryGetEffectItem(SRPEffect& effect) {
  std::string bundleName, assetName;
  if (!SceneObjects::TryGetGoAbAssetName(effect.GetSceneObject(), bundleName, assetName)) return nullptr;
  auto& assets = abEffectsDic[bundleName];
  // The renderers are examined only for the first instance of a template; later instances reuse
  // that result.
  if (!assets.contains(assetName)) {
    EffectItem made{.abName = bundleName, .assetName = assetName};
    CalcEffectInfo(effect, made);
    assets[assetName] = std::move(made);
  }
  return &assets[assetName];
}

void WebGLEffectProfile::CalcEffectInfo(SRPEffect& effect, EffectItem& item) {
  item.rendererCount = static_cast<int32_t>(effect.cullingRendererList.size());
  for (const SRPEffect::RenderCullingItem& entry : effect.cullingRendererList) {
    // A destroyed renderer adds nothing here, though rendererCount still includes its entry.
    item.particleSystemCount += entry.renderer && entry.renderer->GetComponent<ParticleSystem>() ? 1 : 0;
  }
  if (const Ref<MaterialAttach> attach = effect.GetComponent<MaterialAttach>())
    item.orderError = HasOrderError(*attach);
}

std::string WebGLEffectProfile::WriteCsv() {
  std::string csv = "abName, assetName, rendererCount, particleSystemCount, maxActiveCount, orderError\n";
  for (const auto& [bundleName, assets] : abEffectsDic) {
    for (const auto& [assetName, item] : assets) {
      // An order error is reported only if at least two instances were active at once; with a peak
      // of 1 the column is false even when orderError is set.
      csv += Format("{0}, {1}, {2}, {3}, {4}, {5}\n", item.abName, item.assetName, item.rendererCount,
                    item.particleSystemCount, item.maxActiveCount, item.maxActiveCount >= 2 && item.orderError);
    }
  }
  return csv;
}

}  // namespace tavrine
