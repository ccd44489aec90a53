/*
 * Checks how a canvas turns a tree of images into draw batches, by rendering and sampling single
 * pixels. The rectangles are laid out so that the sampled point tells which drawable came out on
 * top. The tests call Render after a change and before they read pixels, depths or batch counts.
 * They cover drawing order, merging, nested canvases and the screen modes.
 */
#include "support/client/canvas_test.h"

#include "engine/canvas/canvas_group.h"
#include "engine/canvas/screen_points.h"

namespace tavrine {
namespace {

constexpr Color kRed(1, 0, 0), kGreen(0, 1, 0), kBlue(0, 0, 1);

TEST_F(CanvasTest, DrawsInHierarchyOrderAndFollowsEveryChangeOfTheTree) {
  const auto red = AddImage(canvas, {0, 0, 32, 32}, kRed), green = AddImage(canvas, {16, 16, 32, 32}, kGreen);
  Render();
  EXPECT_THAT(Pixel(20, 20), IsColor(kGreen));
  green->GetTransform()->SetSiblingIndex(0);
  Render();
  EXPECT_THAT(Pixel(20, 20), IsColor(kRed));
  EXPECT_GT(red->GetDepth(), green->GetDepth());

  green->GetTransform()->SetParent(red->GetTransform());
  // The position is that of the centre: 26 moves the 32 wide square from 0..32 to 10..42 and takes
  // the child from 16..48 to 26..58. Pixel 55 is therefore green only if the child followed.
  red->GetRectTransform()->SetAnchoredPosition({26, 16});
  Render();
  EXPECT_THAT(Pixel(55, 40), IsColor(kGreen));
  EXPECT_THAT(Pixel(5, 5), IsColor(kBlack));

  red->GetSceneObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  Render();
  EXPECT_THAT(Pixel(55, 40), IsColor(kGreen * 0.5f));
  DestroyImmediate(green->GetSceneObject());
  Render();
  EXPECT_THAT(Pixel(55, 40), IsColor(kBlack));

  const int merges = canvas->GetMergeCount();
  RunFrames(2);
  EXPECT_EQ(canvas->GetMergeCount(), merges);
}

TEST_F(CanvasTest, MergesAcrossOtherTexturesUnlessTheyOverlap) {
  const auto otherTexture = Texture2D::GetBlack();
  Ref<Image> last;
  for (const float x : {0, 20, 40}) {
    last = AddImage(canvas, {x, 0, 16, 16}, kRed);
    AddAt<RawImage>(canvas, {x + 4, 4, 8, 8})->SetTexture(otherTexture);
  }
  Render();
  EXPECT_EQ(canvas->GetBatchCount(), 2);

  // The last image now covers the first black one and must be drawn after it, so it can no longer
  // join the earlier red batch: red, black, red makes three.
  last->GetRectTransform()->SetAnchoredPosition({8, 8});
  Render();
  EXPECT_EQ(canvas->GetBatchCount(), 3);
  EXPECT_THAT(Pixel(8, 8), IsColor(kRed));
  EXPECT_THAT(Pixel(28, 8), IsColor(kBlack));
}

TEST_F(CanvasTest, NestedCanvasesSortAmongThemselvesAndWithRenderers) {
  canvas->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(camera);
  const auto red = AddImage(canvas, {0, 0, 64, 32}, kRed);
  AddImage(canvas, {0, 0, 64, 64}, kGreen);
  const auto effect = AddMesh(Mesh::GetQuad(), MakeMaterial(kBlue.WithAlpha(0.999f)), {0, 0, 0}, Vector3(1));
  effect->sortingOrder = 5;
  const auto nested = red->GetSceneObject()->AddComponent<Canvas>();
  // Without override this order is ignored: red stays below green, and the effect with order 5 is
  // drawn over both.
  nested->sortingOrder = 999999;
  Render();
  EXPECT_THAT(Pixel(5, 5), IsColor(kGreen));
  EXPECT_THAT(Pixel(32, 28), IsColor(kBlue));

  nested->SetOverrideSorting(true);
  Render();
  EXPECT_THAT(Pixel(32, 28), IsColor(kRed));
  EXPECT_THAT(Pixel(32, 36), IsColor(kBlue));
  nested->SetEnabled(false);
  Render();
  EXPECT_THAT(Pixel(5, 5), IsColor(kGreen));
  EXPECT_EQ(red->GetDepth(), -1);

  DestroyImmediate(nested);
  red->GetTransform()->SetSiblingIndex(1);
  Render();
  EXPECT_THAT(Pixel(5, 5), IsColor(kRed));
}

TEST_F(CanvasTest, EveryScreenModePutsARectangleOnTheSamePixels) {
  SetScreenSize(128, 64);
  canvas->SetScaleFactor(2);
  const auto image = AddImage(canvas, {10, 5, 20, 10}, kRed);
  const auto expectInPlace = [&] {
    Render();
    EXPECT_THAT(Pixel(20, 10), IsColor(kRed));
    EXPECT_THAT(Pixel(59, 29), IsColor(kRed));
    EXPECT_THAT(Pixel(60, 30), IsColor(kBlack));
    // The rectangle covers pixels 20..59 by 10..29, its centre at (40, 20). Screen x 50 is 10
    // pixels right of it, which scale 2 turns into 5 units.
    const auto local = ScreenPoints::ToLocal(*image->GetRectTransform(), {50, 20}, canvas->GetEventCamera());
    EXPECT_LT(glm::distance(local.value(), Vector2(5, 0)), 0.01f);
    EXPECT_FALSE(ScreenPoints::IsInside(*image->GetRectTransform(), {61, 20}, canvas->GetEventCamera()));
  };
  expectInPlace();
  canvas->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(camera);
  expectInPlace();
  camera->orthographic = false;
  camera->GetTransform()->SetPositionAndRotation({30, 5, 8}, FromEuler({20, 70, 0}));
  expectInPlace();
  canvas->SetRenderMode(Canvas::RenderMode::WorldSpace);
  expectInPlace();

  // The camera now looks away from the canvas, so the screen point meets its plane nowhere in
  // front and gives no value.
  camera->GetTransform()->Rotate({0, 180, 0});
  EXPECT_FALSE(ScreenPoints::ToLocal(*image->GetRectTransform(), {50, 20}, camera));
}

}  // namespace
}  // namespace tavrine
