/*
 * Collects the clip guids of all tracks into one map of slots on the first enable, in asset bundle
 * mode only, and loads them over the following frames. When one pass finds every slot loaded, the
 * clips are written to the tracks by position and the director is restarted if needed.
 */
#include "assets/attach/timeline_asset_attach.h"

#include "assets/pools/typed_pools.h"
#include "core/system_infos.h"
#include "core/webgl_logs.h"
#include "engine/animation/timeline/timeline_director.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(TimelineAssetAttach, "SrpEngine.WebGL.TimelineAssetAttach") { type.Field("tracks", &Self::tracks); }

void TimelineAssetAttach::TrackItem::Declare(Declaration<TrackItem>& type) {
  type.Field("trackType", &TrackItem::trackType).Field("trackObj", &TrackItem::trackObj);
  type.Field("assetGuidStrIds", &TrackItem::assetGuidStrIds);
}

void TimelineAssetAttach::OnEnable() {
  if (!SystemInfos::GetIsAssetBundle() || std::exchange(isInitialized_, true)) return;
  for (const TrackItem& track : tracks) {
    for (const int guidStrId : track.assetGuidStrIds) {
      // A guid used by several clips gets one slot. A guid that does not resolve gets none, and
      // ApplyTrack reports it later.
      if (AssetSlot clip; clip.Resolve(guidStrId)) loadAssetDic_.try_emplace(guidStrId, std::move(clip));
    }
  }
}

void TimelineAssetAttach::OnFrame() {
  // With no slots nothing is applied, and the tracks stay as they are.
  if (isAllLoaded_ || loadAssetDic_.empty()) return;
  isAllLoaded_ = true;
  for (auto& [guidStrId, clip] : loadAssetDic_) {
    isAllLoaded_ &= clip.Load(AnimationClipPools::Instance(), LoadPriority::WxSync, true);
  }
  if (isAllLoaded_) ApplyAllAssets();
}

void TimelineAssetAttach::OnDestroy() {
  for (auto& [guidStrId, clip] : loadAssetDic_) clip.Release();
}

void TimelineAssetAttach::ApplyAllAssets() {
  for (const TrackItem& item : tracks) {
    if (item.trackObj) ApplyTrack(item);
  }
  // A director works from a copy of the clips, which it takes when it starts.
  const auto director = GetComponentInChildren<TimelineDirector>();
  if (!director || !(director->playOnAwake || director->IsPlaying())) return;
  director->Stop();
  director->Play();
}

void TimelineAssetAttach::ApplyTrack(const TrackItem& item) {
  std::vector<TimelineTrack::Clip>& clips = item.trackObj->clips;
  for (size_t i = 0; i < clips.size(); ++i) {
    const bool hasGuid = i < item.assetGuidStrIds.size();
    const AssetSlot* loaded = hasGuid ? FindValue(loadAssetDic_, item.assetGuidStrIds[i]) : nullptr;
    // The first clip without a loaded slot ends this track, while the other tracks go on. With 3
    // clips and 2 guids, clips 0 and 1 are set and i = 2 logs kNoGuid.
    if (!loaded) {
      constexpr std::string_view kNoGuid =
          "[TrimelineAssetAttach] 1 ApplyAllAssets，animtionClip使用出错，请重新收集资源, {0}";
      constexpr std::string_view kUnknownGuid =
          "[TrimelineAssetAttach] 2 ApplyAllAssets，animtionClip使用出错，请重新收集资源, {0}";
      return WebGLLogs::LogError(WebGLLogType::Error_One, Format(hasGuid ? kUnknownGuid : kNoGuid, GetName()));
    }
    clips[i].animation = loaded->Get<AnimationClip>();
  }
}

}  // namespace tavrine
