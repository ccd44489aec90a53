/*
 * Runs the asset layer on served content without the rest of the client. Construction and Restart
 * both go through StartAssets, which mounts the content before it loads the assets.
 */
#include "support/client/pooled_content.h"

#include "boot/loader/settings_assets.h"
#include "content/cache/webgl_bundle_cache.h"
#include "engine/gfx/resources/bitmap.h"

namespace tavrine {

PooledContent::PooledContent(const Sources& sources) : ServedContent(sources, Slice::Assets) { StartAssets(); }

void PooledContent::StartAssets() {
  Mount();
  if (!TryLoadAssets()) throw Error("the init resources are incomplete");
}

void PooledContent::Restart() {
  Stop();
  StartAssets();
}

void PooledContent::Fetch(const std::string& bundleName) {
  // A bundle that is already cached stays as it is.
  if (WebGLBundleCache::IsExistsBundle(bundleName)) return;
  // The bundle must be among the served files, as there is no check for a missing one.
  const Bytes file = *ReadFile(GetFolder() / GetFileName(bundleName));
  WebGLBundleCache::CacheAssetBundle(bundleName, Bundle::LoadFromMemory(file), static_cast<int>(file.size()));
}

std::string MakePng(const Color& color, int size) {
  const Bitmap picture{size, size, std::vector<Color32>(size * size, Color32(color))};
  return std::string(AsText(picture.EncodePng()));
}

}  // namespace tavrine
