/*
 * Registers the attachment components with a Lua state, so that scripts can mount characters,
 * dress them and choose what an object follows. The strings are the names that scripts use: a C++
 * member can be renamed freely, while a changed string breaks the scripts that call it. A script
 * that assigns rootBone on an AttachSkin has to call ResetBoneDict afterwards, since bones are
 * looked up in a map built from the earlier root.
 */
#include "actors/attach/attach_bindings.h"

#include "actors/animation/animation_switcher.h"
#include "actors/attach/actor_attachment.h"
#include "actors/attach/attach_skin.h"
#include "engine/canvas/rect_transform.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/lua/lua_state.h"
#include "engine/scene/transform.h"

namespace tavrine {

void BindAttachments(LuaState& lua) {
  // Constructible and writable from scripts, because EffectAsset below takes a whole AssetID.
  lua.Class<AssetID>("AssetID")
      .Constructor<>()
      .Variable("bundleName", &AssetID::bundleName)
      .Variable("assetName", &AssetID::assetName)
      .Variable("assetGUID", &AssetID::assetGUID);

  using Self = ActorAttachment;
  // Prof goes through a getter and has no setter here, so a script can read it but not assign it.
  lua.Class<Self>("ActorAttachment")
      .Function("GetAttachPoint", &Self::GetAttachPoint)
      .Function("AddMount", &Self::AddMount)
      .Function("AddFightMount", &Self::AddFightMount)
      .Function("RemoveMount", &Self::RemoveMount)
      .Function("GetMount", &Self::GetMount)
      .Function("SetMountUpTriggerEnable", &Self::SetMountUpTriggerEnable)
      .ReadOnly("Prof", &Self::GetProf);

  // SetTransform picks a pose from physiqueConfig by its Prof number; the list itself is not
  // bound, so scripts choose among the poses without editing them.
  lua.Class<AttachObject>("AttachObject")
      .Function("SetAttached", &AttachObject::SetAttached)
      .Function("CleanAttached", &AttachObject::CleanAttached)
      .Function("SetTransform", &AttachObject::SetTransform);

  // Plain fields, so a write from a script takes effect when the component next follows its target
  // in a late step.
  lua.Class<AttachTransform>("AttachTransform")
      .Variable("target", &AttachTransform::target)
      .Variable("offset", &AttachTransform::offset)
      .Variable("rotation", &AttachTransform::rotation);

  // The descriptor's setters are properties, as scripts know them.
  lua.Class<ActorAttachEffect>("ActorAttachEffect")
      .Function("PlayEffect", &ActorAttachEffect::PlayEffect)
      .Function("StopEffect", &ActorAttachEffect::StopEffect)
      .Variable("EffectAsset", &ActorAttachEffect::effectAsset)
      .Variable("AttachTransform", &ActorAttachEffect::attachTransform)
      .Variable("SetPosition", &ActorAttachEffect::position)
      .Variable("Scale", &ActorAttachEffect::scale);

  // Scripts and cutscenes dress characters and start the clip chains; nothing else does.
  lua.Module("Game")
      .Class<AttachSkin>("AttachSkin")
      .Function("AttachMesh", &AttachSkin::AttachMesh)
      .Function("AttachObj", &AttachSkin::AttachObj)
      .Function("Attach", &AttachSkin::Attach)
      .Function("SetRootBone", &AttachSkin::SetRootBone)
      .Function("ResetRootBone", &AttachSkin::ResetRootBone)
      .Function("ClearMeshes", &AttachSkin::ClearMeshes)
      .Function("ResetBoneDict", &AttachSkin::ResetBoneDict)
      .Variable("rootBone", &AttachSkin::rootBone)
      .Variable("headBone", &AttachSkin::headBone)
      .Variable("isCG", &AttachSkin::isCG)
      .ReadOnly("AttachTemplate", &AttachSkin::GetAttachTemplate)
      .ReadOnly("AttachRootBone", &AttachSkin::GetAttachRootBone);
  lua.Class<AttachSkinObject>("AttachSkinObject").Function("ResetBone", &AttachSkinObject::ResetBone);
  lua.Module("Game").Class<AnimationSwitcher>("AnimationSwitcher").Function("Play", &AnimationSwitcher::Play);
  // Bound as a function of a module, without a class table, so scripts call it by its full module
  // path.
  lua.Module("Game.RectTransformExtensions").Function("Reset", &RectTransformExtensions::Reset);
  lua.Module("Tavrine").Class<LookTarget>("LookTarget").Variable("target", &LookTarget::target);
}

}  // namespace tavrine
