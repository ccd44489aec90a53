/*
 * Measures how long effects and skinned meshes stay enabled and turns that into CSV rows with a
 * score made of active minutes and triangles. Enable, disable and destroy hooks keep a pooled item
 * per live object, found by id, that holds the start of the current span and a total. When the
 * object is destroyed or the CSV is written, the total is added to the records of its template,
 * matched by renderer position. The hooks do nothing while isOpen is false, so an object enabled
 * before that stays unknown until its next enable.
 */
#include "diagnostics/kinds/webgl_power_profiles.h"

#include <cmath>

#include "actors/render/webgl_actors.h"
#include "assets/loading/scene_objects.h"
#include "core/srp_time.h"
#include "engine/base/format.h"
#include "engine/base/text.h"
#include "engine/gfx/components/skinned_renderer.h"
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

// The flag drops first, so later hooks return early, and both the live items and the finished
// records go. The pool is kept for reuse.
void WebGLParticleSystemProfile::OnGameStop() {
  isOpen = false;
  effectDic_.clear();
  effectParticleRecordsDic.clear();
}

void WebGLParticleSystemProfile::OnEffectEnable(SRPEffect* effect) {
  if (!isOpen || !effect) return;
  // The lookup inserts an empty pointer for a new id; the reference is then filled from the pool
  // or the heap, so a second enable finds the same item.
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
  // A disable with no recorded enable, or a second one in a row, has no open span to close and is
  // ignored.
  if (found == effectDic_.end() || !found->second->isActive) return;
  EffectItem& item = *found->second;
  item.isActive = false;
  item.totalActiveTime = Now() - item.lastEnableTime;
}

void WebGLParticleSystemProfile::OnEffectDestroy(SRPEffect* effect) {
  if (!isOpen || !effect) return;
  auto found = effectDic_.find(effect->GetInstanceId());
  if (found == effectDic_.end()) return;
  // Ownership leaves the map before the entry is erased, so the item outlives it and can go back
  // to the pool.
  std::unique_ptr<EffectItem> item = std::move(found->second);
  effectDic_.erase(found);
  if (item->isActive) {
    item->isActive = false;
    item->totalActiveTime = Now() - item->lastEnableTime;
  }
  // This has to run before Clear, which resets the total that is added to the records here.
  CalcParticleSystems(*item, *effect);
  item->Clear();
  effectItemPool_.push_back(std::move(item));
}

void WebGLParticleSystemProfile::CalcParticleSystems(const EffectItem& item, SRPEffect& effect) {
  // Without the "(Clone)" suffix, instances of one template share a key and add up in the same
  // records.
  const std::string key = Replace(effect.GetSceneObject()->GetName(), "(Clone)", "");
  size_t position = 0;
  for (const SRPEffect::RenderCullingItem& entry : effect.cullingRendererList) {
    const Ref<ParticleRenderer> renderer = entry.renderer.As<ParticleRenderer>();
    const Ref<ParticleSystem> system = renderer ? renderer->GetComponent<ParticleSystem>() : nullptr;
    // Entries without a particle system don't advance the position, so record 0 is the first
    // particle system, not the first renderer. An effect with none gets no key at all.
    if (!system) continue;
    std::vector<ParticleRecordItem>& records = effectParticleRecordsDic[key];
    if (position >= records.size()) {
      // Triangles count only for particles drawn as meshes: 900 indices in submesh 0 give 300,
      // other modes give 0. The values come from the first instance that reaches this position.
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
    // An effect that is still enabled has had no closing hook, so its open span is added here. It
    // stays marked active, and its later disable is still accepted.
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
      // For 120 seconds and 500 triangles this is 2 * 0.6 + 0.5 * 0.4 = 1.4. The seconds are
      // already rounded, so the score agrees with the time printed in the row.
      const float power = seconds / 60 * 0.6f + static_cast<float>(record.triangleCount) / 1000 * 0.4f;
      csv += Format("{0:0.0}, {1}, {2}, {3}, {4}, {5}\n", power, key, record.name, static_cast<int>(seconds),
                    record.maxParticleCount, record.triangleCount);
    }
  }
  return csv;
}

// Skins

WebGLSkinProfile::WebGLSkinProfile()
    : WebGLCsvProfile(WebGLProfileType::WebGLSkinProfile, "{0}_skin.csv", "【WebGLSkinProfile】") {}

namespace {

// The interface itself has no scene object, so the cast goes sideways to the component behind it.
// A null actor or one that is no component yields none, which the callers' checks turn away.
Ref<SceneObject> ObjectOf(IActorRender* actorRender) {
  const auto* component = dynamic_cast<Component*>(actorRender);
  return component ? component->GetSceneObject() : nullptr;
}

Ref<SceneObject> ObjectOf(SRPEffect* effect) { return effect ? effect->GetSceneObject() : nullptr; }

std::string WithoutAny(std::string text, std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) text = Replace(text, part, "");
  return text;
}

// Zero is also the starting value of a detail level that was never seen, so both print as a dash.
std::string CountOrDash(int32_t count) { return count == 0 ? "-" : Format("{0}", count); }

}  // namespace

void WebGLSkinProfile::OnEffectEnable(SRPEffect* effect) { Enable(ObjectOf(effect), effect, nullptr); }
void WebGLSkinProfile::OnEffectDisable(SRPEffect* effect) { Disable(ObjectOf(effect)); }
void WebGLSkinProfile::OnEffectDestroy(SRPEffect* effect) { Destroy(ObjectOf(effect)); }
void WebGLSkinProfile::OnActorRenderEnable(IActorRender* actor) { Enable(ObjectOf(actor), nullptr, actor); }
void WebGLSkinProfile::OnActorRenderDisable(IActorRender* actor) { Disable(ObjectOf(actor)); }
void WebGLSkinProfile::OnActorRenderDestroy(IActorRender* actor) { Destroy(ObjectOf(actor)); }

// Items are keyed by scene object, so an effect and an actor on the same object share one. Each
// hook passes null for the other kind, and the null checks keep what the other has stored.
void WebGLSkinProfile::Enable(const Ref<SceneObject>& go, SRPEffect* effect, IActorRender* actorRender) {
  if (!isOpen || !go) return;
  std::unique_ptr<GoItem>& item = goDic_[go.GetId()];
  if (!item) {
    if (goItemPool_.empty()) {
      item = std::make_unique<GoItem>();
    } else {
      item = std::move(goItemPool_.back());
      goItemPool_.pop_back();
    }
    item->go = go;
  }
  if (effect) item->effect = Ref<SRPEffect>(effect);
  if (actorRender) {
    item->actorRender = actorRender;
    // The raw interface pointer can't tell when its actor is gone; this reference can, and
    // CalcSkins tests it before using the pointer.
    item->actorComponent = Ref<Object>(dynamic_cast<Object*>(actorRender));
  }
  item->isActive = true;
  item->lastEnableTime = Now();
}

void WebGLSkinProfile::EndSpan(GoItem& item) {
  if (!item.isActive) return;
  item.isActive = false;
  // The asset name is looked up while the object is still at hand, because CalcSkins builds its
  // key from it.
  TryCalcAbAssetName(item);
  item.totalActiveTime = Now() - item.lastEnableTime;
}

void WebGLSkinProfile::Disable(const Ref<SceneObject>& go) {
  if (!isOpen || !go) return;
  if (const auto found = goDic_.find(go.GetId()); found != goDic_.end()) EndSpan(*found->second);
}

void WebGLSkinProfile::Destroy(const Ref<SceneObject>& go) {
  if (!isOpen || !go) return;
  const auto found = goDic_.find(go.GetId());
  if (found == goDic_.end()) return;
  std::unique_ptr<GoItem> item = std::move(found->second);
  goDic_.erase(found);
  // Closing the span comes first, since it sets the name and total that CalcSkins reads. If a
  // disable came earlier, this does nothing and the earlier values stand.
  EndSpan(*item);
  CalcSkins(*item);
  item->Clear();
  goItemPool_.push_back(std::move(item));
}

void WebGLSkinProfile::TryCalcAbAssetName(GoItem& item) {
  // A name once found is kept, so later spans skip the lookup. The locals below leave the item
  // untouched when the lookup fails.
  if (!item.go || !item.assetName.empty()) return;
  std::string bundleName, assetName;
  if (!SceneObjects::TryGetGoAbAssetName(item.go, bundleName, assetName)) return;
  item.abName = std::move(bundleName);
  item.assetName = std::move(assetName);
}

void WebGLSkinProfile::CalcSkins(const GoItem& item) {
  if (!item.go) return;
  // A known asset is keyed as "bundle#asset", which WriteCsv splits again; otherwise the object's
  // own name is the key.
  const std::string key = item.assetName.empty() ? item.go->GetName() : Format("{0}#{1}", item.abName, item.assetName);
  std::vector<Ref<SkinnedRenderer>> renderers;
  if (item.effect) {
    for (const SRPEffect::RenderCullingItem& entry : item.effect->cullingRendererList) {
      if (const Ref<SkinnedRenderer> skinned = entry.renderer.As<SkinnedRenderer>()) renderers.push_back(skinned);
    }
  }
  if (item.actorRender && item.actorComponent) {
    for (const Ref<SkinnedRenderer>& skinned : item.actorRender->GetSkinnedMeshRenderers())
      renderers.push_back(skinned);
  }
  std::vector<SkinRecordItem>& records = skinRecordsDic[key];
  // A missing renderer still takes up its position, with an empty name if it is the first there,
  // so the ones after it keep matching their records.
  for (size_t position = 0; position < renderers.size(); ++position) {
    const Ref<SkinnedRenderer>& renderer = renderers[position];
    if (position >= records.size()) records.push_back({.name = renderer ? renderer->GetSceneObject()->GetName() : ""});
    SkinRecordItem& record = records[position];
    if (renderer && renderer->mesh) {
      record.meshName = renderer->mesh->GetName();
      // The mesh name's suffix picks the level: "body_lod1" with 3000 indices sets
      // triangleCountLod1 to 1000 and leaves the other two counts alone. One record can thus
      // gather all three levels from different instances.
      const int32_t triangles = renderer->mesh->GetSubMesh(0).count / 3;
      (record.meshName.ends_with("_lod1")   ? record.triangleCountLod1
       : record.meshName.ends_with("_lod2") ? record.triangleCountLod2
                                            : record.triangleCount) = triangles;
    }
    record.totalActiveTime += item.totalActiveTime;
  }
}

std::string WebGLSkinProfile::WriteCsv() {
  for (auto& [id, item] : goDic_) {
    if (item->isActive) {
      item->totalActiveTime += Now() - item->lastEnableTime;
      item->lastEnableTime = Now();
    }
    CalcSkins(*item);
  }
  std::string csv =
      "power, abName, assetName, skinName, meshName, totalActiveTime(s), triangleCount, triangleCountLod1, "
      "triangleCountLod2\n";
  for (const auto& [key, records] : skinRecordsDic) {
    const std::vector<std::string_view> names = Split(key, '#');
    // "ui#hero.template" gives bundle "ui" and asset "hero". A key that doesn't split into exactly
    // two parts prints a dash and is used whole as the asset.
    const std::string bundle = names.size() == 2 ? std::string(names[0]) : "-";
    const std::string asset = WithoutAny(names.size() == 2 ? std::string(names[1]) : key, {"(Clone)", ".template"});
    for (const SkinRecordItem& r : records) {
      const float seconds = RoundedSeconds(r.totalActiveTime);
      // The levels stand in for one another, so the score takes the largest count, not the sum.
      // With 90 seconds and 2000 triangles it is 1.5 * 0.8 + 2 * 0.2 = 1.6.
      const int32_t most = std::max({r.triangleCount, r.triangleCountLod1, r.triangleCountLod2});
      const float power = seconds / 60 * 0.8f + static_cast<float>(most) / 1000 * 0.2f;
      // One row covers all levels, so the suffix of whichever mesh was seen last is removed.
      const std::string mesh = r.meshName.empty() ? "-" : WithoutAny(r.meshName, {"_lod1", "_lod2"});
      csv += Format("{0:0.0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}\n", power, bundle, asset, r.name, mesh,
                    static_cast<int>(seconds), CountOrDash(r.triangleCount), CountOrDash(r.triangleCountLod1),
                    CountOrDash(r.triangleCountLod2));
    }
  }
  return csv;
}

}  // namespace tavrine
