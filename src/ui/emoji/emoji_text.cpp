/*
 * Draws text with emoji and clickable parts inside it. ParseText turns the source text into
 * emojiText and files what it found under emojiHandleID; CalculateRect sizes the rectangle from
 * emojiText, so it must run after the parse. OnPopulateMesh generates quads from emojiText, walks
 * them glyph by glyph, writes letters or emoji with atlas coordinates in uv1, and records a button
 * rectangle for each. A click is tested against those rectangles, and the index found picks the
 * callback.
 */
#include "ui/emoji/emoji_text.h"

#include "engine/base/format.h"
#include "engine/canvas/screen_points.h"
#include "engine/scene/declaration.h"
#include "ui/emoji/emoji_texts.h"

namespace tavrine {
namespace {

/// Written into the second texture coordinate of flashing glyphs; the emoji shader makes them flash.
constexpr Vector4 kFlashUV(-1, -1, 0, 0);
/// The cells of the atlas are inset by this share of their width on every side, so that no neighbour bleeds in.
constexpr float kInset = 0.03125f * 0.5f;

/// What the text would measure without its size tags.
std::string WithoutSizeTags(std::string_view text) {
  // Turns "a<size=20>b</size>" into "ab". Bytes outside a matched tag are copied one by one, so
  // other tags and multi-byte characters come through unchanged.
  std::string plain;
  for (size_t at = 0; at < text.size();) {
    if (text.substr(at).starts_with("</size>")) {
      at += 7;
      continue;
    }
    if (text.substr(at).starts_with("<size=")) {
      size_t end = at + 6;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      // Needs at least one digit and a closing bracket; "<size=>" or "<size=+2>" stays in as
      // ordinary text.
      if (end > at + 6 && end < text.size() && text[end] == '>') {
        at = end + 1;
        continue;
      }
    }
    plain += text[at++];
  }
  return plain;
}

/// Finds the generated quad of a character of the marked-up text: -1 past the last one.
class GlyphQuads {
 public:
  // Looking up glyph 0 shows whether the handle has parsed text. The answer is kept for the
  // object's life, so make a new one for every mesh.
  GlyphQuads(int handle, int quads) : handle_(handle), quads_(quads) {
    int position = 0;
    parsed_ = EmojiTextUtil::TryGetNewIndex(handle, 0, position);
  }

  int operator()(int glyph) const {
    // Before the table is loaded the text is not parsed, and each quad is a glyph of its own.
    if (!parsed_) return glyph < quads_ ? glyph : -1;
    int position = 0;
    if (!EmojiTextUtil::TryGetNewIndex(handle_, glyph, position)) return -1;
    // The parsed position is shifted by the offset of its line to reach the generator's quad.
    const int quad = position + EmojiTextUtil::GetLineOffset(handle_, position);
    // The generator may have cut the text short, and a character beyond its last quad must not be
    // indexed.
    return quad < quads_ ? quad : -1;
  }

 private:
  int handle_, quads_;
  bool parsed_ = false;
};

}  // namespace

TAVRINE_DEFINE(EmojiText, "EmojiTextSpace.EmojiText") {
  type.Field("_workingRowWidth", &Self::_workingRowWidth)
      .Field("_minRowWidth", &Self::_minRowWidth)
      .Field("_lineMode", &Self::_lineMode)
      .Field("_lineScale", &Self::_lineScale)
      .Field("_lineOffset", &Self::_lineOffset)
      .Field("_iconScale", &Self::_iconScale)
      .Field("_bigIconScale", &Self::_bigIconScale)
      .Field("_buttonScale", &Self::_buttonScale)
      .Field("_padding", &Self::_padding)
      .Field("_autoPadding", &Self::_autoPadding)
      .Field("_longIconScale", &Self::_longIconScale)
      .Field("_notChangeHeight", &Self::_notChangeHeight)
      .Field("_textOffect", &Self::_textOffect)
      .Field("_textOffect_line", &Self::_textOffect_line);
}

void EmojiText::SetText(const std::string& text) {
  TryReadData();
  // Setting the same text again costs nothing. An empty text always goes on, so that the parse
  // result and the size are reset.
  if (!text.empty() && text == Base::GetText()) return;
  Base::SetText(text);
  ParseText();
  CalculateRect();
  SetVerticesDirty(GraphicDirtyType::text);
  if (!text.empty()) SetLayoutDirty();
}

void EmojiText::SetPadding(const Vector2& padding) {
  const Vector2 change = padding - _padding;
  // Compares the squared length: 1e-10 stands for a change of 1e-5 units.
  if (glm::dot(change, change) < 1e-10f) return;
  _padding = padding;
  CalculateRect();
}

float EmojiText::GetPreferredWidth() {
  const TextSettings settings = GetGenerationSettings(GetRect().GetSize());
  // Measures the parsed text, not the source, and turns pixels into units.
  return measuredWidth_.Get(emojiText, settings, &TextGenerator::GetPreferredWidth) / GetPixelsPerUnit();
}

float EmojiText::GetPreferredHeight() {
  const TextSettings settings = GetGenerationSettings(GetRect().GetSize());
  return measuredHeight_.Get(emojiText, settings, &TextGenerator::GetPreferredHeight) / GetPixelsPerUnit();
}

void EmojiText::CalculateRect() {
  const Vector2 size = GetRect().GetSize();
  const float ppu = GetPixelsPerUnit();
  const float preferred = TextGenerator::GetPreferredWidth(emojiText, GetGenerationSettings(size)) / ppu;
  // The minimum is tested first, so it wins for short text. With a minimum of 80 and a working
  // width of 300, a preferred 50 gives 80 and a preferred 500 gives 300; with a padding of 10 the
  // widths become 91 and 311.
  const float content = preferred < _minRowWidth ? _minRowWidth : std::min(preferred, _workingRowWidth);
  const float width = _padding.x + content + 1;
  // The height has to be measured at the new width, since the width decides where lines wrap.
  const TextSettings settings = GetGenerationSettings({width, size.y});
  // With _notChangeHeight the size tags are left out of the measurement, so enlarged parts do not
  // make the rectangle taller.
  const float height = _notChangeHeight
                           ? _padding.y + TextGenerator::GetPreferredHeight(WithoutSizeTags(emojiText), settings) / ppu
                           : _padding.y + TextGenerator::GetPreferredHeight(emojiText, settings) / ppu + 1;
  // OnEnable hooks this method to the dirty-layout callback, so a call that changes nothing must
  // leave the rectangle alone.
  if (width != size.x || height != size.y) GetRectTransform()->SetSizeDelta({width, height});
}

void EmojiText::ParseText() {
  const EmojiTextSetting setting{.fontSize = GetFontSize(),
                                 .emojiScale = _iconScale,
                                 .bigEmojiScale = _bigIconScale,
                                 .longEmojiScale = _longIconScale,
                                 .workingRowWidth = _workingRowWidth,
                                 .text = this};
  emojiText = EmojiTextUtil::ParseText(GetText(), setting, emojiHandleID);
  // Text without emoji, or a text that is not active, does not ask for the atlas.
  if (IsActiveAndEnabled() && EmojiTextUtil::HasEmoji(emojiHandleID)) EmojiTexts::TryLoadEmojiTexture();
}

// Parses again even though the text is the same, for when something the parse depends on has
// changed, such as the font size or the icon scales.
void EmojiText::ForceSetAllDirty() {
  ParseText();
  SetVerticesDirty();
  SetLayoutDirty();
  CalculateRect();
}

// Drops the click callbacks too, so listeners must be added again afterwards; SetText("") keeps
// them. The base setter is called directly, so nothing is parsed and the rectangle keeps its size.
void EmojiText::Clear() {
  Base::SetText("");
  emojiText.clear();
  buttonBuilder.Clear();
  callBackDir.clear();
}

// A second listener for the same index replaces the first.
void EmojiText::AddClickListener(ClickCallback callback, int index) { callBackDir[index] = std::move(callback); }

void EmojiText::RemoveClickListener(int index) { callBackDir.erase(index); }

std::vector<int> EmojiText::GetEmojiIndex() const { return EmojiTextUtil::GetEmojiIndex(emojiHandleID); }

bool EmojiText::HasEmoji() const { return EmojiTextUtil::HasEmoji(emojiHandleID); }

bool EmojiText::IsClickButton(const Vector2& screenPoint, int& buttonIndex) {
  buttonIndex = -1;
  const Ref<Canvas>& canvas = GetCanvas();
  // Without a canvas that has a world camera no button can be hit, and buttonIndex stays -1.
  if (!canvas || !canvas->GetWorldCamera()) return false;
  const std::optional<Vector2> local =
      ScreenPoints::ToLocal(*GetRectTransform(), screenPoint, canvas->GetWorldCamera());
  return local && buttonBuilder.IsClickButton(*local, _buttonScale, buttonIndex);
}

// Lets the pointer hit the buttons alone; a point elsewhere on the text falls through to whatever
// lies behind.
bool EmojiText::Raycast(const Vector2& screenPoint, const Ref<Camera>& camera) {
  int index = -1;
  return Base::Raycast(screenPoint, camera) && IsClickButton(screenPoint, index);
}

void EmojiText::OnPointerClick(PointerEventData& event) {
  int index = -1;
  // The press position decides, not the release, so a pointer that slid off the button still
  // counts for it.
  if (event.button != MouseButton::Left || !IsClickButton(event.pressPosition, index)) return;
  const auto found = callBackDir.find(index);
  if (found == callBackDir.end()) return;
  // The callback may replace or remove itself, so the call goes to a copy.
  const ClickCallback callback = found->second;
  // An error from the callback is logged here instead of unwinding through the caller that
  // delivered the click.
  try {
    callback(event.pressPosition.x, event.pressPosition.y);
  } catch (const std::exception& error) {
    Log::Error(error.what());
  }
}

void EmojiText::BuildEmojiLookUp(std::string_view table) { EmojiTextUtil::BuildEmojiLookUp(table); }

void EmojiText::OnWake() {
  Base::OnWake();
  EmojiTexts::AddEmojiText(*this);
  // The handle must exist before the button builder is told of it and before ParseText files its
  // results under it.
  emojiHandleID = EmojiTextUtil::AllocEmojiTextHandle();
  buttonBuilder.SetEmojiHandleID(emojiHandleID, this);
  ParseText();
  CalculateRect();
}

void EmojiText::OnEnable() {
  Base::OnEnable();
  m_OnDirtyLayoutCallback = [this] { CalculateRect(); };
}

void EmojiText::OnDisable() {
  // Cleared before the base runs, so that nothing it raises while switching off can resize the
  // rectangle.
  m_OnDirtyLayoutCallback = {};
  Base::OnDisable();
}

void EmojiText::OnDestroy() {
  Base::OnDestroy();
  // The field becomes -1 in the same step, so later calls cannot use the released handle.
  EmojiTextUtil::ReleaseEmojiTextHandle(std::exchange(emojiHandleID, -1));
  buttonBuilder.SetEmojiHandleID(-1, nullptr);
  Clear();
  EmojiTexts::RemoveEmojiText(*this);
}

Ref<Material> EmojiText::GetDefaultMaterial() {
  const Ref<Material> material = EmojiTexts::GetEmojiMaterial();
  return material ? material : Base::GetDefaultMaterial();
}

void EmojiText::OnPopulateMesh(VertexHelper& mesh) {
  if (!GetFont()) return;
  buttonBuilder.Clear();
  // The generator keeps its vertices until the next layout, which nothing here starts, so they serve as the list.
  const std::span<const UIVertex> vertices = Generate(emojiText);
  mesh.Clear();
  if (vertices.empty()) return;
  TextGenerator& generator = GetCachedTextGenerator();
  // The handle refers to this generator until the end of the method, where it is reset to null;
  // any new early return below must reset it as well.
  if (!EmojiTextUtil::SetTextGenerator(emojiHandleID, &generator)) return;
  // The underline builder is static and shared by all texts, so it is emptied before and after
  // use.
  EmojiTextUnderLineBuilder::Clear();

  const GlyphQuads quadOf(emojiHandleID, static_cast<int>(vertices.size() / 4));
  EmojiInfo info;
  is_textOffect = false;
  // Looks ahead for the first emoji, because its presence shifts every plain letter and single
  // emoji, including those written before it.
  for (int glyph = 0; quadOf(glyph) >= 0 && !is_textOffect; ++glyph) {
    is_textOffect = EmojiTextUtil::TryGetEmojiInfo(emojiHandleID, glyph, info);
  }
  const float unitsPerPixel = 1 / GetPixelsPerUnit();
  for (int glyph = 0;;) {
    const int quad = quadOf(glyph);
    if (quad < 0) break;
    // Four vertices make a quad: quad 3 covers vertices 12 to 15.
    const std::span<const UIVertex> corners = vertices.subspan(quad * 4, 4);
    if (!EmojiTextUtil::TryGetEmojiInfo(emojiHandleID, glyph, info)) {
      WriteGlyph(mesh, corners, glyph, unitsPerPixel);
      EmojiTextUnderLineBuilder::AddUnderLine(emojiHandleID, *this, glyph, corners, mesh);
      ++glyph;
    } else if (info.IsLongEmoji()) {
      // A truncated text may hold fewer of its placeholders than the emoji has cells.
      int lastGlyph = glyph;
      while (lastGlyph + 1 < glyph + info.emojiCount && quadOf(lastGlyph + 1) >= 0) ++lastGlyph;
      // Corner 2 is the bottom right, so the button spans from the first cell's top left to the
      // last visible cell's end.
      const UIVertex& lastBottomRight = vertices[quadOf(lastGlyph) * 4 + 2];
      BuildLongEmoji(mesh, corners[0], corners[2], info, unitsPerPixel);
      buttonBuilder.AddButtonRect(glyph, corners[0].position, lastBottomRight.position);
      // Skips the placeholders the emoji covers: 5 cells at glyph 7 continue at glyph 12. The
      // lower limit of 1 keeps the loop moving when the table gives a count of 0 or less.
      glyph += std::max(info.emojiCount, 1);
    } else {
      BuildEmoji(mesh, corners, info, unitsPerPixel);
      buttonBuilder.AddButtonRect(glyph, corners[0].position, corners[2].position);
      ++glyph;
    }
  }
  EmojiTextUtil::SetTextGenerator(emojiHandleID, nullptr);
  EmojiTextUnderLineBuilder::Clear();
}

void EmojiText::WriteGlyph(VertexHelper& mesh, std::span<const UIVertex> quad, int glyph, float unitsPerPixel) {
  std::array<UIVertex, 4> scratch;
  const bool flashes = EmojiTextUtil::IsFlash(emojiHandleID, glyph);
  for (int i = 0; i < 4; ++i) {
    scratch[i] = quad[i];
    scratch[i].position *= unitsPerPixel;
    // Added after the scaling, so _textOffect is in units, not in generator pixels.
    if (is_textOffect) scratch[i].position.y += _textOffect;
    if (flashes) scratch[i].uv1 = kFlashUV;
  }
  mesh.AddSimpleUIVertexQuadPosColorUV01(scratch);
  // Passes the corners as generated, unscaled and unshifted, as the emoji branches in
  // OnPopulateMesh do; keep all of them in the same space.
  buttonBuilder.AddButtonRect(glyph, quad[0].position, quad[2].position);
}

void EmojiText::BuildEmoji(VertexHelper& mesh, std::span<const UIVertex> quad, const EmojiInfo& e,
                           float unitsPerPixel) {
  // For a cell 0.125 wide the inset is 0.125 * 0.015625, about 0.00195. The same inset is used for
  // the height.
  const float r = e.size_x * kInset;
  // Corners as generated: top left, top right, bottom right, bottom left.
  const Vector4 atlas[] = {{e.x + r, e.y + e.size_y - r, 0, 0},
                           {e.x + e.size_x - r, e.y + e.size_y - r, 0, 0},
                           {e.x + e.size_x - r, e.y + r, 0, 0},
                           {e.x + r, e.y + r, 0, 0}};
  std::array<UIVertex, 4> scratch;
  for (int i = 0; i < 4; ++i) {
    scratch[i] = quad[i];
    scratch[i].position *= unitsPerPixel;
    if (is_textOffect) scratch[i].position.y += _textOffect;
    scratch[i].uv1 = atlas[i];
    // Until the atlas arrives the emoji is not drawn at all.
    if (!EmojiTexts::HasTexture()) scratch[i].color = {};
  }
  mesh.AddSimpleUIVertexQuadPosColorUV01(scratch);
}

void EmojiText::BuildLongEmoji(VertexHelper& mesh, const UIVertex& topLeft, const UIVertex& bottomRight,
                               const EmojiInfo& e, float unitsPerPixel) {
  const Vector3 first = topLeft.position * unitsPerPixel, last = bottomRight.position * unitsPerPixel;
  const float cellWidth = last.x - first.x;
  // The first placeholder's quad sets the width of every cell, so a collapsed quad leaves nothing
  // to lay out.
  if (cellWidth <= 0 || e.emojiCount < 1) return;
  // The numbers come from the content's table: a tiny cell or a far column stays within an int.
  const int perRow = Saturate(1 / e.size_x);
  int column = Clamp(Saturate(e.x / e.size_x), 0, perRow);
  const float r = e.size_x * kInset;
  float left = first.x, x = e.x, y = e.y;
  // Rows above the atlas's top hold nothing, however many cells the table claims.
  for (int remaining = e.emojiCount; remaining > 0 && y < 1;) {
    // Takes what is left of the atlas row. Five cells from column 6 of 8 become a strip of 2 and
    // then one of 3; on screen they join into one line, at 0 to 20 and 20 to 50 for cells 10 wide.
    const int cells = std::min(perRow - column, remaining);
    // A first cell beyond the atlas row has nothing to draw.
    if (cells < 1) break;
    const float right = left + cells * cellWidth;
    const Vector2 points[] = {{left, first.y}, {right, first.y}, {right, last.y}, {left, last.y}};
    // Cells are taken as square here: size_x serves as the height too.
    const Vector4 atlas[] = {{x + r, y + e.size_x - r, 0, 0},
                             {x + cells * e.size_x - r, y + e.size_x - r, 0, 0},
                             {x + cells * e.size_x - r, y + r, 0, 0},
                             {x + r, y + r, 0, 0}};
    std::array<UIVertex, 4> scratch;
    for (int i = 0; i < 4; ++i) scratch[i] = {Vector3(points[i], 0), topLeft.color, Vector4(1, 1, 0, 0), atlas[i]};
    mesh.AddSimpleUIVertexQuadPosColorUV01(scratch);
    remaining -= cells;
    left = right;
    // Further strips start at the left edge of the atlas, one row up, while the screen position
    // runs on from the previous strip.
    x = 0;
    column = 0;
    y += e.size_x;
  }
}

}  // namespace tavrine
