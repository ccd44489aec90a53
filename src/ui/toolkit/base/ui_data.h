#pragma once

#include "engine/text/font.h"
#include "ui/toolkit/base/ui_behaviour.h"

namespace tavrine {

/// How a text drawable sets its text.
struct FontData {
  /// Stands in for a font that is missing.
  static inline Ref<Font> defaultFont;
  static const FontData defaultFontData;

  static void Declare(Declaration<FontData>& type);
  Ref<Font> GetFont() const { return m_Font ? m_Font : defaultFont; }
  bool operator==(const FontData&) const = default;

  Ref<Font> m_Font;
  int m_FontSize = 14;
  FontStyle m_FontStyle = FontStyle::Normal;
  bool m_BestFit = false;
  int m_MinSize = 10, m_MaxSize = 40;
  TextAnchor m_Alignment = TextAnchor::UpperLeft;
  bool m_AlignByGeometry = false;
  bool m_RichText = true;
  HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
  float m_LineSpacing = 1;
};

/// The values that the components of a UI template name by index. This base holds none.
class UIData : public Component {
  TAVRINE_OBJECT(UIData, Component)
 public:
  virtual std::string GetString(int /*index*/) { return {}; }
  virtual Ref<Material> GetMaterial(int /*index*/) { return nullptr; }
  virtual Color GetColor(int /*index*/) { return kWhite; }
  virtual FontData GetFontData(int index);
};

/// The table that the content builder writes. An index out of range gives the empty string, white or the default font
/// settings. Texts are decoded when first asked for.
class UIDataAttach : public UIData {
  TAVRINE_OBJECT(UIDataAttach, UIData)
 public:
  /// Indexes the strings, once. Throws DataError at the first damaged record; those before it stay readable.
  void TryInitialize();

  std::string GetString(int index) override;
  Color GetColor(int index) override;
  FontData GetFontData(int index) override;

  /// A 32-bit count, then each UTF-8 string behind its signed 16-bit length.
  Bytes stringBuffer;
  std::vector<Color> colors;
  std::vector<FontData> fontDatas;

 private:
  struct StringItem {
    std::string str;
    int32_t offset;
    int16_t len;
  };

  void ReadStringBuffer();

  bool isInitialized = false;
  std::vector<StringItem> strings;
};

/// A toolkit component that keeps some of its values in its template's table.
class UIDataReader : public UIBehaviour {
  TAVRINE_OBJECT(UIDataReader, UIBehaviour)
 public:
  /// Copies them out of the table, once and only in content-package mode. Getters and setters call it first, so the
  /// table never overwrites what code has set. A damaged table is logged and gives what it can.
  void TryReadData() {
    if (!m_datareaded) ReadDataIfDue();
  }

  Ref<UIData> uiData;

 protected:
  UIDataReader() = default;
  virtual void ReadData() {}

 private:
  void ReadDataIfDue();

  bool m_datareaded = false;
};

}  // namespace tavrine
