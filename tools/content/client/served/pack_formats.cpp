/*
 * Lays out the client's binary packs in memory. The body writers put a table of offsets and sizes
 * in front of the joined contents, and WritePack compresses a finished body and adds the header.
 */
#include "content/client/served/pack_formats.h"

#include "content/packs/memory_stream_utility.h"
#include "engine/base/compression.h"

namespace tavrine {
namespace {

template <class NameLength>
Bytes WriteDirectoryAndFiles(const std::vector<PackEntry>& entries) {
  ByteWriter directory, files;
  for (const auto& [name, bytes] : entries) {
    directory.WriteText<NameLength>(name);
    // The offset counts from the start of the files area and is taken before the append: files of
    // 10 and 5 bytes get (0, 10) and (10, 5).
    directory.Write<int32_t>(files.GetSize()).Write<int32_t>(bytes.size());
    files.WriteBytes(bytes);
  }
  ByteWriter body;
  return body.Write<int32_t>(directory.GetSize()).WriteBytes(directory.GetBytes()).WriteBytes(files.GetBytes()).Take();
}

}  // namespace

Bytes WritePack(ByteView body) {
  constexpr int kCompressed = 1;
  // The limit applies to the uncompressed size, which the header also records.
  if (body.size() >= MemoryStreamUtility::kSizeLimit) {
    throw Error("{0} bytes are too many for one pack; the limit is {1}", body.size(), MemoryStreamUtility::kSizeLimit);
  }
  const Bytes stream = BrotliCompress(body);
  ByteWriter file;
  file.Write<int32_t>(MemoryStreamUtility::LzmaHeadByteSize + stream.size());
  return file.Write<int32_t>(kCompressed).Write<int32_t>(body.size()).WriteBytes(stream).Take();
}

Bytes WriteAssetPackBody(const std::vector<PackEntry>& bundles) { return WriteDirectoryAndFiles<int16_t>(bundles); }

Bytes WriteLuaPackBody(const std::vector<PackEntry>& scripts) { return WriteDirectoryAndFiles<int32_t>(scripts); }

Bytes WriteSections(const std::vector<Bytes>& sections) {
  ByteWriter table, contents;
  table.Write<int32_t>(sections.size());
  for (const Bytes& section : sections) {
    table.Write<int32_t>(contents.GetSize()).Write<int32_t>(section.size());
    contents.WriteBytes(section);
  }
  return table.WriteBytes(contents.GetBytes()).Take();
}

int StringTable::GetId(std::string_view text) {
  // The next id is the count so far: after the empty text, "a", "b", "a" give 1, 2, 1.
  const auto [entry, isNew] = ids_.try_emplace(std::string(text), static_cast<int>(texts_.size()));
  if (isNew) texts_.emplace_back(text);
  return entry->second;
}

Bytes StringTable::Write() const {
  ByteWriter starts, texts;
  starts.Write<int32_t>(texts_.size());
  for (const std::string& text : texts_) {
    // Offsets count from the first offset, just behind the count. For "", "ab", "c" the offsets
    // take 12 bytes, so they are 12, 12 and 14.
    starts.Write<int32_t>(sizeof(int32_t) * texts_.size() + texts.GetSize());
    texts.WriteBytes(AsBytes(text));
  }
  return starts.WriteBytes(texts.GetBytes()).Take();
}

}  // namespace tavrine
