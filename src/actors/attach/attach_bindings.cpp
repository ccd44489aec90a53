#include "actors/attach/attach_bindings.h"

#include "actors/attach/actor_attachment.h"
#include "engine/lua/lua_state.h"
#include "engine/scene/transform.h"

namespace tavrine {

void BindAttachments(LuaState& lua) {
  lua.Class<AssetID>("AssetID")
      .Constructor<>()
      .Variable("bundleName", &AssetID::bundleName)
      .Variable("assetName", &AssetID::assetName)
      .Variable("assetGUID", &AssetID::assetGUID);

  using Self = ActorAttachment;
  lua.Class<Self>("ActorAttachment")
      .Function("GetAttachPoint", &Self::GetAttachPoint)
      .Function("AddMount", &Self::AddMount)
      .Function("AddFightMount", &Self::AddFightMount)
      .Function("RemoveMount", &Self::RemoveMount)
      .Function("GetMount", &Self::GetMount)
      .Function("SetMountUpTriggerEnable", &Self::SetMountUpTriggerEnable)
      .ReadOnly("Prof", &Self::GetProf);

  lua.Class<AttachObject>("AttachObject")
      .Function("SetAttached", &AttachObject::SetAttached)
      .Function("CleanAttached", &AttachObject::CleanAttached)
      .Function("SetTransform", &AttachObject::SetTransform);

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
}

}  // namespace tavrine
