/*
 * Hooks that the template pool calls with a template's root object. Only components on the root
 * itself are looked up, and either may be absent. The hooks stay set until Disconnect replaces
 * them with empty ones, so both are static and keep no state.
 */
#include "assets/attach/template_attachs.h"

#include "assets/attach/avatar_attach.h"
#include "assets/attach/material_attach.h"
#include "assets/pools/typed_pools.h"

namespace tavrine {
namespace {

void OnLoaded(SceneObject& root) {
  if (const auto avatars = root.GetComponent<AvatarAttach>()) avatars->ApplyAvatars();
  if (const auto materials = root.GetComponent<MaterialAttach>()) materials->CreateSharedMaterials();
}

void OnUnloading(SceneObject& root) {
  if (const auto avatars = root.GetComponent<AvatarAttach>()) avatars->ReleaseAvatars();
  if (const auto materials = root.GetComponent<MaterialAttach>()) materials->ReleaseMaterials();
}

}  // namespace

void TemplateAttachs::Connect() { TemplatePools::templateHooks = {.onLoaded = &OnLoaded, .onUnloading = &OnUnloading}; }

void TemplateAttachs::Disconnect() { TemplatePools::templateHooks = {}; }

}  // namespace tavrine
