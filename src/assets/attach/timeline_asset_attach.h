#pragma once

#include <map>

#include "assets/attach/asset_slot.h"
#include "engine/scene/component.h"

namespace tavrine {

class TimelineTrack;

/// Stands in for the animation clips of a timeline. Once all have arrived the tracks get them, and the first director
/// at or below its object starts over if it was meant to play. The clips are held until the component is destroyed.
class TimelineAssetAttach : public Behaviour {
  TAVRINE_OBJECT(TimelineAssetAttach, Behaviour)

 public:
  enum class TrackType { AnimationTrack };

  struct TrackItem {
    TrackType trackType = TrackType::AnimationTrack;
    Ref<TimelineTrack> trackObj;
    /// One for each of the track's clips.
    std::vector<int> assetGuidStrIds;

    static void Declare(Declaration<TrackItem>& type);
  };

  void OnEnable() override;
  void OnFrame() override;

  std::vector<TrackItem> tracks;

 protected:
  void OnDestroy() override;

 private:
  void ApplyAllAssets();
  void ApplyTrack(const TrackItem& item);

  /// By guid.
  std::map<int, AssetSlot> loadAssetDic_;
  bool isInitialized_ = false, isAllLoaded_ = false;
};

}  // namespace tavrine
