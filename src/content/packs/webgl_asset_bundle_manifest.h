#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/packs/webgl_lzma_bundles.h"
#include "engine/base/containers.h"

namespace tavrine {

/// Knows every bundle: its file, its dependencies and the pack that carries it. It also lists the Lua packs.
class WebGLAssetBundleManifest {
 public:
  struct AssetBundleItem {
    int md5StrId;
    int size;
    int assetCount;
  };
  struct LuaAssetBundleItem {
    std::string name;
    std::string md5;
    int size;
    int assetCount;
    int decompressSize;
  };
  /// The file to fetch for a bundle: its pack, or its own when `lzmaName` is empty.
  struct FileInfo {
    std::string md5;
    int size;
    std::string lzmaName;
  };

  static inline StringMap<AssetBundleItem> abMd5Dic;
  /// The bundles' names in the manifest's order, each once.
  static inline std::vector<std::string> abNameList;
  static inline std::vector<LuaAssetBundleItem> luaAbList;

  /// Both throw DataError.
  static void ReadDataInBuffer(ByteView section);
  static void ReadLuaDataInBuffer(ByteView section);
  /// A bundle keeps the first pack that lists it.
  static void AddLzma(const std::shared_ptr<const WebGLLzmaBundles::LzmaItem>& lzmaItem);
  static void Clear();

  /// A bundle is fetched with its pack until that has been unpacked once, and as a file of its own after that.
  static std::optional<FileInfo> TryGetInfo(std::string_view abName);
  static bool IsExists(std::string_view abName) { return abMd5Dic.contains(abName); }
  /// The bundle's own figures; 0 when it is not listed.
  static int GetABAssetCount(std::string_view abName);
  static int TryGetABSize(std::string_view abName);
  static const std::vector<std::string>& GetABDepList(std::string_view abName);

 private:
  static inline StringMap<std::shared_ptr<const WebGLLzmaBundles::LzmaItem>> abLzmaDic_;
  static inline StringMap<std::vector<std::string>> abDepDic_;
};

}  // namespace tavrine
