#include "audio/backends/host_audio.h"

#include "content/packs/string_pool.h"
#include "core/srp_time.h"
#include "core/webgl_logs.h"
#include "engine/base/log.h"
#include "engine/math/math.h"
#include "host/webgl_channel_agent.h"

namespace tavrine {
namespace {

constexpr float timeOutEndTimeLengthRatio = 2;
constexpr float kShortestTimeOut = 3;
constexpr int kCountsBetweenWarnings = 100;

}  // namespace

void WebGLWXAudio::ClipItem::Play() {
  if (std::exchange(isPlaying, true)) return;
  isEnded = false;
  playTime = SRPTime::GetFrameTime();
}

void WebGLWXAudio::ClipItem::Stop() {
  isPlaying = false;
  isEnded = true;
}

void WebGLWXAudio::ClipItem::OnPlayEndTimeOut() {
  isPlayEndTimeOut = true;
  Stop();
}

void WebGLWXAudio::ClipItem::Destroy() {
  if (isPlayed) {
    --totalAudioClipCount;
    totalAudioClipSize -= audioClipSize;
  }
  if (minWarmingTotalAudioClipCount_ >= totalAudioClipCount) {
    minWarmingTotalAudioClipCount_ -= kCountsBetweenWarnings;
    WebGLLogs::LogError(WebGLLogType::Error_One,
                        Format("[WebGLWxAudio] 音频数量异常，小于0，可能微信又出Bug！{0}", totalAudioClipCount));
  }
  *this = {};
}

void WebGLWXAudio::Update() {
  CheckPlayEnd();
  UnloadIdleItems();
}

void WebGLWXAudio::OnGameStop() {
  isInitialized_ = false;
  minWarmingTotalAudioClipCount_ = -1;
  for (const Item& item : std::exchange(playingList, {})) item->Destroy();
  for (const auto& [path, items] : std::exchange(audioClipPool, {})) {
    for (const Item& item : items) item->Destroy();
  }
  badErrorAudioClipSet.clear();
  tables_.audioMixerDic.clear();
  tables_.audioSettingDic.clear();
  waitCreateClipQueue.clear();
  totalAudioClipCount = totalAudioClipSize = totalBadErrorAudioClipCount = 0;
  playEndTimeOutPathSet.clear();
}

void WebGLWXAudio::SetVolume(float volume, bool isBgm) {
  tables_.GetBaseVolume(isBgm) = volume;
  for (const Item& item : playingList) {
    if (item->isBgm == isBgm) item->volume = tables_.GetMixVolume(item->path, isBgm);
  }
  if (!tables_.muteBgmPath.empty() && tables_.bgmVoulme > 0) PlayBgm(tables_.muteBgmPath);
}

void WebGLWXAudio::PlayBgm(const std::string& path) {
  StopBgm();
  const std::string qualityPath = tables_.GetQualityPath(path, false);
  if (tables_.bgmVoulme <= 0) {
    tables_.muteBgmPath = qualityPath;
  } else if (!badErrorAudioClipSet.contains(qualityPath)) {
    tables_.muteBgmPath.clear();
    if (Item item = TryCreateClipItem(qualityPath, true, true, 0)) playingList.push_back(std::move(item));
  }
}

void WebGLWXAudio::PlayBgmInId(int pathId) { PlayBgm(StringPool::LuaStringById(pathId)); }

void WebGLWXAudio::StopBgm() {
  std::erase_if(playingList, [](const Item& item) {
    if (item->isBgm) item->Stop();
    return item->isBgm;
  });
}

WebGLWXAudio::Item WebGLWXAudio::PlayAudioClip(const std::string& path, bool isLoop, Action playEndCallback) {
  if (!isInitialized_ || tables_.audioClipVolume <= 0 || badErrorAudioClipSet.contains(path)) return nullptr;
  const Item item = TryCreateClipItem(tables_.GetQualityPath(path, false), false, isLoop, GetAudioLength(path));
  if (!item) return nullptr;
  item->playEndCallback = std::move(playEndCallback);
  return playingList.emplace_back(item);
}

WebGLWXAudio::Item WebGLWXAudio::PlayAudioClipInId(int pathId, bool isLoop, Action playEndCallback) {
  return PlayAudioClip(StringPool::LuaStringById(pathId), isLoop, std::move(playEndCallback));
}

void WebGLWXAudio::StopAudioClip(const Item& item) {
  const Item stopped = item;
  if (std::erase(playingList, stopped) > 0) stopped->Stop();
}

float WebGLWXAudio::GetAudioLength(const std::string& path) {
  const AudioTables::Record* record = tables_.Find(path);
  return record ? record->length : 0;
}

WebGLWXAudio::Item WebGLWXAudio::TryCreateClipItem(const std::string& path, bool isBgm, bool isLoop, float length) {
  const AudioTables::Record* record = tables_.Find(path);
  if (!record) {
    Log::Error(Format("[TryCreateClipItem] Error! 找不到音频配置 {0}", path));
    return nullptr;
  }
  Item item;
  if (std::vector<Item>* idle = FindValue(audioClipPool, path); idle && !idle->empty()) {
    item = idle->back();
    idle->pop_back();
    item->Play();
  } else {
    item = waitCreateClipQueue.emplace_back(std::make_shared<ClipItem>());
    item->path = path;
    item->length = length;
    item->audioClipSize = record->size;
  }
  item->isBgm = isBgm;
  item->SetLoop(isLoop);
  item->volume = tables_.GetMixVolume(path, isBgm);
  return item;
}

void WebGLWXAudio::CheckPlayEnd() {
  std::erase_if(playingList, [](const Item& item) {
    if (item->loop) return false;
    const float timeOut = std::max(item->length * timeOutEndTimeLengthRatio, kShortestTimeOut);
    const bool isTimed = !item->isEnded && item->length > 0 && item->playTime > 0;
    if (isTimed && SRPTime::GetFrameTime() - item->playTime >= timeOut) {
      playEndTimeOutPathSet.insert(item->path);
      item->OnPlayEndTimeOut();
    }
    return item->isEnded;
  });
}

void WebGLWXAudio::UnloadIdleItems() {
  for (auto& [path, items] : audioClipPool) {
    std::erase_if(items, [](const Item& item) {
      const bool isDue = item->unloadTime <= Saturate(SRPTime::GetFrameTime());
      if (isDue) item->Destroy();
      return isDue;
    });
    if (!items.empty()) continue;
    audioClipPool.erase(std::string(path));
    return;
  }
}

void HostAudio::SetAudioSetting(const WebGLWXAudioSetting& setting) {
  if (WebGLChannelAgent::IsWeixin()) {
    WebGLWXAudio::SetAudioSetting(setting);
  } else if (!WebGLChannelAgent::IsByteGame()) {
    WebGLWebAudio::SetAudioSetting(setting);
  }
}

HostAudio::Handle HostAudio::PlayAudioClip(const std::string& path, bool isLoop, Action playEndCallback,
                                           Action playStartCallback) {
  if (WebGLChannelAgent::IsWeixin()) return WebGLWXAudio::PlayAudioClip(path, isLoop, playEndCallback);
  if (WebGLChannelAgent::IsHwQuick()) return WebGLHWQuickAudio::PlayAudioClip(path, isLoop, playEndCallback);
  if (WebGLChannelAgent::IsByteGame()) return WebGLByteGameAudio::PlayAudioClip(path, isLoop, playEndCallback);
  return WebGLWebAudio::PlayAudioClip(path, isLoop, playEndCallback, playStartCallback);
}

void HostAudio::StopAudioClip(const Handle& handle) {
  if (WebGLChannelAgent::IsWeixin()) {
    WebGLWXAudio::StopAudioClip(std::dynamic_pointer_cast<WebGLWXAudio::ClipItem>(handle));
  } else if (!WebGLChannelAgent::IsHwQuick() && !WebGLChannelAgent::IsByteGame()) {
    WebGLWebAudio::StopAudioClip(std::dynamic_pointer_cast<WebGLWebAudio::AudioSourceItem>(handle));
  }
}

}  // namespace tavrine
