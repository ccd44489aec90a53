#include "engine/physics/character_controller.h"

#include "engine/gfx/resources/mesh.h"
#include "engine/scene/transform.h"
#include "support/builder/sources.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

using CharacterControllerTest = EngineTest;

// The controller is 2 high with a radius of 0.5, so its centre rests 1 above the ground and 0.5 from a wall.
TEST_F(CharacterControllerTest, StopsAtWhatIsSolidAndSlidesAlongIt) {
  InstantiateSource(
      R"({"position": [0, -0.5, 0], "components": [{"type": "Engine.BoxCollider", "size": [20, 1, 20]}]})");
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
  ground->AddComponent<MeshCollider>()->SetMesh(
      Mesh::Create({.positions = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, .indices = {0, 1, 2, 2, 3, 0}}));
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

}  // namespace
}  // namespace tavrine
