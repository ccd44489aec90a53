/*
 * Connects the scene's sun and volumetric light to the render pipeline. Waking registers the sun
 * with VolumLightSys and builds two features, which enabling adds for the main camera before
 * post-processing and disabling removes. Sun draws the sun's mesh with its own material.
 * VolumLight refreshes the fog material, renders the scattered light into a temporary target and
 * lays it over the intermediate image, either directly or through a blur. Waking must come before
 * enabling, since the features exist only from then on.
 */
#include "features/volume_light/volume_light_startup.h"

#include "engine/scene/declaration.h"
#include "features/settings/qv_features_settings.h"
#include "features/sky/celestial_object.h"
#include "features/sky/volum_light_sys.h"
#include "features/volume_light/qv_shader_ids.h"
#include "features/volume_light/qv_volum_light_object.h"
#include "render/features.h"
#include "render/pipeline/pipeline_context.h"
#include "render/pipeline/render_target.h"
#include "render/render_textures.h"

namespace tavrine {
namespace {

using PassEvent = IFeature::PassEvent;

constexpr std::string_view kFeatureName = "VolumeLight";
const PropertyId kSunDirectionDown = "_SkyFxSunDirectionDown", kSunColor = "_SkyFxSunColor",
                 kSunTintColor = "_SkyFxSunTintColor";
// Blend factors as the shaders take them.
constexpr float kBlendZero = 0, kBlendOne = 1, kBlendOneMinusSrcAlpha = 10;

/// The fog material's values for the context's camera: the profile's fog, the lights and the object's own settings.
void UpdateFogMaterial(QVVolumLightObject& object, const PipelineContext& context) {
  Material& fog = *object.materialFog;
  // The profile is optional: without one the material keeps the fog values it has, and the lights
  // and scatter intensity are still written.
  if (object.fogProfile) {
    object.fogProfile->UpdateMaterialProperties(fog, context.camera.Get(), true, object.FogColor, object.FogStartDepth,
                                                object.FogEndDepth);
  }
  object.lightManager.UpdateShaderVariables(context.camera.Get(), fog);
  object.UpdateShader(fog);
}

}  // namespace

void Sun::Execute(PassEvent, PipelineContext& context) {
  // Each link is checked before it is followed, and any gap skips the draw.
  if (!sunObject || !sunObject->meshFilter || !sunObject->meshFilter->GetMesh() || !sunObject->material) return;
  const Transform& transform = *sunObject->GetTransform();
  const Matrix4 matrix = Compose(transform.GetPosition(), transform.GetRotation(), transform.GetLossyScale());
  Material& material = *sunObject->material;
  material.SetVector(kSunDirectionDown, {transform.GetForward(), 0});
  const Light* light = sunObject->light.Get();
  // A sun without a light gets black with zero intensity, so no colour from an earlier frame stays
  // in the material.
  material.SetVector(kSunColor,
                     light ? Vector4(light->color.r, light->color.g, light->color.b, light->intensity) : Vector4(0));
  const Color& tint = sunObject->TintColor;
  // The intensity scales only alpha: alpha 0.5 at intensity 2 is passed as 1, with the colour
  // unchanged.
  material.SetVector(kSunTintColor, {tint.r, tint.g, tint.b, tint.a * sunObject->TintIntensity});
  context.Run("DrawSun", [&](CommandBuffer& commands) {
    commands.DrawMesh(sunObject->meshFilter->GetMesh(), matrix, sunObject->material, 0);
  });
}

RtDimensionSize VolumLight::FindRtSize(const PipelineContext& context) {
  // The cast gives null both for missing settings and for settings of another type; either way the
  // size comes from a default-built VolumeLightSetting.
  const auto* settings = dynamic_cast<const QVFeaturesSettings*>(context.featuresSetting.Get());
  return settings ? settings->volumeLight.rtSize : VolumeLightSetting().rtSize;
}

void VolumLight::Execute(PassEvent, PipelineContext& context) {
  if (!volumLightObject) return;
  QVVolumLightObject& object = *volumLightObject;
  // Both materials are required at either level, although the middle level draws with the fog
  // material alone.
  if (!object.materialFog || !object.materialBlur) return;
  // Without an image to lay the light over there is nothing to do.
  RenderTarget& target = RenderTarget::Instance();
  if (!target.HasIntermediate()) return;
  // Must precede the blits below, which draw with these values.
  UpdateFogMaterial(object, context);

  Material& fog = *object.materialFog;
  const RtDimensionSize size = FindRtSize(context);
  const TargetDescription hdr = RenderTextures::GetHDRColorRtDescriptor(context, size, false);
  const TargetDescription plain = RenderTextures::GetColorRtDescriptor(context, size, false);
  const TargetId image = target.GetIntermediateColorRT();
  context.Run("VolumLight", [&](CommandBuffer& commands) {
    commands.GetTemporary(QVShaderIDs::_MainTex3, hdr);
    // "_MainTex4" holds nothing yet, so the scatter pass reads no image: it works from depth and lights alone.
    commands.Blit(TargetId(), QVShaderIDs::_MainTex3, object.materialFog, 0);
    // The cheaper path skips the blur and the second temporary target. It adds the light to the
    // image after dimming the image by the light's alpha: at alpha 0.25, three quarters of the
    // image remain.
    if (object.vLLevel == QVVolumLightObject::VLLevel::middle) {
      fog.SetFloat(QVShaderIDs::_SrcBlendMode, kBlendOne);
      fog.SetFloat(QVShaderIDs::_DstBlendMode, kBlendOneMinusSrcAlpha);
      commands.Blit(QVShaderIDs::_MainTex3, image, object.materialFog, 1);
      return;
    }
    commands.GetTemporary(QVShaderIDs::_MainTex4, plain);
    // One and zero replace whatever the target held, which matters because a new temporary target
    // has no defined contents.
    fog.SetFloat(QVShaderIDs::_SrcBlendMode, kBlendOne);
    fog.SetFloat(QVShaderIDs::_DstBlendMode, kBlendZero);
    commands.Blit(QVShaderIDs::_MainTex3, QVShaderIDs::_MainTex4, object.materialFog, 1);
    // A blit should not read the target it writes, so the two temporaries swap roles: the first
    // blur pass goes back into "_MainTex3", and the second goes from there onto the image.
    commands.Blit(QVShaderIDs::_MainTex4, QVShaderIDs::_MainTex3, object.materialBlur, 0);
    commands.Blit(QVShaderIDs::_MainTex3, image, object.materialBlur, 1);
  });
  // The blits left another target bound than the one the pipeline goes on with.
  target.RevertRenderTarget(context);
}

TAVRINE_DEFINE(VolumeLightStartup, "VolumeLightStartup") {
  type.Field("sunObject", &Self::sunObject).Field("volumLightObject", &Self::volumLightObject);
}

// The sun is registered here because the fog profile looks it up in VolumLightSys and writes no
// fog without it.
void VolumeLightStartup::OnWake() {
  VolumLightSys::Instance().Init(sunObject);
  sun = std::make_shared<Sun>(sunObject);
  volumLight = std::make_shared<VolumLight>(volumLightObject);
}

// Features receives plain pointers while this component's shared pointers own the objects, so they
// must stay alive for as long as they are registered.
void VolumeLightStartup::OnEnable() {
  Features& features = Features::Instance();
  features.AddFeature(sun.get(), CameraTagFlag::MainCamera, PassEvent::BeforeRenderingPostProcessing, kFeatureName,
                      true, nullptr);
  features.AddFeature(volumLight.get(), CameraTagFlag::MainCamera, PassEvent::BeforeRenderingPostProcessing,
                      kFeatureName, true, nullptr);
}

// Removal goes by the pointers given to AddFeature, so the two objects must not be replaced
// between enabling and disabling.
void VolumeLightStartup::OnDisable() {
  Features::Instance().RemoveFeature(sun.get());
  Features::Instance().RemoveFeature(volumLight.get());
}

}  // namespace tavrine
