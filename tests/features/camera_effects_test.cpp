/*
 * Drives the camera effects from C++ and from Lua and checks both the parameters they write and
 * the pixels that come out. The first fixture gives a camera a post-processing profile and a
 * helper, which scripts use to ramp, switch or hold the values of that profile. The second sets up
 * an effect that greys the picture except for chosen layers, which an extra camera draws on top.
 * Image tests compare renders taken before and after an effect is switched on, so the order of the
 * renders matters.
 */
#include "engine/assets/resources.h"
#include "features/camera_effects/camera_effects_bindings.h"
#include "features/camera_effects/post_effect_helper.h"
#include "features/camera_effects/qv_pp_grey.h"
#include "render/builtin/bloom_feature.h"
#include "render/post/post_components.h"
#include "support/client/effect_test.h"
#include "support/engine/lua_fixture.h"

namespace tavrine {
namespace {

using testing::HasSubstr;

class CameraHelperTest : public WithLua<EffectScene> {
 protected:
  CameraHelperTest() {
    BindCameraEffects(*lua);
    // Scripts find the camera by this name, so it has to be set before the first call.
    camera->GetSceneObject()->SetName("Main Camera");
    wave = profile->Add<Distortion>();
    field = profile->Add<DepthOfField>();
    glow = profile->Add<Bloom>();
    helper = camera->GetSceneObject()->AddComponent<PostEffectHelper>();
  }
  void Call(std::string_view member) {
    RunLua(Format("Engine.SceneObject.Find('Main Camera'):GetComponent(PostEffectHelper):{0}", member));
  }

  Ref<Distortion> wave;
  Ref<DepthOfField> field;
  Ref<Bloom> glow;
  Ref<PostEffectHelper> helper;
};

TEST_F(CameraHelperTest, TheDistortionRampsAndThenSwitchesItselfOff) {
  Call("StartDistortion(0, 1, 2)");
  EXPECT_TRUE(wave->active);
  EXPECT_EQ(wave->mode.Get(), DistortionMode::Wave);
  EXPECT_EQ(wave->waveWith.Get(), 0.25f);
  // Sixty frames make one second, half of the ramp from 0 to 1 over two seconds. The 62 that
  // follow pass its end at 120 frames, with two to spare.
  RunFrames(60);
  EXPECT_NEAR(wave->waveStrength.Get(), 0.5f, 0.02f);
  RunFrames(62);
  EXPECT_FALSE(wave->active);
  EXPECT_FALSE(helper->distortion->isActive);
  // A second call starts from its own start value.
  Call("StartDistortion(2, 0, 1)");
  EXPECT_TRUE(wave->active);
  EXPECT_EQ(wave->waveStrength.Get(), 2);
  RunFrames(30);
  // After half of its one second the strength is halfway from 2 to 0. One frame changes it by
  // 0.033, which the tolerance covers.
  EXPECT_NEAR(wave->waveStrength.Get(), 1, 0.04f);
}

TEST_F(CameraHelperTest, DepthOfFieldAndBloomAreSwitchedOnTheVolumeOrTheFeature) {
  field->active = false;
  Call("OpenDepthOfField(true, 3, 9, 1.2)");
  EXPECT_TRUE(field->active);
  EXPECT_EQ(field->gaussianStart.Get(), 3);
  EXPECT_EQ(field->gaussianEnd.Get(), 9);
  EXPECT_FLOAT_EQ(field->gaussianMaxRadius.Get(), 1.2f);
  // The second argument chooses what is switched: false the bloom of the volume, true the feature
  // component on the camera.
  Call("OpenBloom(false, false)");
  EXPECT_FALSE(glow->active);
  RunFrames(1);
  Call("OpenBloom(true, true)");  // no feature component: nothing
  EXPECT_FALSE(glow->active);
  const Ref<BloomFeature> feature = camera->GetSceneObject()->AddComponent<BloomFeature>();
  // The feature was added after the helper's first frame, so its start is run again by hand to let
  // it find the feature.
  helper->OnStart();
  Call("OpenBloom(false, true)");
  EXPECT_FALSE(feature->IsEnabled());
  EXPECT_FALSE(glow->active);
}

TEST_F(CameraHelperTest, TheWholeVolumeIsSwitchedAndAMissingOneIsAScriptError) {
  const Ref<PostVolume> volume = camera->GetComponent<PostVolume>();
  Call("EnablePostEffect(false)");
  EXPECT_FALSE(volume->IsEnabled());
  const Ref<SceneObject> bare = SceneObject::Create("Bare");
  bare->AddComponent<Camera>()->SetEnabled(false);
  bare->AddComponent<PostEffectHelper>();
  EXPECT_THAT(GetLuaError("Engine.SceneObject.Find('Bare'):GetComponent(PostEffectHelper):EnablePostEffect(true)"),
              HasSubstr("has no post-processing volume"));
  // The failed call on the bare camera must not have reached the main camera's volume.
  EXPECT_FALSE(volume->IsEnabled());
  // Without a camera the wrappers reach nothing.
  EXPECT_FALSE(SceneObject::Create("None")->AddComponent<PostEffectHelper>()->distortion->GetDistortion());
}

TEST_F(CameraHelperTest, TheMotionBlurHelperHoldsTheVolumesValues) {
  const Ref<MotionBlur> blur = profile->Add<MotionBlur>();
  const auto holder = camera->GetSceneObject()->AddComponent<MotionBlurHelper>();
  holder->blurSpread = 0.3f;
  holder->waveStrength = 4;
  // The helper's fields reach the volume as the frame runs. The value has to be marked as
  // overridden as well as set.
  RunFrames(1);
  EXPECT_FLOAT_EQ(blur->blurSpread.Get(), 0.3f);
  EXPECT_EQ(blur->waveStrength.Get(), 4);
  EXPECT_TRUE(blur->waveStrength.isOverridden);
}

TEST_F(CameraHelperTest, TheWaveEffectRipplesTheImageThroughItsMaterial) {
  // Taken before the effect exists, as the picture both later renders are measured against.
  const Bitmap plain = Render();
  const auto effect = camera->GetSceneObject()->AddComponent<QVWaveEffect>();
  effect->shader = Resources::Load<Shader>("qv_wave.shader");
  RunLua("Engine.SceneObject.Find('Main Camera'):GetComponent(QVWaveEffect).waveStrength = 0.03");
  const Bitmap rippled = Render();
  EXPECT_GE(GetDifference(plain, rippled, kStripes), 10);
  EXPECT_EQ(RunLua<Ref<Material>>("return Engine.SceneObject.Find('Main Camera'):GetComponent(QVWaveEffect)._Material")
                ->GetFloat("_WaveStrength"),
            0.03f);
  // One without a shader passes the image on untouched.
  effect->SetEnabled(false);
  const auto empty = camera->GetSceneObject()->AddComponent<PostEffectBase>();
  EXPECT_LE(GetDifference(plain, Render(), {0, 0, 128, 128}), 2);
  // With no shader there is nothing to make a material from, so the reference is empty.
  EXPECT_FALSE(empty->Get_Material());
}

TEST_F(CameraHelperTest, TheFogEffectAsksForDepthAndTakesANewMaterial) {
  // Added while switched off, so that the camera's depth mode can be read both before and after
  // the effect asks for depth.
  const auto fog = AddDisabled<HightFogEffect>(camera->GetSceneObject());
  fog->shader = Resources::Load<Shader>("height_fog.shader");
  EXPECT_EQ(camera->depthTextureMode, Camera::DepthTextureMode::None);
  fog->SetEnabled(true);
  EXPECT_EQ(camera->depthTextureMode, Camera::DepthTextureMode::Depth);
  const Ref<Material> first = fog->Get_Material();
  first->SetFloat("_HeightRate", 0.25f);
  // Setting the fog replaces the material and destroys the old one, so a reference taken earlier
  // is dead and has to be fetched again. Values set on the old one by hand, such as the height
  // rate, carry over.
  fog->SetHightFog(0.5f, {1, 0, 0}, 2, 30, 1, {1, 0, 0}, 0.2f, 0.1f);
  const Ref<Material> second = fog->Get_Material();
  EXPECT_NE(first, second);
  EXPECT_FALSE(first);
  EXPECT_EQ(second->GetFloat("_HeightRate"), 0.25f);
  EXPECT_EQ(second->GetFloat("_FogEnd"), 30);
  EXPECT_EQ(second->GetVector("_3DTexFlowDir"), Vector4(1, 0, 0, 0));
}

TEST_F(CameraHelperTest, TheGrassLearnsWhereItsObstacleStands) {
  const auto grass = SceneObject::Create("Walker")->AddComponent<QVGrassPos>();
  grass->GetTransform()->SetPosition({1, 2, 3});
  RunFrames(1);
  const std::span<const float> positions = ShaderGlobals::GetValues().GetNumbers("_ObstaclePositions");
  // Forty floats make ten positions of four, and the single obstacle fills the first with a w of
  // 0.
  ASSERT_EQ(positions.size(), 40u);
  EXPECT_EQ(Vector4(positions[0], positions[1], positions[2], positions[3]), Vector4(1, 2, 3, 0));
  EXPECT_EQ(ShaderGlobals::GetValues().GetFloat("_PositionArray"), 1);
}

}  // namespace
}  // namespace tavrine

namespace tavrine {
namespace {

// Puts a reddish quad on a layer of its own before the scene's camera. The effect is added
// switched off, so that a test can choose the layers before it starts.
class GreyTest : public EffectScene {
 protected:
  GreyTest() {
    AddQuad(MakeUnlit({1, 0.2f, 0.1f}), {0, 0.3f, -1}, {0.6f, 0.6f}, "Role");
    grey = AddDisabled<QVPPGrey>(camera->GetSceneObject());
    grey->shader = Resources::Load<Shader>("grey.shader");
  }
  /// How far red, green and blue lie apart at a pixel.
  static int Colourfulness(int x, int y) {
    const Color32 pixel = Pixel(x, y);
    // Zero for a pure grey, while (200, 40, 20) gives 180.
    return std::max({pixel.r, pixel.g, pixel.b}) - std::min({pixel.r, pixel.g, pixel.b});
  }
  std::vector<Ref<Camera>> Overlays() const {
    std::vector<Ref<Camera>> found;
    for (const auto& [camera, overlay] : grey->hashCameras) found.push_back(overlay);
    return found;
  }

  Ref<QVPPGrey> grey;
};

TEST_F(GreyTest, EverythingButTheChosenLayersTurnsGrey) {
  Render();
  // Both places must be colourful to begin with, or finding them grey later would prove nothing.
  ASSERT_GT(Colourfulness(64, 74), 100);
  ASSERT_GT(Colourfulness(110, 6), 20);  // the green floor
  grey->tempCameraLayers = Layers::GetMask({"Role"});
  grey->SetEnabled(true);
  RunFrames(2);
  Render();
  EXPECT_GT(Colourfulness(64, 74), 100);
  EXPECT_LE(Colourfulness(110, 6), 2);
  EXPECT_LE(Colourfulness(kBox.x + 4, kBox.y + 4), 2);
  ASSERT_EQ(Overlays().size(), 1u);
  const Ref<Camera> overlay = Overlays()[0];
  EXPECT_EQ(overlay->GetName(), Format("Camera id{0} for {1}", grey->GetInstanceId(), camera->GetInstanceId()));
  // The extra camera draws after the main one and clears just the depth, so the grey picture stays
  // and the chosen layer lands on it in colour. The main camera gives that layer up, or it would
  // be drawn grey as well.
  EXPECT_EQ(overlay->depth, camera->depth + 1);
  EXPECT_EQ(overlay->clearMode, Camera::ClearMode::Depth);
  EXPECT_EQ(overlay->cullingMask, Layers::GetMask({"Role"}));
  EXPECT_FALSE(camera->cullingMask.Contains(Layers::NameToLayer("Role")));
  // It keeps the place it was made at.
  camera->GetTransform()->SetPosition({0, 0, -6});
  Render();
  EXPECT_EQ(overlay->GetTransform()->GetPosition(), Vector3(0, 0, -5));

  // Read now, since the camera is gone once the effect is switched off and a dead reference throws
  // when asked for its name.
  const std::string name = overlay->GetName();
  grey->SetEnabled(false);
  EXPECT_FALSE(overlay);
  EXPECT_TRUE(camera->cullingMask.Contains(Layers::NameToLayer("Role")));
  Render();
  EXPECT_GT(Colourfulness(110, 6), 20);
  grey->SetEnabled(true);
  Render();
  ASSERT_EQ(Overlays().size(), 1u);
  EXPECT_TRUE(Overlays()[0]);
  // The name is built from the two instance ids, so the new camera bears the same one as the old.
  EXPECT_EQ(Overlays()[0]->GetName(), name);
}

TEST_F(GreyTest, WithNoLayersChosenTheWholePictureIsGrey) {
  grey->SetEnabled(true);
  RunFrames(2);
  Render();
  EXPECT_LE(Colourfulness(64, 74), 2);
  EXPECT_LE(Colourfulness(110, 6), 2);
}

TEST_F(GreyTest, WithoutAShaderThePicturePassesUntouched) {
  const Bitmap before = Render();
  grey->shader = nullptr;
  grey->tempCameraLayers = Layers::GetMask({"Role"});
  grey->SetEnabled(true);
  RunFrames(2);
  // The chosen layer must also still be in the picture: taking it from the main camera with no
  // second one to draw it would leave a hole.
  EXPECT_LE(GetDifference(before, Render(), {0, 0, 128, 128}), 2);
  EXPECT_TRUE(grey->hashCameras.empty());
}

}  // namespace
}  // namespace tavrine
