/*
 * Adjusts UI text in two ways: by moving glyph vertices while the mesh is built or modified, and
 * by rewriting the content of text components. The mesh code relies on four consecutive vertices
 * per glyph, so a glyph's index is its vertex index divided by 4. The content code runs on end of
 * edit or every frame, and sets text only when it differs.
 */
#include "widgets/text/text_helpers.h"

#include "engine/base/text.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(TextIndent, "Tavrine.TextIndent") { type.Field("indentChar", &Self::indentChar); }
TAVRINE_DEFINE(TextSpacing, "Tavrine.TextSpacing") { type.Field("_textSpacing", &Self::_textSpacing); }
TAVRINE_DEFINE(TextInputLimitChar, "Tavrine.TextInputLimitChar") { type.Field("maxCharacters", &Self::maxCharacters); }
TAVRINE_DEFINE(TextValueBind, "Tavrine.TextValueBind") { type.Field("bindText", &Self::bindText); }

namespace {

/// The code-point index of the first `marker`, which is also its quad's index; none when absent.
std::optional<size_t> FindMarker(const std::string& text, uint16_t marker) {
  // Decoded first because bytes and characters differ: in "é·" the middle dot is code point 1 but
  // byte 2.
  const std::u32string points = DecodeUtf8(text);
  const size_t index = points.find(static_cast<char32_t>(marker));
  return index == std::u32string::npos ? std::nullopt : std::optional(index);
}

}  // namespace

void TextIndent::OnPopulateMesh(VertexHelper& mesh) {
  if (!GetFont()) return;
  const std::span<const UIVertex> vertices = Generate(GetText());
  if (vertices.empty()) return mesh.Clear();
  const float unitsPerPixel = 1 / GetPixelsPerUnit();
  const Vector2 first = Vector2(vertices[0].position) * unitsPerPixel;
  // The offset that puts the first vertex on whole units; every vertex gets the same one, so glyph
  // distances stay as generated.
  const Vector2 rounding = glm::round(first) - first;
  const bool rounds = glm::dot(rounding, rounding) >= 9.9999994e-11f;

  // The marker's quad may be missing, as when the text is cut at its rectangle; then nothing moves.
  size_t k = vertices.size();
  float gap = 0;
  // A marker at index 0 has no quad before it to measure a gap from. With the marker at index 2, k
  // is 8 and the gap runs from vertex 6, in the quad before, to vertex 8.
  if (const auto m = FindMarker(GetText(), indentChar); m && *m >= 1 && 4 * *m + 3 < vertices.size()) {
    k = 4 * *m;
    gap = vertices[k].position.x - vertices[k - 2].position.x;
  }
  std::array<UIVertex, 4> quad;
  for (size_t i = 0; i < vertices.size(); ++i) {
    UIVertex vertex = vertices[i];
    vertex.position *= unitsPerPixel;
    if (rounds) vertex.position += Vector3(rounding, 0);
    // The gap was measured before scaling, so it is scaled here like the positions.
    if (i >= k) vertex.position.x -= (i <= k + 3 ? gap : 2 * gap) * unitsPerPixel;
    quad[i % 4] = vertex;
    if (i % 4 == 3) mesh.AddUIVertexQuadPosColorUV0(quad);
  }
}

void TextSpacing::ModifyMesh(VertexHelper& mesh) {
  if (!IsActiveAndEnabled() || mesh.GetVertexCount() == 0) return;
  UIVertex vertex;
  // The first quad has index 0 and stays put. With a spacing of 3, vertices 4 to 7 move by 3 and
  // vertices 8 to 11 by 6.
  for (int i = 4; i < mesh.GetVertexCount(); ++i) {
    mesh.PopulateUIVertex(vertex, i);
    vertex.position.x += _textSpacing * static_cast<float>(i / 4);
    mesh.SetUIVertex(vertex, i);
  }
}

void TextInputLimitChar::OnWake() {
  textInput = GetSceneObject()->GetComponent<InputField>();
  if (!textInput) return;
  // Looser than the weighted limit, which TrimContent applies when editing ends: for 6, the
  // field's limit is 12, while only nine one-byte characters fit (5.85; a tenth makes 6.5).
  textInput->SetCharacterLimit(2 * maxCharacters);
  textInput->onEndEdit.AddListener([this](const std::string&) { TrimContent(); });
}

void TextInputLimitChar::TrimContent() {
  if (!textInput) return;
  const std::string& text = textInput->GetText();
  float weight = 0;
  std::u32string kept;
  for (const char32_t point : DecodeUtf8(text)) {
    // A character beyond the basic plane is two UTF-16 units, and weighs 2.
    weight += point < 0x80 ? 0.65f : point > 0xFFFF ? 2.f : 1.f;
    if (weight > static_cast<float>(maxCharacters)) break;
    kept.push_back(point);
  }
  const std::string trimmed = EncodeUtf8(kept);
  if (trimmed != text) textInput->SetText(trimmed);
}

void TextValueBind::OnFrame() {
  if (curText && bindText && curText->GetText() != bindText->GetText()) curText->SetText(bindText->GetText());
}

}  // namespace tavrine
