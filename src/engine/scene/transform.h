#pragma once

#include <span>

#include "engine/math/math.h"
#include "engine/scene/component.h"

namespace tavrine {

/// A scene object's place in the tree and in space. World values see every write at once.
class Transform : public Component {
  TAVRINE_OBJECT(Transform, Component)
 public:
  Ref<Transform> GetParent() const { return parent_; }
  Ref<Transform> GetRoot();
  /// Enable and disable callbacks run before it returns. Throws Error for a parent inside this tree, for a tree that
  /// would be too deep, and between a template and a scene.
  void SetParent(const Ref<Transform>& parent, bool keepWorldPose = true);
  /// True also for the transform itself.
  bool IsChildOf(const Ref<Transform>& ancestor) const;
  /// Valid until the children change.
  std::span<Transform* const> GetChildren() const { return children_; }
  int GetChildCount() const { return static_cast<int>(children_.size()); }
  /// Throws Error for an index out of range.
  Ref<Transform> GetChild(int index) const;
  int GetSiblingIndex() const;
  /// An index out of range means the last place.
  void SetSiblingIndex(int index);
  /// A descendant, active or not, by a path of names ("." and ".." included); itself for the empty path.
  Ref<Transform> Find(std::string_view path);

  const Vector3& GetLocalPosition() const { return localPosition_; }
  const Quaternion& GetLocalRotation() const { return localRotation_; }
  const Vector3& GetLocalScale() const { return localScale_; }
  Vector3 GetLocalEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalPosition(const Vector3& position);
  void SetLocalRotation(const Quaternion& rotation);
  void SetLocalScale(const Vector3& scale);
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(FromEuler(degrees)); }
  /// All three at once; the rotation must be of unit length.
  void SetLocalPose(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

  Vector3 GetPosition() const { return Vector3(GetLocalToWorld()[3]); }
  Quaternion GetRotation() const;
  Vector3 GetEulerAngles() const { return ToEuler(GetRotation()); }
  /// The scale along its own axes in the world; exact unless an ancestor shears it.
  Vector3 GetLossyScale() const;
  Vector3 GetRight() const { return GetRotation() * kRight; }
  Vector3 GetUp() const { return GetRotation() * kUp; }
  Vector3 GetForward() const { return GetRotation() * kForward; }
  void SetPosition(const Vector3& position);
  void SetRotation(const Quaternion& rotation);
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
  void SetEulerAngles(const Vector3& degrees) { SetRotation(FromEuler(degrees)); }
  void SetForward(const Vector3& forward) { SetRotation(LookRotation(forward)); }
  /// Does nothing for a target at its own position.
  void LookAt(const Vector3& target, const Vector3& up = kUp);
  /// About its own axes.
  void Rotate(const Vector3& degrees) { SetLocalRotation(localRotation_ * FromEuler(degrees)); }

  const Matrix4& GetLocalToWorld() const {
    if (isStale_) Recompute();
    return localToWorld_;
  }
  /// An axis scaled to zero maps to zero.
  Matrix4 GetWorldToLocal() const;
  Vector3 TransformPoint(const Vector3& point) const { return MultiplyPoint(GetLocalToWorld(), point); }
  Vector3 InverseTransformPoint(const Vector3& point) const;
  Vector3 TransformDirection(const Vector3& direction) const { return GetRotation() * direction; }
  Vector3 InverseTransformDirection(const Vector3& direction) const {
    return glm::conjugate(GetRotation()) * direction;
  }

  /// Differs from an earlier reading when the world pose may have changed since.
  uint32_t GetVersion() const { return GetLocalToWorld(), version_; }
  /// For those who cannot poll: runs when the world pose goes stale, and not again until that has been read. A handler
  /// only takes note; it must not read or change any transform.
  Action moved;

  void OnFieldsRead() override { MarkStale(); }

 protected:
  /// The local position was set from outside. A subclass that derives it from other values updates those.
  virtual void OnPositionSet() {}
  /// Sets the local position without OnPositionSet.
  void PlaceAt(const Vector3& localPosition);

 private:
  friend class SceneObject;
  friend class Scenes;
  friend class TreeCloner;

  void Link(Transform* parent, int sceneId);
  void Unlink();
  void TakeOver(Transform& old);
  int GetHeight() const;
  void CheckRoomFor(int height) const;
  void NotifyParentChanged();
  void MarkStale();
  void Recompute() const;

  mutable bool isStale_ = true;
  mutable uint32_t version_ = 0;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_{1};
  mutable Matrix4 localToWorld_;
  /// The world rotation, kept with the matrix.
  mutable Quaternion rotation_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // Only for the root of a tree in a scene.
  int sceneId_ = 0;
  ListHandle rootEntry_;
};

}  // namespace tavrine
