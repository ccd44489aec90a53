/*
 * Checks widgets that tie an object to a target or to the camera: plates on an overlay canvas, a
 * name label on a world-space canvas, and a billboard. The tests move the target or the camera,
 * draw frames through the pipeline, and then read the follower's position, scale, sorting order,
 * enabled state or direction. Widgets that need a target get it in code before the first draw.
 */
#include "widgets/follow/ui_follow.h"

#include "engine/base/application.h"
#include "support/builder/sources.h"
#include "support/client/pipeline_test.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {
namespace {

/// A perspective main camera that the pipeline draws, and an overlay canvas for the plates.
class FollowTest : public PipelineTest {
 protected:
  FollowTest() {
    SetScreenSize(400, 300);
    camera->orthographic = false;
    camera->fieldOfView = 60;
    hud = InstantiateSource(R"({"name": "Hud", "components": [{"type": "Engine.Canvas", "sortingOrder": 10}]})");
  }
  Ref<SceneObject> AddPlate(std::string_view components) {
    const auto plate = InstantiateSource(Format(R"({{"name": "Plate", "components": [
      {{"type": "Engine.RectTransform", "sizeDelta": [80, 20]}}, {{"type": "Engine.Canvas"}}{0}]}})",
                                                components),
                                         hud->GetTransform());
    return plate;
  }
  // An overlay canvas measures in screen pixels, so a plate's world position can be compared with
  // this directly.
  Vector2 ScreenOf(const Vector3& world) const { return Vector2(camera->WorldToScreenPoint(world)); }

  Ref<Camera> camera = AddCamera();
  Ref<SceneObject> hud;
  Ref<Transform> hero = SceneObject::Create("Hero")->GetTransform();
};

TEST_F(FollowTest, APlateStaysOnItsTargetsScreenPointAsTheCameraMoves) {
  hero->SetPosition({1, 0.5f, 5});
  const auto plate = AddPlate(R"(, {"type": "Tavrine.UIFollowTarget"})");
  const auto follow = plate->GetComponent<UIFollowTarget>();
  follow->target = hero;
  follow->canvas = hud->GetComponent<Canvas>();
  for (const Vector3& eye : {Vector3(0, 0, -10), Vector3(2, 1, -8), Vector3(-3, 0, -12)}) {
    camera->GetTransform()->SetPosition(eye);
    Render();
    Render();
    const Vector2 at = ScreenOf(hero->GetPosition());
    EXPECT_NEAR(plate->GetTransform()->GetPosition().x, at.x, 1e-2f);
    EXPECT_NEAR(plate->GetTransform()->GetPosition().y, at.y, 1e-2f);
  }
  // Behind the camera it stays where it was last placed.
  const Vector3 before = plate->GetTransform()->GetPosition();
  hero->SetPosition({0, 0, -20});
  Render();
  Render();
  EXPECT_EQ(plate->GetTransform()->GetPosition(), before);
}

TEST_F(FollowTest, APlateShrinksWithDistanceFadesBetweenScalesAndDrawsNearerOnTop) {
  const auto plate =
      AddPlate(R"(, {"type": "Tavrine.UIFollowDistance", "minDistance": 5, "maxDistance": 15, "fadeTime": 0.5})");
  const auto distance = plate->GetComponent<UIFollowDistance>();
  const auto scale = [&] { return plate->GetTransform()->GetLocalScale().x; };
  // The camera stands at z = -10, so the distance is z + 10: -5 gives 5, 5.1 gives 15.1 and 0
  // gives 10.
  const auto place = [&](float z) {
    hero->SetPosition({0, 0, z});
    Render();
    Render();
  };
  distance->SetTargetTransform(hero);
  place(-5);  // Exactly the near bound.
  EXPECT_EQ(scale(), 1);
  place(5.1f);  // Farther than the far bound.
  // Going to nothing, like coming from it, skips the fade: 0 is reached within two frames despite
  // a fade time of 0.5 s.
  EXPECT_EQ(scale(), 0);
  place(0);  // From nothing a curve scale is taken at once.
  // The curve is read at the share of the way between the bounds: (10 - 5) / (15 - 5) = 0.5, and
  // for z = -3 below (7 - 5) / 10 = 0.2.
  const float expected = UIFollowDistanceAnimationCurve::kDefaultCurve.Evaluate(0.5f);
  EXPECT_FLOAT_EQ(scale(), expected);
  // The parent canvas's order, 10, is the base, and a larger scale adds more, so nearer plates
  // draw over farther ones.
  EXPECT_EQ(plate->GetComponent<Canvas>()->sortingOrder, 10 + static_cast<int>(expected * 1000));
  place(-3);  // From a scale to another it fades.
  const float nearer = UIFollowDistanceAnimationCurve::kDefaultCurve.Evaluate(0.2f);
  EXPECT_GT(scale(), expected);
  EXPECT_LT(scale(), nearer);
  for (int i = 0; i < 40; ++i) Render();
  EXPECT_FLOAT_EQ(scale(), nearer);
  place(-20);  // Behind the camera, even near, it is hidden.
  EXPECT_EQ(scale(), 0);

  // Under a canvas at the top of the orders, it stays there.
  hud->GetComponent<Canvas>()->sortingOrder = std::numeric_limits<int>::max();
  const auto top = AddPlate(R"(, {"type": "Tavrine.UIFollowDistance", "minDistance": 5, "maxDistance": 15})");
  top->GetComponent<UIFollowDistance>()->SetTargetTransform(hero);
  place(0);
  // Adding the scale's part to the largest int would overflow, so the order has to stop there.
  EXPECT_EQ(top->GetComponent<Canvas>()->sortingOrder, std::numeric_limits<int>::max());
}

TEST_F(FollowTest, ALabelSitsOnItsTargetAndHidesWithIt) {
  const auto world = InstantiateSource(R"({"name": "Names", "components": [{"type": "Engine.RectTransform"},
    {"type": "Engine.Canvas", "renderMode": "WorldSpace"}], "children": [
    {"name": "Name", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.Text", "text": "Hero"},
      {"type": "Tavrine.UIAttachName"}]}]})");
  // Under a parent at half size, a world position written as a local one would land at half of (1,
  // 2, 3).
  world->GetTransform()->SetLocalScale(Vector3(0.5f));
  const auto label = world->GetTransform()->Find("Name");
  label->GetSceneObject()->GetComponent<UIAttachName>()->target = hero;
  hero->SetPosition({1, 2, 3});
  Render();
  EXPECT_NEAR(glm::distance(label->GetPosition(), Vector3(1, 2, 3)), 0, 1e-4f);
  hero->GetSceneObject()->SetActive(false);
  hero->SetPosition({4, 4, 4});
  Render();
  EXPECT_FALSE(label->GetSceneObject()->GetComponent<Text>()->IsEnabled());
  // The target moved while inactive, and the label kept its old place.
  EXPECT_NEAR(glm::distance(label->GetPosition(), Vector3(1, 2, 3)), 0, 1e-4f);
}

TEST_F(FollowTest, ABillboardFacesTheCamera) {
  camera->GetTransform()->SetPosition({0, 5, -10});
  camera->GetTransform()->SetForward(glm::normalize(Vector3(0, -5, 10)));
  const auto sign = SceneObject::Create("Sign")->AddComponent<Billboard>();
  Render();
  // The way back towards the camera is (0, 5, -10); the default axis drops the height, which
  // leaves (0, 0, -1). The other axis below keeps the tilt and gives the camera's forward
  // reversed.
  EXPECT_NEAR(glm::distance(sign->GetTransform()->GetForward(), Vector3(0, 0, -1)), 0, 1e-4f) << "upright";
  sign->axis = Billboard::Axis::billboard;
  Render();
  EXPECT_NEAR(glm::distance(sign->GetTransform()->GetForward(), -camera->GetTransform()->GetForward()), 0, 1e-4f);
}

}  // namespace
}  // namespace tavrine
