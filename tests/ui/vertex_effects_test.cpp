/*
 * Checks how vertex effects rewrite a graphic's triangles and how a clip modifier hands out
 * materials. The effect tests build a small triangle stream by hand, pass it to Modify, which
 * edits it in place, and compare colours or positions by index, so the order of corners in the
 * stream matters throughout. The circle test runs frames and reads the finished mesh instead.
 * Settings on an effect carry over from one step of a test to the next, so steps cannot be
 * reordered freely.
 */
#include <numbers>

#include "support/client/canvas_test.h"
#include "ui/effects/circle_images.h"
#include "ui/effects/ui_bevels.h"
#include "ui/effects/ui_gradient.h"
#include "ui/flow/ui_clip_modifier.h"

namespace tavrine {
namespace {

/// One quad as a triangle stream, in the corner order of a text glyph (top-left, top-right, bottom-right,
/// bottom-left), from (0, 0) to (10, 20).
std::vector<UIVertex> GlyphQuad(uint8_t alpha = 255) {
  const Vector3 corners[] = {{0, 20, 0}, {10, 20, 0}, {10, 0, 0}, {0, 0, 0}};
  std::vector<UIVertex> stream;
  // The two triangles share the diagonal between corners 0 and 2, so stream indices 0 and 5 are
  // the top left, 1 the top right, 2 and 3 the bottom right and 4 the bottom left. The expected
  // lists below rely on these places.
  for (const int corner : {0, 1, 2, 2, 3, 0})
    stream.push_back({.position = corners[corner], .color = {255, 255, 255, alpha}});
  return stream;
}

std::vector<int> Reds(const std::vector<UIVertex>& stream) {
  std::vector<int> reds;
  for (const UIVertex& vertex : stream) reds.push_back(vertex.color.r);
  return reds;
}

class VertexEffectsTest : public CanvasTest {
 protected:
  template <class T>
  Ref<T> AddTo(const Ref<Graphic>& graphic) {
    return graphic->GetSceneObject()->AddComponent<T>();
  }
  Ref<Image> image = AddImage(canvas, {0, 0, 100, 100});
  Ref<Text> text = AddText(canvas, {0, 0, 100, 40}, "a");
};

TEST_F(VertexEffectsTest, GradientColoursEachQuadOrTheWholeArea) {
  const auto onText = AddTo<UIGradient>(text), onImage = AddTo<UIGradient>(image);
  std::vector<UIVertex> stream = GlyphQuad();
  ASSERT_TRUE(onText->Modify(stream));
  EXPECT_EQ(Reds(stream), (std::vector{255, 255, 0, 0, 0, 255})) << "a text's top corners take the first colour";
  stream = GlyphQuad();
  onImage->Modify(stream);
  // Corners are told by their place in the quad, not by position: an image's quad is read as
  // starting at the bottom left, so places 1 and 2 count as the top and take 255.
  EXPECT_EQ(Reds(stream), (std::vector{0, 255, 255, 255, 0, 0})) << "by the corner order of images";
  onText->SetGradientDirection(UIGradient::GradientDirectionEnum::Horizontal);
  stream = GlyphQuad();
  onText->Modify(stream);
  EXPECT_EQ(Reds(stream), (std::vector{255, 0, 0, 0, 255, 255}));

  // Over the vertices' bounds: the middle takes the mean, 127.5 going to the even 128.
  onText->SetGradientMode(UIGradient::GradientModeEnum::GlobalTextArea);
  onText->SetGradientDirection(UIGradient::GradientDirectionEnum::Vertical);
  stream = GlyphQuad();
  stream.push_back({.position = {5, 10, 0}});
  onText->Modify(stream);
  EXPECT_EQ(Reds(stream), (std::vector{255, 255, 0, 0, 0, 255, 128}));

  // Alpha: the gradient's scaled by the vertex's, in whole steps.
  onText->SetColor1({1, 1, 1, 0.5f});
  onText->SetColor2({1, 1, 1, 0.5f});
  stream = GlyphQuad(128);
  onText->Modify(stream);
  // Half alpha becomes 128 and the vertex has 128: 128 * 128 / 255 = 64.25, which ends as 64.
  EXPECT_EQ(stream[0].color.a, 64);
  onText->SetColorMode(UIGradient::ColorModeEnum::Multiply);
  onText->SetUseGraphicAlpha(false);
  stream = GlyphQuad();
  onText->Modify(stream);
  EXPECT_EQ(stream[0].color.a, 128);

  // Bounds of no extent take the first colour instead of dividing by zero.
  onText->SetColorMode(UIGradient::ColorModeEnum::Override);
  onText->SetColor1(kWhite);
  onText->SetColor2(kBlack);
  stream = {{.position = {3, 3, 0}}, {.position = {3, 3, 0}}};
  onText->Modify(stream);
  EXPECT_EQ(Reds(stream), (std::vector{255, 255}));
}

TEST_F(VertexEffectsTest, OuterBevelAndDepthDrawLayeredCopiesBeforeTheGraphic) {
  const auto bevel = AddTo<UIOuterBevel>(image);
  bevel->SetBevelDirectionAndDepth({2, 2});
  std::vector<UIVertex> stream = GlyphQuad();
  ASSERT_TRUE(bevel->Modify(stream));
  // Five copies and the graphic make six layers of 6 vertices. Index 1 of a layer is its top right
  // corner, (10, 20) before the offset; the last layer, at offset (0, 0), is the graphic itself,
  // drawn on top.
  ASSERT_EQ(stream.size(), 36u);
  const Vector2 offsets[] = {{1.5f, -1.5f}, {2, 1}, {-1, -2}, {-2, 1}, {-1, 2}, {0, 0}};
  for (int layer = 0; layer < 6; ++layer) {
    EXPECT_EQ(Vector2(stream[layer * 6 + 1].position), Vector2(10, 20) + offsets[layer]) << layer;
    EXPECT_EQ(stream[layer * 6].color.r, layer >= 3 ? 255 : 0) << layer;
  }

  const auto depth = AddTo<UIDepthEffect>(text);
  depth->SetOnlyInitialCharactersGenerateDepth(false);
  stream = GlyphQuad(128);
  ASSERT_TRUE(depth->Modify(stream));
  ASSERT_EQ(stream.size(), 30u);
  for (int layer = 0; layer < 4; ++layer) {
    // Each copy goes a quarter further, from 0.25 to 1. Index 3 of a layer is the bottom right
    // corner, (10, 0), so layer 0 puts it at (9.75, 0.25).
    const float f = 0.25f * static_cast<float>(layer + 1);
    EXPECT_EQ(Vector2(stream[layer * 6 + 3].position), Vector2(10 - f, f)) << layer;
    EXPECT_EQ(stream[layer * 6].color, Color32(0, 0, 0, 128)) << layer;
  }
  EXPECT_EQ(stream[24].color, Color32(255, 255, 255, 128));

  // A pull of 10 towards the middle: the left edge moves right by 5 f, the right edge left.
  depth->SetDirectionAndDepth({0, 0});
  depth->SetDepthPerspectiveStrength({10, 0});
  stream = GlyphQuad();
  depth->Modify(stream);
  // Layer 3 starts at index 18 and has f = 1, so its left edge goes from 0 to 5, its right edge
  // from 10 to 5, and they meet. Layer 0 has f = 0.25 and moves by 1.25.
  EXPECT_FLOAT_EQ(stream[18].position.x, 5);
  EXPECT_FLOAT_EQ(stream[19].position.x, 5);
  EXPECT_FLOAT_EQ(stream[0].position.x, 0 + 1.25f);

  // Only the text's own glyphs: those of an earlier effect stay once, after the layers.
  depth->SetOnlyInitialCharactersGenerateDepth(true);
  depth->SetDepthPerspectiveStrength({0, 0});
  RunFrames();
  stream = GlyphQuad();
  const std::vector<UIVertex> own = GlyphQuad();
  stream.insert(stream.end(), own.begin(), own.end());
  depth->Modify(stream);
  // The text "a" has one glyph of 6 vertices, so of the 12 passed only the last 6 are copied: 4 *
  // 6 + 12 = 36. Copying both quads would give 60.
  EXPECT_EQ(stream.size(), 36u);
}

TEST_F(VertexEffectsTest, ACircleImageIsAFanOfWedges) {
  const auto circle = AddAt<CircleImage>(canvas, {0, 0, 100, 100});
  RunFrames();
  const auto& data = circle->GetWorkerMesh()->GetData();
  // Each wedge has 4 vertices of its own, and there is one wedge more than the segment count: (36
  // + 1) * 4 = 148. By the same rule 0 segments below give 4 vertices and -1 an empty mesh.
  ASSERT_EQ(data.positions.size(), 148u);
  const float tenDegrees = 2 * std::numbers::pi_v<float> / 36;
  EXPECT_EQ(data.positions[0], Vector3(0));
  EXPECT_NEAR(data.positions[1].x, -50, 1e-4);
  EXPECT_NEAR(data.positions[5].x, -50 * std::cos(tenDegrees), 1e-4);
  EXPECT_NEAR(data.positions[5].y, -50 * std::sin(tenDegrees), 1e-4);
  EXPECT_EQ(data.uv0[1], Vector4(0)) << "no sprite";

  for (const auto& [count, vertices] : {std::pair{0, 4u}, {-1, 0u}}) {
    circle->SetSegmentCount(count);
    RunFrames();
    EXPECT_EQ(circle->GetWorkerMesh()->GetData().positions.size(), vertices) << count;
  }
}

TEST_F(VertexEffectsTest, TheClipModifierGivesANewCopyWithItsKeyword) {
  const auto clip = image->GetSceneObject()->AddComponent<UIClipModifier>();
  const Ref<Material> base = image->GetMaterial();
  const Ref<Material> first = clip->GetModifiedMaterial(base), second = clip->GetModifiedMaterial(base);
  EXPECT_NE(first, base);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->IsKeywordEnabled(Keyword("ENABLE_UI_CLIP")));
  EXPECT_FALSE(base->IsKeywordEnabled(Keyword("ENABLE_UI_CLIP")));
}

TEST_F(VertexEffectsTest, TheClipModifierKeepsNoCopyBeyondItsLast) {
  const auto liveMaterials = [] {
    return std::ranges::count_if(GetAllObjects(),
                                 [](const Ref<Object>& object) { return bool(object.As<Material>()); });
  };
  const auto clip = AddTo<UIClipModifier>(image);
  RunFrames();
  // Counted after the first build, when one copy is already alive, so a copy left behind by the 20
  // rebuilds would show as a rise.
  const auto settled = liveMaterials();
  for (int rebuild = 0; rebuild < 20; ++rebuild) {
    image->SetMaterialDirty();
    RunFrames();
  }
  EXPECT_EQ(liveMaterials(), settled);
  EXPECT_TRUE(image->GetCanvasRenderer()->GetMaterial()->IsKeywordEnabled(Keyword("ENABLE_UI_CLIP")));

  // Its last copy goes with it, and the drawable draws its own material again.
  Destroy(clip);
  RunFrames(2);
  EXPECT_EQ(liveMaterials(), settled - 1);
  EXPECT_EQ(image->GetCanvasRenderer()->GetMaterial(), image->GetMaterial());
}

}  // namespace
}  // namespace tavrine
