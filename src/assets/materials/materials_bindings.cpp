/*
 * Registers classes with Lua under the names that scripts use, so a name given here can stay fixed
 * for scripts even when its C++ member is renamed. Only the members listed are offered through
 * these bindings.
 */
#include "assets/materials/materials_bindings.h"

#include "assets/attach/actor_anim_controller_setting.h"
#include "assets/attach/sprite_attach.h"
#include "assets/materials/material_mgr.h"
#include "engine/animation/clips/animation_clip.h"
#include "engine/gfx/components/renderer.h"
#include "engine/lua/lua_state.h"

namespace tavrine {

void BindMaterials(LuaState& lua) {
  // Registered before MaterialMgr, which names it as its base and through it offers Instance.
  lua.Module("SrpEngine").Class<Singleton<MaterialMgr>>("Singleton_MaterialMgr").ReadOnly("Instance", [] {
    // Unowned, since the singleton's life is not Lua's to end.
    return Unowned(MaterialMgr::Instance());
  });
  lua.Class<MaterialMgr, Singleton<MaterialMgr>>("MaterialMgr")
      .Function("OnGameStop", &MaterialMgr::OnGameStop)
      .Function("Update", &MaterialMgr::Update)
      .Function("GetSharedKeywordClonedMaterial", &MaterialMgr::GetSharedKeywordClonedMaterial)
      .Function("GetSharedKeywordClonedMaterials", &MaterialMgr::GetSharedKeywordClonedMaterials)
      .Function("GetClonedMaterials", &MaterialMgr::GetClonedMaterials)
      .Function("ResumeSharedMaterials", &MaterialMgr::ResumeSharedMaterials);

  const LuaModule webGL = lua.Module("SrpEngine.WebGL");
  webGL.Class<ActorAnimControllerSetting>("ActorAnimControllerSetting")
      .Function("SetLoadPriority", &ActorAnimControllerSetting::SetLoadPriority)
      .Function("GetAnimationClipLength", &ActorAnimControllerSetting::GetAnimationClipLength);
  webGL.Class<SpriteAttach>("SpriteAttach").Function("LoadSprite", &SpriteAttach::LoadSprite);
}

}  // namespace tavrine
