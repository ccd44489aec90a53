/*
 * Lays a string out with a text generator and turns the result into a mesh of quads. The generator
 * works in pixels, and its results are divided by the canvas scale to get units. Setters store the
 * value and mark the text dirty; Generate runs when the mesh is next populated. It also records
 * the font and atlas version it used, by which OnEnable can tell that the mesh went stale while
 * the text was not tracked.
 */
#include "ui/toolkit/drawables/text.h"

#include "engine/scene/declaration.h"
#include "ui/toolkit/meshes/mesh_pools.h"

namespace tavrine {
namespace {

SafeList<Ref<Text>> trackedTexts;

}  // namespace

TAVRINE_DEFINE(Text, "Engine.UI.Text") {
  type.Field("text", &Text::m_Text)
      .Field("fontData", &Text::m_FontData)
      .Field("textStrId", &Text::textStrId)
      .Field("fontDataIndex", &Text::fontDataIndex)
      .Operation("SetText", &Text::SetText);
}

const std::string& Text::GetText() {
  TryReadData();
  return m_Text;
}

void Text::SetText(const std::string& text) {
  // ReadData overwrites m_Text, so a pending read has to be done before the new string is compared
  // and stored.
  TryReadData();
  if (m_Text == text) return;
  m_Text = text;
  SetVerticesDirty(GraphicDirtyType::text);
  if (!m_Text.empty()) SetLayoutDirty();
}

void Text::SetFontData(const FontData& data) {
  if (GetFontData() == data) return;
  // Decided while m_FontData still holds the old font: a new size with the same font needs no
  // material update.
  m_SkipMaterialUpdate = m_FontData.m_Font == data.m_Font;
  m_FontData = data;
  SetAllDirty(GraphicDirtyType::fontData);
}

float Text::GetPixelsPerUnit() {
  TryReadData();
  // Called for its effect, not its result: canvasScale_ is set in OnCanvasResolved and is 1 until
  // that has run.
  GetCanvas();
  return canvasScale_;
}

TextSettings Text::GetGenerationSettings(const Vector2& extents) {
  const FontData& data = GetFontData();
  return {.font = data.GetFont(),
          .color = GetColor(),
          .fontSize = data.m_FontSize,
          .fontStyle = data.m_FontStyle,
          .lineSpacing = data.m_LineSpacing,
          .richText = data.m_RichText,
          .scaleFactor = GetPixelsPerUnit(),
          .alignment = data.m_Alignment,
          .alignByGeometry = data.m_AlignByGeometry,
          .bestFit = data.m_BestFit,
          .minSize = data.m_MinSize,
          .maxSize = data.m_MaxSize,
          .horizontalOverflow = data.m_HorizontalOverflow,
          .verticalOverflow = data.m_VerticalOverflow,
          .extents = extents,
          .pivot = GetRectTransform()->GetPivot()};
}

float Text::MeasuredSize::Get(const std::string& forText, const TextSettings& forSettings,
                              float (*measure)(std::string_view, const TextSettings&)) {
  // One result is kept, in pixels. The settings include the scale factor and extents, so a new
  // canvas scale or wrapping width also measures again.
  if (!pixels || text != forText || !(settings == forSettings)) {
    text = forText;
    settings = forSettings;
    pixels = measure(forText, forSettings);
  }
  return *pixels;
}

float Text::GetPreferredWidth() {
  // Measured pixels become units: 300 pixels at a scale of 1.5 give 200.
  return measuredWidth_.Get(GetText(), GetGenerationSettings({}), &TextGenerator::GetPreferredWidth) /
         GetPixelsPerUnit();
}

float Text::GetPreferredHeight() {
  return measuredHeight_.Get(GetText(), GetGenerationSettings({GetRect().width, 0}),
                             &TextGenerator::GetPreferredHeight) /
         GetPixelsPerUnit();
}

LayoutSizes Text::GetLayoutSizes(int axis) { return {0, axis == 0 ? GetPreferredWidth() : GetPreferredHeight()}; }

Ref<Texture> Text::GetMainTexture() {
  const Ref<Font> font = GetFont();
  return font ? font->GetTexture() : Base::GetMainTexture();
}

void Text::FontTextureChanged() {
  // A call that arrives while Generate is populating is ignored, so the text's own layout cannot
  // mark it dirty again.
  if (!isGenerating_) SetAllDirty(GraphicDirtyType::fontData);
}

void Text::OnEnable() {
  Base::OnEnable();
  FontUpdateTracker::TrackText(*this);
  const Ref<Font> font = GetFont();
  if (font && (font != builtFont_ || font->GetAtlasVersion() != builtAtlasVersion_)) FontTextureChanged();
}

void Text::OnDisable() {
  FontUpdateTracker::UntrackText(*this);
  Base::OnDisable();
}

void Text::ReadData() {
  Base::ReadData();
  m_Text = uiData->GetString(textStrId);
  m_FontData = uiData->GetFontData(fontDataIndex);
}

void Text::OnPopulateMesh(VertexHelper& mesh) {
  const std::span<const UIVertex> vertices = Generate(GetText());
  const float unitsPerPixel = 1 / GetPixelsPerUnit();
  // Takes whole quads, so the vertex count has to be a multiple of four: 8 vertices make passes at
  // 0 and 4. Scaling a copy leaves the generator's own vertices in pixels.
  for (size_t first = 0; first < vertices.size(); first += 4) {
    std::array<UIVertex, 4> quad;
    std::ranges::copy(vertices.subspan(first, 4), quad.begin());
    for (UIVertex& corner : quad) corner.position *= unitsPerPixel;
    mesh.AddUIVertexQuadPosColorUV0(quad);
  }
}

Ref<Material> Text::GetDefaultMaterial() {
  const Ref<Font> font = GetFont();
  return font && font->GetMaterial() ? font->GetMaterial() : GetDefaultGraphicFontMaterial();
}

bool Text::IsNeedRecalcMesh() const {
  return Base::IsNeedRecalcMesh() || HasVertexCause({GraphicDirtyType::text, GraphicDirtyType::fontData});
}

void Text::UpdateGeometry() {
  if (GetFont()) Base::UpdateGeometry();
}

Ref<Mesh> Text::AllocateMesh() { return UIMeshPools::TextMeshPool.Get(); }
void Text::ReleaseMesh(Ref<Mesh> mesh) { UIMeshPools::TextMeshPool.Release(std::move(mesh)); }

void Text::OnCanvasResolved() {
  Base::OnCanvasResolved();
  const float scale = GetCanvas()->GetScaleFactor();
  // The exchange gives the old scale, so only a change, say from 1 to 2, rebuilds the text.
  if (std::exchange(canvasScale_, scale) != scale) SetAllDirty(GraphicDirtyType::fontData);
}

std::span<const UIVertex> Text::Generate(std::string_view text) {
  const TextSettings settings = GetGenerationSettings(GetRect().GetSize());
  TextGenerator& generator = GetCachedTextGenerator();
  isGenerating_ = true;
  Guarded([&] { generator.Populate(text, settings); });
  isGenerating_ = false;
  builtFont_ = settings.font;
  // Read after populating, so an atlas change made during this layout counts as already built in.
  builtAtlasVersion_ = builtFont_ ? builtFont_->GetAtlasVersion() : 0;
  return generator.GetVertices();
}

void FontUpdateTracker::TrackText(Text& text) {
  if (!text.tracking_) text.tracking_ = trackedTexts.Add(&text);
}

// Clearing the handle lets TrackText add the text again.
void FontUpdateTracker::UntrackText(Text& text) { trackedTexts.Remove(std::exchange(text.tracking_, {})); }

void FontUpdateTracker::RebuildForFont(Ref<Font> font) {
  trackedTexts.ForEach([&](const Ref<Text>& text) {
    if (text->GetFont() == font) text->FontTextureChanged();
  });
}

}  // namespace tavrine
