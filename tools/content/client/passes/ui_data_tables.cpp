/*
 * Moves texts, fonts and colours out of the components of UI templates into one table on the
 * template's root, and leaves indices in their place. The pass walks the readers of each template
 * and hands their values to a UIDataWriter, which other passes also use to add to the same table.
 * Indices already given out must stay valid, so tables are only appended to.
 */
#include "content/client/passes/ui_data_tables.h"

#include "content/builder/project.h"
#include "ui/toolkit/drawables/text.h"
#include "ui/toolkit/meshes/mesh_effects.h"

namespace tavrine {
namespace {

/// Late, so that it sees the drawables as other passes leave them.
constexpr int kUIDataOrder = 800;

template <class T>
int16_t Intern(std::vector<T>& table, const T& value) {
  const auto index = std::ranges::find(table, value) - table.begin();
  // The check comes before the push, so a full table is left unchanged. The last index is 32767,
  // and a value already present is still found in a full table.
  if (!std::in_range<int16_t>(index)) throw DataError("the UI data table is full");
  if (index == std::ssize(table)) table.push_back(value);
  return static_cast<int16_t>(index);
}

void MoveToTable(UIDataReader& reader, UIDataWriter& writer) {
  // The checks do not exclude each other, because one reader can be of several of these types.
  if (auto* shadow = Cast<Shadow>(&reader)) shadow->effectColorIndex = writer.AddColor(shadow->GetEffectColor());
  if (auto* graphic = Cast<Graphic>(&reader)) graphic->colorIndex = writer.AddColor(graphic->GetColor());
  if (auto* text = Cast<Text>(&reader)) {
    text->textStrId = writer.AddString(text->Text::GetText());
    text->fontDataIndex = writer.AddFontData(text->GetFontData());
    text->Text::SetText({});
    text->SetFontData({});
  }
  reader.uiData = writer.GetTable();
}

void WriteUIDataTables(ContentProject& project) {
  for (const ProjectAsset& asset : project.GetAssets()) {
    // The root of a scene does not survive loading, so only templates get a table.
    const auto root = asset.object.As<SceneObject>();
    if (!root || !asset.name.ends_with(".template")) continue;
    std::optional<UIDataWriter> writer;
    for (const Ref<UIDataReader>& reader : root->GetComponentsInChildren<UIDataReader>(true)) {
      // A reader that has a table already holds indices, and converting it again would replace
      // them with those of emptied values.
      if (reader->uiData) continue;
      AtField(Format("{0}: {1}", asset.origin, reader->GetName()),
              [&] { MoveToTable(*reader, writer ? *writer : writer.emplace(*root)); });
    }
  }
}

const BuildPass uiDataTables(kUIDataOrder, &WriteUIDataTables);

}  // namespace

UIDataWriter::UIDataWriter(SceneObject& root) : table_(root.GetOrAddComponent<UIDataAttach>()) {
  if (table_->stringBuffer.empty()) table_->stringBuffer = ByteWriter().Write<int32_t>(0).Take();
  // Reading the present strings back lets a new writer continue an earlier one's table with the
  // same indices.
  ByteReader reader(table_->stringBuffer);
  for (int left = reader.ReadCount(sizeof(int16_t)); left > 0; --left)
    strings_.emplace_back(reader.ReadText<int16_t>());
}

int16_t UIDataWriter::AddString(const std::string& text) {
  const int16_t index = Intern(strings_, text);
  ByteWriter buffer;
  buffer.Write<int32_t>(strings_.size());
  for (const std::string& string : strings_) buffer.WriteText<int16_t>(string);
  table_->stringBuffer = buffer.Take();
  return index;
}

int16_t UIDataWriter::AddColor(const Color& color) { return Intern(table_->colors, color); }
int16_t UIDataWriter::AddFontData(const FontData& data) { return Intern(table_->fontDatas, data); }

}  // namespace tavrine
