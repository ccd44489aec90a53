#include "features/scene_switches/area_gradient_setting.h"
#include "features/scene_switches/scene_switches_bindings.h"
#include "support/engine/lua_fixture.h"

namespace tavrine {
namespace {

class AreaGradientTest : public LuaTest {
 protected:
  AreaGradientTest() {
    BindSceneSwitches(*lua);
    shared = New<Material>();
    shared->SetColor("_Color", {0.2f, 0.4f, 0.6f, 1});
    area = SceneObject::Create("Area")->AddComponent<AreaGradientObjSetting>();
    for (int i = 0; i < 2; ++i) area->meshRenderers.push_back(AddRenderer(shared));
    gradient = SceneObject::Create("Gradient")->AddComponent<AreaGradientSetting>();
    hidden = SceneObject::Create("Hidden");
    asleep = SceneObject::Create("Asleep");
    asleep->SetActive(false);
    gradient->cullObjs = {hidden, asleep};
    model = AddRenderer(New<Material>());
    model->renderingLayerMask = 9;
    gradient->modelsMeshRenderers = {model, nullptr};
    lua->SetGlobal("area", area);
  }
  static Ref<MeshRenderer> AddRenderer(Ref<Material> material) {
    const Ref<MeshRenderer> renderer = SceneObject::Create("Renderer")->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterials({std::move(material)});
    return renderer;
  }
  void Start() { RunLua("Engine.SceneObject.Find('Gradient'):GetComponent(AreaGradientSetting):SetOnEnable(area)"); }
  float Prog() {
    return RunLua<float>("return Engine.SceneObject.Find('Gradient'):GetComponent(AreaGradientSetting).prog");
  }

  Ref<Material> shared;
  Ref<AreaGradientObjSetting> area;
  Ref<AreaGradientSetting> gradient;
  Ref<SceneObject> hidden, asleep;
  Ref<MeshRenderer> model;
};

TEST_F(AreaGradientTest, TheAreaFadesInAndTheModelsLeaveThePassesAtTheEnd) {
  Start();
  EXPECT_EQ(gradient->materials.size(), 1u);
  EXPECT_EQ(shared->GetColor("_Color"), Color(0.2f, 0.4f, 0.6f, 0));
  EXPECT_FALSE(hidden->IsActiveSelf());
  EXPECT_EQ(gradient->objCull, std::vector<Ref<SceneObject>>{hidden});
  RunFrames(60);
  EXPECT_NEAR(Prog(), 0.5f, 1e-3f);
  EXPECT_NEAR(shared->GetColor("_Color").a, 0.5f, 1e-3f);
  EXPECT_EQ(model->renderingLayerMask, 9u);
  RunFrames(61);
  EXPECT_EQ(Prog(), 1);
  EXPECT_EQ(shared->GetColor("_Color"), Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(model->renderingLayerMask, 0u);
  EXPECT_EQ(gradient->modelsLayer, (std::vector<uint32_t>{9, 0}));

  gradient->SetEnabled(false);
  EXPECT_TRUE(hidden->IsActiveSelf());
  EXPECT_FALSE(asleep->IsActiveSelf());
  EXPECT_EQ(model->renderingLayerMask, 9u);
  EXPECT_EQ(shared->GetColor("_Color").a, 1);
}

TEST_F(AreaGradientTest, ASecondFadeFirstUndoesTheFirst) {
  Start();
  RunFrames(130);
  ASSERT_EQ(model->renderingLayerMask, 0u);
  Start();
  EXPECT_EQ(model->renderingLayerMask, 9u);
  EXPECT_FALSE(hidden->IsActiveSelf());
  EXPECT_EQ(gradient->objCull.size(), 1u);
  EXPECT_EQ(Prog(), 0);
  RunFrames(130);
  EXPECT_EQ(model->renderingLayerMask, 0u);
  gradient->SetEnabled(false);
  EXPECT_TRUE(hidden->IsActiveSelf());
  EXPECT_EQ(model->renderingLayerMask, 9u);
}

TEST_F(AreaGradientTest, WithoutAnAreaNothingStarts) {
  RunLua("Engine.SceneObject.Find('Gradient'):GetComponent(AreaGradientSetting):SetOnEnable(nil)");
  EXPECT_TRUE(hidden->IsActiveSelf());
  EXPECT_TRUE(gradient->materials.empty());
  RunLua("Engine.SceneObject.Find('Gradient'):GetComponent(AreaGradientSetting).prog = 0.25");
  EXPECT_EQ(gradient->prog, 0.25f);
}

TEST_F(LuaTest, TheLightSwitchWritesOneSetUpAndShowsItsLights) {
  const auto lights = SceneObject::Create("Switch")->AddComponent<SceneLightSwitch>();
  lights->warm.ambientMode = RenderSettings::AmbientMode::Flat;
  lights->warm.ambientLight = {1, 0.8f, 0.6f};
  lights->warm.ambientIntensity = 0.5f;
  lights->warm.fog = true;
  lights->warm.lightGroup = SceneObject::Create("Warm lights");
  lights->cool.ambientMode = RenderSettings::AmbientMode::Trilight;
  lights->cool.ambientSkyColor = {0.2f, 0.3f, 0.6f};
  lights->cool.lightGroup = SceneObject::Create("Cool lights");
  lights->ActiveWarm();
  lights->ActiveWarm();
  const RenderSettings& settings = RenderSettings::Current();
  EXPECT_EQ(settings.ambientMode, RenderSettings::AmbientMode::Flat);
  EXPECT_TRUE(settings.fog);
  EXPECT_FALSE(lights->cool.lightGroup->IsActiveSelf());
  EXPECT_TRUE(lights->warm.lightGroup->IsActiveSelf());
  // The flat colour lights from everywhere, at its intensity.
  EXPECT_TRUE(Approximately(settings.GetAmbientProbe().coefficients[0], Vector3(0.5f, 0.4f, 0.3f)));
  lights->ActiveCool();
  EXPECT_FALSE(settings.fog);
  EXPECT_EQ(settings.ambientSky, Color(0.2f, 0.3f, 0.6f));
  EXPECT_FALSE(lights->warm.lightGroup->IsActiveSelf());
  EXPECT_TRUE(lights->cool.lightGroup->IsActiveSelf());
}

}  // namespace
}  // namespace tavrine
