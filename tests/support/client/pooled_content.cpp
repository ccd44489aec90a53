#include "support/client/pooled_content.h"

#include "assets/asset_layer.h"
#include "assets/loading/warmups.h"
#include "assets/loading/webgl_steal_load.h"
#include "assets/materials/material_datas.h"
#include "assets/materials/material_mgr.h"
#include "assets/materials/material_property_blocks.h"
#include "assets/pools/webgl_asset_pools.h"
#include "assets/webgl_actors.h"
#include "assets/webgl_base_res.h"
#include "boot/loader/settings_assets.h"
#include "content/cache/webgl_bundle_cache.h"
#include "engine/gfx/resources/bitmap.h"

namespace tavrine {

// The lines that the asset layer has in the boot object's and the loader's lists, in their order.

PooledContent::PooledContent(const Sources& sources) : ServedContent(sources) {
  StartAssets();
  onFrame += [] {
    MaterialMgr::Instance().Update();
    WebGLMemory::Update();
    WebGLActors::Update();
    MaterialPropertyBlocks::Update();
    AssetLayer::UpdateRequests();
    AssetLayer::UpdatePools();
    WebGLStealLoad::Update();
    MaterialDatas::Update();
    WebGLBaseRes::Update();
  };
}

void PooledContent::StartAssets() {
  WebGLMemory::Initialize();
  Mount();
  AssetLayer::Initialize();
  WebGLActors::Initialize();
  if (!TryLoadAssets()) throw Error("the init resources are incomplete");
}

void PooledContent::Restart() {
  WebGLBaseRes::Dispose();
  ShaderWarmup::Clear();
  TextWarmup::Clear();
  WebGLStealLoad::Clear();
  WebGLAssetPools::DestroyGlobalPoolData();
  AssetLayer::StopMaterials();
  AssetLayer::OnGameStop();
  Stop();
  WebGLMemory::OnGameStop();
  AssetLayer::ForgetRenderers();
  StartAssets();
}

void PooledContent::Fetch(const std::string& bundleName) {
  if (WebGLBundleCache::IsExistsBundle(bundleName)) return;
  const Bytes file = *ReadFile(GetFolder() / GetFileName(bundleName));
  WebGLBundleCache::CacheAssetBundle(bundleName, Bundle::LoadFromMemory(file), static_cast<int>(file.size()));
}

std::string MakePng(const Color& color, int size) {
  const Bitmap picture{size, size, std::vector<Color32>(size * size, Color32(color))};
  return std::string(AsText(picture.EncodePng()));
}

}  // namespace tavrine
