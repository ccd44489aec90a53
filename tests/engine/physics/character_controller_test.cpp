#include "engine/physics/character_controller.h"

#include "engine/gfx/resources/mesh.h"
#include "engine/scene/transform.h"
#include "support/builder/sources.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

using CharacterControllerTest = EngineTest;

constexpr std::string_view kFloor =
    R"({"position": [0, -0.5, 0], "components": [{"type": "Engine.BoxCollider", "size": [20, 1, 20]}]})";

Ref<Mesh> Quad() {
  return Mesh::Create({.positions = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, .indices = {0, 1, 2, 2, 3, 0}});
}

// The controller is 2 high with a radius of 0.5, so its centre rests 1 above the ground and 0.5 from a wall.
TEST_F(CharacterControllerTest, StopsAtWhatIsSolidAndSlidesAlongIt) {
  InstantiateSource(kFloor);
  InstantiateSource(R"({"position": [3, 5, 0], "components": [{"type": "Engine.BoxCollider", "size": [1, 10, 40]}]})");
  InstantiateSource(R"({"position": [-3, 1, 0], "components": [{"type": "Engine.BoxCollider", "isTrigger": true}]})");
  const struct {
    std::string_view name;
    Vector3 from, motion, to;
    bool isGrounded;
  } cases[] = {
      {"falls onto the floor", {0, 3, 0}, {0, -5, 0}, {0, 1, 0}, true},
      {"walks into the wall", {0, 1.5f, 0}, {5, 0, 0}, {2, 1.5f, 0}, false},
      {"slides along the wall", {0, 1.5f, 0}, {5, 0, 5}, {2, 1.5f, 5}, false},
      {"slides down into the corner", {0, 2, 0}, {4, -4, 0}, {2, 1, 0}, true},
      {"walks through a trigger", {0, 1.5f, 0}, {-6, 0, 0}, {-6, 1.5f, 0}, false},
      {"moves freely in the air", {0, 4, 0}, {1, 1, 1}, {1, 5, 1}, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const auto walker = SceneObject::Create("Walker");
    walker->GetTransform()->SetPosition(test.from);
    const auto controller = walker->AddComponent<CharacterController>();
    controller->Move(test.motion);
    EXPECT_LT(glm::distance(walker->GetTransform()->GetPosition(), test.to), 0.01f)
        << ToText(walker->GetTransform()->GetPosition());
    EXPECT_EQ(controller->IsGrounded(), test.isGrounded);
    DestroyImmediate(walker);
  }
}

// A quad of 2 by 2, scaled to 20 by 20, as a floor and as a ramp of 60 degrees.
TEST_F(CharacterControllerTest, StandsOnAScaledMeshAndCallsOnlyGentleSlopesGround) {
  const auto ground = SceneObject::Create("Ground");
  ground->GetTransform()->SetLocalScale({10, 1, 10});
  ground->AddComponent<MeshCollider>()->SetMesh(Quad());
  const auto walker = SceneObject::Create("Walker");
  walker->GetTransform()->SetPosition({8, 2, 8});
  const auto controller = walker->AddComponent<CharacterController>();
  controller->Move({0, -3, 0});
  EXPECT_NEAR(walker->GetTransform()->GetPosition().y, 1, 0.01f);
  EXPECT_TRUE(controller->IsGrounded());

  ground->GetTransform()->SetLocalEulerAngles({0, 0, 60});
  for (const float limit : {45.f, 70.f}) {
    walker->GetTransform()->SetPosition({0, 5, 0});
    controller->slopeLimit = limit;
    controller->Move({0, -10, 0});
    EXPECT_LT(walker->GetTransform()->GetPosition().y, 4) << limit;
    EXPECT_EQ(controller->IsGrounded(), limit > 60) << limit;
  }
}

// A quad of 20 by 20 rises from the floor at x = 0; the controller walks into it from x = -3, with a little gravity.
TEST_F(CharacterControllerTest, WalksUpNoFaceSteeperThanItsSlopeLimit) {
  InstantiateSource(kFloor);
  const auto face = SceneObject::Create("Face");
  face->GetTransform()->SetLocalScale({10, 1, 10});
  face->AddComponent<MeshCollider>()->SetMesh(Quad());
  for (const float angle : {70.f, 30.f}) {
    face->GetTransform()->SetLocalEulerAngles({0, 0, angle});
    const auto walker = SceneObject::Create("Walker");
    walker->GetTransform()->SetPosition({-3, 1, 0});
    const auto controller = walker->AddComponent<CharacterController>();
    for (int step = 0; step < 200; ++step) controller->Move({0.05f, -0.01f, 0});
    const Vector3 at = walker->GetTransform()->GetPosition();
    if (angle > controller->slopeLimit) {
      EXPECT_NEAR(at.y, 1, 0.01f) << ToText(at);
      EXPECT_LT(at.x, 0) << ToText(at);
    } else {
      EXPECT_GT(at.y, 3) << ToText(at);
    }
    DestroyImmediate(walker);
  }
}

// Motions that are not finite, or that would carry the controller past a float's range, leave it where it was; a fall
// whose length squared is past that range still lands.
TEST_F(CharacterControllerTest, WildMotionsLeaveItFiniteAndOverTheFloor) {
  InstantiateSource(kFloor);
  constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    std::string_view name;
    Vector3 from, motion, to;
  } cases[] = {
      {"not a number", {0, 3, 0}, {nan, -1, 0}, {0, 3, 0}},
      {"an endless fall", {0, 3, 0}, {0, -inf, 0}, {0, 3, 0}},
      {"an endless walk", {0, 3, 0}, {inf, -1, inf}, {0, 3, 0}},
      {"a long fall", {0, 3, 0}, {0, -1e20f, 0}, {0, 1, 0}},
      {"a length past a float's range", {0, 3, 0}, {3e38f, -3e38f, 3e38f}, {0, 3, 0}},
      {"an end past a float's range", {3e38f, 3, 0}, {1e38f, 0, 0}, {3e38f, 3, 0}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const auto walker = SceneObject::Create("Walker");
    walker->GetTransform()->SetPosition(test.from);
    walker->AddComponent<CharacterController>()->Move(test.motion);
    const Vector3 at = walker->GetTransform()->GetPosition();
    EXPECT_LT(glm::distance(at, test.to), 0.01f) << ToText(at);
    DestroyImmediate(walker);
  }
}

// The faces are the quad of 20 by 20 through the origin, turned about z (to an upright wall at x = 0 at 90 degrees) and
// then about y. The controller rests on the floor at x = -1 and z = -1 and walks into them until it meets them all;
// from there each move keeps what runs along them.
TEST_F(CharacterControllerTest, KeepsThePartOfAMotionThatRunsAlongWhatItMeets) {
  InstantiateSource(kFloor);
  const Vector3 walk(0.25f, 0, 0.1f), fallingWalk(0.25f, -0.05f, 0.1f);
  const struct {
    std::string_view name;
    std::vector<Vector3> faces;
    Vector3 motion, kept;
  } cases[] = {
      {"along an upright wall", {{0, 0, 90}}, fallingWalk, {0, 0, 0.1f}},
      {"along an upright wall, without gravity", {{0, 0, 90}}, walk, {0, 0, 0.1f}},
      {"along a face steeper than the limit", {{0, 0, 70}}, fallingWalk, {0, 0, 0.1f}},
      {"along a face steeper than the limit, without gravity", {{0, 0, 70}}, walk, {0, 0, 0.1f}},
      {"into an inside corner", {{0, 0, 90}, {0, -90, 90}}, fallingWalk, {0, 0, 0}},
      // What runs along a ramp of 30 degrees.
      {"up a ramp under the limit", {{0, 0, 30}}, fallingWalk, {0.166f, 0.096f, 0.1f}},
      {"on the open floor", {}, fallingWalk, {0.25f, 0, 0.1f}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<Ref<SceneObject>> faces;
    for (const Vector3& angles : test.faces) {
      faces.push_back(SceneObject::Create("Face"));
      faces.back()->GetTransform()->SetLocalScale({10, 1, 10});
      faces.back()->GetTransform()->SetLocalEulerAngles(angles);
      faces.back()->AddComponent<MeshCollider>()->SetMesh(Quad());
    }
    const auto walker = SceneObject::Create("Walker");
    walker->GetTransform()->SetPosition({-1, 1, -1});
    const auto controller = walker->AddComponent<CharacterController>();
    for (int step = 0; step < 12; ++step) controller->Move(test.motion);
    const Vector3 from = walker->GetTransform()->GetPosition();
    for (int step = 0; step < 10; ++step) controller->Move(test.motion);
    const Vector3 moved = walker->GetTransform()->GetPosition() - from;
    // Nine tenths of the metre that runs along a face at least, and the height it should reach within a centimetre.
    EXPECT_LT(glm::distance(moved, test.kept * 10.f), 0.1f) << ToText(moved);
    EXPECT_NEAR(moved.y, test.kept.y * 10, 0.01f) << ToText(moved);
    DestroyImmediate(walker);
    for (const auto& face : faces) DestroyImmediate(face);
  }
}

}  // namespace
}  // namespace tavrine
