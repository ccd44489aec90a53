/*
 * Checks how the shape effects move the vertices of an image. Curve, skew and mirror are called
 * directly through Modify, which rewrites a list of vertices in place, so each call gets a fresh
 * list; the cylinder gets a VertexHelper. Flipping, and one mirror case, go through the canvas
 * instead: Drawn marks the graphic dirty, runs frames and reads the mesh.
 */
#include <numbers>

#include "support/client/canvas_test.h"
#include "ui/effects/shape_effects.h"

namespace tavrine {
namespace {

std::vector<UIVertex> At(std::initializer_list<Vector2> points) {
  std::vector<UIVertex> stream;
  for (const Vector2& point : points) stream.push_back({.position = {point, 0}});
  return stream;
}

std::vector<Vector2> Positions(const std::vector<UIVertex>& stream) {
  std::vector<Vector2> positions;
  for (const UIVertex& vertex : stream) positions.emplace_back(vertex.position);
  return positions;
}

MATCHER_P(IsNear, expected, "") {
  // Sizes are compared first, as the loop reads both lists by one index. Points may differ by 1e-4
  // because the effects compute in floats.
  if (arg.size() != expected.size()) return false;
  for (size_t index = 0; index < arg.size(); ++index)
    if (glm::distance(arg[index], expected[index]) > 1e-4f) return false;
  return true;
}

/// One image quad as a triangle stream over a rectangle: bottom-left, top-left, top-right, bottom-right.
std::vector<UIVertex> ImageQuad(const Rect& rect) {
  const Vector2 corners[] = {rect.GetMin(), {rect.x, rect.GetMax().y}, rect.GetMax(), {rect.GetMax().x, rect.y}};
  std::vector<UIVertex> stream;
  for (const int corner : {0, 1, 2, 2, 3, 0}) stream.push_back({.position = {corners[corner], 0}});
  return stream;
}

class ShapeEffectsTest : public CanvasTest {
 protected:
  /// What the drawable's mesh holds once the canvas has updated.
  std::vector<Vector3> Drawn(const Ref<Graphic>& graphic) {
    graphic->SetVerticesDirty();
    RunFrames();
    return graphic->GetCanvasRenderer()->GetMesh()->GetData().positions;
  }

  /// A rectangle of 100 by 100 about its middle.
  Ref<Image> image = AddImage(canvas, {0, 0, 100, 100});
};

TEST_F(ShapeEffectsTest, CurvedTextRisesAlongItsCurve) {
  const auto curved = image->GetSceneObject()->AddComponent<UICurvedText>();
  // The expected heights agree with 2t(1 - t) times the strength, t being the place along the
  // width times the frequency plus the phase, held at 1 beyond the end. For x = 25 of 100, t is
  // 0.25 and the height 0.375; a strength of 4 makes it 1.5, and a phase of 0.5 moves t to 0.75,
  // again 0.375.
  const struct {
    float frequency, phase, strength;
    UICurvedText::CurveModeEnum mode;
    std::vector<Vector2> out;
  } cases[] = {
      {1, 0, 1, UICurvedText::CurveModeEnum::TextArea, {{0, 0}, {25, 0.375f}, {50, 0.5f}, {100, 0}}},
      {1, 0, 4, UICurvedText::CurveModeEnum::TextArea, {{0, 0}, {25, 1.5f}, {50, 2}, {100, 0}}},
      // The left half takes the whole arch; the right half lies beyond the keys, which hold their value.
      {2, 0, 1, UICurvedText::CurveModeEnum::TextArea, {{0, 0}, {25, 0.5f}, {50, 0}, {100, 0}}},
      {1, 0.5f, 1, UICurvedText::CurveModeEnum::TextArea, {{0, 0.5f}, {25, 0.375f}, {50, 0}, {100, 0}}},
      // Across the rectangle, from -50 to 50.
      {1, 0, 1, UICurvedText::CurveModeEnum::FullRect, {{0, 0.5f}, {25, 0.375f}, {50, 0}, {100, 0}}},
  };
  for (const auto& [frequency, phase, strength, mode, out] : cases) {
    curved->SetFrequency(frequency);
    curved->SetPhase(phase);
    curved->SetStrength(strength);
    curved->SetCurveMode(mode);
    std::vector<UIVertex> stream = At({{0, 0}, {25, 0}, {50, 0}, {100, 0}});
    ASSERT_TRUE(curved->Modify(stream));
    EXPECT_THAT(Positions(stream), IsNear(out)) << frequency << " " << phase << " " << strength;
  }
}

TEST_F(ShapeEffectsTest, SkewDragsTheCornersAndTheInsideFollows) {
  const auto skew = image->GetSceneObject()->AddComponent<UISkew>();
  skew->SetUpperRightOffset({10, 0});
  // A vertex follows the moved corner by its share across times its share up: the top right moves
  // the full 10, the middle 0.5 * 0.5 * 10 = 2.5, and the other two corners stay.
  std::vector<UIVertex> stream = At({{50, 50}, {0, 0}, {-50, -50}, {-50, 50}});
  ASSERT_TRUE(skew->Modify(stream));
  EXPECT_THAT(Positions(stream), IsNear(std::vector<Vector2>{{60, 50}, {2.5f, 0}, {-50, -50}, {-50, 50}}));

  skew->SetUpperRightOffset({0, 0});
  skew->SetLowerLeftOffset({0, -4});
  skew->skewMode = UISkew::SkewMode::TextArea;
  // TextArea measures shares within the vertices' own bounds, here 0 to 10, not the rectangle: (5,
  // 5) takes a quarter of -4 and ends at y = 4.
  stream = At({{0, 0}, {10, 10}, {5, 5}});
  skew->Modify(stream);
  EXPECT_THAT(Positions(stream), IsNear(std::vector<Vector2>{{0, -4}, {10, 10}, {5, 4}}));
  // With equal x the share across can't be found by dividing by the width; both points count as
  // lying on the left edge, and the lower one takes the whole offset.
  stream = At({{3, 0}, {3, 10}});
  skew->Modify(stream);
  EXPECT_THAT(Positions(stream), IsNear(std::vector<Vector2>{{3, -4}, {3, 10}})) << "bounds of no width";
}

TEST_F(ShapeEffectsTest, CylinderAndFlipMoveTheMeshsVertices) {
  VertexHelper mesh;
  // x is read as a length along a cylinder of radius 220, so a quarter of its circumference, about
  // 345.6, turns a vertex by 90 degrees: from (0, 7, -220) to (220, 7, 0), with y untouched.
  const float quarter = 220 * std::numbers::pi_v<float> / 2;
  for (const float x : {0.0f, quarter}) mesh.AddVertPosColorUV0({x, 7, 0}, {}, {});
  image->GetSceneObject()->AddComponent<UICylinderText>()->ModifyMesh(mesh);
  UIVertex vertex;
  mesh.PopulateUIVertex(vertex, 0);
  EXPECT_NEAR(glm::distance(vertex.position, Vector3(0, 7, -220)), 0, 1e-3);
  mesh.PopulateUIVertex(vertex, 1);
  EXPECT_NEAR(glm::distance(vertex.position, Vector3(220, 7, 0)), 0, 1e-3);

  const auto other = AddImage(canvas, {200, 0, 100, 60});
  const auto flip = other->GetSceneObject()->AddComponent<UIFlippable>();
  flip->SetHorizontal(true);
  // Corners: bottom-left, top-left, top-right, bottom-right, about the middle of the rectangle.
  EXPECT_EQ(Drawn(other)[0], Vector3(50, -30, 0));
  flip->SetVertical(true);
  flip->SetEnabled(false);
  EXPECT_EQ(Drawn(other)[0], Vector3(50, 30, 0)) << "also while switched off";
}

TEST_F(ShapeEffectsTest, ImageMirrorFillsTheRectangleWithMirroredCopies) {
  const auto wide = AddImage(canvas, {0, 0, 200, 100});
  const auto mirror = wide->GetSceneObject()->AddComponent<UIImageMirror>();
  using Mode = UIImageMirror::MirrorModeType;
  // Each quad's four corners as bottom-left, top-left, top-right, bottom-right of the source quad.
  const struct {
    Mode mode;
    // The source is squeezed into the left half, the upper half or the upper left quarter, and the
    // copies are mirrored from there about the middle.
    std::vector<std::array<Vector2, 4>> quads;
  } cases[] = {
      {Mode::Horizontal,
       {{{{-100, -50}, {-100, 50}, {0, 50}, {0, -50}}}, {{{100, -50}, {100, 50}, {0, 50}, {0, -50}}}}},
      {Mode::Vertical,
       {{{{-100, 0}, {-100, 50}, {100, 50}, {100, 0}}}, {{{-100, 0}, {-100, -50}, {100, -50}, {100, 0}}}}},
      {Mode::Quad,
       {{{{-100, 0}, {-100, 50}, {0, 50}, {0, 0}}},
        {{{100, 0}, {100, 50}, {0, 50}, {0, 0}}},
        {{{-100, 0}, {-100, -50}, {0, -50}, {0, 0}}},
        {{{100, 0}, {100, -50}, {0, -50}, {0, 0}}}}},
  };
  for (const auto& [mode, quads] : cases) {
    mirror->SetMirrorMode(mode);
    std::vector<UIVertex> stream = ImageQuad({-100, -50, 200, 100});
    ASSERT_TRUE(mirror->Modify(stream));
    ASSERT_EQ(stream.size(), quads.size() * 6) << static_cast<int>(mode);
    for (size_t quad = 0; quad < quads.size(); ++quad) {
      const std::vector<Vector2> seen = Positions({stream.begin() + 6 * quad, stream.begin() + 6 * quad + 6});
      const auto& [bl, tl, tr, br] = quads[quad];
      EXPECT_THAT(seen, IsNear(std::vector<Vector2>{bl, tl, tr, tr, br, bl})) << static_cast<int>(mode) << quad;
    }
  }
  // The loop ends on Quad, so the mirror is still in that mode: 4 * 6 = 24. Another order of cases
  // would change this.
  EXPECT_EQ(Drawn(wide).size(), 24u) << "four quads reach the mesh";

  wide->SetImageType(Image::Type::Sliced);
  std::vector<UIVertex> stream = ImageQuad({-100, -50, 200, 100});
  EXPECT_FALSE(mirror->Modify(stream));

  const Ref<Texture2D> texture = Texture2D::Create(64, 32);
  wide->SetImageType(Image::Type::Simple);
  wide->SetSprite(Sprite::Create(texture, {0, 0, 64, 32}));
  const LayoutSizes width = wide->GetLayoutSizes(0), height = wide->GetLayoutSizes(1);
  // With a preferred width of 0 the doubled widths below would match without showing anything.
  ASSERT_GT(width.preferred, 0);
  const struct {
    Mode mode;
    float width, height;
  } sizes[] = {{Mode::Vertical, 1, 2}, {Mode::Horizontal, 2, 1}, {Mode::Quad, 2, 2}};
  for (const auto& [mode, widthTimes, heightTimes] : sizes) {
    mirror->SetMirrorMode(mode);
    EXPECT_EQ(mirror->GetLayoutSizes(0).preferred, width.preferred * widthTimes);
    EXPECT_EQ(mirror->GetLayoutSizes(1).preferred, height.preferred * heightTimes);
  }
  EXPECT_EQ(mirror->GetLayoutSizes(1).min, 0);
}

}  // namespace
}  // namespace tavrine
