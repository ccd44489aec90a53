#include "core/srp_engine.h"
#include "engine/assets/resources.h"
#include "engine/gfx/device/graphics_device.h"
#include "features/image_effects/post_effects.h"
#include "features/quality/optimize_shader_keyword_asset.h"
#include "features/quality/quality_controls.h"
#include "render/pipeline/kel_render_pipeline_asset.h"
#include "support/client/client_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre, testing::HasSubstr, testing::IsEmpty;

std::string MakePipeline(std::string_view fields) {
  return R"({"type": "SrpEngine.KelRenderPipelineAsset", "builtinResources": "packaged/render/resources.asset",
    "optimizeSetting": "packaged/render/optimize.asset", "modulesSetting": "packaged/render/modules.asset", )" +
         std::string(fields) + "}";
}

const Sources kSettings = {
    {"misc/bundle/half.asset", MakePipeline(R"("quality": {"isHDR": true, "mainCameraResolution": "Percent50"},
       "shadow": {"isSupportShadow": true})")},
    {"misc/bundle/low.asset", MakePipeline(R"("quality": {"qualityLevel": "Low", "masterTextureLimit": "HalfRes"})")},
    {"misc/bundle/qualityconfig.asset", R"({"type": "QualityConfig", "levels": [
       {"name": "High", "appRenderPipeline": "packaged/render/pipeline.asset", "lodBias": 3},
       {"name": "Half", "appRenderPipeline": "half.asset", "editorRenderPipeline": "low.asset"},
       {"name": "Low", "appRenderPipeline": "low.asset", "lodBias": 1, "blendWeights": "TwoBones"}]})"},
    {"misc/bundle/optimizeshaderkeywordasset.asset", R"({"type": "OptimizeShaderKeywordAsset",
       "keywords": [{"mask": 1, "key": "A"}, {"mask": 2, "key": "B"}, {"mask": 4, "key": "A"}]})"}};

class Quality : public ClientTest {
 protected:
  /// A lit box that casts a shadow under a sky, seen by a camera with bloom at level 0 and a vignette up to level 1.
  static Ref<PostEffects> AddScene() {
    const Ref<SceneObject> root = InstantiateSource(R"({"position": [0, 0, -5], "tag": "MainCamera", "components": [
      {"type": "Engine.Camera"}, {"type": "Engine.Light", "kind": "Directional", "shadows": "Hard"},
      {"type": "Sky", "SkyboxShader": "packaged/render/gradient_sky.shader", "TextureSize": "_1024x1"},
      {"type": "PostEffects", "downSampleShader": "packaged/render/image_effects/down_sample.shader",
       "brightPassShader": "packaged/render/image_effects/bright_pass.shader",
       "blurPassShader": "packaged/render/image_effects/blur_pass.shader",
       "combinePassShader": "packaged/render/image_effects/combine_pass.shader"},
      {"type": "QualityControlPostEffects", "bloomEnabledLevels": [true], "vignetteEnabledLevels": [true, true, false]}]})");
    AddMesh(Mesh::GetCube(), Resources::Load<Material>("lit.mat"))->renderingLayerMask = 5;
    return root->GetComponent<PostEffects>();
  }
};

TEST_F(Quality, AScriptSwitchesThroughEveryLevelWithoutLeaking) {
  Sources sources = kSettings;
  sources[kStartup] = R"(
    switches, heard, frame = 0, 0, 0
    QualityConfig.ListenQualityChanged(function() heard = heard + 1 end)
    Engine.Routine.Start(function()
      while true do
        Engine.Routine.WaitFrames(2)
        if switches > 0 then
          QualityConfig.QualityLevel = (QualityConfig.QualityLevel + 1) % 3
          switches = switches - 1
        end
      end
    end))";
  Boot(sources);
  AddScene();
  const auto countAfter = [&](int rounds) {
    Lua(Format("switches = {0}", 3 * rounds));
    EXPECT_TRUE(RunUntilLua("switches == 0"));
    RunFrames(2);
    RenderTexture::TrimPool();
    RunFrames();
    return std::pair(GraphicsDevice::GetObjects(), GetAllObjects().size());
  };
  const auto [device, objects] = countAfter(1);
  const auto [deviceAfter, objectsAfter] = countAfter(20);
  EXPECT_EQ(deviceAfter.textures, device.textures);
  EXPECT_EQ(deviceAfter, device);
  EXPECT_EQ(objectsAfter, objects);
  EXPECT_EQ(Lua("return heard"), "63");
  EXPECT_THAT(TakeLog(LogLevel::Warning), IsEmpty());
}

TEST_F(Quality, ALevelChoosesItsRowAndImageEffectsAndSurvivesARestart) {
  Boot(kSettings);
  EXPECT_EQ(QualitySettings::lodBias, 3);
  const Ref<PostEffects> effects = AddScene();
  Lua("heard = 0; QualityConfig.ListenQualityChanged(function() heard = heard + 1 end)");
  const struct {
    int level, row;
    bool bloom, vignette;
  } steps[] = {{0, 0, true, true},   {1, 1, false, true}, {-1, 1, false, false},
               {2, 2, false, false}, {0, 0, true, true},  {3, 0, false, false}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.level);
    Lua(Format("QualityConfig.QualityLevel = {0}", step.level));
    RunFrames();
    const QualityLevel& row = QualityConfig::instance->levels[step.row];
    EXPECT_EQ(Graphics::GetActivePipelineAsset(), row.appRenderPipeline);
    EXPECT_EQ(QualitySettings::skinWeights, row.blendWeights);
    EXPECT_EQ(effects->GetEnableBloom(), step.bloom);
    EXPECT_EQ(effects->IsActiveAndEnabled(), step.vignette);
  }
  EXPECT_EQ(Lua("return heard"), "5");

  Lua("QualityConfig.OnGameStop(); GameRoot.Instance:Restart()");
  ASSERT_EQ(AwaitBoot(), std::nullopt);
  EXPECT_EQ(Lua("return QualityConfig.QualityLevel, QualityConfig.Instance ~= nil"), "2 true");
  EXPECT_EQ(KelRenderPipelineAsset::GetActive()->quality.qualityLevel, SRPQualityLevel::Low);
}

TEST_F(Quality, StaleHandlesAndMissingObjectsHarmNoScript) {
  Boot();
  EXPECT_EQ(Lua(R"(
    local calls, second = ""
    local first = QualityConfig.ListenQualityChanged(function()
      calls = calls .. "a"
      QualityConfig.UnlistenQualtiy(second)
    end)
    QualityConfig.ListenQualityChanged(nil)
    second = QualityConfig.ListenQualityChanged(function() calls = calls .. "b" end)
    QualityConfig.QualityLevel = 1
    QualityConfig.QualityLevel = 0
    QualityConfig.OnGameStop()
    QualityConfig.UnlistenQualtiy(first)
    QualityConfig.UnlistenQualtiy(nil)
    QualityConfig.QualityLevel = 0
    return calls, OptimizeShaderKeywordAsset.TryGetMask("A"))"),
            "aba false 0");
  EXPECT_THAT(TakeErrors(), IsEmpty());

  Lua("local sky = Engine.SceneObject.New(); sky:SetActive(false); dome = sky:AddComponent(BackgroundDome)");
  EXPECT_THAT(Lua("return pcall(dome.Draw, dome, nil)"), testing::StartsWith("false"));
  EXPECT_THAT(Lua("return pcall(dome.GetMaterial, dome)"), HasSubstr("has no Shader"));
}

using KeywordTable = EngineTest;

TEST_F(KeywordTable, SetsAndClearsBitsWhereTheShaderKeepsThem) {
  using Table = OptimizeShaderKeywordAsset;
  const auto make = [](const std::string& name, std::string_view property) {
    return Material::Create(Shader::FromText(Format("@shader \"{0}\"\n@property {1}\n@pass\n", name, property)));
  };
  const auto effect = make(Table::effectShaderName, "_PostEffectType float 0");
  const auto other = make("Other", "_PostEffectType float 0");
  const auto state = [&] { return std::pair(effect->GetInt("_PostEffectType"), effect->GetKeywords().size() == 1); };
  LoadSource<Table>("misc/bundle/optimizeshaderkeywordasset.asset", kSettings);

  for (const char* key : {"A", "B"}) Table::EnableKeyword(effect, key, false);
  EXPECT_EQ(state(), std::pair(3, true));
  Table::DisableKeyword(effect, "A");
  EXPECT_EQ(state(), std::pair(2, true));
  Table::EnableKeyword(effect, "A");
  Table::DisableKeyword(effect, "C");
  EXPECT_EQ(state(), std::pair(1, true));
  EXPECT_THAT(TakeErrors(), ElementsAre("DisableKeyword Fail! Not Exist Key:C"));
  Table::DisablePostEffect(effect);
  EXPECT_EQ(state(), std::pair(0, false));

  for (const std::string& character : {Table::roleShaderName, Table::hairShaderName}) {
    const auto material = make(character, "_VectorParams1 vector 0.5 5 0 1");
    Table::DisableKeyword(material, 4);
    EXPECT_EQ(material->GetVector("_VectorParams1"), Vector4(0.5f, 1, 0, 1)) << character;
  }
  Table::EnableKeyword(other, "A");
  Table::EnableKeyword(nullptr, "A");
  EXPECT_EQ(other->GetInt("_PostEffectType"), 0);
}

using Mipmaps = EngineTest;

TEST_F(Mipmaps, AControlBiasesItsTexturesWhileEnabled) {
  const Ref<Texture2D> texture = Texture2D::Create(4, 4);
  const auto control = SceneObject::Create("Control")->AddComponent<MipmapControl>();
  control->textures = {nullptr, texture};
  for (const bool isOn : {false, true, false}) {
    control->SetEnabled(isOn);
    EXPECT_EQ(texture->mipBias, isOn ? -1 : 0);
  }
}

}  // namespace
}  // namespace tavrine
