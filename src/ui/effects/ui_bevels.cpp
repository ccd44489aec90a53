/*
 * Puts recoloured, shifted copies of a drawable's vertices ahead of the originals in the list.
 * Each effect's Modify calls its ApplyShadowZeroAlloc on one window after another, each as long as
 * the source: the window turns into a copy, and the originals it held are appended as the next
 * window. UIDepthEffect can do this in a separate list holding just the text's own glyphs, then
 * joins the result to the full input. Both end by handing the number of copied vertices to
 * ClearCopiesUv1.
 */
#include "ui/effects/ui_bevels.h"

#include "engine/scene/declaration.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {

TAVRINE_DEFINE(UILayeredEffect, "UILayeredEffect") {}

void UILayeredEffect::MakeCopy(UIVertex& vertex, Color32 color, const Vector2& position) const {
  vertex.position = Vector3(position, vertex.position.z);
  vertex.color = EffectColor(color.ToColor(), useGraphicAlpha, vertex.color.a);
}

void UILayeredEffect::ClearCopiesUv1(std::vector<UIVertex>& vertices, size_t copies) const {
  // Looked up by name, so nothing is cleared when no such type is registered or the object lacks
  // that component.
  const TypeInfo* materialEffect = TypeInfo::Find("UIMaterialEffect");
  if (!materialEffect || !GetSceneObject()->GetComponent(*materialEffect)) return;
  // The copies lead the list, so the originals behind them keep their uv1.
  for (size_t index = 0; index < copies && index < vertices.size(); ++index) vertices[index].uv1 = {};
}

TAVRINE_DEFINE(UIDepthEffect, "UIDepthEffect") {
  type.Field("effectColor", &Self::effectColor)
      .Field("directionAndDepth", &Self::directionAndDepth)
      .Field("depthPerspectiveStrength", &Self::depthPerspectiveStrength)
      .Field("onlyInitialCharactersGenerateDepth", &Self::onlyInitialCharactersGenerateDepth)
      .Field("useGraphicAlpha", &Self::useGraphicAlpha);
}

void UIDepthEffect::ApplyShadowZeroAlloc(std::vector<UIVertex>& vertices, Color32 color, size_t start, size_t end,
                                         float x, float y, float factor) const {
  for (size_t index = start; index < end; ++index) {
    vertices.push_back(vertices[index]);
    // Taken after the push_back, which may reallocate and would leave an earlier reference
    // dangling.
    const Vector3& at = vertices[index].position;
    float movedX = at.x + x * factor, movedY = at.y + y * factor;
    const Vector2& s = depthPerspectiveStrength;
    // Each axis of no extent gets no pull, rather than a division by zero.
    if (s.x != 0 && overallTextSize.x != 0) {
      // The bracket runs from -0.5 at the left edge to 0.5 at the right, so both sides move
      // inwards: over a width of 100 from 0, strength 10 at factor 1 takes 100 to 95 and 0 to 5.
      movedX -= s.x * factor * ((movedX - topLeftPos.x) / overallTextSize.x - 0.5f);
    }
    if (s.y != 0 && overallTextSize.y != 0) {
      movedY += s.y * factor * ((topLeftPos.y - movedY) / overallTextSize.y - 0.5f);
    }
    MakeCopy(vertices[index], color, {movedX, movedY});
  }
}

bool UIDepthEffect::Modify(std::vector<UIVertex>& vertices) {
  const size_t given = vertices.size();
  std::vector<UIVertex> own;
  size_t visible = given;
  if (onlyInitialCharactersGenerateDepth) {
    // The text's own glyphs come after what earlier effects added. Without a text, or with more characters than
    // the stream holds, every vertex counts as the text's.
    const Ref<Text> text = GetComponent<Text>();
    if (text)
      visible = std::min(given, static_cast<size_t>(text->GetCachedTextGenerator().GetVisibleCharacterCount()) * 6);
    own.assign(vertices.end() - static_cast<std::ptrdiff_t>(visible), vertices.end());
  }
  std::vector<UIVertex>& work = onlyInitialCharactersGenerateDepth ? own : vertices;
  if (work.empty()) return false;
  // ApplyShadowZeroAlloc reads these members, so they must be set before the passes; without a
  // strength it ignores them.
  if (depthPerspectiveStrength != Vector2(0)) {
    const Rect bounds = VertexBounds(work);
    topLeftPos = {bounds.x, bounds.GetMax().y};
    bottomRightPos = {bounds.GetMax().x, bounds.y};
    overallTextSize = {bottomRightPos.x - topLeftPos.x, topLeftPos.y - bottomRightPos.y};
  }
  const Color32 color(effectColor);
  const size_t count = work.size();
  size_t start = 0;
  // For 6 vertices the copies fill 0 to 23 and the originals end up at 24 to 29.
  for (const float factor : {0.25f, 0.5f, 0.75f, 1.f}) {
    ApplyShadowZeroAlloc(work, color, start, start + count, directionAndDepth.x, directionAndDepth.y, factor);
    start += count;
  }
  if (onlyInitialCharactersGenerateDepth) {
    // Drops the text's originals, because the full input appended next holds them too. With 18
    // vertices given and 6 of the text, the list goes from 30 to 24 and then to 42.
    work.resize(work.size() - count);
    work.insert(work.end(), vertices.begin(), vertices.end());
    vertices = std::move(work);
  }
  // The growth is the number of copied vertices in either mode, four times count.
  ClearCopiesUv1(vertices, vertices.size() - given);
  return true;
}

TAVRINE_DEFINE(UIOuterBevel, "UIOuterBevel") {
  type.Field("highlightColor", &Self::highlightColor)
      .Field("shadowColor", &Self::shadowColor)
      .Field("bevelDirectionAndDepth", &Self::bevelDirectionAndDepth)
      .Field("useGraphicAlpha", &Self::useGraphicAlpha);
}

void UIOuterBevel::ApplyShadowZeroAlloc(std::vector<UIVertex>& vertices, Color32 color, size_t start, size_t end,
                                        float x, float y) const {
  for (size_t index = start; index < end; ++index) {
    vertices.push_back(vertices[index]);
    const Vector3& at = vertices[index].position;
    MakeCopy(vertices[index], color, {at.x + x, at.y + y});
  }
}

bool UIOuterBevel::Modify(std::vector<UIVertex>& vertices) {
  const size_t count = vertices.size();
  const Vector2 d = bevelDirectionAndDepth;
  const Color32 shadow(shadowColor), highlight(highlightColor);
  // With a direction of (4, 4) the shadows go to (3, -3), (4, 2) and (-2, -4), mostly right and
  // down, and the highlights to (-4, 2) and (-2, 4), left and up.
  const std::pair<Color32, Vector2> layers[] = {{shadow, {0.75f * d.x, -0.75f * d.y}},
                                                {shadow, {d.x, 0.5f * d.y}},
                                                {shadow, {-0.5f * d.x, -d.y}},
                                                {highlight, {-d.x, 0.5f * d.y}},
                                                {highlight, {-0.5f * d.x, d.y}}};
  // Room for five copies and the originals, so the passes need not reallocate.
  vertices.reserve(count * 6);
  size_t start = 0;
  for (const auto& [color, offset] : layers) {
    ApplyShadowZeroAlloc(vertices, color, start, start + count, offset.x, offset.y);
    start += count;
  }
  ClearCopiesUv1(vertices, count * 5);
  return true;
}

}  // namespace tavrine
