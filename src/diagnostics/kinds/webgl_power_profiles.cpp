#include "diagnostics/kinds/webgl_power_profiles.h"

#include <cmath>

#include "core/srp_time.h"
#include "engine/base/format.h"
#include "engine/base/text.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/particles/particle_renderer.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/scene_object.h"
#include "features/effects/srp_effect.h"

namespace tavrine {
namespace {

float Now() { return SRPTime::GetFrameTime(); }

/// Whole seconds, halves to the even neighbour.
float RoundedSeconds(float seconds) { return std::nearbyint(seconds); }

}  // namespace

WebGLParticleSystemProfile::WebGLParticleSystemProfile()
    : WebGLCsvProfile(WebGLProfileType::WebGLParticleSystemProfile, "{0}_particlesystem.csv",
                      "【WebGLParticleSystemProfile】") {}

void WebGLParticleSystemProfile::OnGameStop() {
  isOpen = false;
  effectDic_.clear();
  effectParticleRecordsDic.clear();
}

void WebGLParticleSystemProfile::OnEffectEnable(SRPEffect* effect) {
  if (!isOpen || !effect) return;
  std::unique_ptr<EffectItem>& item = effectDic_[effect->GetInstanceId()];
  if (!item) {
    if (effectItemPool_.empty()) {
      item = std::make_unique<EffectItem>();
    } else {
      item = std::move(effectItemPool_.back());
      effectItemPool_.pop_back();
    }
    item->effect = Ref<SRPEffect>(effect);
  }
  item->isActive = true;
  item->lastEnableTime = Now();
}

void WebGLParticleSystemProfile::OnEffectDisable(SRPEffect* effect) {
  if (!isOpen || !effect) return;
  const auto found = effectDic_.find(effect->GetInstanceId());
  if (found == effectDic_.end() || !found->second->isActive) return;
  EffectItem& item = *found->second;
  item.isActive = false;
  item.totalActiveTime = Now() - item.lastEnableTime;
}

void WebGLParticleSystemProfile::OnEffectDestroy(SRPEffect* effect) {
  if (!isOpen || !effect) return;
  auto found = effectDic_.find(effect->GetInstanceId());
  if (found == effectDic_.end()) return;
  std::unique_ptr<EffectItem> item = std::move(found->second);
  effectDic_.erase(found);
  if (item->isActive) {
    item->isActive = false;
    item->totalActiveTime = Now() - item->lastEnableTime;
  }
  CalcParticleSystems(*item, *effect);
  item->Clear();
  effectItemPool_.push_back(std::move(item));
}

void WebGLParticleSystemProfile::CalcParticleSystems(const EffectItem& item, SRPEffect& effect) {
  const std::string key = Replace(effect.GetSceneObject()->GetName(), "(Clone)", "");
  size_t position = 0;
  for (const SRPEffect::RenderCullingItem& entry : effect.cullingRendererList) {
    const Ref<ParticleRenderer> renderer = entry.renderer.As<ParticleRenderer>();
    const Ref<ParticleSystem> system = renderer ? renderer->GetComponent<ParticleSystem>() : nullptr;
    if (!system) continue;
    std::vector<ParticleRecordItem>& records = effectParticleRecordsDic[key];
    if (position >= records.size()) {
      const bool emitsMesh = renderer->mode == ParticleRenderer::Mode::Mesh && renderer->mesh;
      records.push_back({.name = system->GetSceneObject()->GetName(),
                         .maxParticleCount = system->maxParticles,
                         .triangleCount = emitsMesh ? renderer->mesh->GetSubMesh(0).count / 3 : 0});
    }
    records[position++].totalActiveTime += item.totalActiveTime;
  }
}

std::string WebGLParticleSystemProfile::WriteCsv() {
  for (auto& [id, item] : effectDic_) {
    if (item->isActive) {
      item->totalActiveTime += Now() - item->lastEnableTime;
      item->lastEnableTime = Now();
    }
    // One destroyed without its hook is skipped.
    if (item->effect) CalcParticleSystems(*item, *item->effect);
  }
  std::string csv = "power, goName, particleName, totalActiveTime(s), maxParticleCount, triangleCount\n";
  for (const auto& [key, records] : effectParticleRecordsDic) {
    for (const ParticleRecordItem& record : records) {
      const float seconds = RoundedSeconds(record.totalActiveTime);
      const float power = seconds / 60 * 0.6f + static_cast<float>(record.triangleCount) / 1000 * 0.4f;
      csv += Format("{0:0.0}, {1}, {2}, {3}, {4}, {5}\n", power, key, record.name, static_cast<int>(seconds),
                    record.maxParticleCount, record.triangleCount);
    }
  }
  return csv;
}

}  // namespace tavrine
