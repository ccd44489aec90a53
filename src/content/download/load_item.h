#pragma once

#include <string>
#include <vector>

#include "content/download/webgl_load_utility.h"
#include "engine/base/safe_list.h"

namespace tavrine {

/// One queued download, from its first request to its completion or cancellation.
struct LoadItem {
  std::string bundleName;
  /// The pack that carries the bundle, or empty when it is fetched as a file of its own.
  std::string lzmaName;
  /// Of the file to fetch, which is the pack if there is one.
  std::string md5;
  int size = 0;
  int timeout = 0;

  int retryCount = 0;
  /// Only its own attempt can bring the file into the cache, so a waiting record need not look again in every frame.
  bool hasMissedFileCache = false;
  /// What the previous attempt without the file cache received, and whether the next bypasses the HTTP cache.
  int64_t lastDownloadedBytes = 0;
  bool skipDiskCache = false;

  LoadPriority loadPriority = LoadPriority::Normal;
  /// The budget group of the current attempt.
  int limitCountGroupIndex = -1;
  /// The bits of the requesters that still wait.
  int loadRequesterFlag = 0;
  int frameOnAddQueue = 0;
  std::vector<WebGLLoadUtility::Completion> completes;
  /// Its place in the wait queue of its priority; stale while an attempt runs.
  ListHandle queuePlace;

  /// The name of the bundle's own file, on the content network and in the caches.
  std::string GetBundleFileName() const { return Format("{0}_{1}", bundleName, md5); }
  void CalcLimitCountGroupIndex();
};

}  // namespace tavrine
