/*
 * Recolours a camera's finished picture while chosen layers keep their look. OnImage makes the
 * material on first use, gets the overlay camera for curCamera from FindOverlay, moves
 * tempCameraLayers from one culling mask to the other, and then copies the picture through the
 * material. OnDisable undoes this: it destroys the overlays and gives the layers back.
 */
#include "features/camera_effects/qv_pp_grey.h"

#include "engine/gfx/drawing/graphics.h"
#include "engine/scene/declaration.h"
#include "features/camera_effects/post_effect_helper.h"

namespace tavrine {

TAVRINE_DEFINE(QVShaderPostEffectBase, "QVShaderPostEffectBase") { type.Field("shader", &Self::shader); }

Ref<Material> QVShaderPostEffectBase::Get_Material() {
  if (!_material) _material = PostEffectBase::GenerateMaterial(shader);
  return _material;
}

TAVRINE_DEFINE(QVPPGrey, "QVPPGrey.QVPPGrey") { type.Field("tempCameraLayers", &Self::tempCameraLayers); }

void QVPPGrey::OnImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) {
  if (!curCamera || !Get_Material()) return;
  FindOverlay(curCamera);
  tempCamera->cullingMask = tempCameraLayers;
  curCamera->cullingMask.bits &= ~tempCameraLayers.bits;
  Graphics::Blit(source, destination, _material);
}

void QVPPGrey::FindOverlay(const Ref<Camera>& camera) {
  const auto found = hashCameras.find(camera);
  // An entry whose overlay tests as empty does not count; a fresh overlay then takes its place in
  // the map.
  if (found != hashCameras.end() && found->second) {
    tempCamera = found->second;
    return;
  }
  const std::string name = Format("Camera id{0} for {1}", GetInstanceId(), camera->GetInstanceId());
  const Ref<SceneObject> object = SceneObject::Create(name, camera->GetTransform()->GetParent());
  tempCamera = object->AddComponent<Camera>();
  // Settings, position and rotation, once: afterwards it follows only through the common parent.
  tempCamera->CopyFrom(*camera);
  tempCamera->depth = camera->depth + 1;
  // Clearing depth alone keeps the colours of the first camera, which a full clear would wipe out.
  tempCamera->clearMode = Camera::ClearMode::Depth;
  hashCameras[camera] = tempCamera;
}

void QVPPGrey::OnDisable() {
  for (const auto& [camera, overlay] : std::exchange(hashCameras, {})) {
    if (overlay) DestroyImmediate(overlay->GetSceneObject());
  }
  if (curCamera) curCamera->cullingMask.bits |= tempCameraLayers.bits;
}

}  // namespace tavrine
