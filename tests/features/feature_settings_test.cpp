/*
 * Checks that the settings asset decides which named features run, and that the related lookup
 * tables and the frame capture answer correctly. Register adds test features whose bodies note
 * their names, and RunsOfAFrame returns the names noted during one frame, so a test compares plain
 * strings in running order. Other tests cover the packaged settings, the layer name table, the
 * feature quality table and ToolParamsSetting.
 */
#include "engine/gfx/resources/render_texture.h"
#include "features/settings/qv_features_settings.h"
#include "features/settings/tool_params_setting.h"
#include "support/builder/sources.h"
#include "support/client/pipeline_test.h"

namespace tavrine {
namespace {

class FeatureSettingsTest : public PipelineTest {
 protected:
  /// Notes the name that it was registered under.
  void Register(TestFeature& feature, std::string_view name) {
    // The body runs in later frames, so it holds its own copy of the name.
    feature.body = [this, name = std::string(name)](PipelineContext&) { runs_ += name + " "; };
    // Every feature gets the same event, which leaves the order of registration as the order of
    // the runs. The feature is passed by address and has to live through the frames that use it.
    Features::Instance().AddFeature(&feature, CameraTagFlag::MainCamera, Event::AfterRenderingOpaques, name, false,
                                    nullptr);
  }
  std::string RunsOfAFrame() {
    RunFrames();
    // Empties the notes as it returns them, so the next call reports its own frame only.
    return std::exchange(runs_, {});
  }

  Ref<Camera> camera = AddCamera(Color(0, 1, 0));

 private:
  std::string runs_;
};

TEST_F(FeatureSettingsTest, ANamedFeatureRunsOnlyFromTheFrameAfterItsRecordIsEnabled) {
  const Ref<QVFeaturesSettings> settings =
      LoadSource<QVFeaturesSettings>("a/features.asset", {{"a/features.asset", R"({"type": "QVFeaturesSettings",
        "hightFog": {"enable": true}, "volumeLight": {"enable": false, "rtSize": "Percent30"},
        "uiReflection": {"enable": true, "reflectionSize": "Full"}})"}});
  asset->featuresSetting = settings;
  TestFeature fog, light, sun, reflection, blur;
  Register(fog, "HightFog");
  Register(light, "VolumeLight");
  // Shares its name with the feature before it, so one record switches both.
  Register(sun, "VolumeLight");
  Register(reflection, "UIReflection");
  Register(blur, "UIBlur");
  // UIBlur has no record in the source and stays off, just like the disabled VolumeLight.
  EXPECT_EQ(RunsOfAFrame(), "HightFog UIReflection ");
  EXPECT_EQ(settings->volumeLight.featureName, "VolumeLight");
  EXPECT_EQ(settings->volumeLight.rtSize, RtDimensionSize::Percent30);
  // The game's record hides the base's of the same name, which keeps its own values.
  EXPECT_EQ(settings->FeaturesSettings::uiReflection.reflectionSize, RtDimensionSize::Percent50);
  EXPECT_FALSE(settings->FeaturesSettings::uiReflection.enable);

  // Changes the loaded object in place; the next frame must follow without another load.
  settings->volumeLight.enable = true;
  settings->hightFog.enable = false;
  EXPECT_EQ(RunsOfAFrame(), "VolumeLight VolumeLight UIReflection ");
}

TEST_F(FeatureSettingsTest, ThePackagedSettingsLetEveryNamedFeatureRun) {
  const Ref<QVFeaturesSettings> settings = asset->featuresSetting.As<QVFeaturesSettings>();
  // Stops here on a null result, which the loop below would dereference.
  ASSERT_TRUE(settings) << "the game's own kind, or no named feature of the game could run";
  for (const std::string_view name : {"HightFog", "SceneShadowProjector", "LensFare", "WaterReflection", "UIReflection",
                                      "VolumeLight", "SceneDistort", "UIGrab", "UIBlur"}) {
    EXPECT_TRUE(settings->IsQualityEnable(name)) << name;
  }
  EXPECT_EQ(settings->volumeLight.rtSize, RtDimensionSize::Percent50);
}

TEST(PipelineResourcesTest, OwnNamesFillTheTableFromBitFifteenOnAndNoFurther) {
  const auto named = [](int count) {
    QVPipelineResources resources;
    for (int i = 0; i < count; ++i) resources.renderingLayerMaskNames.push_back(Format("n{0}", i));
    BasePipelineResources::LayerNames names;
    // Sits just below the first entry that own names may fill, so a wrong start would overwrite
    // it.
    names[14] = "built-in";
    resources.GetRenderingLayerMaskNames(names);
    return names;
  };
  const auto three = named(3);
  EXPECT_EQ(three[14], "built-in");
  EXPECT_EQ(three[15] + three[16] + three[17], "n0n1n2");
  EXPECT_EQ(three[18], "");
  // Entries 15 to 31 hold 17 names, n0 to n16. The last three of the twenty find no room and are
  // dropped.
  const auto twenty = named(20);
  EXPECT_EQ(twenty[15], "n0");
  EXPECT_EQ(twenty[31], "n16");
}

TEST_F(FeatureSettingsTest, TheFeatureQualityTableAnswersForTheActiveAssetOnly) {
  // Low is the answer without an active table, and also for a name that the table lacks.
  EXPECT_EQ(FeaturesQuality::GetLevel("VolumeLight"), SRPQualityLevel::Low);
  const Ref<FeaturesQuality> table = New<FeaturesQuality>();
  // With the same name listed twice, the first entry counts.
  table->list = {{"VolumeLight", SRPQualityLevel::Good}, {"VolumeLight", SRPQualityLevel::Perfect}};
  table->Active();
  EXPECT_EQ(FeaturesQuality::GetLevel("VolumeLight"), SRPQualityLevel::Good);
  EXPECT_EQ(FeaturesQuality::GetLevel("HightFog"), SRPQualityLevel::Low);
  // The lookup must forget a destroyed table rather than keep answering from it.
  DestroyImmediate(table);
  EXPECT_EQ(FeaturesQuality::GetLevel("VolumeLight"), SRPQualityLevel::Low);
}

TEST_F(FeatureSettingsTest, AFrameCaptureCopiesTheImageAndLeavesItAsItWas) {
  AllowFeature("ToolParamsSetting");
  const Ref<ToolParamsSetting> tool = camera->GetSceneObject()->AddComponent<ToolParamsSetting>();
  Render();
  ASSERT_TRUE(tool->frameTexture);
  EXPECT_EQ(tool->frameTexture->GetWidth(), 128);
  EXPECT_THAT(tool->frameTexture->ReadPixels().At(5, 5), IsColor(Color(0, 1, 0)));
  // The camera's own image must still show the green background after the copy.
  EXPECT_THAT(Pixel(5, 5), IsColor(Color(0, 1, 0)));

  tool->SetEnabled(false);
  // Disabling the component also gives up its texture.
  EXPECT_FALSE(tool->frameTexture);
}

}  // namespace
}  // namespace tavrine
