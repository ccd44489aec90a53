/*
 * Feeds small in-memory source files through the bundle builder, loads the resulting assets and
 * checks what they draw, or which message a faulty source raises. Helpers encode pictures and
 * write glTF models whose bytes are packed by hand, so the JSON offsets have to match the write
 * order. The default view shows -1 to 1 on both axes across 64 by 64 pixels, with y counted from
 * the bottom, so pixel p has its centre at (p + 0.5) / 32 - 1. The expected pixels follow from
 * that.
 */
#include "engine/base/encoding.h"
#include "engine/base/text.h"
#include "engine/gfx/components/light.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/gfx/components/sprite_renderer.h"
#include "engine/gfx/gfx_test.h"
#include "support/builder/sources.h"

namespace tavrine {
namespace {

using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::ThrowsMessage;

using GraphicsImport = GpuTest;

// The height follows from the pixel count, so the list must hold whole rows: 6 colours at width 6
// make one row, 2 at width 1 make two.
std::string Png(int width, std::initializer_list<Color> bottomRowFirst) {
  const std::vector<Color32> pixels(bottomRowFirst.begin(), bottomRowFirst.end());
  return std::string(AsText(Bitmap{width, static_cast<int>(pixels.size()) / width, pixels}.EncodePng()));
}

/// One triangle that faces +z, with its right angle at the origin; its top corner follows the bone "Tip".
/// Its accessor 3 has the positions again, or more than there are when `isBroken`.
std::string TriangleModel(std::string_view positionAccessor = "0", bool isBroken = false) {
  ByteWriter buffer;
  // Nine position floats fill bytes 0 to 35, twelve weights bytes 36 to 83 and twelve joint bytes
  // 84 to 95, which gives the byteOffsets 36 and 84 and the length 96 below. The third corner has
  // its weight in slot 1, where its joint is 1; the skin's joint 1 is node 2, "Tip".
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
                  {"bufferView": 0, "componentType": 5126, "count": $C, "type": "VEC3"}],
    "bufferViews": [{"buffer": 0, "byteLength": 96}],
    "buffers": [{"byteLength": 96, "uri": "data:application/octet-stream;base64,$B"}]})";
  // Base64 text has no "$", so the inserted data cannot be mistaken for the marker replaced after
  // it.
  return Replace(Replace(Replace(model, "$P", positionAccessor), "$B", ToBase64(buffer.GetBytes())), "$C",
                 isBroken ? "300" : "3");
}

TEST_F(GraphicsImport, MaterialShaderAndPictureArriveThroughABundle) {
  // The picture is named relative to the material's folder, the shader from the source root. The
  // two includes reach one file by both kinds of path, and its `uv` must still be declared only
  // once. The shader multiplies by TINTED, so a lost keyword would turn the quad black.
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
  // The picture's two rows meet at pixel row 32. Below it white times the cyan tint gives cyan;
  // above it blue stays blue. Point filtering keeps the rows from mixing this close to the seam.
  EXPECT_THAT(Pixel(32, 30), IsColor({0, 1, 1}));
  EXPECT_THAT(Pixel(32, 34), IsColor(kBlue));
}

TEST_F(GraphicsImport, ModelKeepsItsLooksAndFollowsItsBones) {
  // The model's material is called "skin", and the skin.mat beside it supplies the red look.
  const auto model = Instantiate(LoadSource<SceneObject>(
      "art/hero.gltf", {{"art/hero.gltf", TriangleModel()},
                        {"art/skin.mat", R"({"shader": "Engine/Unlit", "colors": {"_Color": "#FF0000"}})"}}));
  // Seen from the front, as a viewer of the format would show it: its x runs to the right.
  AddCamera()->GetTransform()->SetPositionAndRotation({0, 0, 10}, FromEuler({0, 180, 0}));
  RunFrames();
  // Tip moves the top corner from (0, 1) to (0.25, 1). Pixel (34, 56) lies at about (0.08, 0.77),
  // where the slanted left edge is at x = 0.19, so it stays black; pixel (41, 58) at (0.30, 0.83)
  // is inside only because of the slant.
  EXPECT_THAT(Pixel(56, 35), IsColor(kRed));
  EXPECT_THAT(Pixel(41, 58), IsColor(kRed));
  EXPECT_THAT(Pixel(34, 56), IsColor(kBlack));

  const auto renderer = model->GetComponentInChildren<SkinnedRenderer>();
  // The source has no normals, so this one was worked out from the triangle.
  EXPECT_EQ(renderer->mesh->GetData().normals.at(0), kForward);
  renderer->quality = SkinWeights::OneBone;
  // With Tip back on Root the left edge is upright at x = 0, which brings pixel (34, 56) inside.
  // Each corner follows one bone with full weight, so the drop to one bone changes nothing else.
  model->GetTransform()->Find("Root/Tip")->SetLocalPosition({});
  RunFrames();
  EXPECT_THAT(Pixel(34, 56), IsColor(kRed));
}

/// A square from -1 to 1 whose u runs from 0 to 2, with a picture of a red and a green pixel that it mirrors along u
/// and stretches along v. Its three meshes have one name.
std::string MirroringModel() {
  ByteWriter buffer;
  // Twelve position floats take 48 bytes, eight uv floats 32 and six 16-bit indices 12: hence the
  // offsets 48 and 80 and the length 92. The second and third mesh have no indices, and the third
  // is a triangle strip; no node uses them, so they show up only as assets.
  for (const float number : {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0, /* uv */ 0, 0, 2, 0, 2, 1, 0, 1})
    buffer.Write<float>(number);
  for (const uint16_t index : {0, 1, 2, 0, 2, 3}) buffer.Write<uint16_t>(index);
  const std::string model = R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
    "meshes": [{"name": "Quad", "primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1}, "indices": 2, "material": 0}]},
               {"name": "Quad", "primitives": [{"attributes": {"POSITION": 0}}]},
               {"name": "Quad", "primitives": [{"attributes": {"POSITION": 0}, "mode": 5}]}],
    "materials": [{"doubleSided": true, "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}, "metallicFactor": 0}}],
    "textures": [{"source": 0, "sampler": 0}],
    "samplers": [{"wrapS": 33648, "wrapT": 33071, "magFilter": 9728, "minFilter": 9728}],
    "images": [{"uri": "data:image/png;base64,$I"}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3"},
                  {"bufferView": 0, "byteOffset": 48, "componentType": 5126, "count": 4, "type": "VEC2"},
                  {"bufferView": 0, "byteOffset": 80, "componentType": 5123, "count": 6, "type": "SCALAR"}],
    "bufferViews": [{"buffer": 0, "byteLength": 92}],
    "buffers": [{"byteLength": 92, "uri": "data:application/octet-stream;base64,$B"}]})";
  return Replace(Replace(model, "$B", ToBase64(buffer.GetBytes())), "$I", ToBase64(AsBytes(Png(2, {kRed, kGreen}))));
}

TEST_F(GraphicsImport, ModelDrawsItsOwnPictureAsItsSamplerSays) {
  const auto bundles = LoadBundles({{"a/x.gltf", MirroringModel()}});
  const auto& names = bundles.at("a")->GetAllAssetNames();
  // Meshes that share a name are told apart by a number, and the nameless picture and material are
  // numbered too.
  EXPECT_THAT(names, IsSupersetOf({"x.gltf", "x_quad_1.mesh", "x_quad_2.mesh", "x_0.png", "x_0.mat"}));
  const auto texture = bundles.at("a")->LoadAsset<Texture2D>("x_0.png");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->wrap, Texture::Wrap::Mirror);
  EXPECT_EQ(texture->wrapV, Texture::Wrap::Clamp);
  EXPECT_EQ(texture->filter, Texture::Filter::Point);

  Instantiate(bundles.at("a")->LoadAsset<SceneObject>("x.gltf"));
  // This camera looks at the square from behind, so the material has to stay double-sided to be
  // seen.
  AddCamera();
  const auto sun = SceneObject::Create("Sun")->AddComponent<Light>();
  sun->kind = Light::Kind::Directional;
  RunFrames();
  // Red, green, then the same mirrored; repeating would give red and green again, clamping green.
  const auto isRed = [](const Color32& c) { return c.r > c.g + 40; };
  const auto isGreen = [](const Color32& c) { return c.g > c.r + 40; };
  // Across 64 pixels u runs over 2, so these four sit near 0.27, 0.77, 1.27 and 1.77. Mirroring
  // folds the last two back to 0.73 and 0.23: green, then red. The row reads the same from either
  // side, so the view from behind does not matter.
  EXPECT_TRUE(isRed(Pixel(8, 32)) && isGreen(Pixel(24, 32)) && isGreen(Pixel(40, 32)) && isRed(Pixel(56, 32)))
      << testing::PrintToString(std::vector{Pixel(8, 32), Pixel(24, 32), Pixel(40, 32), Pixel(56, 32)});
}

TEST_F(GraphicsImport, ModelPicturesOfOtherKindsAreNamedNotDropped) {
  // The four added characters are one whole base64 group, so the data after them keeps its
  // alignment. The expected message walks from the node down to the image.
  const std::string bitmap = Replace(MirroringModel(), "data:image/png;base64,", "data:image/bmp;base64,Qk1A");
  EXPECT_THAT(
      [&] {
        BuildBundles({{"a/x.gltf", bitmap}});
      },
      ThrowsMessage<Error>(
          HasSubstr("a/x.gltf: nodes[0]: materials[0]: textures[0]: images[0]: a picture image/bmp is not supported")));
}

TEST_F(GraphicsImport, AtlasSpritesKeepTheirPixelsAndDoNotBleed) {
  // At one pixel per unit the 2 by 1 picture becomes a sprite 2 units wide and 1 high: it fills
  // the view's width and covers rows 16 to 47. The blue picture is there as a neighbour whose
  // colour could leak in.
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
  // The outermost pixels are tested because a sample taken past the sprite's edge would show there
  // first.
  EXPECT_THAT(Pixel(0, 16), IsColor(kRed));
  EXPECT_THAT(Pixel(63, 47), IsColor(kGreen));
  EXPECT_THAT(Pixel(63, 48), IsColor(kBlack));
  renderer->flipX = true;
  RunFrames();
  EXPECT_THAT(Pixel(0, 16), IsColor(kGreen));
}

TEST_F(GraphicsImport, CubeSkyShowsTheFaceAheadBehindEverything) {
  // The picture holds six one-pixel faces side by side. The first is +x, red, and the fifth +z,
  // green; the cube's own position serves as the lookup direction.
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
  // Far away, yet it must still cover the sky: about 200 units wide at 900 it fills only the
  // middle, leaving the corner at (2, 2) to the sky.
  AddMesh(Mesh::GetQuad(), MakeMaterial(kBlue), {0, 0, 900}, Vector3(200));
  RunFrames();
  EXPECT_THAT(Pixel(2, 2), IsColor(kGreen));
  EXPECT_THAT(Pixel(32, 32), IsColor(kBlue));
  // Facing +x leaves the blue quad out of view, so the middle now shows the sky's first face.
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
      {{{"a/x.shader", "@shader \"X\"\n@property _T texture white\n@instanced _T\n@pass"}}, "@instanced _T is no"},
      {{{"a/x.mat", R"({"floats": {}})"}}, "a/x.mat: shader"},
      {{{"a/x.mat", R"({"shader": "Engine/Unlit", "textures": {"_A": "no.png"}})"}}, "textures: _A: there is no"},
      {{{"a/x.png", "\x89PNG but not really"}}, "a/x.png: the picture is damaged"},
      {{{"a/x.png", Png(1, {kRed})}, {"a/x.png.json", R"({"cube": true})"}}, "six times as wide"},
      {{{"a/x.spriteatlas", R"({"maxSize": 4})"}, {"a/x.png", Png(1, {kRed})}}, "do not fit"},
      {{{"a/x.gltf", TriangleModel("0", true)}},
       "a/x.gltf: accessors[3]: its 300 elements reach past the end of bufferViews[0]"},
      {{{"a/x.gltf", TriangleModel("9")}},
       "a/x.gltf: meshes[0].primitives[0].attributes.POSITION: there is no accessors[9]"},
      {{{"a/x.gltf", TriangleModel("1")}},
       "a/x.gltf: meshes[0]: primitives[0]: attributes.POSITION: accessors[1] holds VEC4"},
      {{{"a/x.gltf", TriangleModel()}, {"a/x.gltf.json", R"({"materials": {"*": "none.mat"}})"}},
       "a/x.gltf.json: materials: *: there is no"}};
  for (const auto& [sources, message] : cases) {
    EXPECT_THAT([&] { BuildBundles(sources); }, ThrowsMessage<Error>(HasSubstr(message)));
  }
}

}  // namespace
}  // namespace tavrine
