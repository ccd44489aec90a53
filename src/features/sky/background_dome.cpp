/*
 * Fills the pipeline's override skybox slot with a mesh and a material of its own. Enabling takes
 * the mesh from the dome's filter and makes the material; Draw needs mesh, material and texture
 * together. The texture and its scale live in public fields and reach the material through
 * RefreshMaterial, so a change to a field alone shows after the next refresh.
 */
#include "features/sky/background_dome.h"

#include "engine/gfx/components/mesh_renderer.h"
#include "engine/scene/declaration.h"
#include "render/features.h"
#include "render/pipeline/pipeline_context.h"

namespace tavrine {
namespace {

constexpr float kBoundlessExtent = 1e9f;

// Changes the mesh itself, not a copy, so other users of the same mesh get the huge bounds too.
Ref<Mesh> MakeBoundless(const Ref<Mesh>& mesh) {
  if (mesh) mesh->SetBounds({Vector3(0), Vector3(kBoundlessExtent)});
  return mesh;
}

}  // namespace

Ref<Mesh> TakeDomeMesh(const Ref<SceneObject>& dome) {
  const auto filter = dome ? dome->GetComponent<MeshFilter>() : nullptr;
  return filter ? MakeBoundless(filter->GetMesh()) : nullptr;
}

TAVRINE_DEFINE(BackgroundDome, "BackgroundDome") {
  type.Field("SkyDome", &Self::skyDome)
      .Field("Shader", &Self::shader)
      .Field("texture", &Self::texture)
      .Field("MainTexST", &Self::mainTexST)
      .Field("DrawLayer", &Self::drawLayer)
      .Field("preTexture", &Self::preTexture);
}

void BackgroundDome::OnEnable() {
  Features::Instance().SetOverrideSkybox(this);
  // A mesh from ChangeMesh, or from an earlier enabling, wins over the dome's.
  if (!mesh_) mesh_ = TakeDomeMesh(skyDome);
  GetMaterial();
  RefreshMaterial();
}

void BackgroundDome::OnDisable() {
  Features::Instance().SetOverrideSkybox(nullptr);
  DestroyImmediate(material_);
}

void BackgroundDome::ChangeMesh(const Ref<Mesh>& mesh) { mesh_ = MakeBoundless(mesh); }

void BackgroundDome::ChangeTexture(const Ref<Texture2D>& newTexture) {
  texture = newTexture;
  // Before the material exists this does nothing, and GetMaterial applies the stored texture when
  // it makes one.
  RefreshMaterial();
}

Ref<Material> BackgroundDome::GetMaterial() {
  if (material_) return material_;
  if (!shader) throw Error("[BackgroundDome] {0} has no Shader", GetName());
  material_ = Material::Create(shader);
  RefreshMaterial();
  return material_;
}

void BackgroundDome::RefreshMaterial() {
  if (!material_) return;
  material_->SetMainTexture(texture);
  material_->SetVector("_MainTex_ST", mainTexST);
}

bool BackgroundDome::Draw(PipelineContext& context) {
  if (!material_ || !mesh_ || !texture) return false;
  // The identity matrix leaves the mesh at its own coordinates, whatever the dome's transform.
  context.Run("DrawSkybox", [&](CommandBuffer& commands) { commands.DrawMesh(mesh_, Matrix4(1), material_); });
  return true;
}

void BackgroundDome::ChangeSceneAtmosphere(const Color&, float, float, bool isChangeSky) {
  if (preTexture && isChangeSky) curTexture = preTexture;
}

void BackgroundDome::RecoverSceneAtmosphere() {
  if (curTexture) curTexture = showTexture;
}

}  // namespace tavrine
