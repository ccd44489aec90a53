/*
 * Renders small scenes and checks pixels, draw counts, logged errors and allocations. A test
 * either records into the fixture's command buffer and calls Run, or installs a scripted pipeline
 * whose callback culls, runs commands and draws when RunFrames or Render makes a frame. Order
 * matters inside such a callback: Run must come before the context's draws that rely on the
 * target, matrices or clear it sets up. Locals captured by reference carry settings into the
 * callback and results out of it, so they hold what the last frame wrote.
 */
#include "engine/gfx/gfx_test.h"
#include "support/engine/allocations.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Commands : public GpuTest {
 protected:
  // Clears what it executed, so that one buffer can serve several steps of a test or frame without
  // repeating the earlier ones.
  void Run() {
    Graphics::Execute(commands);
    commands.Clear();
  }
  static Ref<Light> AddLight(Light::Kind kind, const Vector3& position) {
    const auto light = SceneObject::Create("Light")->AddComponent<Light>();
    light->kind = kind;
    light->range = 1;
    light->GetTransform()->SetPosition(position);
    return light;
  }
  /// A camera that looks down from 10 above the origin, in a sun that casts hard shadows along `forward`.
  static void LookDownInSunlight(const Vector3& forward) {
    const auto camera = AddCamera();
    camera->orthographic = false;
    camera->GetTransform()->SetPositionAndRotation({0, 10, 0}, FromEuler({90, 0, 0}));
    const auto sun = AddLight(Light::Kind::Directional, {});
    sun->shadows = Light::Shadows::Hard;
    sun->GetTransform()->SetForward(forward);
  }

  CommandBuffer commands;
};

TEST_F(Commands, BlitsSeeGlobalsInOrderAndMayReadTheirOwnTarget) {
  const auto add = MaterialOf("uniform sampler2D _MainTex; uniform vec4 _Added;", "texture(_MainTex, uv) + _Added");
  const PropertyId half = "_Half";
  commands.GetTemporary(half, {32, 32, TargetFormat::ARGBHalf});
  commands.SetGlobalColor("_Added", kRed);
  commands.Blit(Texture2D::GetBlack(), half, add);
  commands.SetGlobalColor("_Added", kBlue);
  // The temporary, red by now, is still bound from the blit before, so this one reads and writes
  // the same texture: red plus blue makes the magenta expected at (63, 63).
  commands.Blit(half, TargetId::Bound(), add);
  commands.Blit(half, TargetId::CameraTarget());
  // Neither this source, which was never obtained, nor the missing pass 3 below may touch the
  // picture, and only the missing pass logs an error.
  commands.Blit(PropertyId("_NeverObtained"), TargetId::CameraTarget());
  commands.Blit(half, TargetId::CameraTarget(), add, 3);
  // The scissor holds back the clear too: green reaches only pixels 0 to 3 each way.
  commands.EnableScissor({0, 0, 4, 4});
  commands.ClearRenderTarget(ClearFlags::Color, kGreen);
  Run();
  EXPECT_THAT(Pixel(63, 63), IsColor({1, 0, 1}));
  EXPECT_THAT(Pixel(3, 3), IsColor(kGreen));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("has no pass 3")));
}

TEST_F(Commands, EveryFormatCanBeDrawnIntoAndSampled) {
  for (const auto& entry : EnumOf<TargetFormat>().GetEntries()) {
    const auto target = RenderTexture::Create({4, 4, static_cast<TargetFormat>(entry.value), 17});
    // The 17 bits asked for are rounded up to a depth that exists.
    EXPECT_EQ(target->GetDepthBits(), 24);
    commands.SetRenderTarget(target);
    // Colour and depth are cleared to the same half, so the red channel reads about 128 whether
    // the format holds colour or depth.
    commands.ClearRenderTarget(ClearFlags::All, {0.5f, 0, 0}, 0.5f);
    commands.Blit(target, TargetId::CameraTarget());
    Run();
    EXPECT_NEAR(Pixel(9, 9).r, 128, 5) << entry.name;
  }
  EXPECT_THROW(RenderTexture::GetTemporary({0, 4}), Error);
}

TEST_F(Commands, CopiedDepthHidesWhatIsBehindIt) {
  const auto small = RenderTexture::Create({8, 8, TargetFormat::Depth, 16});
  const auto depth = RenderTexture::Create({64, 64, TargetFormat::Depth, 24});
  commands.SetViewProjection({}, OrthographicMatrix(-1, 1, -1, 1, -1, 1));
  commands.SetRenderTarget(small);
  // The quad covers the middle half of the view, nearer than the green one at z = 0. The target
  // has depth only, so red itself is never seen; it shows as the place where green is hidden.
  commands.DrawMesh(Mesh::GetQuad(), Compose({0, 0, 0.5f}, {}, Vector3(1)), MakeMaterial(kRed));
  commands.Blit(small, depth);
  commands.SetRenderTarget(TargetId::CameraTarget(), depth);
  commands.DrawMesh(Mesh::GetQuad(), Compose({}, {}, Vector3(2)), MakeMaterial(kGreen));
  Run();
  EXPECT_THAT(Pixel(32, 32), IsColor(kBlack));
  EXPECT_THAT(Pixel(4, 4), IsColor(kGreen));
}

TEST_F(Commands, KernelsAndBlitsFillMipLevelsFromTheOnesAbove) {
  const auto shader = New<ComputeShader>();
  shader->LoadText(R"(@shader "Test/Double"
      @kernel "Double"
      layout(local_size_x = 4, local_size_y = 4) in;
      layout(r32f, binding = 0) writeonly uniform image2D _To;
      uniform sampler2D _From;
      void main() { imageStore(_To, ivec2(gl_GlobalInvocationID.xy), texelFetch(_From, ivec2(0), 0) * 2.0); })");
  const auto pyramid = RenderTexture::Create({8, 8, TargetFormat::RFloat, 0, 99, true});
  commands.SetRenderTarget(pyramid);
  commands.ClearRenderTarget(ClearFlags::Color, {3, 0, 0});
  // Level 0 holds 3, so level 1 gets 6 and level 2 gets 12. One group writes 4 by 4 texels, which
  // is all of level 1; at level 2, of 2 by 2, the stores beyond the edge are discarded.
  for (const int mip : {1, 2}) {
    commands.SetComputeTexture("_From", pyramid, mip - 1);
    commands.SetComputeTexture("_To", pyramid, mip);
    commands.Dispatch(shader, shader->FindKernel("Double"), 1, 1, 1);
  }
  // Reads level 2 while drawing into level 3 of the same texture: 12 + 1 is 13.
  commands.Blit(pyramid, pyramid, MaterialOf("uniform sampler2D _MainTex;", "textureLod(_MainTex, uv, 2.0) + 1.0"), 0,
                3);
  Run();
  EXPECT_EQ(pyramid->ReadPixel(1, 1, 2).r, 12);
  EXPECT_EQ(pyramid->ReadPixel(0, 0, 3).r, 13);
}

TEST_F(Commands, PoolHandsATextureToOneHolderAndFreesIdleOnes) {
  RunFrames();
  const auto before = GraphicsDevice::GetObjects();
  const auto first = RenderTexture::GetTemporary({4, 4});
  // Puts the texture to real use, so that the comparison of device objects at the end can show it
  // freed.
  first->ReadPixels();
  RenderTexture::ReleaseTemporary(first);
  // A second release must not list the texture twice, or first and held below would be the same
  // one.
  RenderTexture::ReleaseTemporary(first);
  RenderTexture::ReleaseTemporary(RenderTexture::Create({4, 4}));
  EXPECT_EQ(RenderTexture::GetTemporary({4, 4}), first);
  const auto held = RenderTexture::GetTemporary({4, 4});
  EXPECT_NE(held, first);
  RenderTexture::ReleaseTemporary(first);
  RunFrames(54);
  EXPECT_TRUE(first) << "kept for a second of real time, however many frames pass";
  RunFrames(12);
  // first has gone after 66 idle frames in all, while held, which was not released, lives on.
  EXPECT_TRUE(held && !first);
  EXPECT_TRUE(GraphicsDevice::GetObjects() == before);
}

TEST_F(Commands, AnAbortedFrameFreesItsTemporariesAndAPipelineOutlivesItsFrame) {
  AddCamera();
  Ref<Texture> taken;
  const auto asset = ScriptedPipelineAsset::Install([&](RenderContext&, Camera&) {
    commands.GetTemporary("_Scratch", {4, 4});
    Run();
    // Obtaining a temporary also sets the global of its name, which is how the test gets hold of
    // the texture.
    taken = ShaderGlobals::GetValues().GetTexture("_Scratch");
    // The pipeline is dropped while it renders, yet it has to live until this callback has
    // unwound.
    Graphics::SetPipelineAsset(nullptr);
    EXPECT_TRUE(Graphics::GetPipeline());
    throw Error("aborted");
  });
  RunFrames();
  EXPECT_THAT(TakeErrors(), ElementsAre("aborted"));
  EXPECT_FALSE(Graphics::GetPipeline());
  EXPECT_FALSE(ShaderGlobals::GetValues().GetTexture("_Scratch"));
  // The pool hands out the same texture again, so the aborted frame did give it back.
  EXPECT_EQ(RenderTexture::GetTemporary({4, 4}), taken);
}

TEST_F(Commands, TagsChooseRenderersEvenUnderAnOverrideMaterial) {
  AddCamera();
  AddMesh(Mesh::GetQuad(), MakeMaterial(kRed), {-1, 0, 0});
  AddMesh(Mesh::GetQuad(), MaterialOf("@pass\n@tag DepthOnly\n@fragment\nvoid main() {}"), {1, 0, 0});
  const auto green = MakeMaterial(kGreen);
  ScriptedPipelineAsset::Install([&](RenderContext& context, Camera& camera) {
    const PassTag tag = "DepthOnly";
    // The object's own material decides whether it is drawn, and the override only how: green has
    // no DepthOnly pass either, yet the right quad is drawn with it. The tag is passed by address
    // and must outlive the call.
    context.DrawRenderers(context.Cull(CullingParameters(camera)), {.tags = {&tag, 1}, .overrideMaterial = green}, {});
  });
  RunFrames();
  EXPECT_THAT(Pixel(2, 32), IsColor(kBlack));
  EXPECT_THAT(Pixel(62, 32), IsColor(kGreen));
}

TEST_F(Commands, ObjectsGetTheMappedIndicesOfTheLightsThatReachThem) {
  AddCamera();
  // Shows the first light index in red and the number of lights in green, each divided by 4 to fit
  // a colour.
  AddMesh(Mesh::GetQuad(), MaterialOf("uniform vec4 engine_LightIndices[2], engine_ObjectParams;",
                                      "engine_LightIndices[0].x / 4.0, engine_ObjectParams.x / 4.0, 0, 1"));
  // Of the point lights only this one reaches the quad. The next is in view but too far away, and
  // the one at x = 9 is out of view.
  AddLight(Light::Kind::Point, {0, 0, 0.5f});
  AddLight(Light::Kind::Point, {0, 0, -5});
  AddLight(Light::Kind::Point, {9, 0, 0});
  const auto sun = AddLight(Light::Kind::Directional, {});
  ScriptedPipelineAsset::Install([&](RenderContext& context, Camera& camera) {
    CullingResults& results = context.Cull(CullingParameters(camera));
    ASSERT_EQ(results.GetVisibleLights().size(), 3u);
    EXPECT_EQ(results.GetVisibleLights()[0].light, sun);
    // The -1 leaves out visible light 0, the sun, while lights 1 and 2 become 0 and 3. The light
    // that reaches the quad is number 2, so the shader sees index 3 and a count of 1: 3 / 4 and 1
    // / 4.
    std::ranges::copy(std::array{-1, 0, 3}, results.GetLightIndexMap().begin());
    const PassTag tag = "SRPDefaultUnlit";
    context.DrawRenderers(results, {.tags = {&tag, 1}, .perObjectData = PerObjectData::LightIndices}, {});
  });
  EXPECT_THAT(Render().At(32, 32), IsColor({0.75f, 0.25f, 0}));
}

TEST_F(Commands, CasterOutsideTheViewThrowsItsShadowIntoIt) {
  LookDownInSunlight({1, -1, 0});
  const auto material = MaterialOf(R"(
      @pass
      @fragment
      uniform sampler2DShadow _Shadows;
      uniform mat4 _ToShadow;
      void main() { fragColor = vec4(texture(_Shadows, (_ToShadow * vec4(world, 1.0)).xyz * 0.5 + 0.5)); }
      @pass
      @tag ShadowCaster
      @fragment
      void main() {})");
  AddMesh(Mesh::GetCube(), material, {}, {40, 0.1f, 40})->shadowMode = Renderer::ShadowMode::Off;
  // The light moves 1 along x for each 1 it falls, so the shadow of this caster, far out of view
  // at (-60, 63), lands on the floor near x = 3, right of the middle.
  const auto caster = AddMesh(Mesh::GetCube(), material, {-60, 63, 0}, Vector3(2));
  bool hasCasters = false;
  ScriptedPipelineAsset::Install([&](RenderContext& context, Camera& view) {
    CullingParameters parameters(view);
    parameters.shadowDistance = 20;
    const CullingResults& results = context.Cull(parameters);
    hasCasters = results.GetShadowCasterBounds(0).has_value();
    // The second of four cascades would run from 0.2 to 0.2 of the distance, an empty slice, so
    // there is none.
    EXPECT_FALSE(results.ComputeShadowCascade(0, 1, 4, {0.2f, 0.2f, 0.5f}, 256, 0.2f));
    // The second of two cascades runs from 0.2 of the distance to its end, 4 to 20, which holds
    // the floor about 10 below the camera.
    const ShadowCascade cascade = results.ComputeShadowCascade(0, 1, 2, {0.2f, 0, 0}, 256, 0.2f).value();
    commands.GetTemporary("_Shadows", {256, 256, TargetFormat::ShadowMap, 16});
    commands.SetRenderTarget(PropertyId("_Shadows"));
    commands.ClearRenderTarget(ClearFlags::All);
    commands.SetViewProjection(cascade.view, cascade.projection);
    // Takes world positions to the range -1 to 1, which the floor's shader moves to 0 to 1 to
    // sample the map.
    commands.SetGlobalMatrix("_ToShadow", cascade.projection * cascade.view);
    Run();
    // Draws into the map that Run left bound, with the cascade's matrices. SetupCamera then has to
    // bring back the camera's own before the visible pass.
    context.DrawShadows(results, 0, cascade.cullingSphere);
    context.SetupCamera(view);
    const PassTag tag = "SRPDefaultUnlit";
    context.DrawRenderers(results, {.tags = {&tag, 1}}, {});
  });
  RunFrames();
  EXPECT_TRUE(hasCasters);
  EXPECT_THAT(Pixel(48, 32), IsColor(kBlack));
  EXPECT_THAT(Pixel(16, 32), IsColor(kWhite));
  // From here the shadow would land near x = 123, so the same spot is lit and the callback finds
  // no casters.
  caster->GetTransform()->SetPosition({60, 63, 0});
  EXPECT_THAT(Render().At(48, 32), IsColor(kWhite));
  EXPECT_FALSE(hasCasters);
}

TEST_F(Commands, CopiesOfOneMeshAndMaterialAreOneDrawThatLooksTheSame) {
  AddCamera(kBlue);
  const auto material = MakeMaterial(kRed);
  // The lit shader's values of its own: an object's lights, lightmap and probes.
  const PerObjectData perObject = PerObjectData::LightProbe | PerObjectData::Lightmaps;
  std::vector<Ref<MeshRenderer>> renderers;
  for (int i = 0; i < 5; ++i)
    renderers.push_back(AddMesh(Mesh::GetQuad(), material, {-0.8f + i * 0.4f, 0, 0}, {0.3f, 0.3f, 1}));
  // Mirrored, with a value of its own, and with a lightmap: each ends a run.
  renderers.push_back(AddMesh(Mesh::GetQuad(), material, {0, 0.5f, 0}, {-0.3f, 0.3f, 1}));
  renderers.push_back(AddMesh(Mesh::GetQuad(), material, {0.4f, 0.5f, 0}, {0.3f, 0.3f, 1}));
  PropertyBlock green;
  green.SetColor("_Color", kGreen);
  renderers.back()->SetPropertyBlock(green);
  // Like the first five, but other copies stand between them and it in the list, so it cannot join
  // their run.
  renderers.push_back(AddMesh(Mesh::GetQuad(), material, {0.8f, 0.5f, 0}, {0.3f, 0.3f, 1}));
  renderers.push_back(AddMesh(Mesh::GetQuad(), material, {-0.4f, -0.5f, 0}, {0.3f, 0.3f, 1}));
  renderers.back()->lightmapIndex = 0;
  RenderSettings::Current().lightmaps = {{Texture2D::GetWhite(), nullptr}};

  bool isInstancing = false;
  ScriptedPipelineAsset::Install([&](RenderContext& context, Camera& view) {
    commands.ClearRenderTarget(ClearFlags::All, kBlue);
    Run();
    const PassTag tag = "SRPDefaultUnlit";
    context.DrawRenderers(context.Cull(CullingParameters(view)),
                          {.tags = {&tag, 1}, .perObjectData = perObject, .enableInstancing = isInstancing}, {});
  });
  // Nine objects make nine draws unless both the settings and the material allow instancing. Then
  // the row of five is one draw and the other four stay apart, five in all.
  const struct {
    bool settings, material;
    int draws;
  } cases[] = {{false, true, 9}, {true, false, 9}, {true, true, 5}};
  std::optional<Bitmap> first;
  for (const auto& [settings, allowed, draws] : cases) {
    isInstancing = settings;
    material->enableInstancing = allowed;
    const Bitmap picture = Render();
    EXPECT_EQ(GraphicsDevice::GetCounters().drawCalls, draws) << settings << allowed;
    if (!first) first = picture;
    EXPECT_EQ(picture.pixels, first->pixels) << settings << allowed;
  }
  EXPECT_THAT(Pixel(32, 32), IsColor(kRed));
  EXPECT_THAT(Pixel(45, 48), IsColor(kGreen));
  // The settings are not the test's own, so its lightmap must not stay behind.
  RenderSettings::Current().lightmaps.clear();
}

TEST_F(Commands, CopiesMayDifferInTheValuesThatTheShaderTakesForEachCopy) {
  AddCamera(kBlue);
  // _A to _D keep their default of zero and add nothing to the tint; they only make each copy's
  // values take more room. _Color is not in the @instanced list, so a copy with another colour
  // cannot share a draw.
  const auto material = Material::Create(Shader::FromText(R"(@shader "Test/PerCopy"
      @property _Offset vector 0 0 0 0
      @property _Shade float 1
      @property _A vector 0 0 0 0
      @property _B vector 0 0 0 0
      @property _C vector 0 0 0 0
      @property _D vector 0 0 0 0
      @instanced _A _B _C _D _Offset _Shade
      @pass
      @common
      varying vec4 tint;
      @vertex
      PER_INSTANCE(vec4, _Offset)
      PER_INSTANCE(float, _Shade)
      PER_INSTANCE(vec4, _A)
      PER_INSTANCE(vec4, _B)
      PER_INSTANCE(vec4, _C)
      PER_INSTANCE(vec4, _D)
      uniform vec4 _Color;
      void main() { tint = _Color * _Shade + _A + _B + _C + _D; gl_Position = ObjectToClip(in_Position) + vec4(_Offset.xy, 0.0, 0.0); }
      @fragment
      void main() { fragColor = tint; })"));
  material->SetColor("_Color", kWhite);
  // Each raised by its own offset and shaded by its own share; the last has a colour of its own, which ends the run.
  for (int i = 0; i < 5; ++i) {
    const auto renderer = AddMesh(Mesh::GetQuad(), material, {-0.8f + i * 0.4f, -0.5f, 0}, {0.3f, 0.3f, 1});
    PropertyBlock values;
    values.SetVector("_Offset", {0, i * 0.25f, 0, 0});
    values.SetFloat("_Shade", 1 - i * 0.2f);
    if (i == 4) values.SetColor("_Color", kRed);
    renderer->SetPropertyBlock(values);
  }
  bool isInstancing = false;
  ScriptedPipelineAsset::Install([&](RenderContext& context, Camera& view) {
    commands.ClearRenderTarget(ClearFlags::All, kBlue);
    Run();
    const PassTag tag = "SRPDefaultUnlit";
    context.DrawRenderers(context.Cull(CullingParameters(view)), {.tags = {&tag, 1}, .enableInstancing = isInstancing},
                          {});
  });
  const Bitmap apart = Render();
  EXPECT_EQ(GraphicsDevice::GetCounters().drawCalls, 5);
  isInstancing = material->enableInstancing = true;
  EXPECT_EQ(Render().pixels, apart.pixels);
  EXPECT_EQ(GraphicsDevice::GetCounters().drawCalls, 2);
  // Copies 0 and 3, raised and shaded by their own values.
  EXPECT_THAT(Pixel(6, 16), IsColor(kWhite));
  // Copy 3 has the shade 1 - 0.6 and sits at y = -0.5 + 0.75, which is pixel row 40 of 64.
  EXPECT_THAT(Pixel(45, 40), IsColor({0.4f, 0.4f, 0.4f}));
  EXPECT_THAT(Pixel(58, 48), IsColor({0.2f, 0, 0}));
}

TEST_F(Commands, CopiesDrawTheirOwnValuesInEveryRunOfAListAndInEveryCascade) {
  // Runs of copies that take values of their own, at several places of one list, around runs of a shader that
  // takes none.
  SetScreenSize(128, 128);
  LookDownInSunlight({0, -1, 0});
  AddMesh(Mesh::GetCube(), MakeMaterial(kBlue), {0, -0.5f, 0}, {20, 0.1f, 20})->shadowMode = Renderer::ShadowMode::Off;
  // Both passes call Place(), which each shader defines in its own way in the text put before this
  // one. The shadow pass swaps channels, so its colours differ from the visible pass's.
  constexpr std::string_view kPasses = R"(
      @pass "Unlit"
      @tag SRPDefaultUnlit
      @vertex
      void main() { Place(); }
      @fragment
      void main() { fragColor = tint; }
      @pass "ShadowCaster"
      @tag ShadowCaster
      @vertex
      void main() { Place(); }
      @fragment
      void main() { fragColor = tint.gbra; })";
  const auto perCopy = Shader::FromText(std::string(R"(@shader "Test/OwnValues"
      @property _Lift vector 0 0 0 0
      @property _Shade float 1
      @instanced _Lift _Shade
      @common
      varying vec4 tint;
      #ifdef VERTEX
      PER_INSTANCE(vec4, _Lift)
      PER_INSTANCE(float, _Shade)
      uniform vec4 _Color;
      void Place() { tint = _Color * _Shade; gl_Position = ObjectToClip(in_Position + _Lift.xyz); }
      #endif)") + std::string(kPasses));
  const auto plain = Shader::FromText(std::string(R"(@shader "Test/NoOwnValues"
      @common
      varying vec4 tint;
      #ifdef VERTEX
      uniform vec4 _Color;
      void Place() { tint = _Color; gl_Position = ObjectToClip(in_Position); }
      #endif)") + std::string(kPasses));
  std::vector<Ref<Material>> materials;
  for (const auto& [shader, color] : {std::pair{perCopy, kRed}, {plain, kWhite}, {perCopy, kGreen}, {plain, kRed}}) {
    materials.push_back(Material::Create(shader));
    materials.back()->SetColor("_Color", color);
  }
  // Each per-copy material has two runs, told apart by a colour of their own blocks.
  for (int i = 0; i < 48; ++i) {
    const int kind = i % 4, place = i / 4;
    const auto renderer =
        AddMesh(Mesh::GetCube(), materials[kind], {-3.3f + place * 0.6f, 0, -2.7f + kind * 1.8f}, Vector3(0.45f));
    // The plain shader takes no values of its own, so its cubes carry no block and can form one
    // run for each material.
    if (kind % 2 == 1) continue;
    PropertyBlock values;
    values.SetVector("_Lift", {0, 0, (place % 3) * 0.2f, 0});
    values.SetFloat("_Shade", 1 - (place % 4) * 0.2f);
    if (place >= 6) values.SetColor("_Color", {1, 1, 0});
    renderer->SetPropertyBlock(values);
  }
  bool isInstancing = false, isShadow = false;
  ScriptedPipelineAsset::Install([&](RenderContext& context, Camera& view) {
    commands.ClearRenderTarget(ClearFlags::All, kBlack);
    Run();
    CullingParameters parameters(view);
    parameters.shadowDistance = 20;
    const CullingResults& results = context.Cull(parameters);
    // No other target has been set, so the shadow passes draw straight into the picture, where
    // their colours can be compared. isInstancing does not reach them; here only the material's
    // flag changes.
    if (isShadow) {
      // Cascades after the first draw their list the other way round.
      for (int cascade = 0; cascade < 3; ++cascade) context.DrawShadows(results, 0, {0, 0, 0, 10});
      return;
    }
    const PassTag tag = "SRPDefaultUnlit";
    context.DrawRenderers(results, {.tags = {&tag, 1}, .enableInstancing = isInstancing}, {});
  });
  for (const bool shadow : {false, true}) {
    isShadow = shadow;
    std::vector<Bitmap> pictures;
    int draws[2] = {};
    // Going back and forth shows that neither way of drawing leaves state behind that changes the
    // other's picture.
    for (const bool instancing : {false, true, false, true}) {
      isInstancing = instancing;
      for (const Ref<Material>& material : materials) material->enableInstancing = instancing;
      pictures.push_back(Render());
      draws[instancing] = GraphicsDevice::GetCounters().drawCalls;
    }
    // Leaving the floor aside, 48 separate draws become about six runs: two for each per-copy
    // material and one for each plain one. The three cascades multiply both figures by three.
    EXPECT_LT(draws[1], draws[0] / 3) << shadow;
    // Guards against pictures that agree only because they are empty.
    const int lit =
        std::ranges::count_if(pictures[0].pixels, [](const Color32& pixel) { return pixel.r + pixel.g > 100; });
    EXPECT_GT(lit, 600) << shadow;
    for (size_t i = 1; i < pictures.size(); ++i) EXPECT_EQ(pictures[i].pixels, pictures[0].pixels) << shadow << i;
  }
}

TEST_F(Commands, ACascadeThatHoldsMoreCopiesThanEverBeforeTakesNothingFromTheHeap) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "allocations are not counted under the sanitiser";
#endif
  LookDownInSunlight({0, -1, 0});
  AddMesh(Mesh::GetCube(), MakeMaterial(kBlue), {0, -0.5f, 0}, {20, 0.1f, 20})->shadowMode = Renderer::ShadowMode::Off;
  // Depth alone, with and without a value of each copy's own.
  const auto caster = [](const std::string& head, const std::string& vertex) {
    return Material::Create(Shader::FromText(head + "\n@pass\n@tag ShadowCaster\n@vertex\n" + vertex +
                                             "\n@fragment\nvoid main() { fragColor = vec4(1.0); }"));
  };
  const auto perCopy = caster(R"(@shader "Test/LiftedCaster"
      @property _Lift vector 0 0 0 0
      @instanced _Lift)",
                              R"(PER_INSTANCE(vec4, _Lift)
      void main() { gl_Position = ObjectToClip(in_Position + _Lift.xyz); })");
  const auto plain = caster(R"(@shader "Test/Caster")", "void main() { gl_Position = ObjectToClip(in_Position); }");
  perCopy->enableInstancing = plain->enableInstancing = true;
  // A grid of 20 by 20 casters, every other row of its own values and in runs told apart by a colour of their own.
  constexpr int kSide = 20;
  for (int i = 0; i < kSide * kSide; ++i) {
    const int row = i / kSide;
    const auto renderer = AddMesh(Mesh::GetCube(), row % 2 ? plain : perCopy,
                                  {-4.75f + (i % kSide) * 0.5f, 0, -4.75f + row * 0.5f}, Vector3(0.2f));
    if (row % 2) continue;
    PropertyBlock values;
    values.SetVector("_Lift", {0, (i % 3) * 0.1f, 0, 0});
    // The division is in whole numbers, so rows 0 and 2 share a colour and rows 4 and 6 the next:
    // five colours for 40 copies each.
    values.SetColor("_Color", {0, 0, row / 4 * 0.1f, 1});
    renderer->SetPropertyBlock(values);
  }
  float radius = 1;
  int64_t allocations = 0;
  ScriptedPipelineAsset::Install([&](RenderContext& context, Camera& view) {
    CullingParameters parameters(view);
    parameters.shadowDistance = 20;
    const CullingResults& results = context.Cull(parameters);
    // Counts the shadow draw alone, not the culling, and keeps only the last frame's figure.
    allocations = AllocationsOf([&] { context.DrawShadows(results, 0, {0, 0, 0, radius}); });
  });
  // Every buffer that the cascades take in turn has drawn the few copies of a small sphere.
  for (int frame = 0; frame < 40; ++frame) RunFrames();
  const int64_t fewCopies = GraphicsDevice::GetCounters().vertices;
  // Large enough for the whole grid, whose corners lie less than 7 from the middle.
  radius = 20;
  RunFrames();

  EXPECT_EQ(allocations, 0);
  // All 400 cubes were drawn and nothing else, so the zero above was not reached by leaving some
  // out.
  EXPECT_EQ(GraphicsDevice::GetCounters().vertices, Mesh::GetCube()->GetVertexCount() * kSide * kSide);
  EXPECT_GT(fewCopies, 0);
  EXPECT_LT(fewCopies * 10, GraphicsDevice::GetCounters().vertices);
}

TEST_F(Commands, OnlyAGlobalBlockOfEachCopyFollowsTheRunsOfALargeInstancedDraw) {
  // 300 squares in rows of 20, in two runs: every copy reads the palette's first colour and its own shade.
  const auto material = Material::Create(Shader::FromText(R"(@shader "Test/Globals"
      @pass
      @common
      varying vec4 tint;
      @vertex
      layout(std140) uniform Palette { vec4 colors[16]; };
      layout(std140) uniform Shades { vec4 shades[256]; };
      void main() { tint = colors[0] * shades[gl_InstanceID].x; gl_Position = ObjectToClip(in_Position); }
      @fragment
      void main() { fragColor = tint; })"));
  // More than the 256 entries of Shades, and gl_InstanceID starts at 0 again in each draw, so the
  // copies take a run of 256 and one of 44.
  constexpr int kCopies = 300;
  std::vector<Matrix4> matrices;
  std::vector<Vector4> shades;
  for (int i = 0; i < kCopies; ++i) {
    matrices.push_back(Compose({-0.95f + (i % 20) * 0.1f, -0.95f + (i / 20) * 0.1f, 0}, {}, Vector3(0.08f)));
    shades.emplace_back(i % 2 ? 0.5f : 1, 0, 0, 0);
  }
  // A whole block's worth of colours, so that the palette is larger than 16 bytes for each copy.
  std::vector<Vector4> colors(1024, {1, 0, 0, 1});
  // The rest of the palette is red: if the second run read it from an offset, its squares would
  // turn from green to red.
  colors[0] = {0, 1, 0, 1};
  const auto matrixBuffer = New<ConstantBuffer>(), paletteBuffer = New<ConstantBuffer>();
  const auto shadeBuffer = New<ConstantBuffer>();
  matrixBuffer->SetData<Matrix4>(matrices);
  paletteBuffer->SetData<Vector4>(colors);
  shadeBuffer->SetData<Vector4>(shades);
  commands.SetViewProjection({}, OrthographicMatrix(-1, 1, -1, 1, -1, 1));
  commands.ClearRenderTarget(ClearFlags::All, kBlack);
  commands.SetGlobalConstantBuffer("Palette", paletteBuffer, 0, paletteBuffer->GetSize());
  // The last argument marks a block with an entry for each copy. The palette goes without it and
  // stays in place for both runs.
  commands.SetGlobalConstantBuffer("Shades", shadeBuffer, 0, shadeBuffer->GetSize(), true);
  commands.DrawMeshInstanced(Mesh::GetQuad(), 0, material, 0, matrixBuffer, kCopies);
  // Globals stay set after the commands that set them, so both names are cleared before the
  // constant buffers go.
  commands.SetGlobalConstantBuffer("Palette", nullptr, 0, 0);
  commands.SetGlobalConstantBuffer("Shades", nullptr, 0, 0);
  Run();
  // Cells are 3.2 pixels wide with a gap between the squares. The added 1 keeps the sample off the
  // gap where the division rounds down: column 19 gives 60 + 1.
  const auto pixelOf = [](int copy) { return Pixel((copy % 20) * 64 / 20 + 1, (copy / 20) * 64 / 20 + 1); };
  for (const int copy : {0, 1, 254, 255, 256, 257, 298, 299}) {
    EXPECT_THAT(pixelOf(copy), IsColor({0, copy % 2 ? 0.5f : 1, 0})) << "copy " << copy;
  }
}

TEST_F(Commands, CascadeDrawsOnlyTheCastersWhoseShadowReachesBeyondTheNearerOnes) {
  LookDownInSunlight({0, -1, 0});
  const auto material = MakeMaterial(kWhite);
  AddMesh(Mesh::GetCube(), material, {0, -0.5f, 0}, {20, 0.1f, 20})->shadowMode = Renderer::ShadowMode::Off;
  const auto under = AddMesh(Mesh::GetCube(), material, {0, 0, 0}, Vector3(0.2f));
  const auto aside = AddMesh(Mesh::GetCube(), material, {3, 0, 0}, Vector3(0.2f));
  std::vector<std::vector<const Renderer*>> drawn;
  ScriptedPipelineAsset::Install([&](RenderContext& context, Camera& view) {
    CullingParameters parameters(view);
    parameters.shadowDistance = 20;
    const CullingResults& results = context.Cull(parameters);
    const Vector4 nearer(0, 0, 0, 1.5f), farther(0, 0, 0, 10);
    drawn.clear();
    for (const auto& spheres : {std::vector<Vector4>{}, std::vector{nearer}}) {
      std::vector<const CullingResults::Item*> items;
      // Selects first with no nearer cascade, then with one of radius 1.5 around the same centre.
      results.SelectShadowCasters(0, farther, ~0u, spheres, items);
      auto& renderers = drawn.emplace_back();
      for (const auto* item : items) renderers.push_back(item->renderer);
    }
  });
  RunFrames();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_THAT(drawn[0], testing::UnorderedElementsAre(under.Get(), aside.Get()));
  // The shadow of the one under the camera falls on the ground within the nearer sphere, the other's outside it.
  EXPECT_THAT(drawn[1], ElementsAre(aside.Get()));
}

}  // namespace
}  // namespace tavrine
