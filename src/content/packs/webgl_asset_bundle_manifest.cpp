/*
 * Builds the lookup tables for bundles and Lua packs from two sections of the init configuration
 * and answers queries from them. Names and hashes arrive as ids, so the string table must be
 * loaded before either section is read. Pack links come in separately through AddLzma and take
 * precedence in TryGetInfo over a bundle's own entry. Reading also sets the shared buffer sizes
 * from the largest entries seen.
 */
#include "content/packs/webgl_asset_bundle_manifest.h"

#include "content/packs/memory_stream_utility.h"
#include "content/packs/string_pool.h"
#include "core/system_infos.h"
#include "core/webgl_logs.h"

namespace tavrine {
namespace {

using SizeType = WebGLSharedBuffers::BufferSizeType;

/// Bundles from this size on do not belong in a pack, so they do not raise the size that is expected there.
constexpr int kLargeBundleSize = 3 << 20;

}  // namespace

// Reads records until the section ends; a bad one throws with the earlier ones already stored, so
// the caller has to call Clear.
void WebGLAssetBundleManifest::ReadDataInBuffer(ByteView section) {
  abMd5Dic.clear();
  abNameList.clear();
  ByteReader reader(section);
  // The count is only informative.
  reader.Read<int32_t>();
  int largest = 0;
  while (reader.GetRemaining() > 0) {
    const std::string& name = StringPool::GetString(reader.Read<int32_t>());
    // Braced initializers are evaluated from left to right, so the fields are read in file order.
    // Reordering the struct's members changes how the file is read.
    const AssetBundleItem item{reader.Read<int32_t>(), reader.Read<int32_t>(), reader.Read<int32_t>()};
    if (item.size < 0) throw DataError("bundle {0} has {1} bytes", name, item.size);

    // Dependencies are logged as an error but still stored, because their bytes must be consumed
    // to reach the next record.
    if (const int count = reader.ReadCount(sizeof(int16_t))) {
      WebGLLogs::LogError(Format(
          "[WebGLAssetBundleManifest] ReadDataInBuffer，不要使用任何依赖！！，将导致加载性能和内存压力。 {0}, {1}",
          name, count));
      std::vector<std::string> dependencies(count);
      for (std::string& dependency : dependencies) dependency = reader.ReadText<int16_t>();
      abDepDic_.try_emplace(name, std::move(dependencies));
    }

    // The first record of a name wins. A repeated one changes neither the name list nor the
    // expected size, and is logged in debug mode only.
    if (abMd5Dic.try_emplace(name, item).second) {
      abNameList.push_back(name);
      if (item.size < kLargeBundleSize) largest = std::max(largest, item.size);
    } else if (SystemInfos::GetIsDebugMode()) {
      WebGLLogs::LogError(
          WebGLLogType::Error_One,
          Format("[WebGLAssetBundleManifest]重复的AssetBundle名字,请检查打包日志 : {0}, {1}", name, item.md5StrId));
    }
  }
  // Bundles of 1, 2 and 5 MiB give 2 MiB here, as the last is over the 3 MiB bound.
  WebGLSharedBuffers::SetBufferSize(SizeType::AssetBundle, largest);
}

void WebGLAssetBundleManifest::ReadLuaDataInBuffer(ByteView section) {
  luaAbList.clear();
  ByteReader reader(section);
  reader.Read<int32_t>();
  int largestPacked = 0, largestUnpacked = 0;
  while (reader.GetRemaining() > 0) {
    luaAbList.push_back({.name = StringPool::GetString(reader.Read<int32_t>()),
                         .md5 = StringPool::GetString(reader.Read<int32_t>()),
                         .size = MemoryStreamUtility::ReadPackSize(reader),
                         .assetCount = reader.Read<int32_t>(),
                         .decompressSize = MemoryStreamUtility::ReadPackSize(reader)});
    // The two maxima may come from different packs: 300 KB unpacking to 900 and 400 KB unpacking
    // to 700 give 400 and 900.
    largestPacked = std::max(largestPacked, luaAbList.back().size);
    largestUnpacked = std::max(largestUnpacked, luaAbList.back().decompressSize);
  }
  WebGLSharedBuffers::SetBufferSize(SizeType::CompressBr, largestPacked);
  WebGLSharedBuffers::SetBufferSize(SizeType::LuaDecompressBr, largestUnpacked);
}

void WebGLAssetBundleManifest::AddLzma(const std::shared_ptr<const WebGLLzmaBundles::LzmaItem>& lzmaItem) {
  // The item is shared, not copied, so a later change of its valid flag shows in the next
  // TryGetInfo.
  for (const std::string& name : lzmaItem->abNameList) abLzmaDic_.try_emplace(name, lzmaItem);
}

// The Lua list stays; the next ReadLuaDataInBuffer replaces it.
void WebGLAssetBundleManifest::Clear() {
  abMd5Dic.clear();
  abNameList.clear();
  abDepDic_.clear();
  abLzmaDic_.clear();
}

std::optional<WebGLAssetBundleManifest::FileInfo> WebGLAssetBundleManifest::TryGetInfo(std::string_view abName) {
  if (const auto* pack = FindValue(abLzmaDic_, abName); pack && (*pack)->valid) {
    return FileInfo{(*pack)->md5, (*pack)->size, (*pack)->lzmaName};
  }
  const AssetBundleItem* item = FindValue(abMd5Dic, abName);
  if (!item) return std::nullopt;
  return FileInfo{StringPool::GetString(item->md5StrId), item->size};
}

int WebGLAssetBundleManifest::GetABAssetCount(std::string_view abName) {
  const AssetBundleItem* item = FindValue(abMd5Dic, abName);
  return item ? item->assetCount : 0;
}

int WebGLAssetBundleManifest::TryGetABSize(std::string_view abName) {
  const AssetBundleItem* item = FindValue(abMd5Dic, abName);
  return item ? item->size : 0;
}

const std::vector<std::string>& WebGLAssetBundleManifest::GetABDepList(std::string_view abName) {
  // Static, so the returned reference outlives the call.
  static const std::vector<std::string> emptyDepList;
  const auto* dependencies = FindValue(abDepDic_, abName);
  return dependencies ? *dependencies : emptyDepList;
}

}  // namespace tavrine
