/*
 * Lets Lua create and edit textures, render targets, sprites, meshes, shaders and materials, and
 * run blits and screenshots. Three helpers fill the `Engine` module, and two templates remove
 * repetition: one binds a mesh's lists and the other the value accessors shared by materials and
 * property blocks. Shader names cross into C++ through the conversion in gfx_values.h, which must
 * be included here for those bindings to accept text or numbers.
 */
#include "engine/gfx/drawing/graphics.h"
#include "engine/gfx/resources/sprite.h"
#include "engine/lua/bindings/gfx_values.h"
#include "engine/lua/lua_state.h"

namespace tavrine {
namespace {

void BindTextures(LuaModule& engine) {
  engine.Enum<TextureFormat>("TextureFormat");
  engine.Enum<TargetFormat>("TargetFormat");
  // The class handle is kept in a variable so that Filter and Wrap can be registered on Texture
  // itself instead of on `Engine`.
  auto texture = engine.Class<Texture>("Texture");
  texture.Enum<Texture::Filter>("Filter");
  texture.Enum<Texture::Wrap>("Wrap");
  texture.ReadOnly("width", &Texture::GetWidth)
      .ReadOnly("height", &Texture::GetHeight)
      .ReadOnly("mipCount", &Texture::GetMipCount)
      .Variable("filter", &Texture::filter)
      .Variable("wrap", &Texture::wrap)
      .Variable("anisotropy", &Texture::anisotropy)
      .Variable("mipBias", &Texture::mipBias);
  engine.Class<CubeTexture>("CubeTexture");
  // The last two arguments of `New` default to RGBA32 and false. `EncodePng` first turns the
  // texture into a bitmap and encodes that.
  engine.Class<Texture2D>("Texture2D")
      .Function("New", WithDefaults(&Texture2D::Create, TextureFormat::RGBA32, false))
      .ReadOnly("white", &Texture2D::GetWhite)
      .ReadOnly("black", &Texture2D::GetBlack)
      .ReadOnly("format", &Texture2D::GetFormat)
      .Function("GetPixel", &Texture2D::GetPixel)
      .Function("SetPixel", &Texture2D::SetPixel)
      .Function("LoadImage", &Texture2D::LoadImage)
      .Function("EncodePng", [](Texture2D& self) { return self.ToBitmap().EncodePng(); });

  // Scripts give the depth before the format, while the description struct takes the format first,
  // so the lambda swaps them. With the defaults below, `New(256, 128)` builds {256, 128, Default,
  // 0} and `New(256, 128, 24)` builds {256, 128, Default, 24}.
  const auto create = [](int width, int height, int depthBits, TargetFormat format) {
    return RenderTexture::Create({width, height, format, depthBits});
  };
  engine.Class<RenderTexture>("RenderTexture")
      .Function("New", WithDefaults(create, 0, TargetFormat::Default))
      .ReadOnly("format", &RenderTexture::GetFormat)
      .ReadOnly("depthBits", &RenderTexture::GetDepthBits)
      .Function("Release", &RenderTexture::Release)
      .Function("ToTexture", [](RenderTexture& self) { return Texture2D::FromBitmap(self.ReadPixels()); });

  // The last three arguments default to 0.5 on both axes, 100 and an empty Vector4. The properties
  // are read-only, so a script that needs other values creates another sprite.
  engine.Class<Sprite>("Sprite")
      .Function("New", WithDefaults(&Sprite::Create, Vector2(0.5f), 100, Vector4()))
      .ReadOnly("texture", &Sprite::texture)
      .ReadOnly("rect", &Sprite::rect)
      .ReadOnly("pivot", &Sprite::pivot)
      .ReadOnly("border", &Sprite::border)
      .ReadOnly("pixelsPerUnit", &Sprite::pixelsPerUnit);
  engine.Class<SpriteAtlas>("SpriteAtlas").Function("GetSprite", &SpriteAtlas::GetSprite);
}

/// Scripts that animate a mesh write its lists every frame, so they are read into the mesh's own storage.
template <auto Array>
void BindArray(LuaClass<Mesh>& mesh, std::string_view name) {
  using Values = std::remove_reference_t<decltype(MeshData().*Array)>;
  // The getter returns by value, so a script receives a copy of the list, and editing that copy
  // leaves the mesh unchanged until it is assigned back. The setter takes the list to fill from
  // Edit. Values needs its reference removed because decltype of a member of a temporary yields an
  // rvalue reference, which has no value_type.
  mesh.Variable(
      name, [](Mesh& self) { return self.GetData().*Array; },
      [](Mesh& self, LuaListArgument<typename Values::value_type> values) { values.ReadInto(self.Edit().*Array); });
}

void BindMesh(LuaModule& engine) {
  // The engine draws with the shared shapes itself, so scripts get copies.
  auto mesh = engine.Class<Mesh>("Mesh")
                  .Constructor<>()
                  .Function("NewQuad", [] { return Mesh::Create(Mesh::GetQuad()->GetData()); })
                  .Function("NewCube", [] { return Mesh::Create(Mesh::GetCube()->GetData()); })
                  .Function("Clear", &Mesh::Clear)
                  .ReadOnly("vertexCount", &Mesh::GetVertexCount)
                  .ReadOnly("subMeshCount", &Mesh::GetSubMeshCount)
                  .Variable("bounds", &Mesh::GetBounds, &Mesh::SetBounds);
  // The member pointer is a template argument, so the lambdas need no capture and each list gets
  // its own pair of accessors.
  BindArray<&MeshData::positions>(mesh, "positions");
  BindArray<&MeshData::normals>(mesh, "normals");
  BindArray<&MeshData::colors>(mesh, "colors");
  BindArray<&MeshData::uv0>(mesh, "uv0");
  BindArray<&MeshData::uv1>(mesh, "uv1");
  BindArray<&MeshData::indices>(mesh, "indices");
}

// Adds the ten accessors to any class that has members with these names; a T lacking one fails to
// compile. It returns the class handle so that the caller can go on chaining its own members.
template <class T>
LuaClass<T> WithValues(LuaClass<T> type) {
  return type.Function("GetFloat", &T::GetFloat)
      .Function("SetFloat", &T::SetFloat)
      .Function("GetInt", &T::GetInt)
      .Function("SetInt", &T::SetInt)
      .Function("GetVector", &T::GetVector)
      .Function("SetVector", &T::SetVector)
      .Function("GetColor", &T::GetColor)
      .Function("SetColor", &T::SetColor)
      .Function("GetTexture", &T::GetTexture)
      .Function("SetTexture", &T::SetTexture);
}

void BindShading(LuaModule& engine) {
  // `PropertyId` returns its argument unchanged because the conversion does the work: text is
  // turned into a name on the way in, and the name's index is pushed on the way out. A script can
  // look a name up once and pass the number from then on. `globals` is handed out through Unowned.
  engine.Class<Shader>("Shader")
      .Function("Find", &Shader::Find)
      .Function("PropertyId", [](PropertyId id) { return id; })
      .ReadOnly("isSupported", &Shader::IsSupported)
      .ReadOnly("globals", [] { return Unowned(ShaderGlobals::GetValues()); })
      .Function("SetGlobalKeyword", &ShaderGlobals::SetKeyword)
      .Function("IsGlobalKeywordEnabled", &ShaderGlobals::IsKeywordEnabled)
      .Variable("maximumDetail", &Shader::maximumDetail);
  WithValues(engine.Class<PropertyBlock>("PropertyBlock")).Constructor<>().Function("Clear", &PropertyBlock::Clear);
  // `New` has two forms, creating or copying a material, and the arguments given decide between
  // them.
  WithValues(engine.Class<Material>("Material"))
      .Function("New", &Material::Create, &Material::Copy)
      .Variable("shader", &Material::GetShader, &Material::SetShader)
      .Variable("renderQueue", &Material::GetRenderQueue, &Material::SetRenderQueue)
      .Variable("mainTexture", &Material::GetMainTexture, &Material::SetMainTexture)
      .Variable("keywords", &Material::GetKeywords, &Material::SetKeywords)
      .Function("CopyProperties", &Material::CopyProperties)
      .Function("HasProperty", &Material::HasProperty)
      .Function("FindPass", &Material::FindPass)
      .Function("GetTextureScale", &Material::GetTextureScale)
      .Function("SetTextureScale", &Material::SetTextureScale)
      .Function("GetTextureOffset", &Material::GetTextureOffset)
      .Function("SetTextureOffset", &Material::SetTextureOffset)
      .Function("EnableKeyword", &Material::EnableKeyword)
      .Function("DisableKeyword", &Material::DisableKeyword)
      .Function("IsKeywordEnabled", &Material::IsKeywordEnabled);

  // Fixes the parameter types and order that scripts see. With the defaults below, `Blit(source,
  // destination)` passes a null material and kAllPasses.
  const auto blit = [](Ref<Texture> source, Ref<RenderTexture> destination, Ref<Material> material, int pass) {
    Graphics::Blit(source, destination, material, pass);
  };
  // gfx_scene_bindings.cpp adds device information to this same `Graphics` module, so function
  // names here must differ from the ones there.
  engine.Module("Graphics")
      .Function("Blit", WithDefaults(blit, nullptr, CommandBuffer::kAllPasses))
      .Function("TakeScreenshot", [] { return Texture2D::FromBitmap(Graphics::TakeScreenshot()); });
}

const EngineBinding binding([](LuaModule& lua) {
  LuaModule engine = lua.Module("Engine");
  BindTextures(engine);
  BindMesh(engine);
  BindShading(engine);
});

}  // namespace
}  // namespace tavrine
