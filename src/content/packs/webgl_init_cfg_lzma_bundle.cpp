/*
 * Unpacks the init configuration and hands each of its sections to the reader registered for it. A
 * table at the start of the body gives every section's place, and the sections are read in enum
 * order because later ones resolve names through the string table that the first one loads. Any
 * DataError on the way fails the whole file, which is then discarded together with its cached
 * copy.
 */
#include "content/packs/webgl_init_cfg_lzma_bundle.h"

#include "content/download/sub_package_steal_download.h"
#include "content/download/webgl_steal_download.h"
#include "content/packs/fetched_pack.h"
#include "content/packs/string_pool.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "content/packs/webgl_database.h"
#include "content/packs/webgl_lua_confuse.h"
#include "core/webgl_login_log.h"
#include "engine/base/log.h"

namespace tavrine {
namespace {

using Section = WebGLInitCfgLzmaBundle::Section;

constexpr int kSectionCount = static_cast<int>(Section::Count);

// The array is indexed by the enum value, so its entries must follow the order of Section. It is
// built on first use, and the returned reference lets SetSectionReader replace an entry.
WebGLInitCfgLzmaBundle::SectionReader& GetReader(Section section) {
  static std::array<WebGLInitCfgLzmaBundle::SectionReader, kSectionCount> readers = {
      &StringPool::ReadDataInBuffer,
      &WebGLAssetBundleManifest::ReadDataInBuffer,
      &WebGLAssetBundleManifest::ReadLuaDataInBuffer,
      &WebGLLzmaBundles::ReadLzmaInfoInBuffer,
      &WebGLDatabase::ReadDataInBuffer,
      &WebGLStealDownload::ReadDataInBuffer,
      &WebGLLuaConfuse::ReadDataInBuffer,
      nullptr,
      nullptr,
      nullptr,
      &SubPackageStealDownload::ReadDataInBuffer};
  return readers.at(static_cast<size_t>(section));
}

void ReadSections(ByteView body) {
  ByteReader table(body);
  const int count = table.Read<int32_t>();
  // A different count is logged but not fatal: with 13 sections the first 11 are read, with 9 just
  // those, and the remaining owners keep what they had.
  if (count != kSectionCount) Log::Error(Format("[WebGLUnCompressCfg] ReadCfg, Error!, headCount数量不对，{0}", count));
  if (count <= 0) throw DataError("it has no sections");

  // Offsets count from the end of the table. With 11 sections that is 4 + 8 * 11 = 92, so offset
  // 100 means byte 192 of the body. The 64-bit sum keeps a huge count from overflowing.
  const int64_t tableEnd = 4 + 8 * int64_t{count};
  const ByteReader sections(table.Slice(tableEnd, std::ssize(body) - tableEnd));
  for (int index = 0; index < std::min(count, kSectionCount); ++index) {
    const int offset = table.Read<int32_t>();
    const int size = table.Read<int32_t>();
    const auto section = static_cast<Section>(index);
    try {
      GetReader(section)(sections.Slice(offset, size));
    } catch (const DataError& error) {
      // Adds the section's number, as the reader's own message does not tell which one failed.
      throw DataError("section {0}: {1}", section, error.what());
    }
  }
}

}  // namespace

void WebGLInitCfgLzmaBundle::SetSectionReader(Section section, SectionReader reader) {
  GetReader(section) = std::move(reader);
}

bool WebGLInitCfgLzmaBundle::ReadLzma(const std::string& lzmaName, const std::string& md5,
                                      WebGLSharedBuffers::Buffer sharedBuffer, const std::string& filePath) {
  FetchedPack pack(lzmaName, md5, std::move(sharedBuffer), filePath);
  if (!pack.IsHeaderValid()) {
    Log::Error(Format("[WebGLInitCfgLzmaBundle] ReadLzma Fail, 大小不一致， {0}, {1}", pack.GetFileLength(),
                      pack.GetHeader().bytesSize));
    pack.Discard();
    return false;
  }

  try {
    pack.Unpack(WebGLSharedBuffers::Allocate(pack.GetHeader().decompressSize, "InItCfgDecompress"), true);
    // Time runs from the construction of the pack, so the parsing time below is the difference of
    // two readings.
    const float unpackSeconds = pack.GetElapsedSeconds();
    WebGLLoginLog::LogStep(Format("[WebGLInitCfgLzmaBundle] ReadLzma，解压大小：{0}m => {1}m, Cost: {2}s ",
                                  pack.GetPackedMegabytes(), pack.GetUnpackedMegabytes(), unpackSeconds));
    ReadSections(pack.GetBody());
    WebGLLoginLog::LogStep(Format("[WebGLInitCfgLzmaBundle] ReadLzma，反序列化读取数据：Cost: {0}s ",
                                  pack.GetElapsedSeconds() - unpackSeconds));
  } catch (const DataError& error) {
    Log::Error(Format("[WebGLInitCfgLzmaBundle] ReadLzma Fail, {0}, {1}", filePath, error.what()));
    // The next try must not find the packs and dependencies of this one.
    WebGLAssetBundleManifest::Clear();
    pack.Discard();
    return false;
  }
  // Offered only after every section was read, so the host never keeps a body that failed to
  // parse, and before the release, because it reads the buffer.
  pack.OfferToHostCache();
  pack.Release(WebGLSharedBuffers::DestroyType::Immediate);
  return true;
}

}  // namespace tavrine
