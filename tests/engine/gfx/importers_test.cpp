#include "engine/base/encoding.h"
#include "engine/base/text.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/gfx/components/sprite_renderer.h"
#include "engine/gfx/gfx_test.h"
#include "support/builder/sources.h"

namespace tavrine {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

using GraphicsImport = GpuTest;

std::string Png(int width, std::initializer_list<Color> bottomRowFirst) {
  const std::vector<Color32> pixels(bottomRowFirst.begin(), bottomRowFirst.end());
  return std::string(AsText(Bitmap{width, static_cast<int>(pixels.size()) / width, pixels}.EncodePng()));
}

/// One triangle that faces +z, with its right angle at the origin; its top corner follows the bone "Tip".
std::string TriangleModel(std::string_view positionAccessor = "0") {
  ByteWriter buffer;
  for (const float number : {0, 0, 0, 1, 0, 0, 0, 1, 0, /* weights */ 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0})
    buffer.Write<float>(number);
  for (const uint8_t joint : {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}) buffer.Write<uint8_t>(joint);
  const std::string model = R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0, 1]}],
    "nodes": [{"name": "Body", "mesh": 0, "skin": 0}, {"name": "Root", "children": [2]},
              {"name": "Tip", "translation": [0.25, 0, 0]}],
    "skins": [{"joints": [1, 2]}], "materials": [{"name": "skin"}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": $P, "WEIGHTS_0": 1, "JOINTS_0": 2}, "material": 0}]}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                  {"bufferView": 0, "byteOffset": 36, "componentType": 5126, "count": 3, "type": "VEC4"},
                  {"bufferView": 0, "byteOffset": 84, "componentType": 5121, "count": 3, "type": "VEC4"},
                  {"bufferView": 0, "componentType": 5126, "count": 300, "type": "VEC3"}],
    "bufferViews": [{"buffer": 0, "byteLength": 96}],
    "buffers": [{"byteLength": 96, "uri": "data:application/octet-stream;base64,$B"}]})";
  return Replace(Replace(model, "$P", positionAccessor), "$B", ToBase64(buffer.GetBytes()));
}

TEST_F(GraphicsImport, MaterialShaderAndPictureArriveThroughABundle) {
  const auto material = LoadSource<Material>(
      "art/wall.mat", {{"art/wall.png", Png(1, {kWhite, kBlue})},
                       {"art/wall.png.json", R"({"filter": "Point"})"},
                       {"art/wall.mat", R"({"shader": "shaders/wall.shader", "queue": 2450, "keywords": ["TINTED"],
                           "colors": {"_Tint": "#00FFFF"}, "textures": {"_MainTex": "wall.png"}})"},
                       {"shaders/lib/uv.glsl", "varying vec2 uv;"},
                       {"shaders/wall.shader", R"(@shader "Test/Wall"
         @pass
         @keywords TINTED
         @common
         #include "lib/uv.glsl"
         #include "/shaders/lib/uv.glsl"
         @vertex
         void main() { uv = in_Uv0.xy; gl_Position = ObjectToClip(in_Position); }
         @fragment
         uniform sampler2D _MainTex;
         uniform vec4 _Tint;
         void main() { fragColor = texture(_MainTex, uv) * _Tint * float(TINTED); })"}});
  ASSERT_TRUE(material);
  EXPECT_EQ(material->GetShader(), Shader::Find("Test/Wall"));
  EXPECT_EQ(material->GetRenderQueue(), 2450);
  AddCamera();
  AddMesh(Mesh::GetQuad(), material);
  RunFrames();
  EXPECT_THAT(Pixel(32, 30), IsColor({0, 1, 1}));
  EXPECT_THAT(Pixel(32, 34), IsColor(kBlue));
}

TEST_F(GraphicsImport, ModelKeepsItsLooksAndFollowsItsBones) {
  const auto model = Instantiate(LoadSource<SceneObject>(
      "art/hero.gltf", {{"art/hero.gltf", TriangleModel()},
                        {"art/skin.mat", R"({"shader": "Engine/Unlit", "colors": {"_Color": "#FF0000"}})"}}));
  // Seen from the front, as a viewer of the format would show it: its x runs to the right.
  AddCamera()->GetTransform()->SetPositionAndRotation({0, 0, 10}, FromEuler({0, 180, 0}));
  RunFrames();
  EXPECT_THAT(Pixel(56, 35), IsColor(kRed));
  EXPECT_THAT(Pixel(41, 58), IsColor(kRed));
  EXPECT_THAT(Pixel(34, 56), IsColor(kBlack));

  const auto renderer = model->GetComponentInChildren<SkinnedRenderer>();
  EXPECT_EQ(renderer->mesh->GetData().normals.at(0), kForward);
  renderer->quality = SkinWeights::OneBone;
  model->GetTransform()->Find("Root/Tip")->SetLocalPosition({});
  RunFrames();
  EXPECT_THAT(Pixel(34, 56), IsColor(kRed));
}

TEST_F(GraphicsImport, AtlasSpritesKeepTheirPixelsAndDoNotBleed) {
  const auto atlas = LoadSource<SpriteAtlas>(
      "ui/icons.spriteatlas", {{"ui/icons.spriteatlas", R"({"sprites": ["ui/icons"]})"},
                               {"ui/icons/Gem.png", Png(2, {kRed, kGreen})},
                               {"ui/icons/Gem.png.json", R"({"pixelsPerUnit": 1, "border": [1, 0, 0, 0]})"},
                               {"ui/icons/sea.png", Png(1, {kBlue})}});
  EXPECT_FALSE(atlas->GetSprite("pearl"));
  AddCamera();
  const auto renderer = SceneObject::Create("Gem")->AddComponent<SpriteRenderer>();
  renderer->sprite = atlas->GetSprite("Gem");
  EXPECT_EQ(renderer->sprite->border.x, 1);
  RunFrames();
  EXPECT_THAT(Pixel(0, 16), IsColor(kRed));
  EXPECT_THAT(Pixel(63, 47), IsColor(kGreen));
  EXPECT_THAT(Pixel(63, 48), IsColor(kBlack));
  renderer->flipX = true;
  RunFrames();
  EXPECT_THAT(Pixel(0, 16), IsColor(kGreen));
}

TEST_F(GraphicsImport, CubeSkyShowsTheFaceAheadBehindEverything) {
  RenderSettings::Current().skybox = LoadSource<Material>(
      "sky/sky.mat", {{"sky/sky.png", Png(6, {kRed, kBlack, kBlack, kBlack, kGreen, kBlack})},
                      {"sky/sky.png.json", R"({"cube": true, "filter": "Point"})"},
                      {"sky/sky.mat", R"({"shader": "sky.shader", "textures": {"_Sky": "sky.png"}})"},
                      {"sky/sky.shader", R"(@shader "Test/Sky"
         @pass
         @common
         varying vec3 direction;
         @vertex
         void main() { direction = in_Position; gl_Position = ObjectToClip(in_Position); }
         @fragment
         uniform samplerCube _Sky;
         void main() { fragColor = texture(_Sky, direction); })"}});
  const auto camera = AddCamera();
  camera->orthographic = false;
  camera->clearMode = Camera::ClearMode::Skybox;
  AddMesh(Mesh::GetQuad(), MakeMaterial(kBlue), {0, 0, 900}, Vector3(200));
  RunFrames();
  EXPECT_THAT(Pixel(2, 2), IsColor(kGreen));
  EXPECT_THAT(Pixel(32, 32), IsColor(kBlue));
  camera->GetTransform()->SetForward(kRight);
  RunFrames();
  EXPECT_THAT(Pixel(32, 32), IsColor(kRed));
}

TEST_F(GraphicsImport, MistakesNameTheirPlace) {
  const std::pair<Sources, std::string> cases[] = {
      {{{"a/x.shader", "@shader \"X\"\n@pass\n@cull Sideways"}}, "a/x.shader:3: \"Sideways\" is no"},
      {{{"a/x.shader", "@shader \"X\"\n@pass\n@common\n#include \"y.glsl\""}, {"a/y.glsl", "\n@pass"}}, "a/y.glsl:2"},
      {{{"a/x.shader", "@shader \"X\"\n@common\n#include \"../../../etc/passwd\""}}, "a/x.shader:3: cannot read"},
      {{{"a/x.shader", "@shader \"X\""}}, "there is no @pass"},
      {{{"a/x.mat", R"({"floats": {}})"}}, "a/x.mat: shader"},
      {{{"a/x.mat", R"({"shader": "Engine/Unlit", "textures": {"_A": "no.png"}})"}}, "textures: _A: there is no"},
      {{{"a/x.png", "\x89PNG but not really"}}, "a/x.png: the picture is damaged"},
      {{{"a/x.png", Png(1, {kRed})}, {"a/x.png.json", R"({"cube": true})"}}, "six times as wide"},
      {{{"a/x.spriteatlas", R"({"maxSize": 4})"}, {"a/x.png", Png(1, {kRed})}}, "do not fit"},
      {{{"a/x.gltf", TriangleModel("3")}}, "lie outside"},
      {{{"a/x.gltf", TriangleModel("9")}}, "refers to nothing"}};
  for (const auto& [sources, message] : cases) {
    EXPECT_THAT([&] { BuildBundles(sources); }, ThrowsMessage<Error>(HasSubstr(message)));
  }
}

}  // namespace
}  // namespace tavrine
