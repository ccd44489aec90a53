/*
 * Registers the character components with a Lua state: rendering, animation, bones and attached
 * objects, with attachments and effects delegated to their own binding functions. Methods are
 * bound directly, while some properties go through a getter and setter pair, so that a script's
 * assignment runs the component's code instead of writing a field. Several script names differ
 * from the C++ names behind them, so look at the member pointer and not the string when tracing a
 * call. Some classes sit at the root and others in a module such as Game, and scripts depend on
 * that placement.
 */
#include "actors/character_bindings.h"

#include "actors/animation/actor_anim_controller.h"
#include "actors/animation/animator_utility.h"
#include "actors/attach/attach_bindings.h"
#include "actors/effects/effects_bindings.h"
#include "actors/gpuskin/gpu_skin_player.h"
#include "actors/render/actor_fadeout.h"
#include "actors/render/actor_render.h"
#include "actors/render/bones.h"
#include "actors/render/character_ghost.h"
#include "actors/render/scene_object_attach.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/lua/lua_list.h"
#include "engine/lua/lua_state.h"

namespace tavrine {

// Everything is registered in the state passed in, so each separate Lua state needs its own call
// before its scripts use these classes.
void BindCharacters(LuaState& lua) {
  BindAttachments(lua);
  BindActorEffects(lua);
  // The render list can be reached in two ways, by calling GetRenderList or through the renderList
  // property; assigning the property calls SetRenderList.
  lua.Class<ActorRender>("ActorRender")
      .Function("Clear", &ActorRender::Clear)
      .Function("GetRenderList", &ActorRender::GetRenderList)
      .Function("GetSkinnedMeshRenderers", &ActorRender::GetSkinnedMeshRenderers)
      .Function("SetSkinQuality", &ActorRender::SetSkinQuality)
      .Function("SetIsUseLODCulling", &ActorRender::SetIsUseLODCulling)
      .Function("SetUseMeshLODLevel", &ActorRender::SetUseMeshLODLevel)
      .Function("SetUseMaterialLODLevel", &ActorRender::SetUseMaterialLODLevel)
      .Function("SetMaterialQuality", &ActorRender::SetMaterialQuality)
      .Function("SetRenderOverrideMaterial", &ActorRender::SetRenderOverrideMaterial)
      .Function("SetIsMainRole", &ActorRender::SetIsMainRole)
      .Function("PreActiveAnimationClip", &ActorRender::PreActiveAnimationClip)
      .Function("SetIsCastShadow", &ActorRender::SetIsCastShadow)
      .Function("SetIsShowWaterReflection", &ActorRender::SetIsShowWaterReflection)
      .Function("PlayDissolveEffect", &ActorRender::PlayDissolveEffect)
      .Function("PlayFadeEffect", &ActorRender::PlayFadeEffect)
      .Function("PlayBlinkEffect", &ActorRender::PlayBlinkEffect)
      .Function("StopAllRenderEffects", &ActorRender::StopAllRenderEffects)
      .Function("SetIsGray", &ActorRender::SetIsGray)
      .Function("SetIsMultiColor", &ActorRender::SetIsMultiColor)
      .Function("SetIsCircleMask", &ActorRender::SetIsCircleMask)
      .Function("SetIsDisableAllAttachEffects", &ActorRender::SetIsDisableAllAttachEffects)
      .Function("SetMainTexture", &ActorRender::SetMainTexture)
      .Function("ResetMainTexture", &ActorRender::ResetMainTexture)
      .Variable("renderList", &ActorRender::GetRenderList, &ActorRender::SetRenderList);
  using RenderItem = ActorRender::RenderItem;
  // Placed under the class's own name, so that scripts write ActorRender.RenderItem and
  // ActorRender.RenderList. The renderer is read-only: a script can use the one in an item but
  // cannot put another in its place.
  lua.Module("ActorRender").Class<RenderItem>("RenderItem").ReadOnly("renderer", &RenderItem::renderer);
  BindList<RenderItem>(lua.Module("ActorRender"), "RenderList");

  lua.Class<ActorFadeout>("ActorFadeout").Function("GetListSize", &ActorFadeout::GetListSize);
  // Root is a property over GetRoot and SetRoot, so assigning it runs the setter, whereas the
  // entries above it are called as methods.
  lua.Class<CharacterGhost>("CharacterGhost")
      .Function("Bind", &CharacterGhost::Bind)
      .Function("ShowGhost", &CharacterGhost::ShowGhost)
      .Function("SetSpeedFactor", &CharacterGhost::SetSpeedFactor)
      .Variable("Root", &CharacterGhost::GetRoot, &CharacterGhost::SetRoot);

  lua.Class<ActorAnimController>("ActorAnimController")
      .Function("SetAnimatorIsAlwaysAnimate", &ActorAnimController::SetAnimatorIsAlwaysAnimate)
      .Function("PreActiveClip", &ActorAnimController::PreActiveClip)
      .Function("GetAnimationClipLength", &ActorAnimController::GetAnimationClipLength);

  using Utility = AnimatorUtility;
  using Animated = const Ref<Animator>&;
  // SetLayerWeight has two overloads, one taking a layer index and one a string, bound under a
  // single name. The casts are needed because the bare member name would be ambiguous. Both are
  // static and take the animator as their first argument, so a script passes it explicitly: a call
  // with (animator, 1, 0.5) fits the index form, and one with a string in second place fits the
  // other.
  lua.Class<Utility>("AnimatorUtility")
      .Function("HasState", &Utility::HasState)
      .Function("CrossFadeInFixedTime", &Utility::CrossFadeInFixedTime)
      .Function("Play", &Utility::Play)
      .Function("GetFloat", &Utility::GetFloat)
      .Function("SetFloat", &Utility::SetFloat)
      .Function("GetBool", &Utility::GetBool)
      .Function("SetBool", &Utility::SetBool)
      .Function("GetInteger", &Utility::GetInteger)
      .Function("SetInteger", &Utility::SetInteger)
      .Function("SetTrigger", &Utility::SetTrigger)
      .Function("ResetTrigger", &Utility::ResetTrigger)
      .Function("SetLayerWeight", static_cast<void (*)(Animated, int, float)>(&Utility::SetLayerWeight),
                static_cast<void (*)(Animated, const std::string&, float)>(&Utility::SetLayerWeight));
  // The same table in its namespace, where scripts also look for it.
  lua.Module("SrpEngine").Class<Utility>("AnimatorUtility");
  // The animator's culling modes at the root as well.
  lua.Enum<Animator::CullingMode>("CullingMode");

  // A class of its own, not to be confused with the BindBones method of Bones below, which calls
  // Bones::Bind.
  lua.Class<BindBones>("BindBones").Variable("skinPlayer", &BindBones::skinPlayer);
  lua.Class<Bones>("Bones")
      .Function("BindBones", &Bones::Bind)
      .Function("UnBindBones", &Bones::UnBindBones)
      .Variable("isGPUSkin", &Bones::isGPUSkin)
      .Variable("skinRenderers", &Bones::skinRenderers);

  // In scripts GetSceneObject calls GetInstance, not the GetSceneObject that C++ code calls on a
  // component, so the same name means different things on the two sides. BundleName and AssetName
  // are assigned through setters, while delayTime is written straight to the field.
  lua.Module("Game")
      .Class<SceneObjectAttach>("SceneObjectAttach")
      .Function("ChangeAsset", &SceneObjectAttach::ChangeAsset)
      .Function("GetSceneObject", &SceneObjectAttach::GetInstance)
      .Function("IsSceneOptimize", &SceneObjectAttach::IsSceneOptimize)
      .Function("SetIsGrey", &SceneObjectAttach::SetIsGrey)
      .Function("SetIsMultiColor", &SceneObjectAttach::SetIsMultiColor)
      .Function("SetIsCircleMask", &SceneObjectAttach::SetIsCircleMask)
      .Variable("delayTime", &SceneObjectAttach::delayTime)
      .Variable("BundleName", &SceneObjectAttach::GetBundleName, &SceneObjectAttach::SetBundleName)
      .Variable("AssetName", &SceneObjectAttach::GetAssetName, &SceneObjectAttach::SetAssetName);
}

}  // namespace tavrine
