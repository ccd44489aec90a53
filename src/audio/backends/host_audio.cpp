/*
 * Runs the books of the WeChat back end and routes general audio calls to the back end of the
 * current host. A play goes through TryCreateClipItem, which reuses an idle item of the same path
 * or queues a new one, and the item then joins playingList. Update drops items that have ended or
 * run out of time and destroys idle ones that are due. The books sit in one static State that
 * OnGameStop rebuilds, while the volumes are kept outside it.
 */
#include "audio/backends/host_audio.h"

#include "content/packs/string_pool.h"
#include "core/srp_time.h"
#include "core/webgl_logs.h"
#include "engine/base/log.h"
#include "engine/math/math.h"
#include "host/webgl_channel_agent.h"

namespace tavrine {

WebGLWXAudio::State WebGLWXAudio::state;

namespace {

constexpr float timeOutEndTimeLengthRatio = 2;
constexpr float kShortestTimeOut = 3;
constexpr int kCountsBetweenWarnings = 100;

}  // namespace

void WebGLWXAudio::ClipItem::Play() {
  // Playing an item that already plays keeps its start time, so the timeout is not pushed back.
  if (std::exchange(isPlaying, true)) return;
  isEnded = false;
  playTime = SRPTime::GetFrameTime();
}

void WebGLWXAudio::ClipItem::Stop() {
  isPlaying = false;
  // CheckPlayEnd takes an item without a loop off the playing list by this flag.
  isEnded = true;
}

void WebGLWXAudio::ClipItem::OnPlayEndTimeOut() {
  isPlayEndTimeOut = true;
  Stop();
}

void WebGLWXAudio::ClipItem::Destroy() {
  // Only items marked as played are taken out of the totals. The reset at the end clears the mark,
  // so a second Destroy subtracts nothing.
  if (isPlayed) {
    --state.totalAudioClipCount;
    state.totalAudioClipSize -= audioClipSize;
  }
  // The bound starts at -1. A count of -1 logs once and moves the bound to -101, so the next
  // message waits until the count has fallen by another hundred.
  if (state.minWarmingTotalAudioClipCount >= state.totalAudioClipCount) {
    state.minWarmingTotalAudioClipCount -= kCountsBetweenWarnings;
    WebGLLogs::LogError(WebGLLogType::Error_One,
                        Format("[WebGLWxAudio] 音频数量异常，小于0，可能微信又出Bug！{0}", state.totalAudioClipCount));
  }
  *this = {};
}

void WebGLWXAudio::Update() {
  CheckPlayEnd();
  UnloadIdleItems();
}

void WebGLWXAudio::OnGameStop() {
  // The items leave the books of the run that ends, counted from the warning bound that a run starts with.
  state.minWarmingTotalAudioClipCount = State{}.minWarmingTotalAudioClipCount;
  // The items are destroyed before the state is replaced, because Destroy works on its totals.
  // Callers may still share these items and then hold blank ones.
  for (const Item& item : state.playingList) item->Destroy();
  for (const auto& [path, items] : state.audioClipPool) {
    for (const Item& item : items) item->Destroy();
  }
  // This clears isInitialized too, so PlayAudioClip refuses everything until Initialize is called
  // again.
  state = {};
}

void WebGLWXAudio::SetVolume(float volume, bool isBgm) {
  volumes_.Get(isBgm) = volume;
  for (const Item& item : state.playingList) {
    if (item->isBgm == isBgm) item->volume = state.tables.GetMixVolume(item->path, volumes_.Get(isBgm));
  }
  // Music that was asked for while the volume was zero waits in muteBgmPath and starts once the
  // volume is above zero.
  if (!volumes_.muteBgmPath.empty() && volumes_.bgmVoulme > 0) PlayBgm(volumes_.muteBgmPath);
}

void WebGLWXAudio::PlayBgm(const std::string& path) {
  StopBgm();
  // A copy is needed: SetVolume passes muteBgmPath itself as the path, and that string is cleared
  // below.
  const std::string qualityPath = state.tables.GetQualityPath(path, false);
  if (volumes_.bgmVoulme <= 0) {
    volumes_.muteBgmPath = qualityPath;
  } else if (!state.badErrorAudioClipSet.contains(qualityPath)) {
    volumes_.muteBgmPath.clear();
    // Music loops, so CheckPlayEnd never times it out and a length of 0 will do.
    if (Item item = TryCreateClipItem(qualityPath, true, true, 0)) state.playingList.push_back(std::move(item));
  }
}

void WebGLWXAudio::PlayBgmInId(int pathId) { PlayBgm(StringPool::LuaStringById(pathId)); }

void WebGLWXAudio::StopBgm() {
  std::erase_if(state.playingList, [](const Item& item) {
    if (item->isBgm) item->Stop();
    return item->isBgm;
  });
}

WebGLWXAudio::Item WebGLWXAudio::PlayAudioClip(const std::string& path, bool isLoop, Action playEndCallback) {
  // A sound asked for at zero volume is dropped for good, unlike music, which is remembered.
  if (!state.isInitialized || volumes_.audioClipVolume <= 0 || state.badErrorAudioClipSet.contains(path))
    return nullptr;
  const Item item = TryCreateClipItem(state.tables.GetQualityPath(path, false), false, isLoop, GetAudioLength(path));
  if (!item) return nullptr;
  item->playEndCallback = std::move(playEndCallback);
  return state.playingList.emplace_back(item);
}

WebGLWXAudio::Item WebGLWXAudio::PlayAudioClipInId(int pathId, bool isLoop, Action playEndCallback) {
  return PlayAudioClip(StringPool::LuaStringById(pathId), isLoop, std::move(playEndCallback));
}

void WebGLWXAudio::StopAudioClip(const Item& item) {
  // The argument may be a reference to an element of playingList, which the erase would overwrite
  // or destroy, so the pointer is copied first. An item that is not on the list, or a null one, is
  // left alone.
  const Item stopped = item;
  if (std::erase(state.playingList, stopped) > 0) stopped->Stop();
}

float WebGLWXAudio::GetAudioLength(const std::string& path) {
  const AudioTables::Record* record = state.tables.Find(path);
  return record ? record->length : 0;
}

WebGLWXAudio::Item WebGLWXAudio::TryCreateClipItem(const std::string& path, bool isBgm, bool isLoop, float length) {
  const AudioTables::Record* record = state.tables.Find(path);
  if (!record) {
    Log::Error(Format("[TryCreateClipItem] Error! 找不到音频配置 {0}", path));
    return nullptr;
  }
  Item item;
  // An idle item keeps its path, length and size from its first use, so only the settings of this
  // play are renewed below.
  if (std::vector<Item>* idle = FindValue(state.audioClipPool, path); idle && !idle->empty()) {
    item = idle->back();
    idle->pop_back();
    item->Play();
  } else {
    // The same item goes into the queue and back to the caller. Its playTime stays 0 until Play is
    // called, and until then CheckPlayEnd does not time it.
    item = state.waitCreateClipQueue.emplace_back(std::make_shared<ClipItem>());
    item->path = path;
    item->length = length;
    item->audioClipSize = record->size;
  }
  item->isBgm = isBgm;
  item->SetLoop(isLoop);
  item->volume = state.tables.GetMixVolume(path, volumes_.Get(isBgm));
  return item;
}

void WebGLWXAudio::CheckPlayEnd() {
  std::erase_if(state.playingList, [](const Item& item) {
    if (item->loop) return false;
    // A clip of 10 seconds times out after 20. One of 1 second gets 3, as twice its length would
    // be too short.
    const float timeOut = std::max(item->length * timeOutEndTimeLengthRatio, kShortestTimeOut);
    const bool isTimed = !item->isEnded && item->length > 0 && item->playTime > 0;
    if (isTimed && SRPTime::GetFrameTime() - item->playTime >= timeOut) {
      state.playEndTimeOutPathSet.insert(item->path);
      item->OnPlayEndTimeOut();
    }
    return item->isEnded;
  });
}

void WebGLWXAudio::UnloadIdleItems() {
  for (auto& [path, items] : state.audioClipPool) {
    std::erase_if(items, [](const Item& item) {
      const bool isDue = item->unloadTime <= Saturate(SRPTime::GetFrameTime());
      if (isDue) item->Destroy();
      return isDue;
    });
    if (!items.empty()) continue;
    // The key is copied because the argument would otherwise refer into the entry being erased.
    // Erasing also upsets the running loop, hence the return; other empty paths wait for later
    // calls.
    state.audioClipPool.erase(std::string(path));
    return;
  }
}

// The ByteGame back end has no setting to take. Every other host besides WeChat, HwQuick included,
// hands it to WebGLWebAudio.
void HostAudio::SetAudioSetting(const WebGLWXAudioSetting& setting) {
  if (WebGLChannelAgent::IsWeixin()) {
    WebGLWXAudio::SetAudioSetting(setting);
  } else if (!WebGLChannelAgent::IsByteGame()) {
    WebGLWebAudio::SetAudioSetting(setting);
  }
}

// Only WebGLWebAudio receives the start callback. On ByteGame the handle is null, so callers have
// to expect none.
HostAudio::Handle HostAudio::PlayAudioClip(const std::string& path, bool isLoop, Action playEndCallback,
                                           Action playStartCallback) {
  if (WebGLChannelAgent::IsWeixin()) return WebGLWXAudio::PlayAudioClip(path, isLoop, playEndCallback);
  if (WebGLChannelAgent::IsHwQuick()) return WebGLHWQuickAudio::PlayAudioClip(path, isLoop, playEndCallback);
  if (WebGLChannelAgent::IsByteGame()) return WebGLByteGameAudio::PlayAudioClip(path, isLoop, playEndCallback);
  return WebGLWebAudio::PlayAudioClip(path, isLoop, playEndCallback, playStartCallback);
}

void HostAudio::StopAudioClip(const Handle& handle) {
  if (WebGLChannelAgent::IsWeixin()) {
    // The cast yields null for a handle of another back end, and StopAudioClip finds no null on
    // its list.
    WebGLWXAudio::StopAudioClip(std::dynamic_pointer_cast<WebGLWXAudio::ClipItem>(handle));
  } else if (!WebGLChannelAgent::IsHwQuick() && !WebGLChannelAgent::IsByteGame()) {
    WebGLWebAudio::StopAudioClip(std::dynamic_pointer_cast<WebGLWebAudio::AudioSourceItem>(handle));
  }
}

}  // namespace tavrine
