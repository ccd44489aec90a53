#pragma once

#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/resources/texture.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/component.h"
#include "render/feature.h"

namespace tavrine {

/// The mesh of the object's filter, with bounds that no culling drops; none when it has no mesh.
Ref<Mesh> TakeDomeMesh(const Ref<SceneObject>& dome);

/// A textured mesh that the pipeline draws in place of the sky while this is enabled.
class BackgroundDome : public Behaviour, public ISkybox {
  TAVRINE_OBJECT(BackgroundDome, Behaviour)

 public:
  /// Gives the mesh bounds that no culling drops.
  void ChangeMesh(const Ref<Mesh>& mesh);
  void ChangeTexture(const Ref<Texture2D>& newTexture);
  /// Made on first use. Throws Error without a shader.
  Ref<Material> GetMaterial();
  /// False until it has a material, a mesh and a texture.
  bool Draw(PipelineContext& context) override;

  /// These two only choose `curTexture`, which is not drawn.
  void ChangeSceneAtmosphere(const Color& fogColor, float fogStatDis, float fogEndDis, bool isChangeSky);
  void RecoverSceneAtmosphere();

  void OnWake() override { showTexture = texture; }
  void OnEnable() override;
  void OnDisable() override;

  /// Its mesh filter supplies the mesh, unless one has been handed in.
  Ref<SceneObject> skyDome;
  Ref<Shader> shader;
  Ref<Texture2D> texture;
  /// The texture's scale and offset.
  Vector4 mainTexST{1, 1, 0, 0};
  /// Kept for content; nothing reads it.
  int drawLayer = 0;
  /// The texture of a changed atmosphere, the one it woke with, and the one chosen of those.
  Ref<Texture2D> preTexture, showTexture, curTexture;

 protected:
  void OnDestroy() override { DestroyImmediate(material_); }

 private:
  void RefreshMaterial();

  Ref<Mesh> mesh_;
  Ref<Material> material_;
};

}  // namespace tavrine
