#include "engine/gfx/components/camera.h"
#include "support/builder/sources.h"
#include "support/engine/lua_fixture.h"
#include "world/camera/camera_follow2.h"
#include "world/camera/camera_shake.h"
#include "world/world_bindings.h"

namespace tavrine {
namespace {

constexpr double kStep = 0.01;

class CameraTest : public LuaTest {
 protected:
  CameraTest() { BindWorld(*lua); }
};

TEST_F(CameraTest, TheSecondRigFollowsSwipesAndPinchesAndKeepsItsCameraAboveTheGround) {
  InstantiateSource(R"({"children": [
    {"name": "Hero", "position": [5, 0, 5]},
    {"name": "Hill", "layer": "Walkable", "position": [5, 0, -5], "components": [{"type": "Engine.BoxCollider", "size": [8, 10, 8]}]},
    {"name": "Rig", "components": [
      {"type": "CameraFollow2", "target": "#Hero", "OriginAngle": [30, 0], "Distance": 10, "TargetOffset": [0, 1, 0]}],
     "children": [{"name": "Eye", "components": [{"type": "Engine.Camera", "enabled": false}]}]}]})");
  const auto rig = SceneObject::Find("Rig")->GetComponent<CameraFollow2>();
  const Ref<Transform> eye = SceneObject::Find("Eye")->GetTransform(), hero = SceneObject::Find("Hero")->GetTransform();
  const auto expectAt = [&](const Vector3& position) {
    RunFrames(40, 0.1);
    EXPECT_LT(glm::distance(rig->GetTransform()->GetPosition(), position), 0.01f)
        << ToText(rig->GetTransform()->GetPosition());
  };
  lua->SetGlobal("rig", rig);
  RunFrames(1, 0.1);
  const Ref<Transform> focal = SceneObject::Find("CamerafocalPoint")->GetTransform();
  EXPECT_NEAR(glm::distance(rig->GetTransform()->GetPosition(), focal->GetPosition()), 10, 1e-4f);
  expectAt({5, 6, 5 - 8.66f});

  // A vertical swipe stops at the lowest pitch and does not zoom. The rig then stands inside the hill, whose top is
  // at 5, and only its camera is lifted.
  RunLua("rig:Swipe(0, 100) assert(rig.Distance == 10)");
  expectAt({5, 1 + 2.588f, 5 - 9.659f});
  EXPECT_NEAR(eye->GetPosition().y, 5.5f, 1e-4f);
  EXPECT_EQ(eye->GetPosition().z, rig->GetTransform()->GetPosition().z);

  // A rate far beyond one frame's reach still settles at once instead of swinging past.
  RunLua("rig.ZoomSmoothing = 1000 rig:Pinch(-1000) assert(rig.Distance == 13) rig:Swipe(0, -1000)");
  RunFrames(2, 0.1);
  EXPECT_NEAR(glm::distance(rig->GetTransform()->GetPosition(), focal->GetPosition()), 13, 1e-3f);

  // It follows the target's turned offset.
  hero->SetPosition({20, 0, 5});
  hero->SetRotation(FromEuler({0, 0, 90}));
  RunLua("rig:SyncRotation() rig:Swipe(900, 0)");
  expectAt(Vector3(19, 0, 5) + Quaternion(FromEuler({55, 90, 0})) * kForward * -13.f);
  EXPECT_TRUE(SceneObject::Find("CamerafocalPoint"));
  Destroy(rig->GetSceneObject());
  RunFrames();
  EXPECT_FALSE(SceneObject::Find("CamerafocalPoint"));
}

class ShakeTest : public CameraTest {
 protected:
  ShakeTest() {
    camera = InstantiateSource(R"({"name": "Eye", "position": [1, 2, 3], "rotation": [10, 20, 0], "components": [
      {"type": "Engine.Camera"}, {"type": "CameraShake"}]})")
                 ->GetComponent<Camera>();
    CameraShake::events.cameraShake = [this](Ref<Camera>, Vector3 offset, Quaternion) { offsets.push_back(offset); };
    RunLua("ended = 0 function Count() ended = ended + 1 end");
  }
  ~ShakeTest() override { CameraShake::OnGameStop(); }

  /// Runs frames while the camera's transform stays put; true once the view is the normal one again.
  bool RunStill(int frames) {
    const Vector3 position = camera->GetTransform()->GetPosition();
    const Quaternion rotation = camera->GetTransform()->GetRotation();
    for (int i = 0; i < frames; ++i) {
      RunFrames(1, kStep);
      EXPECT_EQ(camera->GetTransform()->GetPosition(), position);
      EXPECT_EQ(camera->GetTransform()->GetRotation(), rotation);
    }
    return !camera->viewOverride;
  }
  int Ended() { return RunLua<int>("return ended"); }

  Ref<Camera> camera;
  std::vector<Vector3> offsets;
};

TEST_F(ShakeTest, ADefaultShakeLastsItsWholeMillisecondsAndCallsBackOnce) {
  // Speed 50 over two cycles: 0.251 s, at 0.01 s a frame.
  RunLua("CameraShake.Shake(Count)");
  ASSERT_TRUE(camera->viewOverride);
  // It looks where the camera does, a few centimetres and degrees off: a point ahead stays ahead, at -z in view.
  const Ref<Transform> eye = camera->GetTransform();
  const Vector3 ahead = eye->GetPosition() + eye->GetRotation() * kForward * 5.f;
  EXPECT_LT(glm::distance(Vector3(*camera->viewOverride * Vector4(ahead, 1)), Vector3(0, 0, -5)), 0.3f);
  EXPECT_FALSE(RunStill(25));
  EXPECT_TRUE(CameraShake::instance->IsShaking());
  EXPECT_TRUE(RunStill(2));
  EXPECT_EQ(Ended(), 1);
  EXPECT_FALSE(CameraShake::instance->IsShaking());
  EXPECT_TRUE(RunStill(20));
  EXPECT_EQ(Ended(), 1);

  // A decay of 1 stops it after its first cycle of three.
  RunLua("CameraShake.Shake(3, Engine.Vector3.one, Engine.Vector3.one, 0.1, 50, 1, 1, true, Count)");
  EXPECT_TRUE(RunStill(14));
  EXPECT_EQ(Ended(), 2);
}

TEST_F(ShakeTest, OverlappingShakesShowTheirMeanUntilTheLastEnds) {
  int completed = 0;
  CameraShake::events.allCameraShakesCompleted = [&] { ++completed; };
  RunLua(R"(
    local none = Engine.Vector3.zero
    CameraShake.Shake(1, Engine.Vector3.New(1, 0, 0), none, 0.5, 50, 0, 1, false, Count)
    CameraShake.Shake(4, Engine.Vector3.New(0, 1, 0), none, 0.5, 50, 0, 1, false, Count))");
  // At the start the first is at zero and the second at its full height: the view shows half of it.
  ASSERT_EQ(offsets.size(), 2u);
  EXPECT_NEAR(std::abs(offsets[1].y), 0.25f, 1e-5f);
  EXPECT_FALSE(RunStill(5));
  EXPECT_GT(std::abs(offsets.back().x), 0.05f);
  EXPECT_FALSE(RunStill(9));
  EXPECT_EQ(Ended(), 1);
  EXPECT_EQ(completed, 0);
  offsets.clear();
  RunFrames(1, kStep);
  EXPECT_EQ(offsets.at(0).x, 0) << "the first has left the mean";
  EXPECT_GT(std::abs(offsets.at(0).y), 0.01f);
  EXPECT_TRUE(RunStill(40));
  EXPECT_EQ(Ended(), 2);
  EXPECT_EQ(completed, 1);
}

TEST_F(ShakeTest, CancelsAtOnceOrSmoothlyWithoutCallingBack) {
  RunLua("CameraShake.Shake(Count)");
  RunFrames(3, kStep);
  RunLua("CameraShake.CancelShake()");
  EXPECT_FALSE(camera->viewOverride);
  EXPECT_TRUE(RunStill(40));
  EXPECT_EQ(Ended(), 0);

  RunLua("CameraShake.Shake(20, Engine.Vector3.one, Engine.Vector3.New(5, 5, 5), 0.2, 50, 0, 1, true, Count)");
  RunFrames(7, kStep);
  const Matrix4 shaken = *camera->viewOverride;
  RunLua("CameraShake.CancelShake(0.5)");
  EXPECT_TRUE(CameraShake::isCancelling());
  // It starts from the view in force and eases to the normal one.
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column)
      EXPECT_NEAR((*camera->viewOverride)[column][row], shaken[column][row], 1e-4f);
  }
  EXPECT_FALSE(RunStill(49));
  EXPECT_TRUE(RunStill(2));
  EXPECT_FALSE(CameraShake::isShaking() || CameraShake::isCancelling());
  EXPECT_EQ(Ended(), 0);
}

TEST_F(ShakeTest, EachEnablingShakesOnceAfterItsDelay) {
  const Ref<Behaviour> trigger =
      InstantiateSource(R"({"components": [{"type": "EnableShakeCamera", "delay": 0.1, "numberOfShakes": 1}]})")
          ->GetComponent<EnableShakeCamera>();
  EXPECT_TRUE(RunStill(9));
  EXPECT_FALSE(RunStill(2));
  EXPECT_TRUE(RunStill(40));
  trigger->SetEnabled(false);
  trigger->SetEnabled(true);
  EXPECT_TRUE(RunStill(9));
  EXPECT_FALSE(RunStill(2));
}

TEST_F(ShakeTest, ACameraDestroyedMidShakeEndsItsShake) {
  const Ref<Camera> other = SceneObject::Create("Other")->AddComponent<Camera>();
  CameraShake::instance->cameras.push_back(other);
  RunLua("CameraShake.Shake(Count)");
  RunFrames(3, kStep);
  Destroy(other->GetSceneObject());
  RunFrames(2, kStep);
  EXPECT_EQ(Ended(), 1);
  EXPECT_TRUE(RunStill(30));
  EXPECT_EQ(Ended(), 2);
  EXPECT_FALSE(CameraShake::isShaking());
}

TEST_F(ShakeTest, AShakeWhoseCameraGoesBeforeItBeginsStillCallsBack) {
  // During a smooth cancel a new shake begins a frame late; its camera may be gone by then.
  const Ref<Camera> other = SceneObject::Create("Other")->AddComponent<Camera>();
  CameraShake::instance->cameras = {other};
  RunLua("CameraShake.Shake() CameraShake.CancelShake(0.05) CameraShake.Shake(Count)");
  DestroyImmediate(other->GetSceneObject());
  RunFrames(10, kStep);
  EXPECT_EQ(Ended(), 1);
  EXPECT_THAT(TakeErrors(), testing::IsEmpty());
  EXPECT_FALSE(CameraShake::isShaking());
}

TEST_F(ShakeTest, WithoutAnInstanceNothingShakes) {
  Destroy(CameraShake::instance->GetSceneObject());
  RunFrames();
  RunLua("CameraShake.Shake(Count) CameraShake.CancelShake(1) assert(CameraShake.instance == nil)");
  EXPECT_EQ(Ended(), 0);
}

}  // namespace
}  // namespace tavrine
