/*
 * Tests a scratch card that the pointer erases and a mask whose hole closes in on a target. Both
 * run under a camera-space canvas on a 1000 x 600 screen where one unit is one pixel, so a screen
 * point becomes a card pixel by subtracting the card's lower left corner. The scratch tests read
 * the alpha of the card's erase texture; the mask tests read the floats the mask writes to a
 * material as frames go by.
 */
#include "engine/canvas/canvas.h"
#include "engine/gfx/resources/bitmap.h"
#include "widgets/effects/erase_handler.h"
#include "widgets/effects/guide_mask.h"
#include "widgets/widget_test.h"

namespace tavrine {
namespace {

/// A canvas drawn by an orthographic camera that sees one unit a pixel, as the UI camera does.
class EffectsTest : public WidgetTest {
 protected:
  EffectsTest() {
    camera->orthographic = true;
    // This is half the height seen, so 300 gives 600 units for the screen's 600 pixels.
    camera->orthographicSize = 300;
    camera->GetTransform()->SetPosition({0, 0, -10});
    // Destroyed at once rather than at a later frame, so the object holds no canvas when the
    // camera-space one is added.
    DestroyImmediate(canvas->GetComponent<Canvas>());
    const auto ui = canvas->AddComponent<Canvas>();
    ui->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    ui->SetWorldCamera(camera);
    RunFrames();
  }

  // Member initializers run before the constructor's body, so the camera exists by the time the
  // body sets it up.
  Ref<Camera> camera = SceneObject::Create("UICamera")->AddComponent<Camera>();
};

class ScratchTest : public EffectsTest {
 protected:
  // The texture is on the image before the handler is added, and the brush, offset and threshold
  // are set before a frame runs, so the first frame already sees them.
  Ref<EraseHandler> AddCard(Vector2Int size, int brush, float finish = 0.9f) {
    Bitmap white{size.x, size.y};
    white.pixels.assign(static_cast<size_t>(size.x * size.y), Color32(kWhite));
    const auto card = Add(Format(R"({{"name": "Card", "components": [
      {{"type": "Engine.RectTransform", "sizeDelta": [{0}, {1}]}}, {{"type": "Engine.UI.RawImage"}}]}})",
                                 size.x, size.y));
    card->GetComponent<RawImage>()->SetTexture(Texture2D::FromBitmap(white));
    const auto handler = card->AddComponent<EraseHandler>();
    handler->mainCamera = camera;
    handler->brushRadius = brush;
    handler->drawOffset = 4;
    handler->finishPercent = finish;
    handler->eraseFinishEvent += Note("finished");
    RunFrames();
    return handler;
  }
  static int AlphaAt(const Ref<EraseHandler>& card, int x, int y) {
    // Brings the 0 to 1 alpha back to whole steps; rounding keeps a value such as 254.99 at 255,
    // where a plain cast would cut it to 254.
    return static_cast<int>(std::lround(card->GetEraseTexture()->GetPixel(x, y).a * 255));
  }
};

TEST_F(ScratchTest, ScratchingClearsThePixelsUnderThePointersPath) {
  const auto card = AddCard({200, 100}, 6);
  EXPECT_EQ(card->GetSceneObject()->GetComponent<RawImage>()->GetTexture(), card->GetEraseTexture());
  EXPECT_THAT(TakeLog(), testing::Contains("200 - 100"));
  // From pixel (50, 50) to (150, 50): the card's centre is the screen's.
  Press({450, 300});
  for (int step = 1; step <= 10; ++step) MoveTo({450 + 10.f * step, 300});
  Release();
  for (int x = 50; x <= 150; x += 5) EXPECT_EQ(AlphaAt(card, x, 50), 0) << x;
  // With radius 6 around the line y = 50, row 56 is just within reach and row 58 is not; pixel 40
  // is 10 left of the first point.
  EXPECT_EQ(AlphaAt(card, 100, 56), 0);
  EXPECT_EQ(AlphaAt(card, 100, 58), 255);
  EXPECT_EQ(AlphaAt(card, 40, 50), 255);
  EXPECT_EQ(card->GetEraseTexture()->GetPixel(100, 50).r, 1) << "erasing keeps the colour";
  // The path clears some 1400 of 20000 pixels, about 7 %, far from the 90 % needed.
  EXPECT_FALSE(card->IsFinish());
}

TEST_F(ScratchTest, ASlowDragGathersUntilItPassesTheOffsetAndAFastOneFillsTheGap) {
  const auto card = AddCard({200, 100}, 5);
  Press({420, 300});
  MoveTo({423, 300});
  MoveTo({426, 300});
  // The press at pixel 20 with radius 5 reaches no further than 25, so only a move could have
  // cleared pixel 26, and both moves were 3 long, under the offset of 4.
  EXPECT_EQ(AlphaAt(card, 26, 50), 255) << "moves below the offset erase nothing";
  MoveTo({430, 300});
  EXPECT_EQ(AlphaAt(card, 30, 50), 0);
  // Five brush radii in one event: the pointer point and the five between.
  MoveTo({455, 300});
  for (const int x : {35, 40, 45, 50, 55}) EXPECT_EQ(AlphaAt(card, x, 50), 0) << x;
  Release();
}

TEST_F(ScratchTest, ACardFinishesOnceAndAResetAfterAFadeShowsItAgain) {
  // The corners lie about 11 pixels from the centre, so one touch with radius 30 clears the whole
  // card.
  const auto card = AddCard({20, 10}, 30);
  Press({500, 300});
  Release();
  EXPECT_TRUE(card->IsFinish());
  EXPECT_EQ(card->GetPercent(), 1);
  EXPECT_THAT(TakeHeard(), testing::ElementsAre("finished"));
  const auto image = card->GetSceneObject()->GetComponent<RawImage>();
  EXPECT_FALSE(image->IsEnabled());

  card->ResetShow();
  EXPECT_EQ(AlphaAt(card, 10, 5), 255);
  card->FixErase(10);
  RunFrames(30);
  EXPECT_TRUE(card->IsFinish());
  EXPECT_THAT(TakeHeard(), testing::ElementsAre("finished"));
  card->ResetShow();
  EXPECT_TRUE(image->IsEnabled());
  EXPECT_EQ(image->GetColor(), kWhite) << "the card is visible again";
}

TEST_F(ScratchTest, TheFinishingShareIsRoundedToHundredths) {
  // 1000 pixels; a brush of radius 0 clears one a point. A local coordinate is truncated toward zero, so each point
  // lies half a pixel from the centre line's side of its pixel.
  const auto screenOf = [](int pixel, int half) {
    return static_cast<float>(pixel - half) + (pixel < half ? -0.5f : 0.5f);
  };
  // 896 of 1000 is 0.896, rounded to 0.90, which reaches the 0.9 needed; 894 rounds to 0.89 and
  // does not.
  for (const auto& [cleared, finishes] : {std::pair{896, true}, {894, false}}) {
    const auto card = AddCard({100, 10}, 0);
    std::vector<Vector2> points;
    for (int i = 0; i < cleared; ++i) points.emplace_back(500 + screenOf(i % 100, 50), 300 + screenOf(i / 100, 5));
    card->EraseMulPoint(points);
    EXPECT_EQ(card->IsFinish(), finishes) << cleared;
    DestroyImmediate(card->GetSceneObject());
  }
}

class GuideMaskTest : public EffectsTest {
 protected:
  Ref<GuideMask> AddMask(Vector2 targetSize) {
    const auto root = Add(Format(R"({{"name": "Guide", "components": [
      {{"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {{"type": "Engine.UI.Image"}}], "children": [
      {{"name": "Target", "components": [{{"type": "Engine.RectTransform", "anchoredPosition": [200, -100], "sizeDelta": [{0}, {1}]}}]}}]}})",
                                 targetSize.x, targetSize.y));
    material = Material::Create(nullptr);
    root->GetComponent<Image>()->SetMaterial(material);
    const auto mask = root->AddComponent<GuideMask>();
    mask->rootRect = root->GetComponent<RectTransform>();
    mask->uiRect = root->GetTransform()->Find("Target")->GetSceneObject()->GetComponent<RectTransform>();
    mask->cam = camera;
    mask->ChangeSpeed = 4;
    mask->Acceleration = 0.5f;
    return mask;
  }
  float Get(std::string_view name) const { return material->GetFloat(PropertyId(name)); }

  Ref<Material> material;
};

TEST_F(GuideMaskTest, TheHoleShrinksOntoAWideTargetAfterTheWait) {
  const auto mask = AddMask({200, 100});
  mask->DoChangeEffect();
  RunFrames();
  EXPECT_EQ(Get("_Radius"), 2);
  EXPECT_EQ(Get("_Center_X"), 0.5f);
  RunFrames(40);
  EXPECT_EQ(Get("_Radius"), 2) << "it waits 0.8 s first";
  // The target's centre is at (700, 200) of the 1000 x 600 screen.
  const float uiW = 0.2f, uiH = 100 / 600.f, pro = 1000 / 600.f;
  // With uiW = 0.2 and uiH = 0.1667 this is about 0.118 + 0.143 = 0.261.
  const float minimum = std::sqrt(uiH * uiH / 2) + std::sqrt(uiH * uiH / 2 + uiW * uiW - uiH * uiW);
  float last = 2;
  // The bound of 400 frames ends the loop even if the radius never gets there, and the check after
  // it then fails.
  for (int frame = 0; frame < 400 && Get("_Radius") > minimum; ++frame) {
    RunFrames();
    EXPECT_LE(Get("_Radius"), last);
    last = Get("_Radius");
  }
  EXPECT_FLOAT_EQ(Get("_Radius"), minimum);
  // A wide target gets two centres, each half the target's height in from an end: it spans x 600
  // to 800 and is 100 high, so they lie at 650 and 750, or 0.65 and 0.75 of the width.
  EXPECT_NEAR(Get("_Center_X"), 0.7f - uiW / 2 + uiH / 2 / pro, 1e-4f);
  EXPECT_NEAR(Get("_Center_XR"), 0.7f + uiW / 2 - uiH / 2 / pro, 1e-4f);
  EXPECT_NEAR(Get("_Center_Y"), 200 / 600.f, 1e-4f);
  EXPECT_EQ(Get("_Center_Y"), Get("_Center_YR"));
  RunFrames(5);
  EXPECT_FLOAT_EQ(Get("_Radius"), minimum) << "never below the target";
}

TEST_F(GuideMaskTest, OneThatStartsPlayingWithItsOwnMaterialShrinksByItself) {
  const auto mask = AddMask({100, 100});
  mask->ma = material;
  mask->isPlay = true;
  // Starting from 0 makes the 2 read below proof that the mask wrote it without a call to
  // DoChangeEffect.
  material->SetFloat(PropertyId("_Radius"), 0);
  RunFrames();
  EXPECT_EQ(Get("_Radius"), 2);
  EXPECT_FALSE(mask->isPlay);
}

TEST_F(GuideMaskTest, WithoutItsRectanglesOnlyTheStartingRadiusIsSet) {
  const auto mask = AddMask({100, 100});
  mask->cam = nullptr;
  // A marker unlike the 0.5 that a full run starts with, so a write to the centre would show.
  material->SetFloat(PropertyId("_Center_X"), 0.25f);
  mask->DoChangeEffect();
  RunFrames(100);
  EXPECT_EQ(Get("_Radius"), 2);
  EXPECT_EQ(Get("_Center_X"), 0.25f);
}

TEST_F(GuideMaskTest, WithoutAMaterialItSaysSo) {
  Add(R"({"name": "Bare", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.Image"}, {"type": "Tavrine.GuideMask"}]})");
  EXPECT_THAT(TakeErrors(), testing::ElementsAre("Can not find GuideMaskShader!"));
}

}  // namespace
}  // namespace tavrine
