/*
 * Binds separately made skinned objects to a character's skeleton by bone name. Waking builds a
 * map from names to the bones under rootBone; attaching then swaps each renderer's bones for the
 * mapped ones and lets effect attachments follow the bone named like their parent.
 * AttachSkinObject keeps the bindings from before that swap, so it has to wake before its meshes
 * are attached, and ClearMeshes restores from it.
 */
#include "actors/attach/attach_skin.h"

#include "actors/attach/actor_attachment.h"
#include "actors/render/scene_object_attach.h"
#include "engine/base/log.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"

namespace tavrine {

TAVRINE_DEFINE(AttachSkin, "Game.AttachSkin") {
  type.Field("rootBone", &Self::rootBone).Field("attachTemplate", &Self::attachTemplate);
  type.Field("headBone", &Self::headBone).Field("isCG", &Self::isCG).Field("attachRootBone", &Self::attachRootBone);
}

void AttachSkin::OnWake() {
  // The root has to be settled first, since the map is built from it.
  if (!rootBone) rootBone = GetTransform();
  ResetBoneDict();
}

void AttachSkin::OnEnable() {
  if (!isCG) return;
  // OnDisable destroys this copy, so each enabling in cutscene use makes a new one.
  if (!weapon_ && attachTemplate) weapon_ = Instantiate(attachTemplate);
  if (weapon_) AttachMesh(weapon_);
}

void AttachSkin::OnDisable() { DestroyWeapon(); }

void AttachSkin::DestroyWeapon() {
  // Taking the reference out first makes a second call, from OnDestroy after OnDisable, do
  // nothing.
  if (const Ref<SceneObject> weapon = std::exchange(weapon_, nullptr)) {
    // An object attached by a script stays recorded; only the owned copy is forgotten, so
    // SetRootBone cannot reach it after its destruction.
    if (attachObj_ == weapon) attachObj_ = nullptr;
    Destroy(weapon);
  }
}

void AttachSkin::ResetBoneDict() {
  boneDict_.clear();
  BuildBoneDict(rootBone);
}

void AttachSkin::BuildBoneDict(const Ref<Transform>& bone) {
  // The first bone of a name, parents before children, wins. The walk also stops at a repeated
  // name, so bones below the repeat are not mapped through it.
  if (!bone || !boneDict_.try_emplace(bone->GetName(), bone).second) return;
  for (int i = 0; i < bone->GetChildCount(); ++i) BuildBoneDict(bone->GetChild(i));
}

void AttachSkin::AttachMesh(const Ref<SceneObject>& object) {
  // Recorded for SetRootBone, which acts on the latest object given here; AttachObj alone records
  // nothing.
  attachObj_ = object;
  AttachObj(object);
}

void AttachSkin::AttachObj(const Ref<SceneObject>& attach) {
  if (!attach) return;
  for (const Ref<SkinnedRenderer>& renderer : attach->GetComponentsInChildren<SkinnedRenderer>()) Attach(renderer);
  for (const Ref<SceneObjectAttach>& effect : attach->GetComponentsInChildren<SceneObjectAttach>()) {
    const Ref<Transform> parent = effect->GetTransform()->GetParent();
    const std::string name = parent ? parent->GetName() : "";
    const auto bone = boneDict_.find(name);
    if (bone == boneDict_.end()) return Log::Error("Error bone name: " + name);
    // An existing follower is reused, so attaching again changes its target instead of adding a
    // second one.
    Ref<AttachTransform> follower = effect->GetComponent<AttachTransform>();
    if (!follower) follower = effect->GetSceneObject()->AddComponent<AttachTransform>();
    follower->target = bone->second;
  }
}

void AttachSkin::Attach(const Ref<SkinnedRenderer>& renderer) {
  if (!renderer) return;
  // Same length and order as before, because skin weights refer to bones by index; a bone that is
  // not found leaves an empty slot rather than shifting the rest.
  std::vector<Ref<Transform>> bones(renderer->bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    const Ref<Transform>& own = renderer->bones[i];
    if (!own) {
      Log::Warning(Format("The skinned mesh missing a bone at index: {0}", i));
      continue;
    }
    const auto found = boneDict_.find(own->GetName());
    if (found == boneDict_.end()) {
      Log::Error("Can not find the bone: " + own->GetName());
      continue;
    }
    bones[i] = found->second;
  }
  renderer->bones = std::move(bones);
  // With isCG set but no attachRootBone, the choice still falls to headBone, then to rootBone.
  renderer->rootBone = isCG && attachRootBone ? attachRootBone : headBone ? headBone : rootBone;
}

void AttachSkin::SetRootBone(const Ref<Transform>& bone) {
  if (!attachObj_) return;
  for (const Ref<SkinnedRenderer>& renderer : attachObj_->GetComponentsInChildren<SkinnedRenderer>()) {
    renderer->rootBone = bone;
  }
}

void AttachSkin::ClearMeshes(const Ref<SceneObject>& object) {
  if (!object) return;
  if (const auto recorded = object->GetComponent<AttachSkinObject>()) recorded->ResetBone();
}

void AttachSkinObject::Bone::Declare(Declaration<Bone>& type) {
  type.Field("mesh", &Bone::mesh).Field("bones", &Bone::bones).Field("rootBone", &Bone::rootBone);
}

TAVRINE_DEFINE(AttachSkinObject, "AttachSkinObject") { type.Field("boneList", &Self::boneList); }

void AttachSkinObject::OnWake() {
  // A list that is already filled is kept; the flag also stops a second waking from recording
  // bones that were rebound since.
  if (std::exchange(hasList_, true) || !boneList.empty()) return;
  for (const Ref<SkinnedRenderer>& renderer : GetSceneObject()->GetComponentsInChildren<SkinnedRenderer>()) {
    // The bones are copied, so the record survives the renderer getting a new array.
    boneList.push_back({renderer, renderer->bones, renderer->rootBone});
  }
}

void AttachSkinObject::ResetBone() {
  for (const Bone& record : boneList) {
    // The renderer may have been destroyed since it was recorded.
    if (!record.mesh) continue;
    record.mesh->bones = record.bones;
    record.mesh->rootBone = record.rootBone;
  }
}

}  // namespace tavrine
