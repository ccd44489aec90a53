#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/component.h"

namespace tavrine {

class SkinnedRenderer;

/// Dresses a character with a separately made skinned object, a weapon or a costume piece: its meshes are bound to
/// the character's bones of the same names, and its effect attachments follow those bones. In cutscene use it makes
/// and owns the attached object itself.
class AttachSkin : public Behaviour {
  TAVRINE_OBJECT(AttachSkin, Behaviour)

 public:
  void AttachMesh(const Ref<SceneObject>& object);
  void AttachObj(const Ref<SceneObject>& attach);
  /// Binds each bone of the renderer to the character's bone of its name; one the character lacks is left empty.
  void Attach(const Ref<SkinnedRenderer>& renderer);
  void SetRootBone(const Ref<Transform>& bone);
  void ResetRootBone() { SetRootBone(rootBone); }
  /// Puts back the bindings that the object was made with.
  void ClearMeshes(const Ref<SceneObject>& object);
  void ResetBoneDict();

  Ref<SceneObject> GetAttachTemplate() const { return attachTemplate; }
  Ref<Transform> GetAttachRootBone() const { return attachRootBone; }

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The character's skeleton; by default this object.
  Ref<Transform> rootBone;
  Ref<SceneObject> attachTemplate;
  /// Given to attached meshes as their root bone when set.
  Ref<Transform> headBone;
  bool isCG = false;
  Ref<Transform> attachRootBone;

 protected:
  void OnDestroy() override { DestroyWeapon(); }

 private:
  void BuildBoneDict(const Ref<Transform>& bone);
  void DestroyWeapon();

  std::unordered_map<std::string, Ref<Transform>> boneDict_;
  Ref<SceneObject> weapon_;
  Ref<SceneObject> attachObj_;
};

/// Remembers the bones that the skinned meshes of an attachable object were made with.
class AttachSkinObject : public Behaviour {
  TAVRINE_OBJECT(AttachSkinObject, Behaviour)

 public:
  struct Bone {
    Ref<SkinnedRenderer> mesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    static void Declare(Declaration<Bone>& type);
  };

  void ResetBone();
  void OnWake() override;

  std::vector<Bone> boneList;

 private:
  bool hasList_ = false;
};

}  // namespace tavrine
