/*
 * Renders a small scene to check three camera components: a fade, a snapshot and a switch for the
 * depth texture. They are driven partly from C++ and partly from Lua, for which the fixture's
 * constructor binds the world classes. Pictures are compared within tolerances, and frames are
 * stepped by a fixed 0.01 s where the progress of the fade is being timed.
 */
#include "engine/base/files.h"
#include "engine/gfx/shading/shader.h"
#include "support/client/effect_test.h"
#include "support/engine/lua_fixture.h"
#include "world/camera/camera_fade.h"
#include "world/camera/camera_snapshot.h"
#include "world/camera/depth_camera.h"
#include "world/world_bindings.h"

namespace tavrine {
namespace {

constexpr Rect kWholeScreen{0, 0, 128, 128};

class CameraPixelsTest : public WithLua<EffectScene> {
 protected:
  CameraPixelsTest() { BindWorld(*lua); }

  /// A camera over the scene that fades its picture to black as the progress falls.
  Ref<CameraFadeInAndOut> AddFade() {
    const Ref<Camera> over = AddCamera();
    over->GetSceneObject()->SetTag("Untagged");
    // Clearing nothing and drawing no layer leaves the scene's picture in place for the fade; a
    // depth of 20 draws this camera after those with a lower one.
    over->clearMode = Camera::ClearMode::Nothing;
    over->cullingMask = 0;
    over->depth = 20;
    const Ref<CameraFadeInAndOut> fade = over->GetSceneObject()->AddComponent<CameraFadeInAndOut>();
    // The output is the picture times _Process: 1 leaves it unchanged and 0 makes it black.
    fade->shader = Shader::FromText(R"(@shader "Fade"
@pass "Fade"
@cull Off
@ztest Always
@zwrite Off
@common
varying vec2 uv;
@vertex
void main() { uv = in_Uv0.xy; gl_Position = ObjectToClip(in_Position); }
@fragment
uniform sampler2D _MainTex;
uniform float _Process;
void main() { fragColor = texture(_MainTex, uv) * _Process; })");
    return fade;
  }
};

TEST_F(CameraPixelsTest, AFadeGoesOutAndBackInAndSwitchesItselfOff) {
  const Bitmap plain = Render();
  const Ref<CameraFadeInAndOut> fade = AddFade();
  RunFrames();
  EXPECT_FALSE(fade->IsEnabled() || fade->GetComponent<Camera>()->IsEnabled()) << "it waits, switched off";
  EXPECT_EQ(GetDifference(plain, Render(), kWholeScreen), 0);

  RunLua("local fade = CameraFadeInAndOut.Instance fade.time = 0.5 fade:TriggerFade()");
  // The progress falls from 1 to 0 in 0.5 s and rises again in the next 0.5 s. After 49 frames of
  // 0.01 s it is within a step or two of 0; 25 more bring it back to about a half, and 30 more
  // pass the full second.
  RunFrames(49, 0.01);
  EXPECT_NEAR(fade->GetProcess(), 0.01f, 0.015f);
  const Bitmap dark = Render();
  // At most 0.025 of the brightness is left here, about 6 of 255, which fits the tolerance of 12.
  EXPECT_THAT(dark.At(EffectScene::kStripes.x + 2, EffectScene::kStripes.y + 2), IsColor(kBlack, 12));
  RunFrames(25, 0.01);
  EXPECT_NEAR(fade->GetProcess(), 0.5f, 0.03f) << "on its way back";
  RunFrames(30, 0.01);
  EXPECT_FALSE(fade->IsEnabled() || fade->GetComponent<Camera>()->IsEnabled());
  EXPECT_EQ(fade->GetProcess(), 1);
  EXPECT_EQ(GetDifference(plain, Render(), kWholeScreen), 0);

  // A second instance stays alone; destroying the first in mid-fade leaves no tween behind.
  AddFade();
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("请不要重复实例化单例")));
  RunLua("CameraFadeInAndOut.Instance:TriggerFade()");
  // The Instance triggered above is still the first fade, so this destroys it in the middle of its
  // run. The frames that follow would step a tween left behind, and the second object must not
  // take over as Instance.
  Destroy(fade->GetSceneObject());
  RunFrames(3, 0.01);
  RunLua("assert(CameraFadeInAndOut.Instance == nil)");
}

TEST_F(CameraPixelsTest, ASnapshotIsDeliveredOnceAfterADrawingAndIsBlurred) {
  const Ref<Camera> ui = AddUICamera();
  // The blur takes its settings when it wakes.
  ui->GetSceneObject()->SetActive(false);
  const Ref<CameraSnapshot> snapshot = ui->GetSceneObject()->AddComponent<CameraSnapshot>();
  snapshot->rtSise = RtDimensionSize::Full;
  snapshot->iteration = 3;
  snapshot->gaussianMaxRadius = 6;
  snapshot->needBlur = false;
  ui->GetSceneObject()->SetActive(true);
  Render();
  lua->SetGlobal("snapshot", snapshot);
  RunLua("taken = {} function Take(texture) taken[#taken + 1] = texture end");
  // Plain first, then blurred.
  for (const int expected : {1, 2}) {
    RunLua("snapshot:SnapShot(Take)");
    RunFrames();
    EXPECT_EQ(RunLua<int>("return #taken"), expected - 1) << "nothing has been drawn for it yet";
    RunFrames(3);
    // This call comes while the picture just taken is still held; DelSnapShotImg below lets the
    // next turn of the loop take another.
    RunLua("snapshot:SnapShot(Take)");
    RunFrames(3);
    EXPECT_EQ(RunLua<int>("return #taken"), expected) << "once, and a second call before the end is ignored";
    RunLua("snapshot:DelSnapShotImg()");
  }
  const Bitmap picture = Render();
  const Bitmap plain = RunLua<Ref<RenderTexture>>("return taken[1]")->ReadPixels();
  const Bitmap blurred = RunLua<Ref<RenderTexture>>("return taken[2]")->ReadPixels();
  if (const char* folder = std::getenv("TAVRINE_SCREENSHOTS")) {
    WriteFile(Path(folder) / "snapshot_plain.png", plain.EncodePng());
    WriteFile(Path(folder) / "snapshot_blurred.png", blurred.EncodePng());
  }
  // The blur has to change the stripes strongly and the floor hardly at all, so a mere change of
  // tint or brightness would fail.
  EXPECT_LE(GetDifference(picture, plain, EffectScene::kStripes), 12);
  EXPECT_GT(GetDifference(plain, blurred, EffectScene::kStripes), 60);
  EXPECT_LE(GetDifference(plain, blurred, EffectScene::kFloor), 12);
}

TEST_F(CameraPixelsTest, ADepthCameraStartsWithItsDepthTextureOff) {
  const Ref<Camera> eye = AddCamera();
  // Set beforehand, so that the None below can only come from adding the component.
  eye->depthTextureMode = Camera::DepthTextureMode::Depth;
  const Ref<DepthCamera> depth = eye->GetSceneObject()->AddComponent<DepthCamera>();
  EXPECT_EQ(eye->depthTextureMode, Camera::DepthTextureMode::None);
  EXPECT_EQ(CameraDepthMgr::Instance().GetCount(), 1u);
  depth->SetIsOpenDepth(true);
  EXPECT_EQ(eye->depthTextureMode, Camera::DepthTextureMode::Depth);
  depth->SetEnabled(false);
  EXPECT_EQ(CameraDepthMgr::Instance().GetCount(), 0u);
}

}  // namespace
}  // namespace tavrine
