/*
 * Fades an area in through its materials' alpha and switches a scene between two lighting set-ups.
 * SetOnEnable gathers the materials, hides objects and writes alpha 0; Update then raises the
 * alpha with frame time and, at the end, saves and clears the masks of a second set of renderers.
 * Undo brings objects and masks back, both on disable and before a new fade. The lighting switch
 * saves nothing: it overwrites the current render settings with the chosen record.
 */
#include "features/scene_switches/area_gradient_setting.h"

#include <algorithm>

#include "engine/base/clock.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(AreaGradientObjSetting, "AreaGradientObjSetting") { type.Field("meshRenderers", &Self::meshRenderers); }

TAVRINE_DEFINE(AreaGradientSetting, "AreaGradientSetting") {
  type.Field("areaGradientObjSetting", &Self::areaGradientObjSetting)
      .Field("gradientTime", &Self::gradientTime)
      .Field("cullObjs", &Self::cullObjs)
      .Field("radialEnable", &Self::radialEnable)
      .Field("modelsMeshRenderers", &Self::modelsMeshRenderers);
}

void AreaGradientSetting::SetOnEnable(Ref<AreaGradientObjSetting> objSetting) {
  if (!objSetting) return;
  // A fade that is still in force would otherwise forget what it hid and save masks that are already 0.
  Undo();
  meshRenderers = objSetting->meshRenderers;
  isSetLayer = false;
  prog = passTime = 0;
  for (const Ref<MeshRenderer>& renderer : meshRenderers) {
    // Renderers that share a material add it once. The alpha is written to the shared material
    // itself, so it shows on whatever else uses that material.
    const Ref<Material> material = renderer ? renderer->GetSharedMaterial() : nullptr;
    if (material && std::ranges::find(materials, material) == materials.end()) materials.push_back(material);
  }
  for (const Ref<SceneObject>& object : cullObjs) {
    // Objects that are already off are not recorded, so Undo does not switch on what this fade
    // never hid.
    if (!object || !object->IsActiveSelf()) continue;
    objCull.push_back(object);
    object->SetActive(false);
  }
  WriteAlpha();
}

void AreaGradientSetting::Update() {
  passTime += Time::GetDeltaTime();
  // With a gradientTime of 2, a passTime of 0.5 gives 0.25. The clamp yields exactly 1 at the end,
  // which the comparison below relies on. Progress is derived from passTime, so a value given to
  // SetProg lasts only until the next step.
  prog = std::min(passTime / gradientTime, 1.0f);
  WriteAlpha();
  if (prog == 1 && !isSetLayer) {
    TakeOutOfPasses();
    isSetLayer = true;
  }
}

void AreaGradientSetting::WriteAlpha() {
  for (const Ref<Material>& material : materials) {
    if (!material) continue;
    Color color = material->GetColor(colorID);
    color.a = prog;
    material->SetColor(colorID, color);
  }
}

void AreaGradientSetting::TakeOutOfPasses() {
  if (modelsMeshRenderers.empty()) return;
  if (modelsLayer.empty()) modelsLayer.assign(modelsMeshRenderers.size(), 0);
  for (size_t i = 0; i < modelsMeshRenderers.size(); ++i) {
    const Ref<MeshRenderer>& renderer = modelsMeshRenderers[i];
    // Saved before it is cleared, at the renderer's own index; an empty slot stores 0 to keep both
    // lists aligned.
    modelsLayer[i] = renderer ? renderer->renderingLayerMask : 0;
    if (renderer) renderer->renderingLayerMask = 0;
  }
}

void AreaGradientSetting::Undo() {
  // The list is emptied before the objects come back on, so a repeated Undo finds none to
  // reactivate.
  for (const Ref<SceneObject>& object : std::exchange(objCull, {})) {
    if (object) object->SetActive(true);
  }
  materials.clear();
  isSetLayer = false;
  // Masks are matched to renderers by index, so if the list's length has changed since they were
  // saved, none is written back.
  if (!modelsLayer.empty() && modelsLayer.size() == modelsMeshRenderers.size()) {
    for (size_t i = 0; i < modelsMeshRenderers.size(); ++i) {
      if (modelsMeshRenderers[i]) modelsMeshRenderers[i]->renderingLayerMask = modelsLayer[i];
    }
  }
}

void SceneLightSwitch::LightData::Declare(Declaration<LightData>& type) {
  type.Field("ambientMode", &LightData::ambientMode)
      .Field("ambientIntensity", &LightData::ambientIntensity)
      .Field("ambientLight", &LightData::ambientLight)
      .Field("ambientSkyColor", &LightData::ambientSkyColor)
      .Field("ambientEquatorColor", &LightData::ambientEquatorColor)
      .Field("ambientGroundColor", &LightData::ambientGroundColor)
      .Field("customReflection", &LightData::customReflection)
      .Field("fog", &LightData::fog)
      .Field("lightGroup", &LightData::lightGroup);
}

TAVRINE_DEFINE(SceneLightSwitch, "SceneLightSwitch") { type.Field("warm", &Self::warm).Field("cool", &Self::cool); }

void SceneLightSwitch::LightData::Active() const {
  RenderSettings& settings = RenderSettings::Current();
  settings.ambientMode = ambientMode;
  settings.ambientIntensity = ambientIntensity;
  settings.ambientLight = ambientLight;
  settings.ambientSky = ambientSkyColor;
  settings.ambientEquator = ambientEquatorColor;
  settings.ambientGround = ambientGroundColor;
  settings.reflection = customReflection;
  settings.fog = fog;
  if (lightGroup) lightGroup->SetActive(true);
}

void SceneLightSwitch::LightData::Deactive() const {
  if (lightGroup) lightGroup->SetActive(false);
}

void SceneLightSwitch::ActiveWarm() const {
  // The old group goes off before the new one comes on; if both records name the same group, this
  // order leaves it lit.
  cool.Deactive();
  warm.Active();
}

void SceneLightSwitch::ActiveCool() const {
  warm.Deactive();
  cool.Active();
}

TAVRINE_DEFINE(QVTerrainObjSC, "QVTerrainObjSC") {
  type.Field("ConvertType", &Self::ConvertType)
      .Field("TerrainMaterial", &Self::TerrainMaterial)
      .Field("TerrainMesh", &Self::TerrainMesh);
}

}  // namespace tavrine
