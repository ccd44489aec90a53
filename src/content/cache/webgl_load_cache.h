#pragma once

#include <string>

#include "content/download/load_item.h"
#include "engine/base/files.h"

namespace tavrine {

/// Keeps downloaded files below the persistent data folder, and knows those that ship with the program. Every name
/// comes from a server: one that would leave its folder is a miss when read and a failure when written. A bundle that
/// the folder cannot take, full or read-only, is kept in memory instead, so that the run downloads it only once.
class WebGLLoadCache {
 public:
  /// While set, the download queue works through this cache. It stays set over a restart.
  static inline bool isUseCache = false;

  /// The first in a process also clears the data folder of what writes that were cut short left behind.
  static void Initialize();
  /// Writes queued bundles: up to 10 files or about 3 MiB a frame.
  static void Update();
  /// Queued writes are dropped without their completions. The bundles that the folder would not take stay in memory
  /// for the rest of the process.
  static void Clear();
  /// As at the process's start.
  static void Reset();
  static bool IsUseCache() { return isUseCache; }

  /// Whether "file_list.txt" lists the path.
  static bool IsInStreamingAssets(std::string_view path);
  /// Where the shipped or the cached file of that name can be read; empty when there is none.
  static Path GetStreamingAssetPath(std::string_view relativePath);
  static Path TryGetCacheFilePath(std::string_view relativePath);

  /// The record's bundle from the cache or from the shipped files, or none.
  static Ref<Bundle> TryReadCache(const LoadItem& item);
  /// Stores the record's bundle file, at once or in a later Update, and loads it unless its priority is StealLow.
  static void TryWriteCache(std::shared_ptr<const LoadItem> item, Bytes bytes,
                            WebGLLoadUtility::Completion writeComplete, bool isSync);

  /// These never replace a stored file. A failure is logged.
  static void TryCacheTextToFile(std::string_view relativePath, std::string_view text);
  static void TryCacheBytesToFile(std::string_view relativePath, ByteView bytes);
  /// Makes way for a fresh download of a file that proved damaged.
  static void DeleteCacheFile(std::string_view relativePath);
};

}  // namespace tavrine
