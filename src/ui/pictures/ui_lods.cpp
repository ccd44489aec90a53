/*
 * Keeps low-detail textures and sprite atlases in memory, which images show as placeholders while
 * their real pictures load. Initialize fills a table of templates with the packs each needs;
 * TryLoadTemplateLod, reached through the hooks that Connect sets, requests those packs. A pack
 * that arrives is unpacked into bundles, whose assets are taken out at once or, at Steal priority,
 * a few in each Update, and land in textureDic and spriteAtlasDic. TryGetLodSprite and
 * TryGetLodTexture read from there. All of it lives in the one `state`, which OnGameStop empties,
 * so code that runs late checks it first.
 */
#include "ui/pictures/ui_lods.h"

#include <deque>
#include <map>

#include "assets/loading/scene_objects.h"
#include "assets/pools/webgl_asset_pools.h"
#include "content/cache/webgl_bundle_cache.h"
#include "content/download/webgl_update_url.h"
#include "content/packs/string_pool.h"
#include "content/packs/webgl_lzma_bundles.h"
#include "core/system_infos.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/declaration.h"
#include "ui/toolkit/base/ui_data.h"

namespace tavrine {
namespace {

constexpr size_t kMostPacksExpected = 4;
constexpr int kPackTimeoutSeconds = 15;
// A frame takes out at most 4 assets (20 / 5), or passes over at most 20 entries that have nothing
// to give.
constexpr int kFrameBudget = 20, kExtractCost = 5, kSkipCost = 1;
constexpr int kReportedPixelCount = 1024 * 512;

enum class LoadState { None, Loading, Loaded };

struct TemplateLodItem {
  std::vector<std::string> packs;
  LoadState loadState = LoadState::None;
  // Packs this template requested itself and has no answer for yet; a pack that another template
  // asked for earlier is not counted.
  int pendingPackCount = 0;
};

struct LoadABAssetsItem {
  std::string abName;
  std::deque<std::string> waitLoadQueue;
};

struct SpriteAtlasItem {
  Ref<SpriteAtlas> spriteAtlas;
  StringMap<Ref<Sprite>> spriteDic;
  bool isTextureCounted = false;
};

/// All that lasts from Initialize to the restart.
struct State {
  bool isInitialized = false;
  int totalTextureCount = 0;
  int64_t totalTextureSize = 0, maxMemSizeLimit = 0;
  /// By bundle and asset name.
  std::map<std::pair<std::string, std::string>, TemplateLodItem> templateLodDic;
  // By asset name alone, so of two textures with the same name the first one loaded stays.
  StringMap<Ref<Texture>> textureDic;
  /// By the name of the real atlas's bundle.
  StringMap<SpriteAtlasItem> spriteAtlasDic;
  // loadedPackage holds a pack from its request on, so even a failed one is not requested again
  // before the restart.
  StringSet loadedPackage, collectWarmedNameSet;
  std::deque<LoadABAssetsItem> waitLoadAbAssetsQueue;
  std::vector<std::string> excludeCollectRawimagePrefixList;
} state;

TemplateLodItem* FindTemplate(const std::string& bundleName, const std::string& assetName) {
  return FindValue(state.templateLodDic, std::pair(bundleName, assetName));
}

void CountTexture(const Ref<Texture>& texture) {
  const int64_t size = WebGLMemory::CalcAssetMemSize(texture.Get());
  ++state.totalTextureCount;
  state.totalTextureSize += size;
  WebGLMemory::graphicMem += size;
}

void TryLoadTexture(Bundle& bundle, const std::string& name) {
  if (state.textureDic.contains(name)) return;
  if (const auto texture = bundle.LoadAsset<Texture>(name)) {
    state.textureDic[name] = texture;
    CountTexture(texture);
  }
}

/// Kept under the name of the real atlas's bundle, which is what images ask with.
void TryLoadSpriteAtlas(Bundle& bundle, const std::string& bundleName, const std::string& name) {
  const std::string key = Replace(bundleName, UILods::kLodBundlePrefix, UILods::kBundlePrefix);
  if (state.spriteAtlasDic.contains(key)) return;
  if (const auto atlas = bundle.LoadAsset<SpriteAtlas>(name)) state.spriteAtlasDic[key].spriteAtlas = atlas;
}

void Extract(Bundle& bundle, const std::string& bundleName, const std::string& name) {
  // Told apart by name, since an atlas shares its own with its texture.
  if (name.ends_with(".spriteatlas")) return TryLoadSpriteAtlas(bundle, bundleName, name);
  TryLoadTexture(bundle, name);
}

/// Takes the next asset out of the first bundle of the queue, and returns what that cost.
int UpdateLoadAbAssets(std::deque<LoadABAssetsItem>& queue) {
  LoadABAssetsItem& item = queue.front();
  const Ref<Bundle> bundle = WebGLBundleCache::PeekAssetBundle(item.abName);
  // The bundle may have left the cache since it was queued. Giving up on it costs little, so a
  // frame can pass over several.
  if (!bundle || item.waitLoadQueue.empty()) {
    queue.pop_front();
    return kSkipCost;
  }
  Extract(*bundle, item.abName, item.waitLoadQueue.front());
  item.waitLoadQueue.pop_front();
  if (item.waitLoadQueue.empty()) {
    // `item` lies in the queue, so its name has to be used before pop_front destroys it. The
    // bundle is up for unloading only after its last asset is out.
    WebGLBundleCache::TryAssetBundleUnloadFalse(item.abName);
    queue.pop_front();
  }
  return kExtractCost;
}

void QueueAllAssets(const std::string& pack, std::deque<LoadABAssetsItem>& queue) {
  const std::vector<std::string>* bundleNames = WebGLLzmaBundles::GetAllABName(pack);
  if (!state.isInitialized || !bundleNames) return;
  for (const std::string& abName : *bundleNames) {
    const Ref<Bundle> bundle = WebGLBundleCache::PeekAssetBundle(abName);
    if (!bundle) continue;
    const std::vector<std::string> names = bundle->GetAllAssetNames();
    queue.push_back({abName, {names.begin(), names.end()}});
  }
}

/// For a pack unpacked in the background: the frame step takes its assets out a few at a time.
void AsyncLoadLzmaAllAssets(const std::string& pack) { QueueAllAssets(pack, state.waitLoadAbAssetsQueue); }

void SyncLoadLzmaAllAssets(const std::string& pack) {
  // A queue of its own, emptied without a budget, so the pack does not wait behind assets that are
  // queued for later frames.
  std::deque<LoadABAssetsItem> queue;
  QueueAllAssets(pack, queue);
  while (!queue.empty()) UpdateLoadAbAssets(queue);
}

void RequestPack(const std::string& pack, LoadPriority priority, Action complete) {
  const std::string md5 = WebGLLzmaBundles::GetLzmaMd5(pack), fileName = Format("{0}_{1}", pack, md5);
  const auto onAnswer = [=](bool ok, WebGLSharedBuffers::Buffer buffer) {
    // Every answer goes on to complete() below, whether the request failed, came too late or was
    // unpacked, or the template would stay in Loading.
    if (!ok || !state.isInitialized) {
      if (buffer) WebGLSharedBuffers::Release(std::move(buffer), WebGLSharedBuffers::DestroyType::Delay);
    } else if (priority == LoadPriority::Steal) {
      // complete() does not wait for the assets of this pack, which come out in later calls of
      // Update.
      WebGLLzmaBundles::AsyncReadLzmaAndLoadAB(pack, md5, std::move(buffer), fileName,
                                               [pack] { AsyncLoadLzmaAllAssets(pack); });
    } else if (WebGLLzmaBundles::ReadLzmaAndLoadAB(pack, md5, std::move(buffer), fileName)) {
      SyncLoadLzmaAllAssets(pack);
    }
    complete();
  };
  WebGLLoadUtility::RequestGetLzma(Format("{0}/{1}", WebGLUpdateUrl::GetUpdateUrl(), fileName), onAnswer, 1,
                                   kPackTimeoutSeconds, false);
}

void AddTemplate(const UILodsSetting::TemplateItem& row) {
  const std::string& assetName = StringPool::GetString(row.assetNameStrId);
  TemplateLodItem item;
  for (const int id : row.packageStrIdList) item.packs.push_back(StringPool::GetString(id));
  if (SystemInfos::GetIsDebugMode() && item.packs.size() > kMostPacksExpected) {
    Log::Error(Format("[UILods] {0}依赖了过多LOD包,  {1}个", assetName, item.packs.size()));
    for (const std::string& pack : item.packs) Log::Info(Format("[UILods] {0}依赖LOD包{1}", assetName, pack));
  }
  // try_emplace keeps the first row when two name the same bundle and asset.
  state.templateLodDic.try_emplace({StringPool::GetString(row.abNameStrId), assetName}, std::move(item));
}

}  // namespace

void UILodsSetting::TemplateItem::Declare(Declaration<TemplateItem>& type) {
  type.Field("abNameStrId", &TemplateItem::abNameStrId).Field("assetNameStrId", &TemplateItem::assetNameStrId);
  type.Field("packageStrIdList", &TemplateItem::packageStrIdList);
}

TAVRINE_DEFINE(UILodsSetting, "UILodsSetting") {
  type.Field("isUse", &Self::isUse).Field("lowMemSizeLimit", &Self::lowMemSizeLimit);
  type.Field("normalMemSizeLimit", &Self::normalMemSizeLimit).Field("bigMemSizeLimit", &Self::bigMemSizeLimit);
  type.Field("templates", &Self::templates).Field("templatePaths", &Self::templatePaths);
  type.Field("excludeCollectRawimagePrefixList", &Self::excludeCollectRawimagePrefixList);
}

void UILods::Connect() {
  WebGLAssetPools::ViewHooks& hooks = WebGLAssetPools::GetViewHooks();
  hooks.isNeedLoadTemplateLod = &IsNeedLoadTemplateLod;
  hooks.tryLoadTemplateLod = &TryLoadTemplateLod;
  hooks.isTemplateLodLoadComplete = &IsTemplateLodLoadComplete;
}

void UILods::Disconnect() {
  WebGLAssetPools::ViewHooks& hooks = WebGLAssetPools::GetViewHooks();
  hooks.isNeedLoadTemplateLod = hooks.isTemplateLodLoadComplete = {};
  hooks.tryLoadTemplateLod = {};
}

void UILods::Initialize(const UILodsSetting& setting) {
  // Clears what an earlier run left, and isUse with it, so the settings are applied after this.
  OnGameStop();
  state.isInitialized = true;
  isUse = setting.isUse;
  state.excludeCollectRawimagePrefixList = setting.excludeCollectRawimagePrefixList;
  const int64_t megabytes =
      WebGLMemory::ChooseByCapacity(setting.lowMemSizeLimit, setting.normalMemSizeLimit, setting.bigMemSizeLimit);
  // From megabytes to bytes: 64 gives 67108864. The first factor is 64 bits wide, so 4096 gives
  // 4294967296 and does not overflow.
  state.maxMemSizeLimit = megabytes * 1024 * 1024;
  for (const UILodsSetting::TemplateItem& row : setting.templates) AddTemplate(row);
}

void UILods::Update() {
  for (int budget = kFrameBudget; budget > 0 && !state.waitLoadAbAssetsQueue.empty();) {
    budget -= UpdateLoadAbAssets(state.waitLoadAbAssetsQueue);
  }
}

void UILods::OnGameStop() {
  isUse = false;
  // The state is emptied before anything is destroyed, so a lookup made meanwhile finds no dying
  // picture.
  const State ended = std::exchange(state, {});
  for (const auto& [name, texture] : ended.textureDic) DestroyImmediate(texture);
  for (const auto& [name, item] : ended.spriteAtlasDic) {
    for (const auto& [spriteName, sprite] : item.spriteDic) DestroyImmediate(sprite);
    if (item.spriteAtlas) DestroyImmediate(item.spriteAtlas->texture);
    DestroyImmediate(item.spriteAtlas);
  }
}

bool UILods::IsNeedLoadTemplateLod(const std::string& bundleName, const std::string& assetName) {
  // The limit holds back new templates only; packs already requested still arrive, so the total
  // can end above it.
  return isUse && state.totalTextureSize < state.maxMemSizeLimit && FindTemplate(bundleName, assetName);
}

void UILods::TryLoadTemplateLod(const std::string& bundleName, const std::string& assetName, LoadPriority priority) {
  if (!IsNeedLoadTemplateLod(bundleName, assetName)) return;
  TemplateLodItem& item = *FindTemplate(bundleName, assetName);
  if (item.loadState != LoadState::None) return;

  std::vector<std::string> packs;
  for (const std::string& pack : item.packs) {
    // insert gives true only to the first that asks. If one template needs packs p1 and p2 and a
    // later one p2 and p3, the first requests both and waits for 2, the second requests p3 and
    // waits for 1.
    if (state.loadedPackage.insert(pack).second) packs.push_back(pack);
  }
  item.pendingPackCount = static_cast<int>(packs.size());
  // Count and state are set before the first request, so that an answer cannot find them unset.
  // With nothing left to request the template is complete at once.
  item.loadState = packs.empty() ? LoadState::Loaded : LoadState::Loading;
  for (const std::string& pack : packs) {
    RequestPack(pack, priority, [bundleName, assetName] {
      // Looked up again by name, since a restart may have dropped the item meanwhile.
      TemplateLodItem* waiting = FindTemplate(bundleName, assetName);
      if (waiting && --waiting->pendingPackCount == 0) waiting->loadState = LoadState::Loaded;
    });
  }
}

// Whatever `isUse` is by now, or a template that already waits would block all that queue behind it.
bool UILods::IsTemplateLodLoadComplete(const std::string& bundleName, const std::string& assetName) {
  const TemplateLodItem* item = FindTemplate(bundleName, assetName);
  // Loaded means that the packs the template requested were answered, not that each brought its
  // pictures.
  return item && item->loadState == LoadState::Loaded;
}

Ref<Sprite> UILods::TryGetLodSprite(std::string_view bundleName, std::string_view assetName) {
  SpriteAtlasItem* item = isUse ? FindValue(state.spriteAtlasDic, bundleName) : nullptr;
  if (!item || !item->spriteAtlas) return nullptr;
  // A null sprite is remembered too, so a name the atlas lacks is looked up once only.
  const auto [entry, isNew] = item->spriteDic.try_emplace(std::string(assetName));
  Ref<Sprite>& sprite = entry->second;
  if (isNew) sprite = item->spriteAtlas->GetSprite(assetName);
  // An atlas enters the totals here, at the first sprite that has a texture, and not when it is
  // taken out of its bundle.
  if (sprite && sprite->texture && !std::exchange(item->isTextureCounted, true)) CountTexture(sprite->texture);
  return sprite;
}

Ref<Texture> UILods::TryGetLodTexture(std::string_view assetName) {
  const Ref<Texture>* texture = isUse ? FindValue(state.textureDic, assetName) : nullptr;
  return texture ? *texture : nullptr;
}

void UILods::OnCollectLoadTexture(const Component& imageAttach, const std::string& bundleName,
                                  const std::string& assetName, const Texture& texture) {
  if (!SystemInfos::GetIsAssetBundle() || !SystemInfos::GetIsDebugMode() || state.textureDic.contains(assetName))
    return;
  // Marked before the size is checked, so a name is examined once until the restart.
  if (!state.collectWarmedNameSet.insert(assetName).second) return;
  // 1024 by 512 gives 524288 pixels and can be reported; 1280 by 400 gives 512000 and is not.
  if (texture.GetWidth() * texture.GetHeight() < kReportedPixelCount) return;

  const auto table = imageAttach.GetComponentInParent<UIDataAttach>(true);
  std::string viewBundle, viewName;
  if (!table || !SceneObjects::TryGetGoAbAssetName(table->GetSceneObject(), viewBundle, viewName)) return;
  // The prefixes are matched against the texture's bundle, not the view's.
  const auto isExcluded = [&](const std::string& prefix) { return bundleName.starts_with(prefix); };
  if (std::ranges::any_of(state.excludeCollectRawimagePrefixList, isExcluded)) return;
  Log::Error(Format("[UILod] 动态加载的LodRawimage漏收集:{0} {1} {2}", viewBundle, viewName, bundleName));
}

int UILods::GetTotalTextureCount() { return state.totalTextureCount; }
int64_t UILods::GetTotalTextureSize() { return state.totalTextureSize; }

}  // namespace tavrine
