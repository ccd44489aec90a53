/*
 * Draws quads with small shaders and reads pixels back to check how values, textures, keywords and
 * render states reach the GPU. A typical test builds a material from uniform declarations and an
 * output expression, shows it on a quad, and then alternates between changing state and rendering
 * again. Expected colours are chosen so that each channel answers one question. Globals, render
 * settings and quality settings are reached through static members, so they act on whatever is
 * drawn next and not on one material.
 */
#include "engine/gfx/gfx_test.h"

namespace tavrine {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

class Shading : public GpuTest {
 protected:
  Shading() { AddCamera(); }

  Ref<MeshRenderer> Show(Ref<Material> material) { return AddMesh(Mesh::GetQuad(), std::move(material)); }
  // Renders a new frame on each call, so whatever was changed since the last call is part of the
  // result.
  Color32 Center() { return Render().At(32, 32); }
};

// Both globals are 1 throughout, so any channel that falls through to them is easy to tell from
// the 0.25 default, the material's 0.5 and the block's 0.
TEST_F(Shading, BlockBeatsMaterialBeatsDefaultBeatsGlobal) {
  const auto material = MaterialOf("@property _Green float 0.25\nuniform float _Red, _Green;", "_Red, _Green, 0, 1");
  const auto renderer = Show(material);
  ShaderGlobals::GetValues().SetFloat("_Red", 1);
  ShaderGlobals::GetValues().SetFloat("_Green", 1);
  // Red has no default and takes the global 1, while the declared default 0.25 of green hides the
  // global.
  EXPECT_THAT(Center(), IsColor({1, 0.25f, 0}));
  material->SetFloat("_Red", 0.5f);
  material->SetFloat("_Green", 0.5f);
  EXPECT_THAT(Center(), IsColor({0.5f, 0.5f, 0}));
  PropertyBlock block;
  block.SetFloat("_Red", 0);
  renderer->SetPropertyBlock(block);
  // Shares the material but has no block, and covers the lower left corner. The block sets just
  // red, so the first quad still takes green from the material.
  AddMesh(Mesh::GetQuad(), material, {-1, -1, 0});
  EXPECT_THAT(Center(), IsColor({0, 0.5f, 0}));
  EXPECT_THAT(Pixel(2, 2), IsColor({0.5f, 0.5f, 0})) << "a block must not reach the next draw";
}

TEST_F(Shading, ArraysIntegersAndTextureCompanionsReachTheShader) {
  const auto material = MaterialOf(
      "uniform vec3 _List[3]; uniform int _Index; uniform sampler2D _Map; uniform vec4 _Map_ST, _Map_TexelSize;",
      "_List[_Index].y, _Map_ST.x * _Map_TexelSize.x, texture(_Map, uv).a * _Map_ST.y, 1");
  // Sets two of the three elements; the third is read further down and must be 0.
  material->SetVectors("_List", std::array{Vector4(0), Vector4(0, 1, 0, 0)});
  material->SetInt("_Index", 1);
  const auto texture = Texture2D::Create(4, 1, TextureFormat::Alpha8);
  std::ranges::fill(texture->EditBytes(), 128);
  material->SetTexture("_Map", texture);
  Show(material);
  // Red is _List[1].y. Green is the default scale 1 times the texel size 1/4 of a texture four
  // pixels wide, and blue is 128 / 255, about 0.5.
  EXPECT_THAT(Center(), IsColor({1, 0.25f, 0.5f}));
  material->SetTextureScale("_Map", {2, 1});
  material->SetInt("_Index", 2);
  // The texture has been drawn already, so this edit must be uploaded again. The scale gives 2 *
  // 0.25 = 0.5 for green, and index 2 selects the element that was not set.
  std::ranges::fill(texture->EditBytes(), 255);
  EXPECT_THAT(Center(), IsColor({0, 0.5f, 1}));
}

TEST_F(Shading, EveryPixelFormatSamplesAsItReads) {
  const auto material = MakeMaterial(kWhite);
  Show(material);
  // Relies on the formats being numbered without gaps from 0 up to RGBAFloat; a format added after
  // that one would need a new upper bound here.
  for (int format = 0; format <= static_cast<int>(TextureFormat::RGBAFloat); ++format) {
    const auto texture = Texture2D::Create(1, 1, static_cast<TextureFormat>(format), true);
    texture->SetPixel(0, 0, {1, 0.5f, 0.25f});
    material->SetMainTexture(texture);
    EXPECT_EQ(texture->GetPixel(0, 0).r, 1) << format;
    // A format of low precision may round 0.5 and 0.25, so the screen is compared with what
    // GetPixel returns and not with the colour that was written.
    EXPECT_THAT(Center(), IsColor(texture->GetPixel(0, 0))) << format;
  }
  EXPECT_THROW(Texture2D::Create(0, 1), Error);
  // Bytes that do not decode are reported by the result, not by an exception as a bad size is.
  EXPECT_FALSE(Texture2D::Create(1, 1)->LoadImage(AsBytes("GIF89a")));
}

// The bitmap has a red and a blue texel. Pixel 24 lies in the left half of the quad and shows red,
// until dropping the largest level leaves a single texel with the average of both, (0.5, 0, 0.5).
TEST_F(Shading, DroppedMipLevelsAreNotSampled) {
  const auto material = MakeMaterial(kWhite);
  material->SetMainTexture(Texture2D::FromBitmap({2, 1, {Color32(kRed), Color32(kBlue)}}, true));
  Show(material);
  EXPECT_THAT(Render().At(24, 32), IsColor(kRed, 10));
  // Set after the texture was first drawn, so the setting must also reach textures that are
  // already in use.
  QualitySettings::droppedMipLevels = 1;
  EXPECT_THAT(Render().At(24, 32), IsColor({0.5f, 0, 0.5f}));
}

TEST_F(Shading, KeywordsAndDetailSelectVariantsThatAreCompiledOnce) {
  const auto material = MaterialOf(R"(
      @level 100
      @pass "Low"
      @fragment
      void main() { fragColor = vec4(1.0); }
      @level 300
      @pass "High"
      @keywords RED GREEN
      @fragment
      void main() {
        fragColor = vec4(0.0);
        #ifdef RED
        fragColor.r = 1.0;
        #endif
        #ifdef GREEN
        fragColor.g = 1.0;
        #endif
      })");
  Show(material);
  const auto collection = New<VariantCollection>();
  collection->variants = {{material->GetShader(), "high", {"RED"}}};
  // Compiles the RED variant ahead of the first draw. The draw below must find it, which keeps the
  // count at 1.
  collection->WarmUp(material->GetShader());
  // The empty and the undeclared keyword are ignored; they neither fail nor lead to a variant of
  // their own.
  material->SetKeywords({"RED", "", "UNKNOWN"});
  EXPECT_THAT(Center(), IsColor(kRed));
  EXPECT_EQ(material->GetShader()->GetCompiledVariantCount(), 1);
  // Global keywords join those of the material, so RED and GREEN are both defined and the result
  // is yellow.
  ShaderGlobals::SetKeyword("GREEN", true);
  EXPECT_THAT(Center(), IsColor({1, 1, 0}));
  material->DisableKeyword("RED");
  EXPECT_THAT(Center(), IsColor(kGreen));
  // Rules out the section of level 300 and falls back to the one of level 100, which is white
  // whatever the keywords are. Passes are then looked up in the chosen section, so "High" is not
  // found.
  Shader::maximumDetail = 200;
  EXPECT_THAT(Center(), IsColor(kWhite));
  EXPECT_EQ(material->FindPass("High"), -1);
}

// Both quads share one material, and the stencil test, stencil operation and colour mask come from
// each renderer's block. If those states were taken once per material, one of the two quads would
// draw with the other's.
TEST_F(Shading, StencilAndColorMaskFollowEachRenderersBlock) {
  const auto material = MaterialOf(R"(
      @pass
      @stencil 1 [_Test] [_Operation]
      @colormask [_Mask]
      @fragment
      void main() { fragColor = vec4(1.0); })");
  const auto add = [&](float size, int order, Comparison test, StencilOperation operation, int mask) {
    PropertyBlock block;
    block.SetInt("_Test", static_cast<int>(test));
    block.SetInt("_Operation", static_cast<int>(operation));
    block.SetInt("_Mask", mask);
    const auto renderer = AddMesh(Mesh::GetQuad(), material, {}, Vector3(size));
    renderer->SetPropertyBlock(block);
    renderer->sortingOrder = order;
  };
  // Drawn second, because its sorting order is higher although it is added first. It covers the
  // whole view but passes just where the stencil holds 1, and its mask lets green through from a
  // white fragment.
  add(2, 1, Comparison::Equal, StencilOperation::Keep, 2);
  // Drawn first: marks the middle of the view with 1 in the stencil and writes no colour.
  add(1, 0, Comparison::Always, StencilOperation::Replace, 0);
  RunFrames(2);
  EXPECT_THAT(Pixel(32, 32), IsColor(kGreen));
  EXPECT_THAT(Pixel(2, 2), IsColor(kBlack));
}

TEST_F(Shading, BrokenShaderNamesFilePassAndLineOnceAndDrawsMagenta) {
  const std::map<std::string, std::string> files = {
      {"fx/glow.shader",
       "@shader \"Glow\"\n@pass \"Halo\"\n@vertex\nvoid main() {}\n@fragment\n#include \"lib.glsl\"\nvoid main() {}"},
      {"fx/lib.glsl", "// Helpers.\n\nfloat Broken() { return undeclared; }"}};
  const auto shader = New<Shader>();
  // The include is asked for as fx/lib.glsl, relative to the including file. A path that is not in
  // the map makes at() throw, so an unexpected request does not go unnoticed.
  shader->Load("fx/glow.shader", [&](const std::string& path) { return std::optional(files.at(path)); });
  Show(Material::Create(shader));
  // This frame and the one that Center renders both use the broken shader, yet a single error may
  // be reported.
  RunFrames();
  EXPECT_THAT(Center(), IsColor({1, 0, 1}));
  EXPECT_THAT(TakeErrors(), ElementsAre(AllOf(HasSubstr("fx/glow.shader, pass \"Halo\""), HasSubstr("fx/lib.glsl:3"))));
  EXPECT_FALSE(shader->IsSupported());
}

// Red carries the light probe and green the lightmap. Ambient light is black, so nothing else adds
// to the red term.
TEST_F(Shading, RenderersGetTheirOwnProbesAndLightmaps) {
  const auto material = MaterialOf("uniform vec4 engine_SHAr, engine_ObjectParams; uniform sampler2D engine_Lightmap;",
                                   "engine_SHAr.w, engine_ObjectParams.y * texture(engine_Lightmap, uv).g, 0, 1");
  RenderSettings& settings = RenderSettings::Current();
  settings.ambientSky = settings.ambientGround = kBlack;
  settings.lightmaps = {{Texture2D::GetWhite()}};
  settings.lightProbes = New<LightProbes>();
  settings.lightProbes->probes = {{{-1, 0, 0}, {Vector3(1)}}, {{1, 0, 0}, {Vector3(0)}}};
  // Index 7 has no lightmap and must count as none, which leaves green at 0; index 0 refers to the
  // single white one. The middle quad lies halfway between probes of 1 and 0 and gets 0.5.
  for (const float x : {-1, 0, 1}) AddMesh(Mesh::GetQuad(), material, {x, 0, 0})->lightmapIndex = x > 0 ? 0 : 7;
  EXPECT_THAT(Center(), IsColor({0.5f, 0, 0}));
  EXPECT_THAT(Pixel(2, 32), IsColor(kRed));
  EXPECT_THAT(Pixel(62, 32), IsColor(kGreen));
}

}  // namespace
}  // namespace tavrine
