/*
 * Serves the shared values of a UI template by index, with a fallback for an index outside the
 * table. The table's getters first run TryInitialize, which walks the string buffer once and notes
 * where each string lies; decoding waits until GetString asks for it. Components pull their values
 * through ReadDataIfDue, which indexes the table and then calls the virtual ReadData.
 */
#include "ui/toolkit/base/ui_data.h"

#include "engine/base/text.h"
#include "engine/scene/declaration.h"
#include "ui/toolkit/base/ui_startup.h"

namespace tavrine {
namespace {

template <class T>
bool Has(const std::vector<T>& table, int index) {
  // The signed size keeps the comparison signed; -1 fails the first test and an index equal to the
  // size fails the second.
  return index >= 0 && index < std::ssize(table);
}

}  // namespace

const FontData FontData::defaultFontData;

void FontData::Declare(Declaration<FontData>& type) {
  type.Field("font", &FontData::m_Font)
      .Field("fontSize", &FontData::m_FontSize)
      .Field("fontStyle", &FontData::m_FontStyle)
      .Field("bestFit", &FontData::m_BestFit)
      .Field("minSize", &FontData::m_MinSize)
      .Field("maxSize", &FontData::m_MaxSize)
      .Field("alignment", &FontData::m_Alignment)
      .Field("alignByGeometry", &FontData::m_AlignByGeometry)
      .Field("richText", &FontData::m_RichText)
      .Field("horizontalOverflow", &FontData::m_HorizontalOverflow)
      .Field("verticalOverflow", &FontData::m_VerticalOverflow)
      .Field("lineSpacing", &FontData::m_LineSpacing);
}

TAVRINE_DEFINE(UIData, "Engine.UI.UIData") {}

FontData UIData::GetFontData(int) {
  // Fields not named here keep their member defaults, so the result has no font of its own and
  // wraps.
  return {.m_FontSize = 0, .m_MinSize = 0, .m_MaxSize = 0, .m_RichText = false, .m_LineSpacing = 0};
}

TAVRINE_DEFINE(UIDataAttach, "UIDataAttach") {
  type.Field("stringBuffer", &UIDataAttach::stringBuffer)
      .Field("colors", &UIDataAttach::colors)
      .Field("fontDatas", &UIDataAttach::fontDatas);
}

void UIDataAttach::TryInitialize() {
  // The flag is set before the read, so damage throws only once. Later calls return at once and
  // work with the strings indexed up to there.
  if (std::exchange(isInitialized, true)) return;
  AtField(Format("[UIDataAttach] {0}: damaged string table", GetName()), [&] { ReadStringBuffer(); });
}

void UIDataAttach::ReadStringBuffer() {
  ByteReader reader(stringBuffer);
  const int count = reader.ReadCount(sizeof(int16_t));
  strings.reserve(count);
  for (int i = 0; i < count; ++i) {
    const auto length = reader.Read<int16_t>();
    // Taken after the length, so it points at the text itself. If the first string has 3 bytes,
    // the count fills bytes 0 to 3 and the length 4 and 5; the offset is 6 and the next record
    // starts at 9.
    const auto offset = static_cast<int32_t>(reader.GetPosition());
    reader.ReadBytes(length);
    strings.push_back({{}, offset, length});
  }
}

std::string UIDataAttach::GetString(int index) {
  TryInitialize();
  if (!Has(strings, index)) return {};
  StringItem& item = strings[index];
  // An empty `str` counts as not decoded yet, so a string of length 0 takes this path each time.
  // The offsets hold only while the buffer stays as it was when indexed.
  if (item.str.empty())
    item.str = EncodeUtf8(DecodeUtf8(AsText(ByteReader(stringBuffer).Slice(item.offset, item.len))));
  return item.str;
}

Color UIDataAttach::GetColor(int index) {
  TryInitialize();
  return Has(colors, index) ? colors[index] : kWhite;
}

FontData UIDataAttach::GetFontData(int index) {
  TryInitialize();
  return Has(fontDatas, index) ? fontDatas[index] : FontData::defaultFontData;
}

TAVRINE_DEFINE(UIDataReader, "Engine.UI.UIDataReader") { type.Field("uiData", &UIDataReader::uiData); }

void UIDataReader::ReadDataIfDue() {
  // Leaves the flag unset, so a later call tries again once there is a table and the mode is on.
  if (!uiData || !UIStartup::s_IsAssetBunlde) return;
  // Set before ReadData, so that a getter called from there doesn't start the read again.
  m_datareaded = true;
  if (const auto table = uiData.As<UIDataAttach>()) Guarded([&] { table->TryInitialize(); });
  ReadData();
}

}  // namespace tavrine
