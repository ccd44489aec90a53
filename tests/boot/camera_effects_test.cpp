#include "engine/gfx/shading/shader.h"
#include "support/client/client_test.h"
#include "world/camera/camera_fade.h"
#include "world/camera/camera_shake.h"

namespace tavrine {
namespace {

using CameraEffects = ClientTest;

TEST_F(CameraEffects, EndWithTheirRunAndPlayAgainInTheNext) {
  Boot();
  for (const bool restarts : {true, false}) {
    const Ref<Camera> eye = SceneObject::Create("Eye")->AddComponent<Camera>();
    eye->GetSceneObject()->AddComponent<CameraShake>();
    const Ref<SceneObject> veil = SceneObject::Create("Veil");
    veil->AddComponent<Camera>();
    veil->AddComponent<CameraFadeInAndOut>()->shader = Shader::Find("Engine/Copy");
    Lua(R"(
      ended = 0
      CameraShake.Shake(5, Engine.Vector3.one, Engine.Vector3.one, 0.1, 10, 0, 1, true, function() ended = ended + 1 end)
      CameraFadeInAndOut.Instance.time = 0.2
      CameraFadeInAndOut.Instance:TriggerFade())");
    RunFrames(3);
    if (!restarts) break;
    const Ref<GameRoot> old = GameRoot::Instance;
    old->Restart();
    ASSERT_TRUE(RunUntil([&] { return !old && GameRoot::Instance; }));
    ASSERT_EQ(AwaitBoot(), std::nullopt);
    EXPECT_FALSE(eye || veil);
    EXPECT_EQ(Lua("return CameraShake.instance, CameraFadeInAndOut.Instance"), "nil nil");
  }
  ASSERT_TRUE(RunUntilLua("ended == 1 and not CameraFadeInAndOut.Instance.enabled"));
  EXPECT_FALSE(SceneObject::Find("Eye")->GetComponent<Camera>()->viewOverride);
}

}  // namespace
}  // namespace tavrine
