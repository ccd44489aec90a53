/*
 * Gives animators their avatars and counts the uses of each avatar across templates, in a map
 * shared by the whole program. ApplyAvatars and ReleaseAvatars must be called in pairs, since the
 * release that brings a count to zero destroys the avatar.
 */
#include "assets/attach/avatar_attach.h"

#include "content/cache/webgl_bundle_cache.h"
#include "content/packs/webgl_database.h"
#include "core/webgl_logs.h"
#include "engine/animation/animator/animator.h"
#include "engine/assets/bundle.h"
#include "engine/base/containers.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

std::unordered_map<Ref<Avatar>, int> avatarRefCountDic;

/// Its bundle is the template's own or one that this depends on, so it is at hand.
Ref<Avatar> ReloadAvatar(int guidStrId) {
  std::string abName, assetName;
  if (guidStrId <= 0 || !WebGLDatabase::GuidToPath(guidStrId, abName, assetName)) return nullptr;
  const Ref<Bundle> bundle = WebGLBundleCache::PeekAssetBundle(abName);
  return bundle ? bundle->LoadAsset<Avatar>(assetName) : nullptr;
}

}  // namespace

TAVRINE_DEFINE(AvatarAttach, "SrpEngine.WebGL.AvatarAttach") { type.Field("avatars", &Self::avatars); }

void AvatarAttach::AvatarItem::Declare(Declaration<AvatarItem>& type) {
  type.Field("animator", &AvatarItem::animator).Field("avatar", &AvatarItem::avatar);
  type.Field("guidStrId", &AvatarItem::guidStrId);
}

void AvatarAttach::ApplyAvatars() {
  for (auto& [animator, avatar, guidStrId] : avatars) {
    // Bound by reference, so the reloaded avatar is stored in the list and ReleaseAvatars later
    // releases the same one that is counted here.
    if (!avatar) avatar = ReloadAvatar(guidStrId);
    if (animator) animator->SetAvatar(avatar);
    AvatarAttachs::OnGetAvatar(avatar);
  }
}

void AvatarAttach::ReleaseAvatars() {
  for (const AvatarItem& item : avatars) AvatarAttachs::ReleaseAvatar(item.avatar);
}

void AvatarAttachs::OnGetAvatar(const Ref<Avatar>& avatar) {
  // A new entry starts at 0, so the first use makes it 1.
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
  // With two uses, the first release leaves 1 and returns; the second reaches 0, and the entry and
  // the avatar both go.
  if (--*refCount > 0) return;
  avatarRefCountDic.erase(avatar);
  DestroyImmediate(avatar);
}

// Drops the counts without destroying the avatars.
void AvatarAttachs::OnGameStop() { avatarRefCountDic.clear(); }

}  // namespace tavrine
