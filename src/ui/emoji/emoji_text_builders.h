#pragma once

#include <map>
#include <unordered_set>

#include "ui/emoji/emoji_text_util.h"
#include "ui/toolkit/meshes/mesh_effects.h"

namespace tavrine {

class EmojiText;

/// The rectangles of an emoji text's button spans, one for each line that a span covers, in the text's local units.
class EmojiTextButtonBuilder {
 public:
  /// Left, top, width and a height that reaches down from the top.
  struct ButtonRect {
    float x, y, width, height;
  };

  void SetEmojiHandleID(int id, EmojiText* text) { emojiHandleID = id, curText = text; }
  void Clear();
  /// Takes the quad of a glyph (generator corners) if the glyph is in a button span: it widens the span's rectangle of
  /// that line, or starts one.
  void AddButtonRect(int glyph, const Vector3& topLeft, const Vector3& bottomRight);
  /// The first button whose rectangle, grown about its centre by `scale`, holds the point.
  bool IsClickButton(const Vector2& point, const Vector2& scale, int& buttonIndex) const;
  const std::map<int, std::vector<ButtonRect>>& GetButtonRects() const { return buttonRects; }

 private:
  int emojiHandleID = -1;
  EmojiText* curText = nullptr;
  std::map<int, std::vector<ButtonRect>> buttonRects;
};

/// Merges the glyphs of an underlined span into one underline quad a line, while one emoji text builds its mesh.
class EmojiTextUnderLineBuilder {
 public:
  static void Clear();
  /// After each glyph quad, with its generator vertices.
  static void AddUnderLine(int id, EmojiText& text, int glyph, std::span<const UIVertex> quad, VertexHelper& mesh);

 private:
  static void CreateLine(VertexHelper& mesh, Color32 color);
};

/// A drop shadow under the glyphs of an emoji text, which leaves its emoji unshadowed.
class EmojiTextShadow : public BaseMeshEffect {
  TAVRINE_OBJECT(EmojiTextShadow, BaseMeshEffect)
 public:
  const Color& GetEffectColor() const { return m_EffectColor; }
  void SetEffectColor(const Color& color);
  const Vector2& GetEffectDistance() const { return m_EffectDistance; }
  /// Each component is held to -600..600.
  void SetEffectDistance(const Vector2& distance);
  bool GetUseGraphicAlpha() const { return m_UseGraphicAlpha; }
  void SetUseGraphicAlpha(bool uses);

  void ModifyMesh(VertexHelper& mesh) override;
  void ApplyShadow(std::vector<UIVertex>& vertices, Color32 color, int start, int end, float x, float y);

 protected:
  void OnStart() override;

 private:
  Color m_EffectColor{0, 0, 0, 0.5f};
  Vector2 m_EffectDistance{1, -1};
  bool m_UseGraphicAlpha = true;
  Ref<EmojiText> emojiText;
  std::unordered_set<int> emojiIndexHash;
};

}  // namespace tavrine
