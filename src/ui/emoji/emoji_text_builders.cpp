/*
 * Turns the glyph quads of an emoji text into button hit areas, underline quads and drop shadows.
 * Both builders take glyphs in ascending order, since they ask EmojiTextUtil whether a glyph
 * shares its predecessor's line and then extend the current rectangle or start another. Button
 * rectangles stay with their builder in local units for later hit tests. Underline state is
 * shared, stays in generator units until a quad is written, and has to be cleared between texts.
 * The shadow works on the finished triangle stream instead and needs only the emoji glyph numbers.
 */
#include "ui/emoji/emoji_text_builders.h"

#include "engine/scene/declaration.h"
#include "ui/emoji/emoji_text.h"

namespace tavrine {
namespace {

/// The underline being collected, shared by every emoji text: one builds its mesh at a time.
struct UnderLineState {
  Color32 curLineColor{255, 255, 255, 255};
  // True when the next underlined glyph starts a run and so sets the colour for each line of that
  // run.
  bool lineColorDirty = true;
  std::vector<std::array<float, 4>> lineRectDir;
  EmojiText* curText = nullptr;
};

UnderLineState& Lines() {
  static UnderLineState state;
  return state;
}

}  // namespace

void EmojiTextButtonBuilder::Clear() { buttonRects.clear(); }

void EmojiTextButtonBuilder::AddButtonRect(int glyph, const Vector3& topLeft, const Vector3& bottomRight) {
  int index = -1;
  if (!curText || bottomRight.x - topLeft.x <= 0 || !EmojiTextUtil::TryGetButtonIndex(emojiHandleID, glyph, index)) {
    return;
  }
  // Corners come in generator units, and dividing by the pixels per unit makes them local. At 2
  // pixels per unit, x from 20 to 36 becomes x 10 and width 8.
  const float u = 1 / curText->GetPixelsPerUnit();
  const ButtonRect rect{topLeft.x * u, topLeft.y * u, bottomRight.x * u - topLeft.x * u,
                        topLeft.y * u - bottomRight.y * u};
  std::vector<ButtonRect>& rects = buttonRects[index];
  if (rects.empty() || !EmojiTextUtil::IsSameLine(emojiHandleID, glyph - 1, glyph)) {
    rects.push_back(rect);
    return;
  }
  ButtonRect& last = rects.back();
  // Measured from the first glyph's left edge, so gaps count as part of the button: a rectangle at
  // 10 joined by a glyph at 20 that is 6 wide becomes 20 - 10 + 6 = 16 wide.
  last.width = rect.x - last.x + rect.width;
  if (rect.height > last.height) {
    last.height = rect.height;
    last.y = rect.y;
  }
}

bool EmojiTextButtonBuilder::IsClickButton(const Vector2& point, const Vector2& scale, int& buttonIndex) const {
  // Rectangles are tried in ascending button index, so the lowest index wins where two overlap. On
  // a miss buttonIndex is left as it was.
  for (const auto& [index, rects] : buttonRects) {
    for (const ButtonRect& r : rects) {
      // Half the growth goes to each side: a width of 100 at scale 1.2 gains 20, so the area
      // reaches 10 further left and right.
      const float ex = (scale.x - 1) * r.width, ey = (scale.y - 1) * r.height;
      if (point.x >= r.x - ex / 2 && point.x <= r.x + r.width + ex / 2 && point.y >= r.y - r.height - ey / 2 &&
          point.y <= r.y + ey / 2) {
        buttonIndex = index;
        return true;
      }
    }
  }
  return false;
}

// Drops a run that never reached its end, so that its rectangles cannot join the first line of the
// next text.
void EmojiTextUnderLineBuilder::Clear() {
  UnderLineState& state = Lines();
  state.lineRectDir.clear();
  state.curText = nullptr;
  state.lineColorDirty = true;
}

void EmojiTextUnderLineBuilder::AddUnderLine(int id, EmojiText& text, int glyph, std::span<const UIVertex> quad,
                                             VertexHelper& mesh) {
  UnderLineState& state = Lines();
  state.curText = &text;
  int lineIndex = -1;
  if (!EmojiTextUtil::TryGetUnderLineIndex(id, glyph, lineIndex)) return;
  if (std::exchange(state.lineColorDirty, false)) state.curLineColor = quad[0].color;
  const std::array<float, 4> rect{quad[0].position.x, quad[0].position.y, quad[1].position.x - quad[0].position.x,
                                  quad[1].position.y - quad[2].position.y};
  // A line break inside the run: what was gathered belongs to the line above, so it is drawn
  // before this glyph starts a new list. The colour stays, as the run goes on.
  if (!state.lineRectDir.empty() && !EmojiTextUtil::IsSameLine(id, glyph - 1, glyph)) {
    CreateLine(mesh, state.curLineColor);
    state.lineRectDir.clear();
  }
  state.lineRectDir.push_back(rect);
  int nextIndex = -1;
  // The run continues while the next glyph has the same line index. Another index, a glyph without
  // underline or the end of the text makes this the last glyph, so the quad is written now.
  if (EmojiTextUtil::TryGetUnderLineIndex(id, glyph + 1, nextIndex) && nextIndex == lineIndex) return;
  CreateLine(mesh, state.curLineColor);
  state.lineRectDir.clear();
  state.lineColorDirty = true;
}

void EmojiTextUnderLineBuilder::CreateLine(VertexHelper& mesh, Color32 color) {
  UnderLineState& state = Lines();
  if (state.lineRectDir.empty() || !state.curText) return;
  EmojiText& text = *state.curText;
  const auto& first = state.lineRectDir.front();
  const auto& last = state.lineRectDir.back();
  float height = first[3], top = first[1];
  // The tallest glyph gives both height and top, so glyphs of mixed sizes share one straight
  // underline.
  for (const auto& rect : state.lineRectDir) {
    if (rect[3] > height) height = rect[3], top = rect[1];
  }
  const float x0 = first[0];
  const float width = state.lineRectDir.size() == 1 ? first[2] : last[0] - x0 + last[2];

  const Ref<Font> font = text.GetFont();
  const float ppu = text.GetPixelsPerUnit();
  const int size = std::clamp(
      static_cast<int>(std::lround((text.GetFontSize() > 0 ? text.GetFontSize() : font->GetFontSize()) * ppu)), 1,
      Font::kLargestSize);
  const FontStyle style = text.Get<&FontData::m_FontStyle>();
  if (!font->HasCharacter('_')) return;
  font->RequestCharacters("_", size, style);
  const float lineHeight = font->GetGlyph('_', size, style).quad.height;

  // Up is positive here. With top 20, height 30 and Under, the line starts at -10; a scale of 0.5
  // and an underscore 4 high make it 2 thick, down to -12.
  const float offset = text._lineMode == EmojiText::LineMode::Top      ? 0
                       : text._lineMode == EmojiText::LineMode::Middle ? -height / 2
                                                                       : -height;
  float lineTop = top + offset + text._lineOffset;
  if (text.is_textOffect) lineTop += text._textOffect_line;
  const float thickness = text._lineScale * lineHeight;
  const float u = 1 / ppu;
  std::array<UIVertex, 4> corners;
  const Vector2 points[] = {
      {x0, lineTop}, {x0 + width, lineTop}, {x0 + width, lineTop - thickness}, {x0, lineTop - thickness}};
  for (int i = 0; i < 4; ++i) corners[i] = {Vector3(points[i] * u, 0), color, Vector4(0), Vector4(0)};
  mesh.AddSimpleUIVertexQuadPosColorUV01(corners);
}

TAVRINE_DEFINE(EmojiTextShadow, "EmojiTextSpace.EmojiTextShadow") {
  type.Field("m_EffectColor", &Self::m_EffectColor)
      .Field("m_EffectDistance", &Self::m_EffectDistance)
      .Field("m_UseGraphicAlpha", &Self::m_UseGraphicAlpha);
}

void EmojiTextShadow::SetEffectColor(const Color& color) {
  m_EffectColor = color;
  SetMeshDirty();
}

void EmojiTextShadow::SetEffectDistance(const Vector2& distance) {
  const Vector2 held = glm::clamp(distance, Vector2(-600), Vector2(600));
  // Compared after clamping, so asking for 700 while 600 is held does not rebuild the mesh.
  if (Approximately(held, m_EffectDistance)) return;
  m_EffectDistance = held;
  SetMeshDirty();
}

void EmojiTextShadow::SetUseGraphicAlpha(bool uses) {
  m_UseGraphicAlpha = uses;
  SetMeshDirty();
}

void EmojiTextShadow::OnStart() { emojiText = GetComponent<EmojiText>(); }

void EmojiTextShadow::ModifyMesh(VertexHelper& mesh) {
  if (!IsActiveAndEnabled()) return;
  static std::vector<UIVertex> stream;
  mesh.GetUIVertexStream(stream);
  ApplyShadow(stream, Color32(m_EffectColor), 0, static_cast<int>(stream.size()), m_EffectDistance.x,
              m_EffectDistance.y);
  mesh.Clear();
  mesh.AddUIVertexTriangleStream(stream);
}

void EmojiTextShadow::ApplyShadow(std::vector<UIVertex>& vertices, Color32 color, int start, int end, float x,
                                  float y) {
  if (!emojiText) emojiText = GetComponent<EmojiText>();
  if (!emojiText) return;
  vertices.reserve(vertices.size() * 2);
  emojiIndexHash.clear();
  for (const int glyph : emojiText->GetEmojiIndex()) emojiIndexHash.insert(glyph);
  for (int i = start; i < end; ++i) {
    // The stream has six vertices a quad, so i / 6 is the quad's number, which is matched against
    // the emoji glyph numbers: vertices 6 to 11 belong to quad 1.
    if (emojiIndexHash.contains(i / 6)) continue;
    // The untouched copy goes to the end and the original becomes the shadow where it stands, so
    // the shadow is drawn first and lies beneath.
    vertices.push_back(vertices[i]);
    UIVertex& vertex = vertices[i];
    vertex.position += Vector3(x, y, 0);
    vertex.color = ScaleAlpha(color, m_UseGraphicAlpha, vertex.color.a);
  }
}

}  // namespace tavrine
