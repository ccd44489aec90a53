#pragma once

#include <string>
#include <vector>

#include "content/cache/webgl_shared_buffers.h"
#include "engine/base/callback.h"

namespace tavrine {

/// Asset packs: bundles that are needed together and so arrive in one download. Holds their index and unpacks them into
/// the bundle cache, where each bundle then stays for at least five minutes.
class WebGLLzmaBundles {
 public:
  static inline const std::string initResLzma = "lzmas/initres_brotli";
  static inline const std::string loginBaseresLzma = "lzmas/login_baseres_brotli";
  static inline const std::string loginAttachresLzma = "lzmas/login_attachres_brotli";
  static inline const std::string gameBaseres_lzma = "lzmas/game_baseres_brotli";
  static inline const std::string gameAttachres_lzma = "lzmas/game_attachres_brotli";
  static inline const std::string xinshouscene_lzma = "lzmas/xinshouscene_brotli";
  static inline const std::string xinshou0_lzma = "lzmas/xinshou0_brotli";
  static inline const std::string xinshou1_lzma = "lzmas/xinshou1_brotli";

  struct LzmaItem {
    std::string lzmaName;
    std::string md5;
    int size = 0;
    std::vector<std::string> abNameList;
    /// Whether it is still worth fetching: until it has been unpacked once.
    bool valid = false;
  };

  static void Initialize();
  /// Loads up to three bundles of the packs that are read over several frames.
  static void Update();
  static void OnGameStop();

  /// Replaces the index and tells the manifest of each pack. Throws DataError.
  static void ReadLzmaInfoInBuffer(ByteView section);
  /// Adds the packs of low-detail UI pictures, which the manifest does not offer. Throws DataError.
  static void ReadUILodLzmaInfoInBuffer(ByteView index);

  /// Takes over `sharedBuffer` and loads all its bundles, leaving out any that does not load. False, after a log line,
  /// when the pack is damaged.
  static bool ReadLzmaAndLoadAB(const std::string& lzmaName, const std::string& md5,
                                WebGLSharedBuffers::Buffer sharedBuffer, const std::string& filePath);
  /// The same, with the bundles loaded in later frames. The callback is not called for a damaged pack.
  static bool AsyncReadLzmaAndLoadAB(const std::string& lzmaName, const std::string& md5,
                                     WebGLSharedBuffers::Buffer sharedBuffer, const std::string& filePath,
                                     Action readCompleteCallback);

  /// What follows the "_" in the pack's file name: the asset version for the init resources. Empty when not listed.
  static std::string GetLzmaMd5(std::string_view lzmaName);
  static std::string GetFirstABName(std::string_view lzmaName);
  /// Null when the pack is not listed.
  static const std::vector<std::string>* GetAllABName(std::string_view lzmaName);
  static bool IsValid(std::string_view lzmaName);
  static void InvalidLzmaItem(std::string_view lzmaName);
};

}  // namespace tavrine
