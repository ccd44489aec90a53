/*
 * Plays music and effects by content path, on pooled engine sources with clips from a shared
 * store. A play resolves its path to a quality variant, joins the playing list and sounds at once
 * if the store has the clip; otherwise a later update hands the clip over. Plays leave the list
 * through ReleaseWhere, which gives back source and clip and runs the end callback, or all
 * together in Clear, which runs none. The setting must arrive before any play, whose path is
 * looked up in it.
 */
#include "audio/backends/webgl_web_audio.h"

#include "content/packs/string_pool.h"
#include "core/srp_time.h"
#include "core/utility/object_pool.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/scene/scenes.h"
#include "engine/scene/transform.h"
#include "host/webgl_device.h"

namespace tavrine {
namespace {

// Limits idle sources only: with 50 in the pool, the next one given back is destroyed.
constexpr size_t kMaxPooledSources = 50;
constexpr float kShortestPlaySeconds = 1;

AudioTables tables;
AudioVolumes volumes;
// Keeps a reference to `tables`, so a setting assigned later reaches it too.
WebClipStore clipStore(tables);
std::vector<Ref<AudioSource>> audioSourcePool;
/// Those that sound or wait for their clip.
std::vector<WebGLWebAudio::Item> logicPlayingList;
Ref<SceneObject> webGLAudioRoot;
bool isInitialized = false;

const Ref<Transform>& GetAudioRoot() {
  if (!webGLAudioRoot) webGLAudioRoot = SceneObject::Find("GameRoot/WebGLAudio");
  if (!webGLAudioRoot) {
    const Ref<SceneObject> gameRoot = SceneObject::Find("GameRoot");
    webGLAudioRoot = SceneObject::Create("WebGLAudio", gameRoot ? gameRoot->GetTransform() : nullptr);
    Scenes::KeepAcrossLoads(webGLAudioRoot);
  }
  return webGLAudioRoot->GetTransform();
}

Ref<AudioSource> TakeSource() {
  std::erase(audioSourcePool, nullptr);
  if (audioSourcePool.empty()) {
    const auto source = SceneObject::Create("AudioSource", GetAudioRoot())->AddComponent<AudioSource>();
    source->playOnWake = false;
    return source;
  }
  const Ref<AudioSource> source = audioSourcePool.back();
  audioSourcePool.pop_back();
  source->GetSceneObject()->SetActive(true);
  return source;
}

void GiveBack(const Ref<AudioSource>& source) {
  if (!source) return;
  source->SetClip(nullptr);
  if (audioSourcePool.size() >= kMaxPooledSources) return Destroy(source->GetSceneObject());
  source->GetSceneObject()->SetActive(false);
  audioSourcePool.push_back(source);
}

void Clear() {
  isInitialized = false;
  volumes.muteBgmPath.clear();
  audioSourcePool.clear();
  logicPlayingList.clear();
  DestroyImmediate(std::exchange(webGLAudioRoot, {}));
  clipStore.Clear();
}

}  // namespace

void WebGLWebAudio::AudioSourceItem::Seek(float time) {
  if (audioSource_) audioSource_->SetTime(time);
}

void WebGLWebAudio::AudioSourceItem::TryPlayClip() {
  if (!audioSource_->GetClip() || beginRealPlayTime_) return;
  audioSource_->Play();
  beginRealPlayTime_ = SRPTime::GetFrameTime();
  // Taken out before it runs, so it runs at most once even if it leads back here.
  Guarded(std::exchange(playStartCallback_, {}));
}

void WebGLWebAudio::AudioSourceItem::TryStopClip() {
  if (!audioSource_ || !audioSource_->GetClip() || !beginRealPlayTime_) return;
  audioSource_->Stop();
  beginRealPlayTime_.reset();
}

// A play that still waits for its clip has no start time and so has not ended. Started at 10.0, a
// clip of 0.3 seconds counts as over only after 11.0.
bool WebGLWebAudio::AudioSourceItem::IsPlayEnd() const {
  if (!audioSource_) return true;
  return beginRealPlayTime_ && SRPTime::GetFrameTime() - *beginRealPlayTime_ > kShortestPlaySeconds &&
         !audioSource_->IsPlaying();
}

void WebGLWebAudio::Initialize() { isInitialized = true; }

void WebGLWebAudio::SetAudioSetting(const WebGLWXAudioSetting& setting) { tables.SetAudioSetting(setting); }

void WebGLWebAudio::Update() {
  if (!isInitialized) return;
  clipStore.UpdateDownloadAudioClip();
  UpdatePlayingList();
  // Comes after the playing list, so that ended plays have let go of their clips before the store
  // looks for idle ones.
  clipStore.UpdateUnloadAudioClip();
}

void WebGLWebAudio::Reset() {
  Clear();
  tables = {};
  volumes = {};
}

void WebGLWebAudio::OnGameStop() {
  if (isInitialized) Clear();
}

void WebGLWebAudio::SetVolume(float volume, bool isBgm) {
  volumes.Get(isBgm) = volume;
  for (const Item& item : logicPlayingList) {
    if (item->isBgm_ == isBgm && item->audioSource_) item->audioSource_->volume = GetMixVolume(item->path_, isBgm);
  }
  if (!volumes.muteBgmPath.empty() && volumes.bgmVoulme > 0) PlayBgm(volumes.muteBgmPath);
}

void WebGLWebAudio::PlayBgm(const std::string& path) {
  // Comes first, so a muted request silences the old music too.
  StopBgm();
  // `path` may be volumes.muteBgmPath itself, passed by SetVolume, so it is read before that is
  // overwritten.
  const std::string qualityPath = GetAudioQualityPath(path);
  const bool isMuted = volumes.bgmVoulme <= 0;
  volumes.muteBgmPath = isMuted ? qualityPath : "";
  if (isMuted) return;
  if (const Item item = TryGetOrCreateAudioSourceItem(qualityPath, true, true)) item->TryPlayClip();
}

void WebGLWebAudio::PlayBgmInId(int pathId) { PlayBgm(StringPool::LuaStringById(pathId)); }

void WebGLWebAudio::StopBgm() {
  ReleaseWhere([](const Item& item) { return item->isBgm_; });
}

WebGLWebAudio::Item WebGLWebAudio::PlayAudioClip(const std::string& path, bool isLoop, Action playEndCallback,
                                                 Action playStartCallback) {
  if (!isInitialized || volumes.audioClipVolume <= 0) return nullptr;
  const Item item = TryGetOrCreateAudioSourceItem(GetAudioQualityPath(path), false, isLoop);
  if (!item) return nullptr;
  // Set before TryPlayClip, which runs the start callback at once for a loaded clip.
  item->playEndCallback_ = std::move(playEndCallback);
  item->playStartCallback_ = std::move(playStartCallback);
  item->TryPlayClip();
  return item;
}

WebGLWebAudio::Item WebGLWebAudio::PlayAudioClipInId(int pathId, bool isLoop, Action playEndCallback,
                                                     Action playStartCallback) {
  return PlayAudioClip(StringPool::LuaStringById(pathId), isLoop, playEndCallback, playStartCallback);
}

void WebGLWebAudio::StopAudioClip(const Item& item) {
  // Holds its own copy of the handle, as an end callback may overwrite the one that `item` refers
  // to. A null or finished item matches nothing.
  ReleaseWhere([item](const Item& listed) { return listed == item; });
}

float WebGLWebAudio::GetMixVolume(const std::string& path, bool isBgm) {
  return tables.GetMixVolume(path, volumes.Get(isBgm));
}

std::string WebGLWebAudio::GetAudioQualityPath(const std::string& path) {
  return tables.GetQualityPath(path, WebGLDevice::IsMobileWeb());
}

const WebClipStore& WebGLWebAudio::GetClipStore() { return clipStore; }

WebGLWebAudio::Item WebGLWebAudio::TryGetOrCreateAudioSourceItem(const std::string& path, bool isBgm, bool isLoop) {
  const AudioTables::Record* record = tables.Find(path);
  if (!record) {
    Log::Error(Format("[WebGLWebAudio] TryGetOrCreateAudioSourceItem Error! 找不到音频配置 {0}", path));
    return nullptr;
  }
  if (record->ext != ".wav" && record->ext != ".mp3") {
    Log::Error(
        Format("[WebGLWebAudio] TryGetOrCreateAudioSourceItem Error! 只支持wav和mp3格式，否则ios内存爆炸 {0} {1}", path,
               record->ext));
    return nullptr;
  }
  const Item item = std::make_shared<AudioSourceItem>();
  item->path_ = path;
  item->isBgm_ = isBgm;
  // Taken only after the checks, so a refused play holds neither a source nor a clip reference.
  item->audioSource_ = TakeSource();
  item->audioSource_->loop = isLoop;
  item->audioSource_->volume = volumes.Get(isBgm);
  // May set none, by which UpdatePlayingList knows that the item still waits.
  // ReleaseAudioSourceItem makes the matching release.
  item->audioSource_->SetClip(clipStore.GetOrLoadAudioClip(path));
  return logicPlayingList.emplace_back(item);
}

// The order matters: stopping needs the clip that GiveBack removes, and the end callback comes
// last because it may start a play that reuses this source. A play released while it waits never
// runs its start callback.
void WebGLWebAudio::ReleaseAudioSourceItem(AudioSourceItem& item) {
  item.TryStopClip();
  GiveBack(std::exchange(item.audioSource_, {}));
  clipStore.ReleaseAudioClip(item.path_);
  item.playStartCallback_ = {};
  Guarded(std::exchange(item.playEndCallback_, {}));
}

template <class Test>
void WebGLWebAudio::ReleaseWhere(Test test) {
  // Searched afresh each time, since an end callback may play and stop clips.
  auto& list = logicPlayingList;
  for (auto last = list.rend(); (last = std::find_if(list.rbegin(), list.rend(), test)) != list.rend();) {
    const Item item = *last;
    // A reverse iterator's base lies one element further on: for a match at index 1, last.base()
    // is index 2 and this is index 1. Erasing before the release keeps a nested search from
    // finding the item again.
    list.erase(std::next(last).base());
    ReleaseAudioSourceItem(*item);
  }
}

void WebGLWebAudio::UpdatePlayingList() {
  ReleaseWhere([](const Item& item) { return item->IsPlayError() || item->IsPlayEnd(); });
  // A start callback may change the list.
  const ListPool<Item>::Lease items;
  *items = logicPlayingList;
  for (const Item& item : *items) {
    // Skips plays that already have their clip and those that a callback in this loop has
    // released.
    if (!item->audioSource_ || item->audioSource_->GetClip()) continue;
    const auto* entry = clipStore.Find(item->path_);
    if (!entry) continue;
    // Acted on by the ReleaseWhere of the next update, which runs the end callback.
    item->isError_ |= entry->loadState == WebClipStore::DownLoadState::DownloadFail;
    if (!entry->audioClip) continue;
    item->audioSource_->SetClip(entry->audioClip);
    item->TryPlayClip();
  }
}

}  // namespace tavrine
