/*
 * Drives the graphics API from Lua and checks the outcome on both sides of the binding: in
 * rendered pixels and screenshots, and in values read back through C++ or through Lua. Each test
 * runs a script that builds or changes objects, then renders frames or reads lists back. Script
 * globals such as the two meshes stay alive between RunLua calls of a test, so later snippets can
 * build on earlier ones.
 */
#include "engine/gfx/gfx_test.h"
#include "support/engine/lua_fixture.h"

namespace tavrine {
namespace {

using GraphicsScripts = WithLua<GpuTest>;

// The pixel proves that several settings act together. The yellow texture (1, 1, 0) is multiplied
// by the cyan _Color (0, 1, 1) of the property block, which leaves (0, 1, 0), green; losing either
// one would give another colour.
TEST_F(GraphicsScripts, BuildAndDrawAScene) {
  AddCamera();
  RunLua(R"(
      local V, Color = Engine.Vector3.New, Engine.Color.New
      Engine.Camera.main.backgroundColor = Color(0, 0, 1, 1)
      local mesh = Engine.Mesh.New()
      mesh.positions = {V(0, 0, 0), V(0, 1, 0), V(1, 0, 0)}
      mesh.indices = {0, 1, 2}
      local object = Engine.SceneObject.New()
      object:AddComponent(Engine.MeshFilter).mesh = mesh
      local renderer = object:AddComponent(require("Engine.MeshRenderer"))
      renderer.sharedMaterial = Engine.Material.New(Engine.Shader.Find("Engine/Unlit"))
      local texture = Engine.Texture2D.New(1, 1)
      texture:SetPixel(0, 0, Color(1, 1, 0, 1))
      renderer.material.mainTexture = texture
      local block = Engine.PropertyBlock.New()
      block:SetColor(Engine.Shader.PropertyId("_Color"), Color(0, 1, 1, 1))
      renderer:SetPropertyBlock(block)
      Engine.Shader.globals:SetFloat("_Wind", 3)
      Engine.RenderSettings.current.fog = true
      assert(Engine.Material.New(renderer.material).mainTexture == texture))");
  RunFrames();
  EXPECT_THAT(Pixel(36, 36), IsColor(kGreen));
  // The triangle starts at the centre of the view and reaches right and up, so the lower left
  // corner still shows the camera's background.
  EXPECT_EQ(RunLua<Color>("return Engine.Graphics.TakeScreenshot():GetPixel(2, 2)"), kBlue);
  EXPECT_EQ(ShaderGlobals::GetValues().GetFloat("_Wind"), 3);
  EXPECT_TRUE(RenderSettings::Current().fog);
}

// Lists are read into storage that meshes and the reader share in turns, so no mesh may see another's or a stale list.
TEST_F(GraphicsScripts, MeshListsReplaceTheirElementsAndABadOneChangesNothing) {
  // The first mesh shrinks from three positions to two, with the second mesh assigned in between,
  // so an element left over from either earlier list would show up in the results below.
  RunLua(R"(
      local V = Engine.Vector3.New
      first, second = Engine.Mesh.New(), Engine.Mesh.New()
      first.positions = {V(1, 0, 0), V(2, 0, 0), V(3, 0, 0)}
      second.positions = {V(4, 0, 0)}
      first.positions = {V(5, 0, 0), V(6, 0, 0)}
      first.indices = {0, 1, 0})");
  // The first element is valid and is read before the bad one is met. The mesh must still hold (5,
  // 0, 0) afterwards, so a list has to be read completely before it is stored.
  EXPECT_THAT(GetLuaError("first.positions = {Engine.Vector3.New(7, 0, 0), 'x'}"), testing::HasSubstr("element 2"));
  EXPECT_THAT(GetLuaError("second.indices = {0, {}}"), testing::HasSubstr("element 2"));
  // A good list right after a failed one must not begin with the 0 that the failed read had
  // already accepted.
  RunLua("second.indices = {0, 0, 0}");
  EXPECT_EQ(RunLua<std::vector<Vector3>>("return first.positions"), (std::vector<Vector3>{{5, 0, 0}, {6, 0, 0}}));
  EXPECT_EQ(RunLua<std::vector<Vector3>>("return second.positions"), (std::vector<Vector3>{{4, 0, 0}}));
  EXPECT_EQ(RunLua<std::vector<uint32_t>>("return first.indices"), (std::vector<uint32_t>{0, 1, 0}));
  EXPECT_EQ(RunLua<std::vector<uint32_t>>("return second.indices"), (std::vector<uint32_t>{0, 0, 0}));
  // Assigning nil empties the list instead of raising an error.
  EXPECT_EQ(RunLua<int>("second.positions = nil; return second.vertexCount"), 0);
}

TEST_F(GraphicsScripts, WildValuesAreErrorsOrHarmless) {
  AddCamera();
  AddMesh(Mesh::GetQuad(), MakeMaterial(kRed));
  // A size that is not a number or is far too large is refused with an error, whereas the values
  // in the next script are accepted and must merely do no harm.
  EXPECT_THAT(GetLuaError("Engine.RenderTexture.New(0 / 0, 1e12)"), testing::HasSubstr("a texture cannot be"));
  RunLua(R"(
      local camera, nan = Engine.Camera.main, 0 / 0
      camera.rect, camera.orthographicSize = Engine.Rect.New(nan, -5, 1e30, nan), 0
      local renderer = Engine.SceneObject.Find("Mesh"):GetComponent(Engine.Renderer)
      renderer.sortingOrder, renderer.material.renderQueue = 1e12, 1e12
      renderer.material:SetFloat("_SrcBlend", 1e9)
      renderer.material:SetFloat(123456789, nan)
      local target = Engine.RenderTexture.New(4, 4, 16, Engine.TargetFormat.Depth)
      Engine.Graphics.Blit(target, target, renderer.material)
      Engine.Graphics.Blit(nil, nil)
      Engine.Object.DestroyImmediate(Engine.Shader.Find("Engine/Unlit"))
      Engine.Object.DestroyImmediate(Engine.Texture2D.white))");
  // Most of these values take effect when something is drawn, so a frame has to run before they
  // count as harmless.
  RunFrames();
  // A usable view is put back first, since with the wild rectangle and a zero size the quad could
  // not be expected at the centre.
  RunLua("Engine.Camera.main.rect, Engine.Camera.main.orthographicSize = Engine.Rect.New(0, 0, 1, 1), 1");
  EXPECT_THAT(Render().At(32, 32), IsColor({1, 0, 1})) << "its shader is gone";
}

}  // namespace
}  // namespace tavrine
