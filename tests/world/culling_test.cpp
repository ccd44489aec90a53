/*
 * Checks how far models and effects stay visible from a centre point, how that work is spread over
 * frames, and what happens with bad data. The streaming tests write a scene's sources, boot and
 * enter it, then move the centre and read which renderers are shown, changing settings through
 * SceneOptimizeMgr in Lua. The SceneDataTest cases need no booted scene: they build objects or
 * sources directly and look at the result. Reported errors are matched as whole lists, so an extra
 * one fails a test too.
 */
#include "core/system_infos.h"
#include "engine/base/text.h"
#include "engine/gfx/components/camera.h"
#include "world/streaming/scene_batches.h"
#include "world/streaming_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using CullingTest = StreamingTest;

TEST_F(CullingTest, AModelIsSeenAsFarAsItsSizeItsKindAndTheSettingsAllow) {
  // Writes a shader that does little more than carry its name and _RenderingMode, and a material
  // beside it, then adds a model with that material. It must be called after scene.models is
  // assigned below, since the assignment would drop what it had added.
  const auto addPlant = [&](const std::string& name, const std::string& shader, int renderingMode) {
    scene.files["plants/" + name + ".shader"] = Format(
        "@shader \"{0}\"\n@property _RenderingMode float 0\n@pass\n@vertex\n"
        "void main() {{ gl_Position = vec4(0); }}\n@fragment\nvoid main() {{ fragColor = vec4(1); }}",
        shader);
    scene.files["plants/" + name + ".mat"] =
        Format(R"({{"shader": "{0}.shader", "floats": {{"_RenderingMode": {1} }} }})", name, renderingMode);
    scene.models.push_back(scene.MakeModel(name, "models/small.asset", {}, "", "", "plants/" + name + ".mat"));
  };
  const std::string small = scene.AddSquare("small", 2);
  // Rock is the plain case and the others depart from it. House is stretched to a width of 10,
  // Statue and Beacon sit on layers of their own, and Flag is nested under a large model. Tent's
  // parent has no mesh, and its offset of 500 cancels the parent's -500, so it stands at the
  // origin like the rest.
  scene.models = {scene.MakeModel("Rock", small, {}),
                  scene.MakeModel("House", small, {}, R"(, "scale": [5, 1, 1])"),
                  scene.MakeModel("Statue", small, {}, R"(, "layer": "ImportantCulling2")"),
                  scene.MakeModel("Beacon", small, {}, R"(, "layer": "ImportantCullingMax")"),
                  scene.MakeModel("Castle", scene.AddSquare("castle", 250), {},
                                  R"(, "children": [)" + scene.MakeModel("Flag", small, {}) + "]"),
                  R"({"name": "Camp", "position": [-500, 0, 0], "children": [)" +
                      scene.MakeModel("Tent", small, {500, 0, 0}) + "]}"};
  scene.parts = {R"({"name": "Waters", "children": [)" + scene.MakeModel("Pond", small, {}) + "]}"};
  addPlant("grass", "QV/Grass", 0);
  addPlant("fern", "Srp/Standard/SrpPlants", 0);
  addPlant("oak", "Srp/Standard/SrpMap", 1);
  BootScene();
  Enter();

  // Each reach is the distance up to which the model shows. A factor of 2 takes Rock from 70 to
  // 140 and Flag also to 140, not 200: the 70 of its mesh is doubled, not the 100 it has beneath
  // Castle. A grass distance can shorten a reach, from 70 to 20, but 500 leaves it at 70. Zero
  // lifts the limit, both as a factor and as a distance.
  const struct {
    const char *model, *settings;
    float reach;
  } cases[] = {{"Rock", "", 70},
               {"House", "", 80},
               {"Statue", "", 90},
               {"Castle", "", 300},
               {"Flag", "", 100},
               {"Tent", "", 70},
               {"Pond", "", 70},
               {"Beacon", "", kInfinity},
               {"Rock", "SetCullDistanceFactor(2)", 140},
               {"Flag", "SetCullDistanceFactor(2)", 140},
               {"Rock", "SetCullDistanceFactor(0)", kInfinity},
               {"grass", "SetGrassTreeDistance(20, 40)", 20},
               {"fern", "SetGrassTreeDistance(20, 40)", 40},
               {"oak", "SetGrassTreeDistance(20, 40)", 40},
               {"Rock", "SetGrassTreeDistance(20, 40)", 70},
               {"grass", "SetGrassTreeDistance(500, -1)", 70},
               {"grass", "SetGrassTreeDistance(0, -1)", kInfinity},
               {"Rock", "SetCullEnable(false, false)", kInfinity}};
  for (const auto& [model, settings, reach] : cases) {
    SCOPED_TRACE(Format("{0} {1}", model, settings));
    // Puts back the factor and the plant distances but not SetCullEnable, so the row that turns
    // culling off has to stay last.
    Lua("SceneOptimizeMgr.SetCullDistanceFactor(1) SceneOptimizeMgr.SetGrassTreeDistance(-1, -1)");
    if (*settings) Lua(Format("SceneOptimizeMgr.{0}", settings));
    // One unit past the reach, then one unit inside it: 71 and 69 for Rock. Models without a limit
    // are tried at 5001 and 4999.
    MoveHero(std::min(reach, 5000.f) + 1);
    EXPECT_EQ(IsShown(model), reach == kInfinity);
    MoveHero(std::min(reach, 5000.f) - 1);
    EXPECT_TRUE(IsShown(model));
  }
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(CullingTest, TheSweepTakesASliceAFrameAndRestsWithTheCentre) {
  const std::string mesh = scene.AddSquare("small", 2);
  scene.models.assign(500, scene.MakeModel("Rock", mesh, {}));
  BootScene();
  Enter();
  const auto countShown = [] {
    // Hidden models keep their renderers and only have drawing forced off, so the flag has to be
    // counted, not the objects.
    return std::ranges::count_if(Root().GetComponentsInChildren<MeshRenderer>(),
                                 [](const auto& renderer) { return !renderer->forceRenderingOff; });
  };
  RunFrames(20);
  EXPECT_EQ(countShown(), 500);

  hero->SetPosition({100, 0, 0});
  // At 100 the rocks are past their reach of 70. The count falls by 201, then 200, then the last
  // 99, so a frame handles about 200 and the whole sweep takes three.
  for (const int shown : {299, 99, 0}) {
    RunFrames();
    EXPECT_EQ(countShown(), shown);
  }
  RunFrames(20);
  // A reach of 140 would take in the rocks at 100, but the centre has not moved, so no sweep
  // starts. Turning culling off below shows them all without waiting for a frame.
  Lua("SceneOptimizeMgr.SetCullDistanceFactor(2)");
  RunFrames(5);
  EXPECT_EQ(countShown(), 0) << "it rests";
  Lua("SceneOptimizeMgr.SetCullEnable(false, true)");
  EXPECT_EQ(countShown(), 500);

  Lua("SceneOptimizeMgr.SetCullEnable(true, false) SceneOptimizeMgr.SetCenterPoint(nil)");
  // The factor is still 2, so the camera has to stand beyond 140 to hide the rocks.
  Camera::GetMain()->GetTransform()->SetPosition({200, 0, 0});
  RunFrames(4);
  EXPECT_EQ(countShown(), 0) << "the main camera is the centre";
}

using SceneDataTest = EngineTest;

TEST_F(SceneDataTest, ClassesThatAreDamagedOrMissingNeverCull) {
  const auto main = InstantiateSource(R"({"children": [{"name": "Models", "children": [
      {"name": "A"}, {"name": "Off", "active": false}, {"name": "B"}, {"name": "C"}, {"name": "D"}]}]})");
  std::vector<CameraCullingDisType> classes;
  // Numbers go to the active children in order and Off uses none up: A gets -3, B 4 and C 99.
  // Those outside the known classes give CullNone, and so does D, index 3 in a list of 3, which is
  // also reported.
  for (const auto& item : SceneCullingModels::GetAllObjects(*main, std::vector{-3, 4, 99})) {
    classes.push_back(item.cullingDisType);
  }
  using enum CameraCullingDisType;
  EXPECT_THAT(classes, ElementsAre(CullNone, Cull120, CullNone, CullNone));
  EXPECT_THAT(TakeErrors(), ElementsAre("[SceneOptimize] CalcCullDistance失败, D  3 3"));

  InstantiateSource(R"({"name": "Elsewhere", "components": [{"type": "SceneOptimize"}]})");
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("当前节点名称：Elsewhere")));
}

TEST_F(SceneDataTest, ABatchRestoresItsLightmapSlot) {
  // A slot of 2 replaces the renderer's 7, while -1 leaves the 7 in place.
  for (const auto& [slot, expected] : {std::pair(2, 2), {-1, 7}}) {
    const auto batch =
        InstantiateSource(Format(R"({{"components": [{{"type": "Engine.MeshRenderer", "lightmapIndex": 7}},
        {{"type": "SceneBatchRenderer", "lightmapIndex": {0} }}]}})",
                                 slot));
    EXPECT_EQ(batch->GetComponent<MeshRenderer>()->lightmapIndex, expected);
  }
}

TEST_F(SceneDataTest, EffectsAreOnWithinTheirRadius) {
  SystemInfos::SetIsAssetBundle(true);
  std::vector<Ref<Behaviour>> effects;
  for (const float x : {29, 31, 49, 5000, 0}) {
    effects.push_back(SceneObject::Create("Effect")->AddComponent<SceneStaticBatchRenderer>());
    effects.back()->GetTransform()->SetPosition({x, 0, 0});
  }
  // The first two effects share class 0 and lie on either side of its radius, 29 within and 31
  // beyond. Class -1 has no limit, so the one at 5000 comes on, though only with the second
  // Update. The fifth has no class and stays off even at the centre.
  const std::vector classes = {0, 0, 1, -1};
  SceneCullingEffects culling;
  culling.Initialize(effects, classes);
  culling.SetCenterPoint(SceneObject::Create("Hero")->GetTransform());
  const auto step = [&] {
    culling.Update();
    std::string states;
    for (const auto& effect : effects) states += effect && effect->IsEnabled() ? '1' : '0';
    return states;
  };
  EXPECT_EQ(step(), "10100");
  EXPECT_EQ(step(), "10110") << "one beyond the table stays off";
  culling.SetCullingDistanceFactor(2);
  // The doubled radius brings in the effect at 31. This one is destroyed while still listed, so
  // Update has to step over an empty reference.
  DestroyImmediate(effects[0]);
  EXPECT_EQ(step(), "01110");
  culling.CheckWarming("meadow");
  // The report gives the mismatch, five effects against four classes.
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("meadow  5  4")));
}

TEST_F(SceneDataTest, TheBuilderNamesWhatCannotBeStreamed) {
  const auto withModel = [](const std::string& components) {
    SceneSources scene;
    scene.AddSquare("a", 1);
    scene.AddSquare("b", 1);
    scene.models = {R"({"name": "Odd", "components": [)" + components + "]}"};
    return scene.Finish();
  };
  const auto replaced = [&](std::string_view from, std::string_view to) {
    // Odd gets no components here, so the expected message has to come from the replaced text.
    Sources sources = withModel("");
    sources[SceneSources::kFile] = Replace(sources[SceneSources::kFile], from, to);
    return sources;
  };
  Sources twoScenes = withModel("");
  twoScenes["scenes/meadow_main/other.scene"] = twoScenes[SceneSources::kFile];
  const std::string filter = R"({"type": "Engine.MeshFilter", "mesh": "models/a.asset"})";
  const std::pair<Sources, const char*> cases[] = {
      {withModel(filter), "meadow.scene: Main/Models/Odd: a mesh filter needs"},
      {withModel(R"({"type": "Engine.SpriteRenderer"})"), "Main/Models/Odd: only meshes are streamed"},
      {withModel(filter +
                 R"(, {"type": "Engine.MeshRenderer"}, {"type": "Engine.MeshCollider", "mesh": "models/b.asset"})"),
       "needs an object of its own"},
      {replaced(R"("Main")", R"("Root")"), "belongs on the scene's root"},
      {replaced(R"("Models")", R"("Things")"), "needs an active child"},
      {replaced(R"("SkyDome": "#.",)", ""), "Main/Sky: a dome needs"},
      {twoScenes, "only one streamed scene"}};
  for (const auto& [sources, message] : cases) {
    // The sources are built in the constructor, so creating the object is enough to raise the
    // error.
    EXPECT_THAT([&] { ServedContent content(sources); }, testing::ThrowsMessage<Error>(HasSubstr(message)));
  }
}

}  // namespace
}  // namespace tavrine
