/*
 * Checks the services around the pipeline one at a time: the drawing size and choice of cameras,
 * the account of temporary textures and its Lua form, bounds culling, the correction of settings
 * and the cache of object names. Most of them are updated by a running frame, so the tests change
 * a value, call RunFrames and only then look. Several are static and outlive a test, which is why
 * some tests put values back or dispose of textures at the end.
 */
#include "core/system_infos.h"
#include "core/webgl_memory.h"
#include "engine/scene/transform.h"
#include "render/cameras.h"
#include "render/culling/webgl_bounds_cullings.h"
#include "render/render_bindings.h"
#include "render/render_textures.h"
#include "render/settings/gpu_driven_settings.h"
#include "render/settings/modules_setting.h"
#include "render/utility/object_names.h"
#include "support/client/pipeline_test.h"
#include "support/engine/lua_fixture.h"

namespace tavrine {

namespace {

using testing::ElementsAre;
using testing::FloatEq;
using testing::IsEmpty;
using testing::Pair;

using RenderServicesTest = PipelineTest;

TEST_F(RenderServicesTest, TheDrawingSizeFollowsTheQualityAndStaysWithinOnePixelAndTheCamera) {
  SetScreenSize(200, 100);
  AddCamera();
  AddUICamera();
  asset->quality.mainCameraResolution = RtDimensionSize::Percent50;
  asset->quality.uiCameraResolution = RtDimensionSize::Percent20;
  // The screen is 200 wide. Quality and factor multiply, as in 200 * 0.5 * 0.5 = 50, and full
  // resolution sets both aside. An explicit scale overrides even that for the main camera: 200 *
  // 0.25 = 50. Results are held between 1 and 200, and a factor that is not a number gives 1.
  const struct {
    bool isFull;
    float factor;
    std::optional<float> scale;
    int mainWidth, uiWidth;
  } cases[] = {{false, 1, {}, 100, 40},   {false, 0.5f, {}, 50, 40}, {true, 0.5f, {}, 200, 200},
               {true, 1, 0.25f, 50, 200}, {false, 1, 1.5f, 200, 40}, {false, 1, -3.f, 1, 40},
               {false, NAN, {}, 1, 40}};
  for (const auto& each : cases) {
    Cameras::SetIsUseFullResolution(each.isFull);
    Cameras::SetMainCameraFactor(each.factor);
    // The second argument says whether the scale counts at all, so the 0 passed for a missing one
    // has no effect.
    Cameras::SetMainCameraScale(each.scale.value_or(0), each.scale.has_value());
    RunFrames();
    // The loop variable must stay a reference, since its address yields the index of the case.
    EXPECT_EQ(Cameras::MainCameraWidth(), each.mainWidth) << "case " << &each - cases;
    EXPECT_EQ(Cameras::CameraWidth(), each.uiWidth) << "case " << &each - cases;
  }
}

TEST_F(RenderServicesTest, AMobileDeviceReadsTheSizeAgainOnlyWhenThePixelRatioChanges) {
  AddCamera();
  SystemInfos::SetIsMobileDevice(true);
  RunFrames();
  SetScreenSize(32, 32);
  RunFrames();
  // Still the width from before the screen shrank to 32, because the pixel ratio is unchanged.
  EXPECT_EQ(Cameras::MainCameraWidth(), 64);
  SystemInfos::SetDevicePixelRatio(0.5f);
  RunFrames();
  EXPECT_EQ(Cameras::MainCameraWidth(), 32);
  // Both values are static and would carry over into later tests. A failed EXPECT above does not
  // prevent this.
  SystemInfos::SetDevicePixelRatio(1);
  SystemInfos::SetIsMobileDevice(false);
}

TEST_F(RenderServicesTest, TheLastMainCameraDrawnCountsUntilItIsDestroyed) {
  const Ref<Camera> first = AddCamera(), second = AddCamera();
  // The greater depth makes this camera the later one to be drawn, and so the one that counts.
  second->depth = 1;
  RunFrames();
  EXPECT_EQ(Cameras::MainCamera(), second);
  const Ref<Camera> ui = AddUICamera();
  DestroyImmediate(second);
  // No frame has been drawn since the destruction, so the camera that counted is gone, while
  // MainCamera still finds the remaining one. The UI camera is found without having been drawn at
  // all.
  EXPECT_FALSE(Cameras::IsMainCameraEnable());
  EXPECT_EQ(Cameras::MainCamera(), first);
  EXPECT_EQ(Cameras::UICamera(), ui);
  EXPECT_FALSE(Cameras::UISceneCamera());
}

TEST_F(RenderServicesTest, ReleasedTexturesLeaveTheAccountAfterASecondOneAFrame) {
  RunFrames();
  const auto take = [] { return RenderTextures::GetTemporary(16, 16, 0, TargetFormat::Default); };
  const Ref<RenderTexture> first = take();
  RenderTextures::ReleaseTemporary(first);
  // A released texture is handed out again at once. The account therefore holds three textures
  // further down and not four.
  ASSERT_EQ(take(), first);
  const Ref<RenderTexture> second = take(), third = take();
  EXPECT_EQ(RenderTextures::GetTotalRtCount(), 3);
  EXPECT_EQ(WebGLMemory::graphicMem, 3 * WebGLMemory::CalcAssetMemSize(first.Get()));

  // The list holds one texture twice, one that the account did not hand out, and a null reference.
  // Only second and third may be affected.
  const Ref<RenderTexture> stranger = RenderTexture::Create({16, 16});
  for (const Ref<RenderTexture>& texture : {second, second, third, stranger, {}})
    RenderTextures::ReleaseTemporary(texture);
  std::vector<int> counts;
  for (int frame = 0; frame < 4; ++frame) {
    // After 0.6 seconds nothing is old enough. At 1.2 seconds one texture goes and the other
    // follows a frame later, giving 3, 2, 1. The last one stays, since first is still in use.
    RunFrames(1, 0.6);
    counts.push_back(RenderTextures::GetTotalRtCount());
  }
  EXPECT_THAT(counts, ElementsAre(3, 2, 1, 1));
  EXPECT_EQ(RenderTextures::GetTotalRtSize(), WebGLMemory::CalcAssetMemSize(first.Get()));
  // Had the double release been accepted, second could come back from two calls. Had the stranger
  // been accepted, it could be handed out here as well.
  EXPECT_EQ(std::set({take(), take(), take(), stranger}).size(), 4u) << "nothing is handed out twice";
  RenderTextures::Dispose();
  EXPECT_EQ(WebGLMemory::graphicMem, 0);
}

TEST_F(RenderServicesTest, ATextureAskedForAgainWithinASecondIsTheSameAndCountedOnceHoweverManyFramesPass) {
  RunFrames();
  const auto take = [] { return RenderTextures::GetTemporary(16, 16, 0, TargetFormat::Default); };
  const Ref<RenderTexture> first = take();
  RenderTextures::ReleaseTemporary(first);
  // 54 frames make 0.9 seconds, just short of the limit, while the 70 frames further down make
  // about 1.17.
  RunFrames(54, 1.0 / 60);
  ASSERT_EQ(take(), first);
  EXPECT_EQ(RenderTextures::GetTotalRtCount(), 1);
  EXPECT_EQ(RenderTextures::GetTotalRtSize(), WebGLMemory::CalcAssetMemSize(first.Get()));

  // Past the second both forget it: the pool destroys it and the account lets it go.
  RenderTextures::ReleaseTemporary(first);
  RunFrames(70, 1.0 / 60);
  // The test still holds its reference, which reads as empty once the object is destroyed.
  EXPECT_FALSE(first);
  EXPECT_EQ(RenderTextures::GetTotalRtCount(), 0);
  RenderTextures::Dispose();
}

using RenderTexturesLuaTest = WithLua<PipelineTest>;

TEST_F(RenderTexturesLuaTest, GetTemporaryPicksItsFormAndRefusesBadSizes) {
  // Has to come before the scripts, which find RenderTextures through this binding.
  BindRender(*lua);
  AddCamera();
  RunFrames();
  // The arguments are pasted into a Lua call, so the form is picked from the types and number of
  // the Lua values.
  const auto take = [&](std::string_view arguments) {
    return RunLua<Ref<RenderTexture>>(Format("return RenderTextures.GetTemporary({0})", arguments))->GetDescription();
  };
  using enum TargetFormat;
  EXPECT_EQ(take("50, 16, 24"), (TargetDescription{50, 16, RGB565, 24}));
  // A percentage stands for both sides, here half of 64 by 64. In this form the depth comes second
  // and the format third, whereas plain numbers give width, height and depth.
  EXPECT_EQ(take("RtDimensionSize.Percent50, 16, Engine.TargetFormat.RHalf"), (TargetDescription{32, 32, RHalf, 16}));
  EXPECT_EQ(take("8, 4, 0, Engine.TargetFormat.R8"), (TargetDescription{8, 4, R8, 0}));
  EXPECT_EQ(take("Engine.TargetDescription.New(3, 2)"), (TargetDescription{3, 2, Default, 0}));
  // Zero, a negative number, one far beyond the range of an int, and a value that is not a number.
  for (const char* width : {"0", "-1", "1e30", "0/0"}) {
    EXPECT_NE(GetLuaError(Format("RenderTextures.GetTemporary({0}, 4, 0)", width)), "no error") << width;
  }
  // Only the four good requests are counted, so a refused one leaves no trace in the account.
  EXPECT_EQ(RenderTextures::GetTotalRtCount(), 4);
  RunLua("RenderTextures.ReleaseTemporary(nil)");
}

struct Observer : IBoundsCullingObserver {
  // Keeps the parameter given at registration with the new state, so one observer can serve many
  // boxes.
  void OnCullingInvoke(bool active, int param) override { heard.emplace_back(param, active); }
  // While this is false, the observer is not told of changes.
  bool IsActive() override { return isActive; }
  std::vector<std::pair<int, bool>> Take() { return std::exchange(heard, {}); }

  std::vector<std::pair<int, bool>> heard;
  bool isActive = true;
};

class BoundsCullingTest : public PipelineTest {
 protected:
  BoundsCullingTest() {
    const Ref<Camera> camera = AddCamera();
    // At 90 degrees half the height of the view equals the distance, so a length of 1 fills 1/20 =
    // 0.05 of it at 20 units. That is the limit AddBox describes.
    camera->orthographic = false;
    camera->fieldOfView = 90;
    camera->GetTransform()->SetPosition({});
  }

  /// Beyond 10 units it must take a twentieth of the screen, which it does up to 20.
  int AddBox(float z, Observer& to, int param) { return culling.AddCullingBounds(BoxAt(z), 10, 0.05f, &to, param); }
  static Bounds BoxAt(float z) { return {{0, 0, z}, Vector3(1)}; }

  WebGLBoundsCullings& culling = WebGLBoundsCullings::Instance();
  Observer observer;
};

TEST_F(BoundsCullingTest, ObserversHearOfChangesOnly) {
  const int behind = AddBox(-5, observer, 0);
  AddBox(19, observer, 1);
  AddBox(21, observer, 2);
  // Far too small for the size limit, but nearer than 10 units, where size is not asked for.
  culling.AddCullingBounds({{0, 0, 9}, Vector3(0.01f)}, 10, 0.05f, &observer, 3);
  // This observer is deleted at the end of the statement, yet its slot 4 remains taken, as the
  // numbers further down show.
  AddBox(-5, *std::make_unique<Observer>(), 4);
  RunFrames(2);
  // Boxes count as visible to begin with, so only the one behind the camera and the one beyond 20
  // units are reported.
  EXPECT_THAT(observer.Take(), ElementsAre(Pair(0, false), Pair(2, false)));

  culling.UpdateCullingBounds(behind, BoxAt(5), 10, 0.05f);
  // Slots 0 to 4 are in use, so this number is unknown and must be ignored.
  culling.UpdateCullingBounds(5, BoxAt(5), 10, 0.05f);
  observer.isActive = false;
  RunFrames();
  EXPECT_THAT(observer.Take(), IsEmpty());
  observer.isActive = true;
  RunFrames();
  // The change made while the observer was inactive was not lost but is reported once it listens
  // again.
  EXPECT_THAT(observer.Take(), ElementsAre(Pair(0, true)));

  // Only the first removal has an effect. A second entry for slot 2 in the free list would hand
  // out the same slot twice, whereas the next box gets a fresh slot 5.
  for (const int slot : {2, 2, -1, 5}) culling.RemoveCullingBounds(slot);
  EXPECT_EQ(AddBox(21, observer, 5), 2);
  EXPECT_EQ(AddBox(5, observer, 6), 5);
  RunFrames();
  // The 5 is the parameter of the box in slot 2, not slot 5, whose box is visible and so stays
  // silent.
  EXPECT_THAT(observer.Take(), ElementsAre(Pair(5, false)));
}

TEST_F(BoundsCullingTest, AFrameTestsNoMoreThanItsBudgetAndItsWindow) {
  // All boxes lie behind the camera and change once, from visible to hidden. The messages of a
  // frame therefore count the boxes tested for the first time.
  for (int box = 0; box < 400; ++box) AddBox(-5, observer, box);
  std::vector<size_t> tested;
  for (const int budget : {1000, 1000, 0, 49, 49}) {
    asset->modulesSetting->boundsCPUCulling.budgetPerFrame = budget;
    RunFrames();
    tested.push_back(observer.Take().size());
  }
  // A budget of zero still tests one box. The counts add up to 400, so the last frame finds only
  // the 98 that were left.
  EXPECT_THAT(tested, ElementsAre(50, 50, 1, 201, 98));
}

TEST_F(RenderServicesTest, SettingsAreKeptConsistent) {
  PipelineShadowSetting& shadow = asset->shadow;
  shadow.csSplit1 = 20;
  shadow.csSplit2 = 15;
  shadow.csSplit3 = 60;
  const Ref<ClusterSetting> cluster = asset->clusterSetting = New<ClusterSetting>();
  cluster->cullingSize.useSizeCulling = cluster->earlyZ.useSizeCulling = true;
  cluster->earlyZ.sizeSetting = {150, 30, 800, 40};
  asset->modulesSetting->effect.isDirty = false;
  RunFrames();
  // The first split is pulled to 0.1 below the second, and the third is limited to 50.
  EXPECT_THAT(std::vector({shadow.csSplit1, shadow.csSplit2, shadow.csSplit3}),
              ElementsAre(FloatEq(14.9f), FloatEq(15), 50));
  // The first, third and fourth values are raised, while the 30 is accepted as it is.
  EXPECT_THAT(cluster->earlyZ.sizeSetting, testing::FieldsAre(200, 30, 1000, 50));
  EXPECT_TRUE(asset->modulesSetting->effect.isDirty) << "a new pipeline renews the effects";
}

TEST_F(RenderServicesTest, NamesAreRememberedUntilTheCacheStartsAgain) {
  ObjectNames names;
  const Ref<SceneObject> object = SceneObject::Create("first");
  names.GetObjectName(*object);
  names.SetObjectName(*object, "second");
  // The cache does not notice a name changed on the object itself, so the lookup goes on returning
  // the one it was given.
  object->SetName("third");
  EXPECT_EQ(names.GetObjectName(*object), "second");
  // With the first object these make 1024 entries. The cache then starts again, and the next
  // lookup reads the object's current name.
  for (int count = 0; count < 1023; ++count) EXPECT_EQ(names.GetObjectName(*SceneObject::Create("other")), "other");
  EXPECT_EQ(names.GetObjectName(*object), "third");
}

}  // namespace
}  // namespace tavrine
