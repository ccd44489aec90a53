/*
 * Finds where an attach point is at a given moment by reading baked poses instead of sampling an
 * animation. GetAttachPointData maps the index to a track through a dictionary built on the first
 * lookup, and the track turns seconds into a frame number. The pool only registers the asset type
 * under its own requester bit.
 */
#include "assets/pools/attach_point_pools.h"

#include <cmath>

#include "engine/scene/declaration.h"

namespace tavrine {

void AttachPointData::Declare(Declaration<AttachPointData>& type) {
  type.Field("localPosition", &AttachPointData::localPosition)
      .Field("localEulerAngles", &AttachPointData::localEulerAngles)
      .Field("localScale", &AttachPointData::localScale);
}

void AnimAttachPointTrsData::Declare(Declaration<AnimAttachPointTrsData>& type) {
  using Self = AnimAttachPointTrsData;
  type.Field("isFrameRate60", &Self::isFrameRate60).Field("isStop", &Self::isStop).Field("indexs", &Self::indexs);
  type.Field("isLooping", &Self::isLooping).Field("attachPointArray", &Self::attachPointArray);
  type.Field("stopData", &Self::stopData);
}

TAVRINE_DEFINE(AnimAttachPointData, "AnimAttachPointData") {
  type.Field("nameHash", &Self::nameHash).Field("trsDataArray", &Self::trsDataArray);
}

AttachPointData AnimAttachPointTrsData::GetLocalPosition(float passTime) const {
  if (isStop) return stopData;
  if (attachPointArray.empty()) return {};
  const float share = isFrameRate60 ? 0.5f : 1;
  const int count = static_cast<int>(attachPointArray.size());
  // The track's length, so a loop of 30 frames at 60 a second wraps after 0.5 s and 0.7 s becomes
  // 0.2 s. The empty check above keeps the divisor from being zero.
  if (isLooping) passTime = std::fmod(passTime, count * 0.03333334f * share);
  const int frame = std::clamp(Saturate(passTime * 30 / share), 0, count - 1);
  return attachPointArray[frame];
}

void AnimAttachPointData::Init() {
  // The flag is set even when there are no tracks, so `trsDataArray` must be filled before the
  // first call.
  if (std::exchange(isInit_, true) || trsDataArray.empty()) return;
  indexDataDic_.clear();
  for (size_t track = 0; track < trsDataArray.size(); ++track) {
    // If two tracks list the same index, the later one wins.
    for (const int index : trsDataArray[track].indexs) indexDataDic_[index] = track;
  }
}

AttachPointData AnimAttachPointData::GetAttachPointData(int index, float passTime) {
  Init();
  const auto track = indexDataDic_.find(index);
  if (track == indexDataDic_.end() || track->second >= trsDataArray.size()) return {};
  return trsDataArray[track->second].GetLocalPosition(passTime);
}

void AttachPointPools::Initialize() {
  InitializeBuiltinPool(*this, AnimAttachPointData::StaticType(),
                        MakeSlowPoolSetting(LoadRequester::GPUSkinAttachPoint));
}

}  // namespace tavrine
