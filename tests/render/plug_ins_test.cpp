/*
 * Draws whole frames with step listeners and render features attached, then checks which of them
 * ran, in what order and for which camera. Bodies made by Note append to one string in the
 * fixture, and RunsOfAFrame draws, returns that string and empties it, so an expected value such
 * as "a0 b1 " is the full history since the previous call. The later tests load a pipeline asset
 * from JSON text, let the asset bring its own features, and judge these by the colours of pixels
 * and of the textures they fill.
 */
#include "core/srp_engine.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/gfx/drawing/settings.h"
#include "render/executers.h"
#include "render/pipeline/kel_render_pipeline_asset.h"
#include "render/pipeline/render_target.h"
#include "render/scriptable_render.h"
#include "support/builder/sources.h"
#include "support/client/pipeline_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

const Color kRed(1, 0, 0), kGreen(0, 1, 0);

// Turns each step into its number and strings the numbers together, so that a comparison covers
// both which steps were raised and their order. This stays readable only while step numbers have
// one digit.
struct StepLog : IExecute {
  void Execute(ProcessStep step, PipelineContext&) override { steps += std::to_string(static_cast<int>(step)); }
  // Empties the record as well, so the next call tells only of the frames in between.
  std::string Take() { return std::exchange(steps, {}); }

  std::string steps;
};

class PlugInsTest : public PipelineTest {
 protected:
  /// Notes its letter and the camera's number.
  TestFeature::Body Note(char letter) {
    // The letter is copied because the body runs long after Note has returned. The record is
    // reached through this, so a body must not be called once the fixture is gone.
    return [=, this](PipelineContext& context) { runs_ += Format("{0}{1} ", letter, context.cameraRenderIndex); };
  }
  // Also returns what Render calls noted since the last time, not just the frame drawn here.
  std::string RunsOfAFrame() {
    RunFrames();
    return std::exchange(runs_, {});
  }

  Features& features = Features::Instance();
  Ref<Camera> camera = AddCamera();

 private:
  // Grows in the order in which the bodies are called.
  std::string runs_;
};

TEST_F(PlugInsTest, ListenersHearEveryStepUntilTheyLeaveOrDie) {
  StepLog listener;
  Executers::Instance().AddExecuter(&listener, true);
  // The same listener with the other flag still counts as a duplicate. It is refused with an
  // error, and the steps below arrive once rather than twice.
  Executers::Instance().AddExecuter(&listener, false);
  // The temporary owner deletes this listener at the end of the statement, so the next frame
  // starts with a registered listener that no longer exists.
  Executers::Instance().AddExecuter(std::make_unique<StepLog>().get(), true);
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("不允许重复添加Executer")));
  const Ref<Camera> ui = AddUICamera();
  RunFrames();
  // Step 0 comes once, steps 1 to 3 once for each of the two cameras, and step 4 once at the end:
  // 0, 123, 123, 4.
  EXPECT_EQ(listener.Take(), "01231234");

  camera->SetEnabled(false);
  ui->SetEnabled(false);
  RunFrames();
  // Without an enabled camera only the two steps that frame the cameras remain.
  EXPECT_EQ(listener.Take(), "04");
  Executers::Instance().RemoveExectuter(&listener);
  RunFrames();
  EXPECT_EQ(listener.Take(), "");
}

TEST_F(PlugInsTest, ARestartDisposesThePipelineAndForgetsItsPlugIns) {
  camera->backgroundColor = kRed;
  StepLog listener;
  Executers::Instance().AddExecuter(&listener, true);
  TestFeature feature(Event::AfterRenderingOpaques, Note('a'));
  // A copy of the asset is set at the quality level, so that the check after disposal can tell
  // whether the original is active again.
  QualitySettings::SetPipelineAsset(Instantiate(asset));
  EXPECT_EQ(RunsOfAFrame(), "a0 ");

  SRPEngine::DisposeEngine();
  // The frame drawn before gives 01234 for its single camera, and disposing adds 5. The listener
  // is still registered at that moment.
  EXPECT_EQ(listener.Take(), "012345");
  EXPECT_EQ(KelRenderPipelineAsset::GetActive(), asset);
  Render();
  // Nothing is drawn while the engine is down, or the camera's red background would show.
  EXPECT_THAT(Pixel(1, 1), IsColor(kBlack));

  SRPEngine::StartUpEngine();
  Render();
  EXPECT_THAT(Pixel(1, 1), IsColor(kRed));
  // Covers the Render above too. The red pixel shows that drawing works again, so the silence
  // means that the feature and the listener were both dropped.
  EXPECT_EQ(RunsOfAFrame() + listener.Take(), "");
}

TEST_F(PlugInsTest, EachKindOfCameraRaisesItsEvents) {
  AddUICamera();
  const Ref<Camera> uiScene = AddUICamera();
  uiScene->GetSceneObject()->SetTag("UISceneCamera");
  uiScene->depth = 20;
  // A list leaves its elements where they were built, and features are registered by address.
  std::list<TestFeature> all;
  // Registered from the last event to the first, so the alphabetical result can come only from the
  // order of the events, not from that of registration.
  for (int event = 5; event >= 0; --event)
    all.emplace_back(Event{event}, Note('a' + event), AttributeFlag{}, ~CameraTagFlag{});
  // The letter is the event and the digit the camera. Camera 1 has no b, so event 1 is not raised
  // for it.
  EXPECT_EQ(RunsOfAFrame(), "a0 b0 c0 d0 e0 f0 a1 c1 d1 e1 f1 a2 b2 c2 d2 e2 f2 ");
}

TEST_F(PlugInsTest, AFeatureRunsWhenCameraQualityAndTriggerAgree) {
  const Ref<Camera> ui = AddUICamera();
  struct : IFeatureTrigger {
    // Narrows a feature whose tags admit both cameras to the second one, which is why named yields
    // n1 and no n0.
    bool OnCheckTrigger(PipelineContext& context) override { return context.isUIcamera; }
  } onlyUI;
  // The pipeline's own settings, whose record of that name starts switched off.
  asset->featuresSetting = New<FeaturesSettings>();
  TestFeature unnamed, named, unknown;
  unnamed.body = Note('p');
  named.body = Note('n');
  unknown.body = Note('u');
  constexpr Event kEvent = Event::AfterRenderingTransparents;
  features.AddFeature(&unnamed, camera, kEvent);
  features.AddFeature(&named, CameraTagFlag::MainCamera | CameraTagFlag::UICamera, kEvent, "UIReflection", false,
                      &onlyUI);
  features.AddFeature(&unknown, ui, kEvent, "NoSuchSetting", false, nullptr);
  // All three are held back by the settings: one is not allowed yet, one has its record switched
  // off, and one asks for a record that does not exist.
  EXPECT_EQ(RunsOfAFrame(), "");

  AllowFeature("Test.Feature");
  asset->featuresSetting->uiReflection.enable = true;
  EXPECT_EQ(RunsOfAFrame(), "p0 n1 ");

  // The feature was added for this very camera object, yet it has to carry over to the
  // replacement.
  DestroyImmediate(camera->GetSceneObject());
  AddCamera();
  EXPECT_EQ(RunsOfAFrame(), "p0 n1 ") << "a new main camera inherits the old one's features";

  // Three refusals in the order of the errors expected below: the same feature in an event where
  // it already is, a camera that has been destroyed, and a null feature.
  features.AddFeature(&unnamed, CameraTagFlag::UICamera, kEvent);
  features.AddFeature(&unnamed, camera, Event::AfterRenderingOpaques);
  features.AddFeature(nullptr, CameraTagFlag::UICamera, kEvent);
  EXPECT_THAT(TakeErrors(),
              ElementsAre(HasSubstr("同个pass"), HasSubstr("camera 不存在"), HasSubstr("feauter is null")));
}

TEST_F(PlugInsTest, OnlyTheFirstOfASingleClassRunsInAnEvent) {
  AddUICamera();
  const auto both = CameraTagFlag::MainCamera | CameraTagFlag::UICamera;
  TestFeature first(Event::BeforeRenderingTransparents, Note('a'), AttributeFlag::SingleInPassEvent);
  TestFeature second(Event::BeforeRenderingTransparents, Note('b'), AttributeFlag::SingleInPassEvent, both);
  TestFeature later(Event::AfterRenderingTransparents, Note('c'), AttributeFlag::SingleInPassEvent);
  // On camera 0, a comes first and b is left out, while c runs because it belongs to another
  // event. On camera 1, a does not take part, so b is the first there.
  EXPECT_EQ(RunsOfAFrame(), "a0 c0 b1 ");
}

TEST_F(PlugInsTest, ChangesFromInsideWaitForTheFramesEndButTheDeadAreSkippedAtOnce) {
  TestFeature removed(Event::AfterRenderingTransparents, Note('r'));
  auto deleted = std::make_unique<TestFeature>(Event::AfterRenderingTransparents, Note('d'));
  // Empty until the trigger fills it during the frame, and declared out here so that the feature
  // lives on into the second frame.
  std::optional<TestFeature> added;
  // A trigger is first asked while the frame's attribute flags are collected.
  struct : IFeatureTrigger {
    // The callback is taken out before it is called, so the changes happen on the first question
    // only. The answer is false each time, which keeps changer itself from running.
    bool OnCheckTrigger(PipelineContext&) override { return std::exchange(once, {})(), false; }
    Callback<void()> once;
  } trigger;
  trigger.once = [&] {
    features.RemoveFeature(&removed);
    deleted.reset();
    added.emplace(Event::AfterRenderingTransparents, Note('a'));
  };
  TestFeature changer;
  features.AddFeature(&changer, CameraTagFlag::MainCamera, Event::AfterRenderingOpaques, false, &trigger, true);
  // The removed feature still runs in this frame and the added one does not yet. The deleted one
  // must be left out immediately, since its memory is gone.
  EXPECT_EQ(RunsOfAFrame(), "r0 ");
  EXPECT_EQ(RunsOfAFrame(), "a0 ");
}

TEST_F(PlugInsTest, TheFrameAfterAnExceptionStartsAfresh) {
  camera->backgroundColor = kRed;
  // The reduced size and the single-class attribute give the broken frame state that could leak
  // into the next one. A leftover mark for the class would silence the feature below.
  asset->quality.mainCameraResolution = RtDimensionSize::Percent50;
  TestFeature feature(
      Event::AfterRenderingOpaques, [](auto&) { throw Error("broken"); }, AttributeFlag::SingleInPassEvent);
  RunFrames();
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("broken")));
  feature.body = Note('a');
  Render();
  EXPECT_THAT(Pixel(1, 1), IsColor(kRed));
  // One a0 comes from the Render above and one from the frame drawn here.
  EXPECT_EQ(RunsOfAFrame(), "a0 a0 ");
}

class ConfiguredFeaturesTest : public PlugInsTest {
 protected:
  /// The left half of the screen is red.
  ConfiguredFeaturesTest() { AddMesh(Mesh::GetQuad(), MakeUnlit(kRed), {-1, 0, 0}, {2, 2, 1}); }

  /// Makes an asset with that list of features the active one.
  void Configure(std::string_view list) {
    // The list is pasted in as it stands, so it must be a valid JSON array. Its material names are
    // resolved among the sources loaded below.
    const std::string pipeline =
        R"({"type": "SrpEngine.KelRenderPipelineAsset", "srpFeaturesSetting": "own_profile.asset",
      "builtinResources": "packaged/render/resources.asset", "optimizeSetting": "packaged/render/optimize.asset",
      "modulesSetting": "packaged/render/modules.asset", "renderFeatures": )" +
        std::string(list) + "}";
    // The swap shader exchanges red and green, so red (1, 0, 0) becomes (0, 1, 0) and black stays
    // black. The profile names both feature types and begins with a null component, which loading
    // has to bear.
    asset = LoadSource<KelRenderPipelineAsset>(
        "a/own.asset",
        {{"a/own.asset", pipeline},
         {"a/own_profile.asset", R"({"type": "SrpEngine.SrpFeaturesProfile", "components": [null,
          {"type": "SrpEngine.SrpFeaturesComponent", "typeFeatureFullName": "SrpEngine.ScriptableRenderFeature"},
          {"type": "SrpEngine.SrpFeaturesComponent", "typeFeatureFullName": "SrpEngine.ScriptableRenderObjects"}]})"},
         {"a/green.mat", R"({"shader": "packaged/render/unlit.shader", "colors": {"_Color": "#00FF00"}})"},
         {"a/swap.mat", R"({"shader": "swap.shader"})"},
         {"a/swap.shader", R"(@shader "Swap"
@pass "Forward"
@common
varying vec2 uv;
@vertex
void main() { uv = in_Uv0.xy; gl_Position = ObjectToClip(in_Position); }
@fragment
uniform sampler2D _MainTex;
void main() { fragColor = texture(_MainTex, uv).grba; })"}});
    Graphics::SetPipelineAsset(asset);
  }
};

TEST_F(ConfiguredFeaturesTest, AMaterialPassReplacesTheImageWhileItsPipelineLives) {
  const Ref<KelRenderPipelineAsset> plain = asset;
  Configure(
      R"([null, {"type": "SrpEngine.ScriptableRenderFeature", "renderType": "ProcessIRT", "material": "swap.mat"}])");
  // A half transparent blue pane behind the red quad. On the left, depth hides it, leaving the
  // swapped green; on the right it blends with black to (0, 0, 0.5).
  AddMesh(Mesh::GetQuad(), MakeUnlit({0, 0, 1, 0.5f}), {0, 0, 1}, {2, 2, 1});
  Render();
  EXPECT_THAT(Pixel(16, 32), IsColor(kGreen)) << "what is drawn afterwards still tests depth";
  EXPECT_THAT(Pixel(48, 32), IsColor(Color(0, 0, 0.5f)));

  // With the same profile on both assets, the missing swap can be due only to the feature having
  // gone with its pipeline.
  plain->srpFeaturesSetting = asset->srpFeaturesSetting;
  Graphics::SetPipelineAsset(plain);
  Render();
  EXPECT_THAT(Pixel(16, 32), IsColor(kRed));
}

TEST_F(ConfiguredFeaturesTest, BothKindsCanFillANamedTexture) {
  Configure(R"([{"type": "SrpEngine.ScriptableRenderFeature", "material": "swap.mat", "renderTextureName": "_Swapped"},
    {"type": "SrpEngine.ScriptableRenderObjects", "isRenderToRT": true, "renderTextureName": "_Again",
     "rtDimensionSize": "Percent50", "overrideOpaqueMaterial": "green.mat", "overrideTransparentPassName": ""}])");
  std::vector<Ref<RenderTexture>> textures;
  // The textures are read from inside the frame, where the context is at hand and both have been
  // filled.
  TestFeature reader(Event::AfterRenderingTransparents, [&](PipelineContext& context) {
    textures = {ReadTexture(context, PropertyId("_Swapped")), ReadTexture(context, PropertyId("_Again"))};
  });
  Render();
  EXPECT_THAT(Pixel(16, 32), IsColor(kRed));
  // Stops here if the reader did not run, since the loop would pass over an empty list without
  // checking anything.
  ASSERT_EQ(textures.size(), 2u);
  for (const Ref<RenderTexture>& texture : textures) {
    EXPECT_THAT(Color32(texture->ReadPixel(16, 32)), IsColor(kGreen));
    EXPECT_THAT(Color32(texture->ReadPixel(48, 32)), IsColor(kBlack));
  }
}

TEST_F(ConfiguredFeaturesTest, OnesWithoutAnImageOrAPassAreSkipped) {
  Configure(R"([
    {"type": "SrpEngine.ScriptableRenderFeature", "renderType": 1, "material": "swap.mat", "passEvent": "BeforeEarlyDrawPass"},
    {"type": "SrpEngine.ScriptableRenderFeature", "renderType": 1, "material": "swap.mat", "passName": "Absent"},
    {"type": "SrpEngine.ScriptableRenderFeature", "renderType": 1}])");
  RunFrames();
  Render();
  EXPECT_THAT(Pixel(16, 32), IsColor(kRed));
  // Two frames are drawn, yet the missing pass is reported once. The other two are skipped without
  // a message, and the red pixel shows that no swap took place.
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("no pass Absent")));
}

}  // namespace
}  // namespace tavrine
