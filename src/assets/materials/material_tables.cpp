/*
 * Turns the bytes of the material section into MaterialTables. The head is a count followed by an
 * offset and a size for each table, with offsets measured from the end of the head. Tables are
 * read in ascending order, since records name entries of earlier tables by index and each index is
 * checked against what has been read so far. Names, vectors and texture entries are copied into
 * the records that use them, and their own tables go with the reader.
 */
#include "assets/materials/material_tables.h"

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/gfx/shading/material.h"

namespace tavrine {
namespace {

/// Reads the tables in order, keeping those that only later ones refer to.
class TableReader {
 public:
  void ReadTable(int index, ByteReader reader) {
    reader_ = reader;
    switch (index) {
      case 0:
        // The number is the least size of an entry: 6 for a name is a 2-byte length before an
        // empty text and a 4-byte id, and 9 for a material is 8 fixed bytes and a texture count.
        return ReadEntries(names_, 6, &TableReader::ReadName);
      case 1:
        return ReadEntries(float4Pools_, 16, &TableReader::ReadFloat4);
      case 2:
        return ReadEntries(tables.propertiesPools, 2, &TableReader::ReadProperties);
      case 3:
        return ReadEntries(texturePools_, 6, &TableReader::ReadTexture);
      case 4:
        return ReadEntries(tables.keywordsPools, 2, &TableReader::ReadKeywords);
      case 5:
        return ReadEntries(tables.shaders, 4, &TableReader::ReadShader);
      case 6:
        return ReadEntries(tables.matDatas, 9, &TableReader::ReadMaterial);
    }
  }

  MaterialTables tables;

 private:
  struct Name {
    PropertyId id;
    int stringId;
  };

  template <class Entry>
  void ReadEntries(std::vector<Entry>& table, int leastEntrySize, Entry (TableReader::*readEntry)()) {
    for (int left = reader_.ReadCount(leastEntrySize); left > 0; --left) table.push_back((this->*readEntry)());
  }

  // Index is the stored width. A table of 3 entries takes 0 to 2, and an empty one takes none;
  // anything else throws DataError.
  template <class Index, class Table>
  int ReadIndex(const Table& table) {
    const int index = reader_.Read<Index>();
    if (index < 0 || index >= std::ssize(table)) {
      throw DataError("index {0} lies outside a table of {1} entries", index, table.size());
    }
    return index;
  }

  // Braces matter here and in the readers below: they fix left-to-right evaluation, so the fields
  // are read in stored order.
  Name ReadName() { return {reader_.ReadText<int16_t>(), reader_.Read<int32_t>()}; }
  Vector4 ReadFloat4() {
    const auto [x, y, z, w] = reader_.Read<std::array<float, 4>>();
    return {x, y, z, w};
  }

  std::vector<MaterialTables::PropertyItem> ReadProperties() {
    // 2 bytes of name index, 1 of type and 4 for either a float or an index into float4Pools_.
    constexpr int kPropertySize = 7;
    std::vector<MaterialTables::PropertyItem> properties(reader_.ReadCount<int16_t>(kPropertySize));
    for (auto& [id, type, value] : properties) {
      id = names_[ReadIndex<int16_t>(names_)].id;
      type = reader_.Read<MaterialTables::PropertyType>();
      value = type == MaterialTables::PropertyType::Float ? Vector4(reader_.Read<float>(), 0, 0, 0)
                                                          : float4Pools_[ReadIndex<int32_t>(float4Pools_)];
    }
    return properties;
  }

  TextureProperties::Item ReadTexture() {
    return {names_[ReadIndex<int16_t>(names_)].stringId, reader_.Read<uint16_t>(), reader_.Read<uint16_t>()};
  }

  std::vector<std::string> ReadKeywords() {
    const std::string_view text = reader_.ReadText<int16_t>();
    if (text.empty()) return {};
    const std::vector<std::string_view> keywords = Split(text, ' ');
    // The views point into the section, so the keywords are copied out.
    return {keywords.begin(), keywords.end()};
  }

  MaterialTables::ShaderItem ReadShader() {
    return {std::string(reader_.ReadText<int16_t>()), ReadIndex<int16_t>(tables.propertiesPools)};
  }

  MaterialTables::MaterialDataItem ReadMaterial() {
    constexpr int kFixedSize = 8;
    // The first record only fills the place of id 0, so its indices need lead nowhere.
    if (tables.matDatas.empty()) {
      // Still read to its end, so that the next record starts at the right byte: a count of 3
      // skips 6 more bytes.
      reader_.ReadBytes(kFixedSize);
      reader_.ReadBytes(reader_.Read<uint8_t>() * sizeof(uint16_t));
      return {};
    }
    MaterialTables::MaterialDataItem item{ReadIndex<int16_t>(tables.shaders),
                                          ReadIndex<int16_t>(tables.propertiesPools),
                                          ReadIndex<int16_t>(tables.keywordsPools), reader_.Read<int16_t>()};
    std::vector<TextureProperties::Item> textures(reader_.Read<uint8_t>());
    for (auto& texture : textures) texture = texturePools_[ReadIndex<uint16_t>(texturePools_)];
    if (!textures.empty()) item.textures = TextureProperties(std::move(textures));
    return item;
  }

  ByteReader reader_{{}};
  std::vector<Name> names_;
  std::vector<Vector4> float4Pools_;
  std::vector<TextureProperties::Item> texturePools_;
};

}  // namespace

void MaterialTables::PropertyItem::ApplyTo(Material& material) const {
  switch (type) {
    case PropertyType::Float:
      return material.SetFloat(id, value.x);
    case PropertyType::Color:
    case PropertyType::Vector:
      return material.SetVector(id, value);
    case PropertyType::ScaleOffset:
      // The value (2, 2, 0.5, 0) means scale (2, 2) and offset (0.5, 0).
      material.SetTextureScale(id, {value.x, value.y});
      return material.SetTextureOffset(id, {value.z, value.w});
  }
}

MaterialTables MaterialTables::Read(ByteView section) {
  ByteReader head(section);
  const int headCount = head.Read<int32_t>();
  if (headCount != kTableCount) {
    Log::Error(Format("[MaterialDatas] ReadDataInBuffer, Error!, headCount数量不对，{0}", headCount));
  }

  TableReader reader;
  // 4 bytes of count and 8 per table: 60 for 7 tables. The count found is used, not the expected
  // one, and 64 bits keep a huge count from overflowing.
  const int64_t headEnd = 4 + 8 * int64_t{headCount};
  // Surplus tables are passed over, and a negative count reads none.
  for (int index = 0; index < std::min(headCount, kTableCount); ++index) {
    try {
      ByteReader table(head.Slice(headEnd, std::ssize(section) - headEnd));
      table.Seek(head.Read<int32_t>());
      head.Read<int32_t>();  // its size, which its count makes needless
      reader.ReadTable(index, table);
    } catch (const DataError& error) {
      throw DataError("table {0}: {1}", index, error.what());
    }
  }
  // A member of a local is not moved on return by itself.
  return std::move(reader.tables);
}

std::string MaterialTables::GetTemplateName(std::string_view shaderName) {
  return Format("{0}.mat", ToLower(Replace(shaderName, "/", "_")));
}

}  // namespace tavrine
