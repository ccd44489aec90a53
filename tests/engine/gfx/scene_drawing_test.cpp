/*
 * Sets up small scenes, draws them and compares single pixels, draw counters and visibility flags
 * with values worked out from the geometry. RunFrames is followed by Pixel or counter checks,
 * while Render draws and returns the whole picture, so it suits a comparison before and after a
 * change. Two tests call CullingResults directly, to see its order and its allocations without
 * drawing. Unless a test changes it, the view spans -1 to 1 over 64 by 64 pixels and smaller z is
 * nearer.
 */
#include "engine/gfx/components/line_renderer.h"
#include "engine/gfx/components/lod_group.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/gfx/gfx_test.h"
#include "engine/scene/declaration.h"
#include "support/engine/allocations.h"

namespace tavrine {
namespace {

using testing::ElementsAre;

using SceneDrawing = GpuTest;

TEST_F(SceneDrawing, DepthDecidesAmongOpaquesAndTransparentsBlendFromFarToNear) {
  AddCamera(kBlue);
  // The nearer, white quad is added first, so drawing in the order of creation would fail. At
  // pixel (50, 50) black at half alpha turns green into (0, 0.5, 0), then white gives (0.5, 0.75,
  // 0.5). The other order would end at (0.25, 0.5, 0.25).
  AddMesh(Mesh::GetQuad(), MakeMaterial(kWhite.WithAlpha(0.5f)), {0.5f, 0.5f, -2}, Vector3(0.5f));
  AddMesh(Mesh::GetQuad(), MakeMaterial(kBlack.WithAlpha(0.5f)), {0.5f, 0.5f, -1}, Vector3(0.5f));
  AddMesh(Mesh::GetQuad(), MakeMaterial(kGreen), {0.5f, 0.5f, 0});
  AddMesh(Mesh::GetCube(), MakeMaterial(kRed), {0, 0, 1});
  RunFrames();
  EXPECT_THAT(Pixel(2, 2), IsColor(kBlue));
  EXPECT_THAT(Pixel(20, 20), IsColor(kRed));
  EXPECT_THAT(Pixel(35, 35), IsColor(kGreen));
  EXPECT_THAT(Pixel(50, 50), IsColor({0.5f, 0.75f, 0.5f}));
  EXPECT_EQ(GraphicsDevice::GetCounters().drawCalls, 4);
  // What statistics readers see by name: the cube's twelve triangles and the quads' two each, in one program.
  EXPECT_EQ(GraphicsDevice::GetStatistic("Draw Calls Count"), 4);
  EXPECT_EQ(GraphicsDevice::GetStatistic("Triangles Count"), 18);
  EXPECT_EQ(GraphicsDevice::GetStatistic("SetPass Calls Count"), GraphicsDevice::GetCounters().programSwitches);
  EXPECT_GE(GraphicsDevice::GetCounters().programSwitches, 1);
  // A name without a statistic gives no value, which a reader can tell from a count of zero.
  EXPECT_EQ(GraphicsDevice::GetStatistic("Batches Count"), std::nullopt);
  EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(SceneDrawing, EachSwitchHidesARenderer) {
  const auto camera = AddCamera();
  camera->cullingMask = ~Layers::Bit(5);
  const std::pair<const char*, void (*)(MeshRenderer&)> switches[] = {
      {"disabled", [](MeshRenderer& r) { r.SetEnabled(false); }},
      {"forced off", [](MeshRenderer& r) { r.forceRenderingOff = true; }},
      {"layer", [](MeshRenderer& r) { r.GetSceneObject()->SetLayer(5); }},
      {"no rendering layer", [](MeshRenderer& r) { r.renderingLayerMask = 0; }},
      {"shadows only", [](MeshRenderer& r) { r.shadowMode = Renderer::ShadowMode::ShadowsOnly; }},
      {"no mesh", [](MeshRenderer& r) { r.GetComponent<MeshFilter>()->SetMesh(nullptr); }},
      {"no material", [](MeshRenderer& r) { DestroyImmediate(r.GetSharedMaterial()); }},
      {"back face", [](MeshRenderer& r) {
         r.GetTransform()->Rotate({0, 180, 0});
       }}};
  // Renderers from earlier rounds stay in the scene, hidden, so the red seen first in a round
  // comes from the new one.
  for (const auto& [name, hide] : switches) {
    // Mirrored, which must not turn its face away.
    const auto renderer = AddMesh(Mesh::GetQuad(), MakeMaterial(kRed), {}, {-1, 1, 1});
    EXPECT_THAT(Render().At(32, 32), IsColor(kRed)) << name;
    hide(*renderer);
    EXPECT_THAT(Render().At(32, 32), IsColor(kBlack)) << name;
  }
}

TEST_F(SceneDrawing, CullsByBoundsAndKnowsWhatWasSeen) {
  AddCamera();
  // The quad is 1 wide and the view ends at x = 1: at 1.4 its left edge is at 0.9, inside, while
  // at 1.6 it is at 1.1, outside.
  const auto inside = AddMesh(Mesh::GetQuad(), MakeMaterial(kRed), {1.4f, 0, 0});
  const auto outside = AddMesh(Mesh::GetQuad(), MakeMaterial(kRed), {1.6f, 0, 0});
  const auto boundless = Mesh::Create(Mesh::GetQuad()->GetData());
  // The huge bounds keep this mesh drawn although it stands at x = 50, so culling goes by the
  // bounds that were set and not by the vertices.
  boundless->SetBounds({{}, Vector3(1e9f)});
  boundless->MakeUnreadable();
  const auto everywhere = AddMesh(boundless, MakeMaterial(kRed), {50, 0, 0});
  RunFrames(2);
  EXPECT_THAT((std::array{inside->IsVisible(), outside->IsVisible(), everywhere->IsVisible()}),
              ElementsAre(true, false, true));
  // Two triangles each for the inside and the boundless quad; the culled one adds none.
  EXPECT_EQ(GraphicsDevice::GetCounters().triangles, 4);
  EXPECT_TRUE(boundless->GetData().positions.empty());
  // Still in the middle of the picture, so only its depth can hide it.
  inside->GetTransform()->SetPosition({0, 0, -20});
  RunFrames();
  EXPECT_FALSE(inside->IsVisible());
}

TEST_F(SceneDrawing, CullingSeesEveryChangeThatBringsARendererIntoView) {
  const auto camera = AddCamera();
  camera->cullingMask = ~Layers::Bit(5);
  const auto holder = SceneObject::Create("Holder")->GetTransform();
  const Vector3 aside{1.6f, 0, 0};
  struct Change {
    const char* name;
    Vector3 start;
    int layer;
    void (*apply)(MeshRenderer&, Transform& holder);
  };
  const Change changes[] = {{"moved", aside, 0, [](MeshRenderer& r, Transform&) { r.GetTransform()->SetPosition({}); }},
                            {"its parent moved", aside, 0,
                             [](MeshRenderer&, Transform& holder) {
                               holder.SetPosition({-1.6f, 0, 0});
                             }},
                            {"another mesh", aside, 0,
                             [](MeshRenderer& r, Transform&) {
                               // Bounds of 2 around x = 1.6 reach to 0.6 or nearer, past the
                               // view's edge at 1, though the vertices stay outside.
                               const auto wide = Mesh::Create(Mesh::GetQuad()->GetData());
                               wide->SetBounds({{}, Vector3(2)});
                               r.GetComponent<MeshFilter>()->SetMesh(wide);
                             }},
                            {"its mesh's bounds", aside, 0,
                             [](MeshRenderer& r, Transform&) {
                               r.GetComponent<MeshFilter>()->GetMesh()->SetBounds({{}, Vector3(2)});
                             }},
                            {"its layer", {}, 5, [](MeshRenderer& r, Transform&) { r.GetSceneObject()->SetLayer(0); }}};
  for (const auto& [name, start, layer, apply] : changes) {
    // Undoes the round that moved the holder, which would otherwise shift the next renderer.
    holder->SetPosition({});
    // A mesh of its own, because one change edits the mesh's bounds and must not touch the shared
    // quad.
    const auto renderer = AddMesh(Mesh::Create(Mesh::GetQuad()->GetData()), MakeMaterial(kRed), start);
    renderer->GetTransform()->SetParent(holder);
    renderer->GetSceneObject()->SetLayer(layer);
    RunFrames();
    EXPECT_FALSE(renderer->IsVisible()) << name;
    apply(*renderer, *holder);
    RunFrames();
    EXPECT_TRUE(renderer->IsVisible()) << name;
    DestroyImmediate(renderer->GetSceneObject());
  }
}

TEST_F(SceneDrawing, CullingTakesNothingFromTheHeapWhenTheViewTakesInMoreOfTheScene) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "allocations are not counted under the sanitiser";
#endif
  const auto camera = AddCamera();
  const auto sun = SceneObject::Create("Sun")->AddComponent<Light>();
  sun->kind = Light::Kind::Directional;
  sun->shadows = Light::Shadows::Hard;
  sun->GetTransform()->SetForward({0, -1, 0});
  constexpr int kCount = 100;
  const auto material = MakeMaterial(kRed);
  // The cubes stand 3 apart from -150 to 147, so the first view, 2 wide, holds only the one with i
  // = 50, at x = 0.
  for (int i = 0; i < kCount; ++i) AddMesh(Mesh::GetCube(), material, {i * 3.f - 150, 0, 0});
  CullingResults results;
  std::vector<const CullingResults::Item*> drawn, casters;
  // Reads orthographicSize anew at each call, so the same lambda measures the narrow and the wide
  // view.
  const auto cull = [&] {
    CullingParameters parameters(*camera);
    parameters.shadowDistance = 1000;
    results.Cull(parameters);
    results.Select({kOpaqueQueues}, SortFlags::CommonOpaque, drawn);
    results.SelectShadowCasters(0, {0, 0, 0, camera->orthographicSize}, ~0u, {}, casters);
  };
  cull();
  const size_t seenFirst = drawn.size(), castingFirst = casters.size();
  camera->orthographicSize = 200;

  // The first call may allocate. The second sees 100 cubes instead of 1 and must manage with the
  // room already there, so buffers have to be sized by the scene and not by what was visible.
  EXPECT_EQ(AllocationsOf(cull), 0);
  EXPECT_THAT((std::array{seenFirst, castingFirst, drawn.size(), casters.size()}), ElementsAre(1, 1, kCount, kCount));
}

TEST_F(SceneDrawing, SortingOrderComesBeforeQueueAndQueueBeforeDistance) {
  const auto camera = AddCamera();
  const auto add = [&](std::string_view name, int order, int queue, float z) {
    const auto renderer = AddMesh(Mesh::GetQuad(), MakeMaterial(kRed), {0, 0, z});
    renderer->SetName(name);
    renderer->sortingOrder = order;
    renderer->GetSharedMaterial()->SetRenderQueue(queue);
  };
  // "top" has the lowest queue and the largest distance of the transparent ones, yet its sorting
  // order puts it last. "late" is far away but waits for queue 3000 to finish. Within that queue
  // "far" leads by only 0.01, and "near" and "twin" tie, so they keep the order in which they were
  // added. Queue 2500 falls outside the transparent range.
  add("top", 30000, 2600, 50);
  add("late", 0, 3001, 40);
  add("near", 0, 3000, 1);
  add("twin", 0, 3000, 1);
  add("far", 0, 3000, 1.01f);
  add("bottom", -30000, 5000, 0);
  add("opaque", 0, 2500, 0);
  CullingResults results;
  results.Cull(CullingParameters(*camera));
  std::vector<const CullingResults::Item*> sorted;
  results.Select({kTransparentQueues}, SortFlags::CommonTransparent, sorted);
  std::vector<std::string> names;
  for (const auto* item : sorted) names.push_back(item->renderer->GetName());
  EXPECT_THAT(names, ElementsAre("bottom", "far", "near", "twin", "late", "top"));
}

TEST_F(SceneDrawing, LaterCamerasDrawOverEarlierOnesWithinTheirRectangles) {
  const auto inset = AddCamera(kGreen);
  // The greater depth makes this camera draw last although it was created first.
  inset->depth = 1;
  inset->rect = {0.5f, 0.5f, 0.5f, 0.5f};
  const auto offscreen = AddCamera(kWhite);
  offscreen->targetTexture = RenderTexture::Create({8, 8, TargetFormat::Default, 16});
  AddCamera(kBlue);
  // Submitted for all cameras. The main one shows it on pixels 24 to 39 and the inset, at half
  // scale, on 44 to 51. Pixel (34, 34) is green because the inset's clear covers the main camera's
  // red there.
  Graphics::DrawMesh(Mesh::GetQuad(), Compose({}, {}, Vector3(0.5f)), MakeMaterial(kRed), 0);
  RunFrames();
  EXPECT_THAT(Pixel(60, 4), IsColor(kBlue));
  EXPECT_THAT(Pixel(34, 34), IsColor(kGreen));
  EXPECT_THAT(Pixel(30, 30), IsColor(kRed));
  EXPECT_THAT(Pixel(48, 48), IsColor(kRed));
  EXPECT_THAT(offscreen->targetTexture->ReadPixels().At(4, 4), IsColor(kRed));
  EXPECT_THAT(Render().At(30, 30), IsColor(kBlue)) << "a submitted mesh lasts one frame";
}

TEST_F(SceneDrawing, ScreenAndWorldPointsAgreeWithThePicture) {
  SetScreenSize(96, 64);
  const auto camera = AddCamera();
  camera->GetTransform()->SetPositionAndRotation({3, 2, -4}, FromEuler({20, -30, 10}));
  camera->rect = {0.25f, 0, 0.75f, 1};
  for (const bool orthographic : {false, true}) {
    camera->orthographic = orthographic;
    // (80.5, 12.5) is the centre of pixel (80, 12), inside the camera's rectangle, which starts at
    // x = 24. The point must survive the trip there and back, lie on the ray through that pixel
    // and be drawn at it.
    const Vector3 point = camera->ScreenToWorldPoint({80.5f, 12.5f, 5});
    EXPECT_LT(glm::distance(camera->WorldToScreenPoint(point), Vector3(80.5f, 12.5f, 5)), 1e-3f);
    const Ray ray = camera->ScreenPointToRay({80.5f, 12.5f});
    // The distance is measured from the ray's origin, since a depth of 5 is not the length along a
    // slanted ray.
    EXPECT_LT(glm::distance(ray.GetPoint(glm::distance(ray.origin, point)), point), 1e-3f);
    const auto mark = AddMesh(Mesh::GetCube(), MakeMaterial(kRed), point, Vector3(0.1f));
    EXPECT_THAT(Render().At(80, 12), IsColor(kRed));
    DestroyImmediate(mark);
  }
}

TEST_F(SceneDrawing, LodGroupShowsOneLevelByApparentSize) {
  const auto camera = AddCamera();
  const auto fine = AddMesh(Mesh::GetQuad(), MakeMaterial(kRed));
  const auto coarse = AddMesh(Mesh::GetQuad(), MakeMaterial(kGreen), {0, 0, -1});
  const auto group = fine->GetSceneObject()->AddComponent<LodGroup>();
  // The quad is 1 high and the view twice orthographicSize. Size 1 gives 0.5, above 0.4, so the
  // fine level shows; size 2 gives 0.25, the coarse one; size 6 gives 0.08, below the last limit,
  // so nothing is drawn.
  group->SetLevels({{0.4f, {fine}}, {0.1f, {coarse}}});
  for (const auto& [size, color] : {std::pair(1.f, kRed), {2.f, kGreen}, {6.f, kBlack}}) {
    camera->orthographicSize = size;
    EXPECT_THAT(Render().At(32, 32), IsColor(color)) << size;
  }
  // Without the group both levels are drawn, and the green one at z = -1 is nearer.
  group->SetEnabled(false);
  EXPECT_THAT(Render().At(32, 32), IsColor(kGreen));
}

TEST_F(SceneDrawing, BakedPoseLooksLikeTheSkinnedOne) {
  AddCamera();
  MeshData data = Mesh::GetQuad()->GetData();
  data.boneIndices.assign(4, {0, 1});
  // A quarter of the weight is on a bone that is raised by 2, so the quad rises by 0.5 and covers
  // rows 32 to 63.
  data.boneWeights.assign(4, {0.75f, 0.25f, 0, 0});
  data.bindPoses.resize(2);
  const auto skinned = SceneObject::Create("Skin")->AddComponent<SkinnedRenderer>();
  // The bones place a skinned mesh, so this offset must not show in the picture.
  skinned->GetTransform()->SetPosition({40, 0, 0});
  skinned->mesh = Mesh::Create(data);
  skinned->SetSharedMaterial(MakeMaterial(kRed));
  skinned->bones = {SceneObject::Create("A")->GetTransform(), SceneObject::Create("B")->GetTransform()};
  skinned->bones[1]->SetPosition({0, 2, 0});
  const Bitmap posed = Render();
  EXPECT_THAT(posed.At(32, 62), IsColor(kRed));
  EXPECT_THAT(posed.At(32, 30), IsColor(kBlack));

  const auto baked = New<Mesh>();
  // The baked vertices are relative to the renderer, which is why the plain mesh has to stand at
  // the same x = 40 to match pixel for pixel.
  skinned->BakeMesh(*baked);
  skinned->SetEnabled(false);
  AddMesh(baked, MakeMaterial(kRed), {40, 0, 0});
  EXPECT_TRUE(Render().pixels == posed.pixels);
}

TEST_F(SceneDrawing, LineFacesTheCameraAndFadesAlongItsLength) {
  AddCamera();
  const auto line = SceneObject::Create("Line")->AddComponent<LineRenderer>();
  line->SetSharedMaterial(MakeMaterial(kWhite));
  // The middle point is off centre on purpose. Halfway along the length the colour is an even mix;
  // fading by point index would give only a third of blue there.
  line->positions = {{-1, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}};
  line->startWidth = line->endWidth = 0.25f;
  line->startColor = kRed;
  line->endColor = kBlue;
  RunFrames();
  // Half the width is 0.125, or 4 pixels, so the line covers rows 28 to 35 and row 36 is the first
  // outside.
  EXPECT_THAT(Pixel(32, 35), IsColor({0.5f, 0, 0.5f}));
  EXPECT_THAT(Pixel(32, 36), IsColor(kBlack));
}

TEST_F(SceneDrawing, OwnMaterialIsMadeOnceAndDiesWithItsRenderer) {
  const auto shared = MakeMaterial(kRed);
  const auto renderer = AddMesh(Mesh::GetQuad(), shared);
  const auto own = renderer->GetMaterial();
  own->SetColor("_Color", kGreen);
  EXPECT_EQ(renderer->GetMaterial(), own);
  EXPECT_EQ(shared->GetColor("_Color"), kRed);
  // The clone is made while `own` still lives, and it must keep the green after the original
  // renderer takes `own` with it.
  const auto clone = Instantiate(renderer);
  DestroyImmediate(renderer);
  EXPECT_TRUE(shared && !own);
  EXPECT_EQ(clone->GetSharedMaterial()->GetColor("_Color"), kGreen);
}

TEST_F(SceneDrawing, MeshWithAStrayIndexIsRefused) {
  AddCamera();
  const auto mesh = Mesh::Create(Mesh::GetQuad()->GetData());
  // The quad's four vertices have indices 0 to 3, so 4 is the first that points past them. Two
  // frames must give one error, not one per frame.
  mesh->Edit().indices[2] = 4;
  AddMesh(mesh, MakeMaterial(kRed));
  RunFrames(2);
  EXPECT_EQ(TakeErrors().size(), 1u);
  EXPECT_EQ(GraphicsDevice::GetCounters().drawCalls, 0);
}

// Records its callbacks in order. With a material it filters the image; without one it leaves the
// destination unwritten, which the engine has to notice and pass the source on.
class Filter : public Behaviour, public ImageEffect, public CameraListener {
  TAVRINE_OBJECT(Filter, Behaviour)
 public:
  void OnBeforeRender() override { calls += "before "; }
  void OnAfterRender() override { calls += "after "; }
  void OnImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) override {
    calls += "image";
    if (material) Graphics::Blit(source, destination, material);
  }

  Ref<Material> material;
  std::string calls;
};
TAVRINE_DEFINE(Filter, "Test.Filter") {}

TEST_F(SceneDrawing, ImageEffectsChainAndOneThatDrawsNothingPassesTheImageOn) {
  const auto object = AddCamera(kRed)->GetSceneObject();
  // Moves each channel one place on: red becomes green, and a second pass makes it blue. Blue at
  // the end proves that both filters ran and that the idle one between them lost nothing.
  const auto rotate = MaterialOf("uniform sampler2D _MainTex;", "texture(_MainTex, uv).brga");
  object->AddComponent<Filter>()->material = rotate;
  const auto idle = object->AddComponent<Filter>();
  object->AddComponent<Filter>()->material = rotate;
  EXPECT_THAT(Render().At(5, 5), IsColor(kBlue));
  EXPECT_EQ(idle->calls, "before after image");
}

TEST_F(SceneDrawing, ImageEffectsFilterOnlyTheirCamerasRectangle) {
  AddCamera(kGreen);
  const auto corner = AddCamera(kBlue);
  corner->depth = 1;
  corner->rect = {0.5f, 0.5f, 0.5f, 0.5f};
  // Turns the corner's blue into red. Had the filter also reached the first camera's green, that
  // would have become blue.
  corner->GetSceneObject()->AddComponent<Filter>()->material =
      MaterialOf("uniform sampler2D _MainTex;", "texture(_MainTex, uv).brga");
  const Bitmap picture = Render();
  EXPECT_THAT(picture.At(60, 60), IsColor(kRed));
  EXPECT_THAT(picture.At(5, 5), IsColor(kGreen)) << "the first camera's picture is not the corner's to filter";
  EXPECT_THAT(picture.At(5, 60), IsColor(kGreen));
}

TEST_F(SceneDrawing, CameraDrawnFromACallbackLeavesTheOuterOneUndisturbed) {
  const auto outer = AddCamera(kBlue), inner = AddCamera();
  // Disabled, so it draws only when the callback asks for it. Its view is 0.2 high, so the quad
  // fills its whole texture.
  inner->SetEnabled(false);
  inner->targetTexture = RenderTexture::Create({8, 8});
  inner->orthographicSize = 0.1f;
  AddMesh(Mesh::GetQuad(), MakeMaterial(kRed));
  const auto swapped = MaterialOf("uniform vec4 _Color;", "_Color.grba")->GetShader();
  Graphics::onBeginCamera = [&](Ref<Camera> camera) {
    // Only the outer camera starts the nested drawing, so a begin raised for `inner` cannot start
    // another.
    if (camera != outer) return;
    inner->RenderWithShader(swapped);
    // A camera that is already being drawn refuses to start again.
    EXPECT_THROW(outer->Render(), Error);
  };
  RunFrames();
  // The replacement shader swaps red and green, so green here and red on screen show that it
  // applied to the inner camera alone.
  EXPECT_THAT(inner->targetTexture->ReadPixels().At(0, 0), IsColor(kGreen));
  EXPECT_THAT(Pixel(32, 32), IsColor(kRed));
  EXPECT_THAT(Pixel(2, 2), IsColor(kBlue));
}

}  // namespace
}  // namespace tavrine
