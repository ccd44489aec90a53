/*
 * Checks how models, effects and canvases below a group canvas get their sorting orders, layers
 * and render queues. The tests build a hierarchy from JSON, run frames so that the group manager
 * can hand out orders, then read the results from the renderers or from pixels. Instances added
 * later are announced to the model with OnAddSceneobject and taken back with OnRemoveSceneObject,
 * partly through Lua as scripts do it. The group manager is a singleton, so the fixture starts it
 * before each test and stops it afterwards.
 */
#include "ui/ordering/ui_3d_model.h"
#include "assets/loading/scene_objects.h"
#include "core/game_layers.h"
#include "core/scheduling/scheduler.h"
#include "engine/animation/animator/animator.h"
#include "engine/assets/resources.h"
#include "engine/particles/particle_renderer.h"
#include "engine/particles/particle_system.h"
#include "support/builder/sources.h"
#include "support/client/pipeline_test.h"
#include "support/client/pooled_content.h"
#include "support/engine/lua_fixture.h"
#include "ui/ordering/ui_3d_shadow.h"
#include "ui/ordering/ui_effect.h"
#include "ui/toolkit/drawables/image.h"
#include "ui/ui_bindings.h"
#include "world/shadows/shadow_projector.h"

namespace tavrine {
namespace {

using testing::ElementsAre;

/// One of each member under a group canvas at order 100: a canvas with a block of three orders, two effects of one
/// name, an effect whose renderers have two orders, a canvas shifted by one, a model with a mesh and particles, and
/// the canvas that clears depth.
constexpr std::string_view kWindow = R"({"name": "Window", "components": [
  {"type": "Engine.Canvas", "sortingOrder": 100},
  {"type": "Engine.UI.CanvasScaler"}
], "children": [
  {"name": "Block", "components": [{"type": "Engine.Canvas"}, {"type": "Tavrine.UIOverrideOrder", "incOrder": 3}]},
  {"name": "Spark", "components": [{"type": "Tavrine.UIEffect"}], "children": [
    {"name": "Glow", "components": [{"type": "Engine.MeshRenderer"}]}]},
  {"name": "Spark", "components": [{"type": "Tavrine.UIEffect"}], "children": [
    {"name": "Glow", "components": [{"type": "Engine.MeshRenderer"}]}]},
  {"name": "Pair", "components": [{"type": "Tavrine.UIEffect"}], "children": [
    {"name": "Low", "components": [{"type": "Engine.MeshRenderer"}]},
    {"name": "High", "components": [{"type": "Engine.MeshRenderer", "sortingOrder": 1}]}]},
  {"name": "Shifted", "components": [{"type": "Engine.Canvas"}, {"type": "Tavrine.UIOverrideOrder", "orderOffset": 1}]},
  {"name": "Model", "components": [{"type": "Tavrine.UI3DModel"}], "children": [
    {"name": "Body", "components": [{"type": "Engine.MeshRenderer"}]},
    {"name": "Dust", "components": [{"type": "Engine.ParticleSystem"}, {"type": "Engine.ParticleRenderer"}]}]},
  {"name": "UIClearZDepth", "active": false, "components": [{"type": "Engine.Canvas"}]}
]})";

class UI3DModelTest : public WithLua<PipelineTest> {
 protected:
  // The scheduler is brought up before the group manager starts. The groups member is already
  // bound here, because member initializers run before the constructor's body.
  UI3DModelTest() {
    Scheduler::Instance();
    groups.OnGameStartup();
  }
  // The manager outlives the fixture, so without this stop the groups of one test would carry over
  // into the next.
  ~UI3DModelTest() override { groups.OnGameStop(); }

  // Collects the orders child by child, in hierarchy order: first the child's own canvas, then the
  // renderers at any depth below it, inactive ones included. The root's own canvas is left out, as
  // only its children are visited.
  static std::vector<int> Orders(const Ref<SceneObject>& root) {
    std::vector<int> orders;
    for (const auto& child : root->GetTransform()->GetChildren()) {
      if (const auto canvas = child->GetComponent<Canvas>()) orders.push_back(canvas->sortingOrder);
      for (const auto& renderer : child->GetComponentsInChildren<Renderer>(true)) {
        // A canvas can turn up among the renderers too; the child's own was pushed above and must
        // not be counted twice.
        if (!renderer.As<Canvas>()) orders.push_back(renderer->sortingOrder);
      }
    }
    return orders;
  }

  OverrideOrderGroupMgr& groups = OverrideOrderGroupMgr::Instance();
};

// With the group canvas at 100, the block's canvas gets 103 and the two Sparks share 105 because
// they have the same name. Pair's renderers, with orders 0 and 1, become 106 and 107. Shifted
// lands on 109, leaving out 108 because of its offset of one. Body and Dust get 110 and 111, and
// the depth-clearing canvas gets 159, well above the rest.
TEST_F(UI3DModelTest, EveryKindOfMemberTakesItsOrdersInHierarchyOrder) {
  const auto window = InstantiateSource(kWindow);
  RunFrames();
  EXPECT_THAT(Orders(window), ElementsAre(103, 105, 105, 106, 107, 109, 110, 111, 159));
  // The source has this canvas inactive, so it is the group that switched it on.
  EXPECT_TRUE(window->GetTransform()->Find("UIClearZDepth")->GetSceneObject()->IsActiveSelf());

  // Only the group canvas changes; its members must follow by the same 100 without being told, so
  // 103 becomes 203 and 159 becomes 259.
  window->GetComponent<Canvas>()->sortingOrder = 200;
  RunFrames();
  EXPECT_THAT(Orders(window), ElementsAre(203, 205, 205, 206, 207, 209, 210, 211, 259));
}

// A mesh and a particle renderer go to different layers. Nothing tells the model that Body was
// moved to another parent: it has to notice by itself within the ten frames, drop the renderer and
// put its layer back to 0, while Dust stays tracked.
TEST_F(UI3DModelTest, RenderersMoveToTheUILayersAndBackWhenTheyLeaveTheModel) {
  const auto window = InstantiateSource(kWindow);
  RunFrames();
  const auto model = window->GetTransform()->Find("Model")->GetComponent<UI3DModel>();
  const auto body = window->GetTransform()->Find("Model/Body")->GetComponent<Renderer>();
  const auto dust = window->GetTransform()->Find("Model/Dust")->GetComponent<Renderer>();
  EXPECT_EQ(body->GetSceneObject()->GetLayer(), GameLayers::UI3D());
  EXPECT_EQ(dust->GetSceneObject()->GetLayer(), GameLayers::UI3DEffect());

  body->GetTransform()->SetParent(window->GetTransform());
  RunFrames(10);
  EXPECT_FALSE(model->IsTracking(body));
  EXPECT_EQ(body->GetSceneObject()->GetLayer(), 0);
  EXPECT_TRUE(model->IsTracking(dust));
}

// The hero is put below the model after the model has started, so it has to be announced. No
// frames run between the Lua calls and the checks: tracking, layer and culling mode must change
// within the calls themselves. The animator starts with CullCompletely, which differs from the
// mode the model sets, so the check after the removal shows that the old value was restored.
TEST_F(UI3DModelTest, AnAddedInstanceAnimatesOffScreenUntilItIsRemoved) {
  BindUI(*lua);
  const auto window = InstantiateSource(kWindow);
  RunFrames();
  const auto model = window->GetTransform()->Find("Model")->GetComponent<UI3DModel>();
  const auto hero = SceneObject::Create("Hero", model->GetTransform());
  const auto animator = hero->AddComponent<Animator>();
  animator->cullingMode = Animator::CullingMode::CullCompletely;
  const auto renderer = SceneObject::Create("Mesh", hero->GetTransform())->AddComponent<MeshRenderer>();
  lua->SetGlobal("model", model);
  lua->SetGlobal("hero", hero);
  RunLua("model:OnAddSceneobject(hero)");
  EXPECT_EQ(animator->cullingMode, Animator::CullingMode::AlwaysAnimate);
  EXPECT_TRUE(model->IsTracking(renderer));
  // The removal with nil comes second, in the same script, and must leave the hero's restored
  // state alone.
  RunLua("model:OnRemoveSceneObject(hero) model:OnRemoveSceneObject(nil)");
  EXPECT_EQ(animator->cullingMode, Animator::CullingMode::CullCompletely);
  EXPECT_FALSE(model->IsTracking(renderer));
  EXPECT_EQ(renderer->GetSceneObject()->GetLayer(), 0);

  // Never saved, so it is left animating.
  RunLua("model:OnRemoveSceneObject(hero)");
  // The first removal had restored CullCompletely, so this second one really changes the mode.
  EXPECT_EQ(animator->cullingMode, Animator::CullingMode::AlwaysAnimate);
}

/// A camera canvas over the 64-pixel screen: a green canvas behind, then the model, whose red quad covers the left
/// half, then a blue canvas over the top half.
constexpr std::string_view kPreview = R"({"name": "Preview", "components": [
  {"type": "Engine.Canvas", "sortingOrder": 10, "renderMode": "ScreenSpaceCamera", "planeDistance": 5},
  {"type": "Engine.UI.CanvasScaler"}
], "children": [
  {"name": "Back", "components": [
    {"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Engine.Canvas"}, {"type": "Tavrine.UIOverrideOrder"}, {"type": "Engine.UI.Image", "color": "#00FF00"}]},
  {"name": "Model", "active": false, "components": [
    {"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Tavrine.UI3DModel"}]},
  {"name": "Front", "components": [
    {"type": "Engine.RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Engine.Canvas"}, {"type": "Tavrine.UIOverrideOrder"}, {"type": "Engine.UI.Image", "color": "#0000FF"}]}
]})";

// Each pixel checked lies in another quarter of the screen. At (16, 16) the red quad covers the
// green canvas, at (48, 16) there is only green, and at (16, 48) the blue canvas covers the quad.
// Together they show that the model draws after Back and before Front.
TEST_F(UI3DModelTest, AModelDrawsBetweenTheUIBeforeAndAfterIt) {
  // An opaque square, of a material from the database as every model has.
  PooledContent content(
      {{"meshes/square.asset", R"({"type": "Engine.Mesh", "bounds": [0, 0, 0, 0.5, 0.5, 0], "data": {
         "positions": [[-0.5, -0.5, 0], [-0.5, 0.5, 0], [0.5, 0.5, 0], [0.5, -0.5, 0]], "indices": [0, 1, 2, 0, 2, 3],
         "subMeshes": [{"start": 0, "count": 6}]}})"},
       {"looks/red.mat",
        R"({"shader": "packaged/render/unlit.shader", "colors": {"_Color": [1, 0, 0, 1]}, "floats": {"_CullMode": 0}})"},
       {"models/square.template", R"({"components": [{"type": "Engine.MeshFilter", "mesh": "meshes/square.asset"},
         {"type": "Engine.MeshRenderer", "materials": ["looks/red.mat"]}]})"}});
  const auto camera = AddCamera();
  const auto preview = InstantiateSource(kPreview);
  preview->GetComponent<Canvas>()->SetWorldCamera(camera);
  const auto model = preview->GetTransform()->Find("Model");
  Ref<SceneObject> square;
  SceneObjects::Create(
      "models", "square.template", true, [&](int, Ref<SceneObject> made) { square = made; }, LoadPriority::High);
  // The object can arrive before its mesh, so the wait covers both; the first condition guards the
  // second until the callback has run.
  ASSERT_TRUE(RunUntil([&] { return square && square->GetComponent<Renderer>()->GetMesh(); }));
  model->GetSceneObject()->SetActive(true);
  // As scripts do: place the instance, then tell the model.
  square->GetTransform()->SetParent(model, false);
  // The mesh is one unit wide and centred, so a width of 32 at x = -16 spans -32 to 0, the left
  // half of the 64-pixel screen, and a height of 64 fills it from bottom to top.
  square->GetTransform()->SetLocalPosition({-16, 0, 0});
  square->GetTransform()->SetLocalScale({32, 64, 1});
  model->GetComponent<UI3DModel>()->OnAddSceneobject(square);
  RunFrames();
  Render();
  // The picture is written only when the variable is set; getenv returns null otherwise.
  if (const char* folder = std::getenv("TAVRINE_SCREENSHOTS")) SaveScreenshot(Path(folder) / "ui_3d_model.png");
  const auto renderer = square->GetComponent<Renderer>();
  EXPECT_GE(renderer->GetSharedMaterial()->GetRenderQueue(), 3000) << "drawn with the UI, in the transparent queue";
  EXPECT_THAT(Pixel(16, 16), IsColor({1, 0, 0})) << "over the canvas before it";
  EXPECT_THAT(Pixel(48, 16), IsColor({0, 1, 0}));
  EXPECT_THAT(Pixel(16, 48), IsColor({0, 0, 1})) << "under the canvas after it";

  // The material is fetched again after the model is switched off, and its queue must be below the
  // transparent range once more.
  model->GetSceneObject()->SetActive(false);
  EXPECT_LT(renderer->GetSharedMaterial()->GetRenderQueue(), 3000) << "the clone has its queue back";
}

// The shadow passes on two things: the direction of the light below it, and the target that a
// script sets. The first is checked without running frames, so it has to happen while the object
// is instantiated.
TEST_F(UI3DModelTest, AShadowBelowAModelTakesItsLightAndTarget) {
  BindUI(*lua);
  const auto shadowed = InstantiateSource(R"({"components": [{"type": "Tavrine.UI3DShadow"}], "children": [
    {"name": "Projector", "components": [{"type": "Engine.Projector"},
      {"type": "ShadowProjector", "isUIProjector": true, "isReplaceShadow": false}]},
    {"name": "Light", "active": false, "rotation": [90, 0, 0], "components": [{"type": "Engine.Light"}]}]})");
  const auto projector = shadowed->GetComponentInChildren<ShadowProjector>();
  // The light is turned by 90 degrees about x, which swings its forward from +z to straight down,
  // (0, -1, 0). The comparison has a tolerance because the rotation leaves rounding errors.
  EXPECT_TRUE(glm::all(glm::epsilonEqual(projector->overrideLightForward, Vector3(0, -1, 0), 1e-5f)))
      << "the forward of the hidden light below it";
  // The source sets this to false, so the shadow component must have switched it on.
  EXPECT_TRUE(projector->isReplaceShadow);
  const auto hero = SceneObject::Create("Hero");
  lua->SetGlobal("shadow", shadowed->GetComponent<UI3DShadow>());
  lua->SetGlobal("hero", hero->GetTransform());
  RunLua("shadow:SetTarget(hero)");
  EXPECT_EQ(projector->target, hero->GetTransform());

  // Content without its projector or its light is left as it is.
  const auto bare = InstantiateSource(R"({"components": [{"type": "Tavrine.UI3DShadow"}], "children": [
    {"name": "Projector", "components": [{"type": "Engine.Projector"}, {"type": "ShadowProjector"}]}]})");
  EXPECT_EQ(bare->GetComponentInChildren<ShadowProjector>()->overrideLightForward, Vector3(0));
  lua->SetGlobal("shadow",
                 InstantiateSource(R"({"components": [{"type": "Tavrine.UI3DShadow"}]})")->GetComponent<UI3DShadow>());
  // This object has no projector below it, so there is nothing to receive the target, and the call
  // has to cope with that.
  RunLua("shadow:SetTarget(hero)");
}

}  // namespace
}  // namespace tavrine
