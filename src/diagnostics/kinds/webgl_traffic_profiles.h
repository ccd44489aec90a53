#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/download/webgl_load_utility.h"
#include "diagnostics/kinds/webgl_usage_profiles.h"

namespace tavrine {

/// Every distinct download (bundles, packs, audio clips) with its request time, queue wait, duration, size and
/// priority, every bundle unpacked from a pack, and the game's named events between them, in the order they came.
class WebGLDownloadProfile final : public WebGLCsvProfile {
 public:
  using LoadPriority = WebGLLoadUtility::LoadPriority;
  enum class RecordType { Download, Event, Lzma };
  struct DownloadItem {
    RecordType recordType = RecordType::Download;
    std::string name;
    LoadPriority loadPriority = LoadPriority::Normal;
    int32_t count = 0, size = 0, waitFrameInQueue = 0;
    float reqDownloadTime = 0, costTime = 0;
    int32_t roleLevel = 0;
  };

  WebGLDownloadProfile();
  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLDownloadProfile"; }

  /// A name read from a local file is not a download; an address on a content base is logged by its path.
  void OnDownloadStart(std::string_view name, int waitFrameInQueue, int loadPriority) override;
  /// Only the first completion gives the duration and size.
  void OnDownloadComplete(std::string_view name, int64_t byteSize) override;
  void OnUnCompressLzma(std::string_view lzmaName, std::string_view name, int64_t byteSize) override;
  void AddEventName(std::string_view eventName) override;
  /// The name under which a download is logged.
  static std::string GetShortName(std::string_view name);

  std::vector<DownloadItem> downloadList;
  bool isInsertEvent = true;

 private:
  std::string WriteCsv() override;

  /// Places in `downloadList`, by short name.
  std::unordered_map<std::string, size_t> downloadDic_;
  std::unordered_set<std::string> eventSet_;
};

/// Every distinct asset load of the pools with its request time, priority, mode and the frames it waited for its
/// bundle and for itself, with the game's named events between them.
class WebGLLoadProfile final : public WebGLCsvProfile {
 public:
  using LoadPriority = WebGLLoadUtility::LoadPriority;
  enum class RecordType { LoadAsset, Event };
  struct LoadItem {
    RecordType recordType = RecordType::LoadAsset;
    std::string bundleName, assetName;
    LoadPriority loadPriority = LoadPriority::Normal;
    bool isAsync = false;
    int32_t waitDownloadFrame = 0, waitLoadFrame = 0, roleLevel = 0, count = 0;
    float time = 0;
  };

  WebGLLoadProfile();
  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLLoadProfile"; }

  void OnLoadStart(std::string_view bundleName, std::string_view assetName, int loadPriority, bool isAsync) override;
  /// Counts only while the load waits for its first completion.
  void ChangeLoadPriority(std::string_view bundleName, std::string_view assetName, int loadPriority) override;
  void OnLoadComplete(std::string_view bundleName, std::string_view assetName, int waitDownloadFrame,
                      int waitLoadFrame) override;
  void AddEventName(std::string_view eventName) override;

  std::vector<LoadItem> loadList;
  bool isInsertEvent = true;

 private:
  LoadItem* Find(std::string_view bundleName, std::string_view assetName);
  std::string WriteCsv() override;

  /// Places in `loadList`, by bundle and asset name.
  std::unordered_map<std::string, std::unordered_map<std::string, size_t>> abAssetLoadDic_;
  std::unordered_set<std::string> eventSet_;
};

}  // namespace tavrine
