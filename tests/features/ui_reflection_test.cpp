#include "features/reflections/ui_reflection.h"
#include "engine/scene/layers.h"
#include "features/settings/qv_features_settings.h"
#include "support/builder/sources.h"
#include "support/client/pipeline_test.h"

namespace tavrine {
namespace {

/// Shows the reflection where the surface is on the screen. The UI camera draws transparent queues only.
constexpr std::string_view kUIWaterShader = R"(@shader "Test/UIWater"
@property _UIRefelctionTexture texture grey
@queue Transparent
@pass "Forward"
@tag Forward
@cull Off
@vertex
void main() { gl_Position = ObjectToClip(in_Position); }
@fragment
uniform sampler2D _UIRefelctionTexture;
void main() { fragColor = texture(_UIRefelctionTexture, gl_FragCoord.xy / engine_ScreenParams.xy); })";

class UIReflectionTest : public PipelineTest {
 protected:
  UIReflectionTest() {
    // The pipeline's own settings, whose record this reads, whatever kind the packaged ones are.
    asset->featuresSetting = New<FeaturesSettings>();
    ui->GetTransform()->SetPosition({0, 3, -3});
    ui->GetTransform()->LookAt({0, 0, 0});
    ui->orthographicSize = 2;
    const int layer = Layers::NameToLayer("UI");
    const Ref<MeshRenderer> probe =
        AddMesh(Mesh::GetQuad(), MakeUnlit(Color(1, 0, 0, 0.999f)), probePlace, Vector3(0.4f));
    probe->renderingLayerMask |= static_cast<uint32_t>(RenderingLayerMask::Reflection);
    probe->GetSceneObject()->SetLayer(layer);
    const Ref<Shader> shader =
        LoadSource<Shader>("a/ui_water.shader", {{"a/ui_water.shader", std::string(kUIWaterShader)}});
    const Ref<MeshRenderer> surface = AddMesh(Mesh::GetQuad(), Material::Create(shader), {}, Vector3(4));
    surface->GetTransform()->SetRotation(FromEuler({90, 0, 0}));
    surface->GetSceneObject()->SetLayer(layer);
    water = surface->GetSceneObject()->AddComponent<UIReflection>();
  }
  Color32 PixelAt(const Vector3& point) const {
    const Vector3 screen = ui->WorldToScreenPoint(point);
    return Pixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }

  Ref<Camera> main = AddCamera();
  Ref<Camera> ui = AddUICamera();
  const Vector3 probePlace{0, 0.6f, 0.5f};
  Ref<UIReflection> water;
};

TEST_F(UIReflectionTest, TheUICameraMirrorsIntoTheWaterWhileItsSettingIsOn) {
  const Ref<QVFeaturesSettings> settings = New<QVFeaturesSettings>();
  asset->featuresSetting = settings;
  RunFrames(2);
  EXPECT_TRUE(water->IsActive());
  EXPECT_FALSE(water->GetReflectTexture()) << "the setting \"UIReflection\" is off";

  settings->uiReflection.enable = true;
  RunFrames();
  ASSERT_TRUE(water->GetReflectTexture()) << "on from the next frame";
  Render();
  EXPECT_THAT(PixelAt(probePlace), IsColor(Color(1, 0, 0))) << "the probe";
  EXPECT_THAT(PixelAt({0, -0.6f, 0.5f}), IsColor(Color(1, 0, 0))) << "its mirror";
  EXPECT_THAT(PixelAt({1.2f, -0.6f, 0.5f}), IsColor(kBlack)) << "the rest of the reflection is cleared";

  water->SetEnabled(false);
  EXPECT_FALSE(water->IsActive());
  EXPECT_FALSE(water->GetReflectTexture()) << "given back";
  water->SetEnabled(true);
  RunFrames();
  EXPECT_TRUE(water->GetReflectTexture()) << "and taken again";
}

TEST_F(UIReflectionTest, WaterWithoutTheTexturePropertyWarnsAndNeverRegisters) {
  const Ref<MeshRenderer> plain = AddMesh(Mesh::GetQuad(), MakeUnlit(kWhite));
  const Ref<UIReflection> other = plain->GetSceneObject()->AddComponent<UIReflection>();
  RunFrames(2);
  EXPECT_FALSE(other->IsValid());
  EXPECT_FALSE(other->IsActive());
  EXPECT_THAT(TakeLog(LogLevel::Warning), testing::Contains(testing::HasSubstr("请在水的shader提供")));
}

}  // namespace
}  // namespace tavrine
