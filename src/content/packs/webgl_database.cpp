/*
 * Maps guid ids to a bundle name and an asset name, both kept as string-table ids and turned into
 * text only on lookup. The string table must therefore still be the one loaded with these records.
 */
#include "content/packs/webgl_database.h"

#include "content/packs/string_pool.h"
#include "engine/base/containers.h"
#include "engine/base/log.h"

namespace tavrine {
namespace {

// Read from the file as raw bytes, so the fields must keep the order and size of the 12-byte
// record.
struct AssetItem {
  int32_t guidStrId;
  int32_t bundleNameId;
  int32_t assetNameId;
};

std::unordered_map<int, AssetItem> assetDic;
std::unordered_set<int> errorGuidCache;

}  // namespace

void WebGLDatabase::ReadDataInBuffer(ByteView section) {
  ByteReader reader(section);
  // The records up to the end are what counts.
  reader.Read<int32_t>();
  assetDic.clear();
  assetDic.reserve(reader.GetRemaining() / sizeof(AssetItem));
  while (reader.GetRemaining() > 0) {
    const auto item = reader.Read<AssetItem>();
    // The first record of a guid wins.
    assetDic.try_emplace(item.guidStrId, item);
  }
}

bool WebGLDatabase::GuidToPath(int guidStrId, std::string& abName, std::string& assetName) {
  if (const AssetItem* item = FindValue(assetDic, guidStrId)) {
    abName = StringPool::GetString(item->bundleNameId);
    assetName = StringPool::GetString(item->assetNameId);
    return true;
  }
  abName.clear();
  assetName.clear();
  // The insert succeeds only the first time, which limits the log to one line per id. Loading a
  // new table does not forget these ids; Reset does.
  if (errorGuidCache.insert(guidStrId).second) {
    Log::Error(Format("[WebGLAssetDatabase] GuidToPath 失败，database找不到对应的guid, {0}, {1}", guidStrId,
                      StringPool::GetString(guidStrId)));
  }
  return false;
}

void WebGLDatabase::Reset() {
  assetDic.clear();
  errorGuidCache.clear();
}

}  // namespace tavrine
