#pragma once

#include <optional>

#include "engine/text/text_generator.h"
#include "ui/toolkit/drawables/maskable_graphic.h"
#include "ui/toolkit/layout/layout_element.h"

namespace tavrine {

/// Shows a string. Its mesh has a quad for every character that is not truncated, tags and line feeds included.
class Text : public MaskableGraphic, public ILayoutElement {
  TAVRINE_OBJECT(Text, MaskableGraphic)
 public:
  Text() { useLegacyMeshGeneration = false; }

  virtual const std::string& GetText();
  virtual void SetText(const std::string& text);

  const FontData& GetFontData() { return TryReadData(), m_FontData; }
  void SetFontData(const FontData& data);
  /// Its own, or else the default font.
  Ref<Font> GetFont() { return GetFontData().GetFont(); }
  void SetFont(Ref<Font> font) { Set<&FontData::m_Font>(font); }
  int GetFontSize() { return GetFontData().m_FontSize; }
  void SetFontSize(int size) { Set<&FontData::m_FontSize>(size); }
  /// Any one of the font settings: `text.Set<&FontData::m_Alignment>(TextAnchor::MiddleCenter)`.
  template <auto kSetting>
  auto Get() {
    return GetFontData().*kSetting;
  }
  template <auto kSetting>
  void Set(std::decay_t<decltype(FontData().*kSetting)> value) {
    FontData data = GetFontData();
    data.*kSetting = value;
    SetFontData(data);
  }

  /// Generator pixels for each unit of its rectangle.
  float GetPixelsPerUnit();
  TextSettings GetGenerationSettings(const Vector2& extents);
  /// Holds the layout of its last mesh.
  virtual TextGenerator& GetCachedTextGenerator() { return generator_; }
  /// On one line, and wrapped to its present width.
  virtual float GetPreferredWidth();
  virtual float GetPreferredHeight();
  LayoutSizes GetLayoutSizes(int axis) override;
  Ref<Texture> GetMainTexture() override;

  /// Its font has new texture coordinates, or it has come to use another font.
  void FontTextureChanged();

  int16_t textStrId = -1, fontDataIndex = -1;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void ReadData() override;
  void OnPopulateMesh(VertexHelper& mesh) override;
  Ref<Material> GetDefaultMaterial() override;
  bool IsNeedRecalcMesh() const override;
  void UpdateGeometry() override;
  Ref<Mesh> AllocateMesh() override;
  void ReleaseMesh(Ref<Mesh> mesh) override;
  void OnCanvasResolved() override;

  /// Lays `text` out in its rectangle with the cached generator, and gives the vertices in pixels.
  std::span<const UIVertex> Generate(std::string_view text);

  /// A preferred size as last measured, kept until the text or its settings change: layouts and scripts may ask for it
  /// every frame, and each measure lays the whole text out.
  struct MeasuredSize {
    std::string text;
    TextSettings settings;
    std::optional<float> pixels;
    float Get(const std::string& forText, const TextSettings& forSettings,
              float (*measure)(std::string_view, const TextSettings&));
  };
  MeasuredSize measuredWidth_, measuredHeight_;

 private:
  friend class FontUpdateTracker;

  std::string m_Text;
  FontData m_FontData;
  TextGenerator generator_;
  ListHandle tracking_;
  bool isGenerating_ = false;
  /// That of its last canvas.
  float canvasScale_ = 1;
  /// What its mesh was made with.
  Ref<Font> builtFont_;
  int builtAtlasVersion_ = 0;
};

/// Tells the enabled texts when their font changes under them. A disabled one finds out when it is enabled.
class FontUpdateTracker {
 public:
  static void TrackText(Text& text);
  static void UntrackText(Text& text);
  static void RebuildForFont(Ref<Font> font);
};

}  // namespace tavrine
