/*
 * Walks a list of asset records, sorted by level, and preloads them one at a time as the role's
 * level comes near. ReadDataInBuffer fills the list, StartSteal arms the work, and Update begins
 * it once profession and sex are known: first the batch for low-level roles, then the walk.
 * StepWalk advances stealLoadIndex as far as targetLoadIndex, which MoveWindow pushes on when the
 * level changes. The state swaps between WaitLoad and Loading until a completion finds the list
 * used up and frees it.
 */
#include "assets/loading/webgl_steal_load.h"

#include "assets/loading/webgl_pre_load.h"
#include "content/cache/webgl_bundle_cache.h"
#include "content/packs/string_pool.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/game_state.h"
#include "core/srp_time.h"
#include "core/system_infos.h"
#include "core/webgl_memory.h"
#include "engine/animation/clips/animation_clip.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/resources/sprite.h"
#include "engine/scene/scene_object.h"

namespace tavrine {
namespace {

using Steal = WebGLStealLoad;
using LoadState = Steal::LoadState;

/// The highest role level of the newbie phase.
constexpr int kXinshou0Level = 3;
constexpr int kXinshou0KeepAliveSeconds = 120;
/// By memory class.
constexpr int kKeepAliveSeconds[] = {480, 180, 60};
constexpr int kLevelsAhead = 4;
/// From this level on, a device with little memory looks only one level ahead.
constexpr int kShortSightLevel = 50;
constexpr float kPauseSeconds = 0.03f;

/// As it is stored. A negative profession or sex is any.
struct LoadAssetItem {
  const std::string& GetBundleName() const { return StringPool::GetString(abNameStrId); }
  const TypeInfo* GetType() const { return Steal::TryGetType(static_cast<Steal::AssetType>(assetType)); }

  int32_t abNameStrId, assetNameStrId;
  int16_t level, assetType, prof, sex;
};
// Records are read straight from the section's bytes, so the layout is fixed: two fields of 4
// bytes and four of 2 make 16.
static_assert(sizeof(LoadAssetItem) == 16);

/// Sorted by level.
std::vector<LoadAssetItem> assetList;
float nextLoadTime = 0;
bool useStealLoadProfSexXinshou0 = false;
LoadState xinshou0LoadState = LoadState::None;

void Preload(const LoadAssetItem& item, Action done, LoadPriority priority, int keepAliveTime, bool withAttachments) {
  WebGLPreLoad::LoadAsset(item.GetBundleName(), StringPool::GetString(item.assetNameStrId), *item.GetType(),
                          std::move(done), priority, keepAliveTime, withAttachments);
}

void LoadProfSexXinshou0() {
  if (!useStealLoadProfSexXinshou0 || GameState::roleLevel > kXinshou0Level) return;
  for (const LoadAssetItem& item : assetList) {
    // Only exact matches count here. A record with a negative profession or sex is left out,
    // because Update calls this when both role values are at least 0; IsWanted accepts such
    // records for the walk.
    const bool isOwn = item.prof == GameState::roleProf && item.sex == GameState::roleSex;
    if (isOwn && item.level <= GameState::roleLevel && item.GetType()) {
      Preload(item, {}, LoadPriority::High, kXinshou0KeepAliveSeconds, true);
    }
  }
}

void MoveWindow() {
  const int levelsAhead = WebGLMemory::IsLowCapacity() && GameState::roleLevel >= kShortSightLevel ? 1 : kLevelsAhead;
  for (int index = Steal::stealLoadIndex; index < std::ssize(assetList); ++index) {
    // The sort by level lets the scan stop at the first record out of reach. At role level 10 with
    // 4 levels ahead, level 14 is inside the window (14 - 4 is not above 10) and level 15 ends it.
    if (assetList[index].level - levelsAhead > GameState::roleLevel) return;
    Steal::targetLoadIndex = index;
  }
}

void StartWalk() {
  const auto first = std::ranges::find_if(assetList, [](auto& item) { return item.level >= GameState::roleLevel; });
  if (first == assetList.end()) return;
  Steal::stealLoadIndex = static_cast<int>(first - assetList.begin());
  // One less than the start makes an empty window, so StepWalk loads nothing if MoveWindow finds
  // even the first record out of reach.
  Steal::targetLoadIndex = Steal::stealLoadIndex - 1;
  Steal::steaLoadState = LoadState::WaitLoad;
  MoveWindow();
}

bool IsWanted(const LoadAssetItem& item) {
  const bool isForOthers =
      (item.prof >= 0 && item.prof != GameState::roleProf) || (item.sex >= 0 && item.sex != GameState::roleSex);
  // Up to level 3, records for other professions and sexes pass too; from level 4 on they are
  // skipped. The manifest check also protects IsLocal, which dereferences the bundle's manifest
  // entry.
  return !(isForOthers && GameState::roleLevel > kXinshou0Level) && item.GetType() &&
         WebGLAssetBundleManifest::IsExists(item.GetBundleName());
}

bool IsLocal(const std::string& bundleName) {
  // A bundle that came with a pack has never been queued under its own name.
  return WebGLLoadUtility::IsDownloaded(bundleName) || WebGLBundleCache::IsExistsBundle(bundleName) ||
         !WebGLAssetBundleManifest::TryGetInfo(bundleName)->lzmaName.empty();
}

void OnLoadComplete() {
  // Clear may have reset the state while the load was under way; its late completion must not set
  // the walk going again.
  if (Steal::steaLoadState != LoadState::Loading) return;
  // StepWalk has already moved the index past the loaded record, so reaching the size means that
  // it was the last one.
  const bool isThrough = Steal::stealLoadIndex >= std::ssize(assetList);
  Steal::steaLoadState = isThrough ? LoadState::Loaded : LoadState::WaitLoad;
  nextLoadTime = SRPTime::GetFrameTime() + kPauseSeconds;
  if (isThrough) assetList = {};
}

void StepWalk() {
  int& index = Steal::stealLoadIndex;
  const int end = std::min<int>(Steal::targetLoadIndex + 1, assetList.size());
  while (index < end && !IsWanted(assetList[index])) ++index;
  // Unwanted records are passed for good, but a wanted one that is not local yet keeps its place
  // and is tried again on later updates. Those behind it wait.
  if (index >= end || !IsLocal(assetList[index].GetBundleName())) return;

  // This has to be a copy: if the preload completes inside the call, OnLoadComplete may free
  // assetList.
  const LoadAssetItem item = assetList[index++];
  const bool isCutscene = item.GetType() == &SceneObject::StaticType() && item.GetBundleName().starts_with("cg/");
  // Set before the preload starts, as OnLoadComplete ignores a completion that finds any other
  // state.
  Steal::steaLoadState = LoadState::Loading;
  Preload(item, &OnLoadComplete, LoadPriority::Steal, kKeepAliveSeconds[static_cast<int>(WebGLMemory::memoryCapacity)],
          isCutscene);
}

}  // namespace

void WebGLStealLoad::ReadDataInBuffer(ByteView section) {
  ByteReader reader(section);
  const int usualCount = reader.ReadCount(sizeof(LoadAssetItem)), lowCount = reader.ReadCount(sizeof(LoadAssetItem));
  // Both lists are read although one is used, because the reader must get past both to reach the
  // bytes that follow them.
  const ByteView usualList = reader.ReadBytes(usualCount * sizeof(LoadAssetItem));
  const ByteView lowList = reader.ReadBytes(lowCount * sizeof(LoadAssetItem));
  assetList.clear();
  for (ByteReader list(WebGLMemory::IsLowCapacity() ? lowList : usualList); list.GetRemaining() > 0;) {
    assetList.push_back(list.Read<LoadAssetItem>());
  }
  WebGLLzmaBundles::ReadUILodLzmaInfoInBuffer(reader.ReadBytes(reader.GetRemaining()));
}

void WebGLStealLoad::StartSteal() {
  if (SystemInfos::GetIsAssetBundle()) xinshou0LoadState = LoadState::WaitLoad;
}

void WebGLStealLoad::Update() {
  if (xinshou0LoadState == LoadState::WaitLoad && GameState::roleProf >= 0 && GameState::roleSex >= 0) {
    xinshou0LoadState = LoadState::Loaded;
    LoadProfSexXinshou0();
    // On iOS web only the batch runs; steaLoadState stays None, so neither Update nor a level
    // change moves the walk.
    if (!SystemInfos::GetIsIosWeb()) StartWalk();
  }
  if (steaLoadState == LoadState::WaitLoad && SRPTime::GetFrameTime() >= nextLoadTime) StepWalk();
}

void WebGLStealLoad::OnRoleLevelChange() {
  // The window may also move during a load, since stealLoadIndex then already points behind the
  // record that is loading.
  if (steaLoadState == LoadState::WaitLoad || steaLoadState == LoadState::Loading) MoveWindow();
}

void WebGLStealLoad::Clear() {
  assetList = {};
  nextLoadTime = stealLoadIndex = targetLoadIndex = 0;
  steaLoadState = xinshou0LoadState = LoadState::None;
}

void WebGLStealLoad::SetIsUseProfSexXinshou0Load(bool value) { useStealLoadProfSexXinshou0 = value; }

const TypeInfo* WebGLStealLoad::TryGetType(AssetType assetType) {
  switch (assetType) {
    case AssetType::Texture:
      return &Texture::StaticType();
    case AssetType::Mesh:
      return &Mesh::StaticType();
    case AssetType::SceneObject:
      return &SceneObject::StaticType();
    case AssetType::AnimClip:
      return &AnimationClip::StaticType();
    case AssetType::SpriteAtlas:
      return &SpriteAtlas::StaticType();
    default:
      return nullptr;
  }
}

}  // namespace tavrine
