#pragma once

#include <string>

#include "content/cache/webgl_shared_buffers.h"
#include "engine/base/callback.h"

namespace tavrine {

/// Reads the init configuration: the one pack with all the tables that the client needs to find any other content.
class WebGLInitCfgLzmaBundle {
 public:
  static constexpr std::string_view kLzmaName = "lzmas/initcfg_brotli";

  /// In the order of the file.
  enum class Section {
    Strings,
    Manifest,
    LuaPacks,
    AssetPacks,
    Guids,
    StealDownloads,
    LuaRenames,
    AliasAtlases,
    StealLoads,
    Materials,
    SubPackage,
    Count
  };
  /// Copies what it keeps, and throws DataError to fail the file.
  using SectionReader = Callback<void(ByteView section)>;

  /// Connects the owner of AliasAtlases, StealLoads or Materials. A section without a reader is passed over.
  static void SetSectionReader(Section section, SectionReader reader);

  /// Takes over `sharedBuffer` and hands each section to its owner. False, after a log line, when the file is damaged.
  static bool ReadLzma(const std::string& lzmaName, const std::string& md5, WebGLSharedBuffers::Buffer sharedBuffer,
                       const std::string& filePath);
};

}  // namespace tavrine
