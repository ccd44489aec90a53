/*
 * Checks what an effect does to the renderers below it: their sorting orders, clipping by a mask,
 * fading, particle time and the child that clears a stencil mask. The effect's object starts
 * inactive, so a test can add renderers and set fields first and then wake it with Show, which
 * also runs frames. Results are read from the renderers or from rendered pixels. The group
 * manager, the keyword asset and the time scale are shared by all tests, so the fixture's
 * destructor puts them back.
 */
#include "ui/ordering/ui_effect.h"
#include "core/scheduling/scheduler.h"
#include "engine/assets/resources.h"
#include "engine/base/clock.h"
#include "engine/canvas/canvas_group.h"
#include "features/quality/optimize_shader_keyword_asset.h"
#include "support/builder/sources.h"
#include "support/client/pipeline_test.h"
#include "ui/toolkit/drawables/image.h"
#include "ui/toolkit/masks/mask.h"

namespace tavrine {
namespace {

using testing::ElementsAre;

constexpr Color kRedColor(1, 0, 0);

/// A camera canvas at order 100 over the 64-pixel screen. The mask covers its left half, and the effect below it the
/// whole canvas; the effect's renderers are added before it wakes.
constexpr std::string_view kWindow = R"({"name": "Window", "components": [
  {"type": "Engine.Canvas", "sortingOrder": 100, "renderMode": "ScreenSpaceCamera", "planeDistance": 5},
  {"type": "Engine.UI.CanvasScaler"}
], "children": [
  {"name": "Mask", "components": [
    {"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
    {"type": "Engine.UI.RectMask2D"}
  ], "children": [
    {"name": "Fade", "components": [
      {"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [2, 1], "sizeDelta": [0, 0]},
      {"type": "Engine.CanvasGroup"}
    ], "children": [
      {"name": "Spark", "active": false, "components": [
        {"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Tavrine.UIEffect"}]}]}]}
]})";

class UIEffectTest : public PipelineTest {
 protected:
  // The members below are initialized before this body runs, so the window already exists here and
  // only needs its camera. Its effect is still asleep, which lets the group manager and the
  // clipping keyword be set up before the effect first needs them.
  UIEffectTest() {
    Scheduler::Instance();
    groups.OnGameStartup();
    keywords->keywords = {{.mask = 4096, .key = "Mask_ClipRect"}};
    keywords->OnLoaded();
    window->GetComponent<Canvas>()->SetWorldCamera(camera);
  }
  ~UIEffectTest() override {
    groups.OnGameStop();
    OptimizeShaderKeywordAsset::ClearInstance();
    // One test stops the game's time; left at zero, it would hold up the tests that follow.
    Time::timeScale = 1;
  }

  /// A red quad over the whole canvas on a child of the effect's object, at that sorting order.
  Ref<MeshRenderer> AddQuad(const Ref<SceneObject>& effect, int sortingOrder, const Color& color = kRedColor) {
    const auto material = Material::Create(Resources::Load<Shader>("effect.shader"));
    material->SetColor("_Color", color);
    const auto renderer = AddMesh(Mesh::GetQuad(), material);
    renderer->GetTransform()->SetParent(effect->GetTransform(), false);
    renderer->GetTransform()->SetLocalScale({64, 64, 1});
    // This is the renderer's order within the effect, which the effect replaces when it wakes:
    // under the canvas at 100, a lone quad with 0 ends up at 101.
    renderer->sortingOrder = sortingOrder;
    return renderer;
  }
  Ref<UIEffect> Show(const Ref<SceneObject>& effect) {
    effect->SetActive(true);
    RunFrames();
    return effect->GetComponent<UIEffect>();
  }

  OverrideOrderGroupMgr& groups = OverrideOrderGroupMgr::Instance();
  Ref<Camera> camera = AddCamera();
  Ref<OptimizeShaderKeywordAsset> keywords = New<OptimizeShaderKeywordAsset>();
  // Declared before spark, whose initializer searches this window.
  Ref<SceneObject> window = InstantiateSource(kWindow);
  Ref<SceneObject> spark = window->GetTransform()->Find("Mask/Fade/Spark")->GetSceneObject();
};

// The mask spans pixels 0 to 32 and the quad all 64. Pixel 16 is therefore red, while pixel 48
// stays black through clipping alone, as the quad reaches it too.
TEST_F(UIEffectTest, TheEffectIsClippedByTheMaskAndFadesWithItsCanvasGroup) {
  const auto quad = AddQuad(spark, 0);
  const auto effect = Show(spark);
  EXPECT_EQ(quad->sortingOrder, 101);
  EXPECT_EQ(quad->GetSceneObject()->GetLayer(), Layers::NameToLayer("UIEffect1"));
  Render();
  EXPECT_THAT(Pixel(16, 32), IsColor(kRedColor));
  EXPECT_THAT(Pixel(48, 32), IsColor(kBlack)) << "outside the mask";
  if (const char* folder = std::getenv("TAVRINE_SCREENSHOTS")) SaveScreenshot(Path(folder) / "ui_effect_clipped.png");

  // No frames run between the change and Render, so rendering itself must pick up the new alpha.
  // Half of red over black gives 0.5, and the value is found in the renderer's property block.
  window->GetTransform()->Find("Mask/Fade")->GetComponent<CanvasGroup>()->SetAlpha(0.5f);
  Render();
  EXPECT_THAT(Pixel(16, 32), IsColor({0.5f, 0, 0}, 6));
  EXPECT_EQ(quad->GetPropertyBlock().GetFloat("_AlphaMultiplier"), 0.5f);

  window->GetTransform()->Find("Mask/Fade")->GetComponent<CanvasGroup>()->SetAlpha(1);
  // Taken out of the mask, it draws everywhere and gives the clipping clone back.
  spark->GetTransform()->SetParent(window->GetTransform(), false);
  RunFrames();
  Render();
  EXPECT_THAT(Pixel(48, 32), IsColor(kRedColor));
  EXPECT_FALSE(effect->GetRendererItems()[0].isClipRect);
}

// The quads' orders 0, 0 and 5 become 101, 101 and 102: equal orders stay equal and gaps close.
// The quads are added before the copies are made, so each copy brings its own three.
TEST_F(UIEffectTest, RendererOrdersBecomeConsecutiveOrdersAndNamesakesShareTheirStart) {
  const auto first = AddQuad(spark, 0);
  AddQuad(spark, 0);
  AddQuad(spark, 5);
  // A namesake under the same canvas starts where the first did and uses no orders of its own.
  const auto twin = Instantiate(spark, spark->GetTransform()->GetParent());
  twin->SetName("Spark");
  const auto after = Instantiate(spark, spark->GetTransform()->GetParent());
  // Another name makes this copy a member of its own, so it starts at 103, after the 102 that the
  // namesakes share.
  after->SetName("After");
  for (const auto& object : {twin, after}) object->SetActive(true);
  Show(spark);
  const auto orders = [](const Ref<SceneObject>& object) {
    std::vector<int> found;
    for (const auto& renderer : object->GetComponentsInChildren<MeshRenderer>())
      found.push_back(renderer->sortingOrder);
    return found;
  };
  EXPECT_THAT(orders(spark), ElementsAre(101, 101, 102));
  EXPECT_THAT(orders(twin), ElementsAre(101, 101, 102));
  EXPECT_THAT(orders(after), ElementsAre(103, 103, 104));

  spark->GetComponent<UIEffect>()->overrideSortingOrder = 130;
  groups.SetUIBloomOrder(0, 200);
  RunFrames();
  EXPECT_THAT(orders(spark), ElementsAre(130, 130, 131));
  // The window runs from 0 to 200 and the overridden order 130 lies inside it, so the bit is set;
  // other bits of the mask are ignored.
  EXPECT_EQ(first->renderingLayerMask & 512, 512u) << "inside the bloom window";
  EXPECT_THAT(orders(after), ElementsAre(102, 102, 103)) << "an override order uses none of the group's";
}

TEST_F(UIEffectTest, ParticlesMoveOnInRealTimeWhileTheGameStandsStill) {
  AdvanceClock(100);
  Time::timeScale = 0;
  const auto particles = SceneObject::Create("Particles", spark->GetTransform())->AddComponent<ParticleSystem>();
  particles->rate = 10;
  // High enough not to hide a wrong first step: the 100 seconds advanced above would give 1000
  // particles at a rate of 10.
  particles->maxParticles = 10000;
  spark->GetComponent<UIEffect>()->IsIgnoreTimeScale = true;
  Show(spark);
  EXPECT_LE(particles->GetParticleCount(), 1) << "the first step covers one frame, not the time since start-up";
  RunFrames(60);
  EXPECT_NEAR(particles->GetParticleCount(), 10, 1);

  // The game's time still stands at zero, so 60 more frames must add nothing; about 20 particles
  // would mean that the effect still runs in real time.
  spark->GetComponent<UIEffect>()->IsIgnoreTimeScale = false;
  RunFrames(60);
  EXPECT_NEAR(particles->GetParticleCount(), 10, 1);
}

TEST_F(UIEffectTest, AStencilMaskGetsOneClearingChildForAllTheEffectsThatSupportIt) {
  const auto mask = window->GetTransform()->Find("Mask")->GetSceneObject();
  mask->AddComponent<Image>();
  mask->AddComponent<Mask>();
  // Set before the copy is made, so that the twin supports the mask as well.
  spark->GetComponent<UIEffect>()->isSupportMask = true;
  const auto twin = Instantiate(spark, spark->GetTransform()->GetParent());
  Show(spark);
  twin->SetActive(true);
  RunFrames();
  EXPECT_EQ(mask->GetComponentsInChildren<ClearMaskGraphic>().size(), 1u);
  // The clearing child has to be the last one, since a canvas draws in hierarchy order and the
  // stencil must last until the mask's other children are drawn.
  EXPECT_EQ(mask->GetTransform()->GetChild(mask->GetTransform()->GetChildCount() - 1)->GetName(), "ClearMask");

  twin->SetActive(false);
  RunFrames();
  EXPECT_EQ(mask->GetComponentsInChildren<ClearMaskGraphic>().size(), 1u) << "the first still needs it";
  // With the last effect that needs it gone, the clearing child must go too.
  spark->SetActive(false);
  RunFrames();
  EXPECT_TRUE(mask->GetComponentsInChildren<ClearMaskGraphic>().empty());
}

}  // namespace
}  // namespace tavrine
