/*
 * Sets up the render pipeline for tests and gives them materials, lights, cameras and features to
 * draw with. The fixture loads the pipeline asset, connects it to the engine and then starts the
 * engine layer. Features made by a test register themselves, and AddToProfile edits the profile of
 * that same asset.
 */
#include "support/client/pipeline_test.h"

#include "core/srp_engine.h"
#include "engine/assets/resources.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/scene/transform.h"
#include "render/cameras.h"
#include "render/pipeline/render_target.h"

namespace tavrine {

TestFeature::TestFeature(PassEvent event, Body run, AttributeFlag needed, CameraTagFlag cameras)
    : body(std::move(run)), needs(needed) {
  // The registry is given this very address, after body and needs have been set.
  Features::Instance().AddFeature(this, cameras, event, false, nullptr, true);
}

PipelineTest::PipelineTest() : asset(Resources::Load<KelRenderPipelineAsset>("pipeline.asset")) {
  // As the render folder's row does in the client.
  KelRenderPipelineAsset::ConnectEngine();
  Graphics::SetPipelineAsset(asset);
  SRPEngine::OnFirstSceneLoaded();
}

void PipelineTest::AddToProfile(Ref<SrpFeaturesComponent> setting, std::string_view fullName) {
  SrpFeaturesProfile& profile = *asset->srpFeaturesSetting;
  setting->typeFeatureFullName = fullName;
  // An older entry of the same name goes first, so the profile holds one per feature and the new
  // one counts.
  std::erase_if(profile.components, [&](const auto& other) { return other->typeFeatureFullName == fullName; });
  profile.components.emplace_back(setting);
  // Comes last, so that it sees the changed list.
  profile.OnFieldsRead();
}

Ref<Material> PipelineTest::MakeSurface(std::string_view shader, const Color& color) {
  const Ref<Material> material = Material::Create(Resources::Load<Shader>(shader));
  material->SetColor("_Color", color);
  // Ordinary alpha blending: at alpha 0.25 a pixel is a quarter of this colour and three quarters
  // of what lies behind. Without depth writes it hides nothing drawn later.
  if (color.a < 1) {
    material->SetInt("_SrcBlend", static_cast<int>(BlendFactor::SrcAlpha));
    material->SetInt("_DstBlend", static_cast<int>(BlendFactor::OneMinusSrcAlpha));
    material->SetInt("_ZWrite", 0);
    material->SetRenderQueue(RenderQueue::kTransparent);
  }
  return material;
}

Ref<Light> PipelineTest::AddSun(const Vector3& eulerAngles) {
  const Ref<Light> sun = SceneObject::Create("Sun")->AddComponent<Light>();
  sun->kind = Light::Kind::Directional;
  sun->shadows = Light::Shadows::Hard;
  sun->GetTransform()->SetEulerAngles(eulerAngles);
  return sun;
}

Ref<Camera> PipelineTest::AddUICamera() {
  const int uiMask = Layers::GetMask({"UI"});
  // Done before the new camera exists, so that it cannot be the one found here. Only the UI bits
  // are cleared.
  if (const Ref<Camera> main = Camera::GetMain()) main->cullingMask.bits &= ~uiMask;
  const Ref<Camera> camera = AddCamera();
  camera->GetSceneObject()->SetTag("UICamera");
  // Clearing only depth keeps the main camera's picture underneath.
  camera->clearMode = Camera::ClearMode::Depth;
  camera->cullingMask = uiMask;
  camera->depth = 10;
  return camera;
}

Ref<RenderTexture> PipelineTest::ReadTexture(PipelineContext& context, const TargetId& source) {
  const Vector2Int size = Cameras::GetCameraSize();
  // Half floats keep values above 1, which a byte format would clip.
  const Ref<RenderTexture> copy = RenderTexture::Create({size.x, size.y, TargetFormat::ARGBHalf});
  const Ref<Material> blit = context.TryGetSharedMaterial(context.resources->builtinShaders.blit);
  context.Run("ReadTexture", [&](CommandBuffer& commands) { commands.Blit(source, copy, blit); });
  // The blit has bound the copy, so the feature's target must be bound again.
  RenderTarget::Instance().RevertRenderTarget(context);
  return copy;
}

}  // namespace tavrine
