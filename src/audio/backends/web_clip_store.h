#pragma once

#include <deque>
#include <memory>

#include "audio/backends/webgl_wx_audio_setting.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/files.h"
#include "engine/scene/routine.h"

namespace tavrine {

/// The web back end's clips. Each is downloaded at its first use, kept in a local file for later runs, shared by all
/// who play it, and unloaded when it has been idle.
class WebClipStore {
 public:
  enum class DownLoadState { WaitDownload, Downloading, DownLoadSucc, DownloadFail };

  struct AudioClipItem {
    std::string path;
    Ref<AudioClip> audioClip;
    int refCount = 0;
    /// Whole seconds of frame time; 0 while it is held.
    int lastReleaseTimeStamp = 0;
    int retryCount = 0;
    DownLoadState loadState = DownLoadState::WaitDownload;
  };

  explicit WebClipStore(const AudioTables& tables) : tables_(tables) {}

  /// Takes a reference. None until the clip is loaded.
  Ref<AudioClip> GetOrLoadAudioClip(const std::string& path);
  void ReleaseAudioClip(const std::string& path);
  const AudioClipItem* Find(const std::string& path) const;

  /// Starts waiting loads while there is room.
  void UpdateDownloadAudioClip();
  /// Unloads one idle clip, or forgets one that failed once the plays that waited for it have let go: each release
  /// must find the entry that its play took, not a later one of the same path.
  void UpdateUnloadAudioClip();
  /// Destroys every clip; loads in flight come to nothing.
  void Clear();

  /// Follows the content network that was current at its first use, until Clear.
  const std::string& GetAudioRootUrl();

  /// Of the clips that are loaded now, and of all since the last Clear. Sizes are those of the files.
  int totalAudioClipCount = 0, totalDownloadAudioClipCount = 0;
  int64_t totalAudioClipSize = 0, totalDownloadAudioClipSize = 0;

 private:
  using Item = std::shared_ptr<AudioClipItem>;

  Routine RoutineDownload(Item item, AudioTables::Record record);
  void Keep(AudioClipItem& item, SoundSamples samples, int size);
  void Retry(const Item& item);
  bool IsDueForUnload(const AudioClipItem& item) const;

  const AudioTables& tables_;
  OrderedMap<std::string, Item> audioClipItemDic_;
  std::deque<Item> waitDownloadAudioClipQueue_;
  std::string audioRootUrl_;
  int downloadingCount_ = 0;
  int timesCleared_ = 0;
};

}  // namespace tavrine
