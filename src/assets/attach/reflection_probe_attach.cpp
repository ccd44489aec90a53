/*
 * Turns each probe's guid into a slot on the first enable, in asset bundle mode only, then asks
 * for the textures frame by frame until a single pass finds them all present. Nothing is written
 * to a probe before that pass. Disabling changes nothing; the slots go back on destruction.
 */
#include "assets/attach/reflection_probe_attach.h"

#include "assets/pools/typed_pools.h"
#include "core/system_infos.h"
#include "engine/gfx/components/light.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(ReflectionProbeAttach, "SrpEngine.WebGL.ReflectionProbeAttach") { type.Field("probes", &Self::probes); }

void ReflectionProbeAttach::ReflectionProbeItem::Declare(Declaration<ReflectionProbeItem>& type) {
  type.Field("reflectionProbe", &ReflectionProbeItem::reflectionProbe);
  type.Field("guidStrId", &ReflectionProbeItem::guidStrId);
}

void ReflectionProbeAttach::OnEnable() {
  if (!SystemInfos::GetIsAssetBundle() || std::exchange(isInitialized_, true)) return;
  for (const auto& [reflectionProbe, guidStrId] : probes) {
    LoadItem item{reflectionProbe};
    if (item.texture.Resolve(guidStrId)) loadProbeList_.push_back(std::move(item));
  }
}

void ReflectionProbeAttach::OnFrame() {
  if (isAllLoaded_) return;
  isAllLoaded_ = true;
  for (LoadItem& item : loadProbeList_) {
    // The &= does not short-circuit, so each slot is asked in every pass, even after an earlier
    // one was not ready.
    isAllLoaded_ &= item.texture.Load(TexturePools::Instance(), LoadPriority::Sync, true);
  }
  if (!isAllLoaded_) return;
  for (const auto& [reflectionProbe, texture] : loadProbeList_) {
    if (reflectionProbe) reflectionProbe->customBakedTexture = texture.Get<Texture>();
  }
}

void ReflectionProbeAttach::OnDestroy() {
  for (LoadItem& item : loadProbeList_) item.texture.Release();
}

}  // namespace tavrine
