#include "assets/attach/avatar_attach.h"

#include "core/webgl_logs.h"
#include "engine/animation/animator/animator.h"
#include "engine/base/containers.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

std::unordered_map<Ref<Avatar>, int> avatarRefCountDic;

}  // namespace

TAVRINE_DEFINE(AvatarAttach, "SrpEngine.WebGL.AvatarAttach") { type.Field("avatars", &Self::avatars); }

void AvatarAttach::AvatarItem::Declare(Declaration<AvatarItem>& type) {
  type.Field("animator", &AvatarItem::animator).Field("avatar", &AvatarItem::avatar);
}

void AvatarAttach::ApplyAvatars() {
  for (const auto& [animator, avatar] : avatars) {
    if (animator) animator->SetAvatar(avatar);
    AvatarAttachs::OnGetAvatar(avatar);
  }
}

void AvatarAttach::ReleaseAvatars() {
  for (const AvatarItem& item : avatars) AvatarAttachs::ReleaseAvatar(item.avatar);
}

void AvatarAttachs::OnGetAvatar(const Ref<Avatar>& avatar) {
  if (avatar) ++avatarRefCountDic[avatar];
}

void AvatarAttachs::ReleaseAvatar(const Ref<Avatar>& avatar) {
  if (!avatar) return;
  int* refCount = FindValue(avatarRefCountDic, avatar);
  if (!refCount) {
    return WebGLLogs::LogError(
        WebGLLogType::Error_One,
        Format("[AvatarAttachs] ReleaseAvatar Error, BigBug!!!! avatar不存在0, {0}", avatar->GetName()));
  }
  if (--*refCount > 0) return;
  avatarRefCountDic.erase(avatar);
  DestroyImmediate(avatar);
}

void AvatarAttachs::OnGameStop() { avatarRefCountDic.clear(); }

}  // namespace tavrine
