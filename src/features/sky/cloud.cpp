/*
 * Draws a cloud layer by submitting the dome's mesh with a material of its own each frame.
 * Enabling finds the mesh and makes the material; OnFrame rewrites the settings before it draws,
 * so edited fields show at once, while the shader and texture are read at enabling. Disabling
 * drops the material but keeps the mesh.
 */
#include "features/sky/cloud.h"

#include "engine/gfx/drawing/graphics.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"
#include "features/sky/background_dome.h"

namespace tavrine {

TAVRINE_DEFINE(Cloud, "Cloud") {
  type.Field("SkyDome", &Self::skyDome)
      .Field("CloudShader", &Self::cloudShader)
      .Field("CloudTexture", &Self::cloudTexture)
      .Field("CloudTextureTiling", &Self::cloudTextureTiling)
      .Field("AlphaSaturation", &Self::alphaSaturation)
      .Field("RotateSpeed", &Self::rotateSpeed)
      .Field("SkyColor", &Self::skyColor)
      .Field("EnableLightColor", &Self::enableLightColor)
      .Field("LightColor", &Self::lightColor)
      .Field("LightStep", &Self::lightStep)
      .Field("LightStrength", &Self::lightStrength)
      .Field("LightTransform", &Self::lightTransform)
      .Field("DrawLayer", &Self::drawLayer);
}

void Cloud::OnEnable() {
  if (!mesh_) mesh_ = TakeDomeMesh(skyDome);
  // material_ stays null here, and the check in OnFrame then stops the drawing.
  if (!cloudShader || !cloudTexture) return;
  material_ = Material::Create(cloudShader);
  material_->SetMainTexture(cloudTexture);
  RefreshMaterial();
}

void Cloud::OnFrame() {
  if (!mesh_ || !material_) return;
  RefreshMaterial();
  Graphics::DrawMesh(mesh_, Matrix4(1), material_, 0);
}

void Cloud::RefreshMaterial() {
  material_->SetInt("_TexTiling", cloudTextureTiling);
  material_->SetFloat("_AlphaSaturation", alphaSaturation);
  material_->SetFloat("_RotateSpeed", rotateSpeed);
  material_->SetColor("_SkyColor", skyColor);
  material_->SetKeyword("LIGHT_COLOR", enableLightColor);
  if (!enableLightColor) return;
  material_->SetColor("_LightColor", lightColor);
  material_->SetFloat("_LightStep", lightStep);
  material_->SetFloat("_LightStrength", lightStrength);
  // Negated to point at the light: a forward of (0, -1, 0) is sent as (0, 1, 0, 0). Without a
  // transform the last direction sent stays.
  if (lightTransform) material_->SetVector("_LightDir", {-lightTransform->GetForward(), 0});
}

}  // namespace tavrine
