/*
 * Checks that copies of a mesh drawn through GPUInstances look like ordinary renderers while
 * costing far fewer draw calls, and that a registration lasts until its key is removed. Placements
 * and PixelOf share one grid, so a test can name a copy by number and read the pixel it covers.
 * Some tests register copies by hand, one through an SRPScene, and the last two compare baked
 * flower scenes with unbaked ones. GPUInstances is one shared instance, so the fixture takes back
 * the keys it was given.
 */
#include "engine/base/text.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/gfx/drawing/settings.h"
#include "features/scene/srp_scene.h"
#include "render/instancing/gpu_instances.h"
#include "support/builder/sources.h"
#include "support/client/pipeline_test.h"

namespace tavrine {
namespace {

// Fills 25 rows of 40 and stays within the 1024 entries of the block in kTintShader.
constexpr int kCopies = 1000;

/// Tints each copy with its value of the per-copy block, red by default.
constexpr std::string_view kTintShader = R"(@shader "Test/Tint"
@keywords LIGHTMAP_ON
@pass "Forward_Low"
@common
varying vec4 tint;
@vertex
layout(std140) uniform InstancingPerDraw { vec4 perCopy[1024]; };
void main() {
  tint = vec4(1.0, 0.0, 0.0, 1.0);
#if defined(INSTANCED) && defined(LIGHTMAP_ON)
  tint = perCopy[gl_InstanceID];
#endif
  gl_Position = ObjectToClip(in_Position);
}
@fragment
void main() { fragColor = tint; })";

/// Squares in rows of 40 from the bottom left, side by side.
std::vector<Matrix4> Placements(int count) {
  std::vector<Matrix4> matrices;
  for (int i = 0; i < count; ++i) {
    // Forty squares of 0.05 span the view from -1 to 1. The whole division i / 40 gives the row
    // before the half is added: copy 41 is column 1 of row 1, at (-0.925, -0.925).
    const Vector3 centre(-1 + (i % 40 + 0.5f) / 20, -1 + (i / 40 + 0.5f) / 20, 0);
    matrices.push_back(glm::scale(glm::translate(Matrix4(1), centre), Vector3(0.05f)));
  }
  return matrices;
}

/// The pixel at the centre of a copy.
Vector2Int PixelOf(int copy) {
  // Holds only at the 64 by 64 screen the fixture sets. Copy 999 is column 39 of row 24: 39.5 / 40
  // * 64 = 63.2 and 24.5 / 40 * 64 = 39.2, hence pixel (63, 39).
  return {static_cast<int>((copy % 40 + 0.5f) / 40 * 64), static_cast<int>((copy / 40 + 0.5f) / 40 * 64)};
}

class InstancingTest : public PipelineTest {
 protected:
  InstancingTest() { SetScreenSize(64, 64); }
  ~InstancingTest() override {
    // Also passes keys a test has already removed, which relies on a repeated removal doing no
    // harm.
    for (const int key : keys_) GPUInstances::Instance().RemoveInstancing(key);
  }

  int Add(Ref<Material> material, std::span<const Matrix4> matrices, int lightmapIndex = -1,
          std::span<const Vector4> offsets = {}) {
    return keys_.emplace_back(
        GPUInstances::Instance().AddInstancing(Mesh::GetQuad(), material, matrices, false, lightmapIndex, offsets));
  }

  Ref<Camera> camera = AddCamera();

 private:
  std::vector<int> keys_;
};

TEST_F(InstancingTest, ThousandCopiesDrawAsThousandRenderersAndLeaveByTheirKey) {
  const Ref<Material> material = MakeUnlit(Color(0.2f, 0.6f, 1));
  const std::vector<Matrix4> matrices = Placements(kCopies);
  std::vector<Ref<MeshRenderer>> renderers;
  for (const Matrix4& matrix : matrices) {
    renderers.push_back(AddMesh(Mesh::GetQuad(), material, matrix[3], Vector3(0.05f)));
  }
  const Bitmap ordinary = Render();
  const int ordinaryDraws = GraphicsDevice::GetCounters().drawCalls;
  for (const Ref<MeshRenderer>& renderer : renderers) DestroyImmediate(renderer->GetSceneObject());
  EXPECT_THAT(Render().At(PixelOf(999).x, PixelOf(999).y), IsColor(kBlack));

  const int first = Add(material, matrices);
  const Bitmap instanced = Render();
  EXPECT_EQ(instanced.pixels, ordinary.pixels);
  // With 1003 ordinary draws, for example, the instanced frame must stay below 13.
  EXPECT_LT(GraphicsDevice::GetCounters().drawCalls, ordinaryDraws - kCopies + 10) << "runs of copies, not one each";

  const int other = Add(MakeUnlit(Color(1, 1, 0)), std::span(matrices).first(1));
  EXPECT_EQ(other, first + 1);
  GPUInstances::Instance().RemoveInstancing(first);
  GPUInstances::Instance().RemoveInstancing(first);
  const Bitmap after = Render();
  EXPECT_THAT(after.At(PixelOf(0).x, PixelOf(0).y), IsColor(Color(1, 1, 0)));
  EXPECT_THAT(after.At(PixelOf(999).x, PixelOf(999).y), IsColor(kBlack));
  EXPECT_EQ(Add(material, matrices), other + 1) << "keys are never used again";
}

TEST_F(InstancingTest, EachCopyReadsItsOwnScaleOffsetAndADrawWithoutThemReadsNone) {
  const Ref<Shader> shader = LoadSource<Shader>("a/tint.shader", {{"a/tint.shader", std::string(kTintShader)}});
  const Ref<Material> material = Material::Create(shader);
  const std::vector<Matrix4> matrices = Placements(kCopies);
  std::vector<Vector4> offsets;
  // Copy i gets green (i % 5) / 4 and blue the rest, so neighbours differ: copy 257 has 257 % 5 =
  // 2 and expects (0, 0.5, 0.5).
  for (int i = 0; i < kCopies; ++i) offsets.emplace_back(0, (i % 5) / 4.f, 1 - (i % 5) / 4.f, 1);
  Add(material, std::span(matrices).first(kCopies - 10), 0, offsets);
  // Copies 990 to 999 have lightmap index 0, which turns LIGHTMAP_ON on, but they bring no offsets
  // for the shader to read.
  Add(Material::Create(shader), std::span(matrices).last(10), 0);
  Render();
  // gl_InstanceID starts from 0 in every draw, so copies split over several draws read right only
  // if each draw gets its own part of the values. Copy 989 is the last that has offsets.
  for (const int copy : {0, 1, 4, 257, 600, 989}) {
    const Vector4& expected = offsets[copy];
    EXPECT_THAT(Pixel(PixelOf(copy).x, PixelOf(copy).y), IsColor(Color(expected.x, expected.y, expected.z)))
        << "copy " << copy;
  }
  EXPECT_THAT(Pixel(PixelOf(995).x, PixelOf(995).y), IsColor(kBlack)) << "no block reads zeros";
}

TEST_F(InstancingTest, OnlyTheMainCameraDrawsThemAndANegativeIndexDrawsUnlit) {
  const Ref<Shader> shader = LoadSource<Shader>("a/tint.shader", {{"a/tint.shader", std::string(kTintShader)}});
  const std::vector<Matrix4> matrices = Placements(4);
  // Green would appear if the offsets were read; with index -1 the shader keeps its default red.
  const std::vector<Vector4> offsets(4, Vector4(0, 1, 0, 1));
  Add(Material::Create(shader), matrices, -1, offsets);
  camera->GetSceneObject()->SetTag("Untagged");
  Render();
  EXPECT_THAT(Pixel(PixelOf(2).x, PixelOf(2).y), IsColor(kBlack));
  camera->GetSceneObject()->SetTag("MainCamera");
  Render();
  EXPECT_THAT(Pixel(PixelOf(2).x, PixelOf(2).y), IsColor(Color(1, 0, 0))) << "LIGHTMAP_ON is off";
}

TEST_F(InstancingTest, ASceneRootRegistersItsDrawsWhileEnabled) {
  const Ref<SceneObject> root = SceneObject::Create("Main");
  // Inactive while it is filled, so that the activation below is what registers the instances.
  root->SetActive(false);
  const Ref<SRPScene> scene = root->AddComponent<SRPScene>();
  const std::vector<Matrix4> matrices = Placements(3);
  // The second draw lies on copy 2 of the first, which is why that square is expected blue and
  // square 0 green.
  scene->instances = {{Mesh::GetQuad(), MakeUnlit(Color(0, 1, 0)), true, matrices, -1, {}},
                      {Mesh::GetQuad(), MakeUnlit(Color(0, 0, 1)), false, {matrices[2]}, -1, {}}};
  const size_t before = GPUInstances::Instance().GetCount();
  root->SetActive(true);
  const std::vector<int> keys = scene->instatncingKeys;
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(GPUInstances::Instance().GetCount(), before + 2);
  Render();
  EXPECT_THAT(Pixel(PixelOf(0).x, PixelOf(0).y), IsColor(Color(0, 1, 0)));
  EXPECT_THAT(Pixel(PixelOf(2).x, PixelOf(2).y), IsColor(Color(0, 0, 1)));

  // Disabling takes the two draws back and enabling registers them anew under the next keys: 7 and
  // 8 would become 9 and 10, with the total unchanged.
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(scene->instatncingKeys, (std::vector<int>{keys[1] + 1, keys[1] + 2}));
  EXPECT_EQ(GPUInstances::Instance().GetCount(), before + 2);
  scene->SetInstances({});
  EXPECT_EQ(GPUInstances::Instance().GetCount(), before);
  Render();
  EXPECT_THAT(Pixel(PixelOf(0).x, PixelOf(0).y), IsColor(kBlack));
}

/// A scene of `count` copies of one square in the rows of Placements, each a child of "Main/Flowers", and a copy of
/// another mesh that has no twin. The first `lightmapped` copies each read a quarter of lightmap 0 at its centre.
Sources MakeFlowerScene(int count, bool isBaked, int lightmapped = 2,
                        std::string_view material = R"({"shader": "packaged/render/unlit.shader",
                                                       "colors": {"_Color": "#3399FF"}})") {
  // The square is 2 units wide, so the scale of 0.025 below gives the 0.05 that PixelOf expects.
  // Its uv1 corners all sit at (0.5, 0.5), so a copy samples a single spot of the lightmap: 0.5 *
  // 0.5 + 0.5 = 0.75 for an offset of 0.5.
  const std::string square = R"({"type": "Engine.Mesh", "data": {"indices": [0, 1, 2, 2, 3, 0],
      "positions": [[-1, -1, 0], [-1, 1, 0], [1, 1, 0], [1, -1, 0]],
      "normals": [[0, 0, -1], [0, 0, -1], [0, 0, -1], [0, 0, -1]],
      "uv1": [[0.5, 0.5, 0, 0], [0.5, 0.5, 0, 0], [0.5, 0.5, 0, 0], [0.5, 0.5, 0, 0]]}})";
  Sources sources = {
      {"art/square.asset", square}, {"art/lone.asset", square}, {"art/paint.mat", std::string(material)}};
  std::vector<std::string> copies;
  const std::vector<Matrix4> matrices = Placements(count);
  for (int i = 0; i < count; ++i) {
    // The offsets walk through the quarters: copies 0 to 3 get (0, 0), (0.5, 0), (0, 0.5) and
    // (0.5, 0.5).
    const std::string lightmap = i < lightmapped
                                     ? Format(R"(, "lightmapIndex": 0, "lightmapScaleOffset": [0.5, 0.5, {0}, {1}])",
                                              i % 2 * 0.5f, i / 2 % 2 * 0.5f)
                                     : "";
    copies.push_back(Format(R"({{"name": "f{0}", "position": [{1}, {2}, 0], "scale": [0.025, 0.025, 1], "components": [
        {{"type": "Engine.MeshFilter", "mesh": "art/{3}.asset"}},
        {{"type": "Engine.MeshRenderer", "materials": ["art/paint.mat"] {4}}}]}})",
                            i, matrices[i][3].x, matrices[i][3].y, i == count - 1 ? "lone" : "square", lightmap));
  }
  // The bake reference is the one difference between the two kinds of scene. It goes into Format
  // as an argument, so its braces are not doubled.
  const std::string root =
      isBaked ? R"([{"type": "SrpEngine.Modules.SRPScene", "instancingObjectsBake": "#Main/Flowers"}])" : "[]";
  sources["meadow/meadow.scene"] = Format(R"({{"children": [{{"name": "Main", "components": {0},
      "children": [{{"name": "Flowers", "children": [{1}]}}]}}]}})",
                                          root, Join(copies, ","));
  return sources;
}

Ref<SceneObject> LoadScene(const std::map<std::string, Ref<Bundle>>& bundles) {
  return Instantiate(bundles.at("meadow")->LoadAsset<SceneObject>("meadow.scene"));
}

TEST_F(InstancingTest, TheBuilderBakesRepeatedMeshesIntoDrawsThatLookAsTheRenderersDid) {
  const Ref<SceneObject> plain = LoadScene(LoadBundles(MakeFlowerScene(300, false)));
  const Bitmap ordinary = Render();
  EXPECT_THAT(ordinary.At(PixelOf(100).x, PixelOf(100).y), IsColor(Color(0.2f, 0.6f, 1)));
  DestroyImmediate(plain);

  const Sources sources = MakeFlowerScene(300, true);
  const auto bundles = LoadBundles(sources);
  const Ref<SceneObject> baked = LoadScene(bundles);
  const Ref<SRPScene> root = baked->GetComponentInChildren<SRPScene>();
  // The 300 copies split into 2 with a lightmap, 297 without and the lone one: two draws and one
  // renderer.
  ASSERT_EQ(root->instances.size(), 2u);
  // First seen first: the lightmapped pair, then the rest; the lone mesh keeps its renderer.
  EXPECT_EQ(root->instances[0].lightmapIndex, 0);
  EXPECT_EQ(root->instances[0].lightmapScaleOffsets, (std::vector<Vector4>{{0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 0.5f, 0}}));
  EXPECT_EQ(root->instances[1].lightmapIndex, -1);
  EXPECT_EQ(root->instances[1].matrices.size(), 297u);
  EXPECT_TRUE(root->instances[1].lightmapScaleOffsets.empty());
  EXPECT_NE(root->instances[1].mesh, bundles.at("art")->LoadAsset<Mesh>("square.asset")) << "the scene's own copy";
  EXPECT_EQ(baked->GetComponentsInChildren<MeshRenderer>().size(), 1u);
  EXPECT_FALSE(root->instancingObjectsBake);
  EXPECT_EQ(Render().pixels, ordinary.pixels);

  // Falls back to empty bytes when no bundle is called meadow, hence the check for emptiness
  // before two builds of the same sources are compared.
  const auto bytesOf = [](const Sources& built) {
    for (const BuiltBundle& bundle : BuildBundles(built)) {
      if (bundle.name == "meadow") return bundle.bytes;
    }
    return Bytes();
  };
  const Bytes once = bytesOf(sources);
  EXPECT_FALSE(once.empty());
  EXPECT_EQ(once, bytesOf(sources));
}

TEST_F(InstancingTest, BakedLightmappedCopiesEachReadTheirOwnPartOfTheLightmap) {
  const Ref<Texture2D> lightmap = Texture2D::Create(4, 4);
  const Color quarters[] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 0)};
  for (int x = 0; x < 4; ++x) {
    // Paints blocks of 2 by 2 texels: texel (3, 1) takes index 1, green, and (0, 2) takes index 2,
    // blue. A copy samples the middle of a block, so filtering does not mix quarters.
    for (int y = 0; y < 4; ++y) lightmap->SetPixel(x, y, quarters[x / 2 + y / 2 * 2]);
  }
  RenderSettings::Current().lightmaps = {{lightmap}};
  const auto draw = [&](bool isBaked) {
    const Ref<SceneObject> scene =
        LoadScene(LoadBundles(MakeFlowerScene(5, isBaked, 4, R"({"shader": "packaged/render/lit.shader"})")));
    const Bitmap picture = Render();
    DestroyImmediate(scene);
    return picture;
  };
  const Bitmap ordinary = draw(false);
  // Four distinct colours prove that the reference picture depends on the offsets; otherwise two
  // pictures that ignore them would match as well.
  std::set<std::tuple<int, int, int>> seen;
  for (int copy = 0; copy < 4; ++copy) {
    const Color32 pixel = ordinary.At(PixelOf(copy).x, PixelOf(copy).y);
    seen.emplace(pixel.r, pixel.g, pixel.b);
  }
  EXPECT_EQ(seen.size(), 4u) << "the renderers read four parts";
  EXPECT_EQ(draw(true).pixels, ordinary.pixels);
}

}  // namespace
}  // namespace tavrine
