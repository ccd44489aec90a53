/*
 * Maintains the parent and child links of transforms and works out world poses from local ones on
 * demand. Setters store local values and mark the subtree stale; the next read recomputes the
 * cached matrix and rotation from the parent's. Link and Unlink change the hierarchy and the list
 * of root objects together, and SetParent wraps them with checks, pose keeping and notices. A root
 * also carries the scene id for its whole tree.
 */
#include "engine/scene/transform.h"

#include "engine/base/text.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scenes.h"

namespace tavrine {
namespace {

/// Trees are walked by recursion, so scripts and content may not make them deeper than the stack allows.
constexpr int kDeepestTree = 512;

// An axis of almost no size gives 0 instead of an infinity: 4 becomes 0.25 and 0 stays 0.
Vector3 Reciprocal(const Vector3& v) {
  const auto invert = [](float x) { return std::abs(x) > 1e-9f ? 1 / x : 0; };
  return {invert(v.x), invert(v.y), invert(v.z)};
}

}  // namespace

TAVRINE_DEFINE(Transform, "Engine.Transform") {
  type.Field("position", &Transform::localPosition_)
      .Field("rotation", &Transform::localRotation_)
      .Field("scale", &Transform::localScale_);
}

Ref<Transform> Transform::GetRoot() { return parent_ ? parent_->GetRoot() : this; }

void Transform::SetParent(const Ref<Transform>& parent, bool keepWorldPose) {
  Transform* const from = parent_;
  Transform* const to = parent.Get();
  if (to == from || owner_->IsDying()) return;
  // These checks come before any change, so a refused move leaves both trees as they were.
  if (to) {
    if (to->IsChildOf(this)) throw Error("{0} cannot be moved into its own tree", GetName());
    if (to->owner_->IsTemplate() != owner_->IsTemplate())
      throw Error("{0} cannot enter or leave a template", GetName());
    to->CheckRoomFor(GetHeight());
  }

  // The scene id is read from the root now, because after Unlink this transform would be its own
  // root. Link uses it only when the new parent is null.
  const auto relink = [&, sceneId = GetRoot()->sceneId_] {
    Unlink();
    Link(to, sceneId);
  };
  if (keepWorldPose) {
    const Vector3 position = GetPosition(), scale = GetLossyScale();
    const Quaternion rotation = GetRotation();
    relink();
    SetPositionAndRotation(position, rotation);
    // With a local scale of 1, GetLossyScale shows what the parents contribute. To keep a world
    // scale of 6 under a parent scaled by 2, it reads 2 and sets 6 * 0.5 = 3.
    SetLocalScale(Vector3(1));
    SetLocalScale(scale * Reciprocal(GetLossyScale()));
  } else {
    relink();
  }

  NotifyParentChanged();
  owner_->RefreshActive();
  if (from) from->owner_->Notify(&Component::OnChildrenChanged);
  if (to) to->owner_->Notify(&Component::OnChildrenChanged);
}

// Expects a transform without a parent or root entry. The owner must be set, and one that is a
// template enters no root list.
void Transform::Link(Transform* parent, int sceneId) {
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
  } else if (!owner_->IsTemplate()) {
    sceneId_ = sceneId;
    rootEntry_ = Scenes::GetRootList().Add(owner_);
  }
  MarkStale();
}

void Transform::Unlink() {
  if (parent_) parent_->children_.erase(std::ranges::find(parent_->children_, this));
  // The exchange empties the entry, so a second Unlink removes nothing.
  if (rootEntry_) Scenes::GetRootList().Remove(std::exchange(rootEntry_, {}));
  parent_ = nullptr;
}

void Transform::TakeOver(Transform& old) {
  parent_ = std::exchange(old.parent_, nullptr);
  children_ = std::move(old.children_);
  // Overwrites the old pointer where it stands, which keeps the sibling order.
  if (parent_) *std::ranges::find(parent_->children_, &old) = this;
  for (Transform* child : children_) child->parent_ = this;
  sceneId_ = old.sceneId_;
  rootEntry_ = old.rootEntry_;
  moved = old.moved;
  version_ = old.version_;
  // Copied before the pose is set. If the old transform was up to date, MarkStale then goes on to
  // the children; if it was stale, they are stale already.
  isStale_ = old.isStale_;
  SetLocalPose(old.localPosition_, old.localRotation_, old.localScale_);
  NotifyParentChanged();
}

// A transform without children has height 1.
int Transform::GetHeight() const {
  int below = 0;
  for (const Transform* child : children_) below = std::max(below, child->GetHeight());
  return below + 1;
}

// Adds this transform and those above it to the height of what is to come. Two levels below a
// root, a tree of height 509 makes 512 and fits, while 510 throws.
void Transform::CheckRoomFor(int height) const {
  for (const Transform* above = this; above; above = above->parent_) ++height;
  if (height > kDeepestTree) throw Error("the tree under {0} would be too deep", GetName());
}

void Transform::NotifyParentChanged() {
  owner_->Notify(&Component::OnParentChanged);
  // Goes by index and reads the size each time, since a callback may change the list.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->NotifyParentChanged();
}

// A transform counts as its own child here, which also makes SetParent refuse a move into itself.
bool Transform::IsChildOf(const Ref<Transform>& ancestor) const {
  return ancestor.Get() == this || (parent_ && parent_->IsChildOf(ancestor));
}

Ref<Transform> Transform::GetChild(int index) const {
  if (index < 0 || index >= GetChildCount()) throw Error("{0} has no child {1}", GetName(), index);
  return children_[index];
}

int Transform::GetSiblingIndex() const {
  return parent_ ? static_cast<int>(std::ranges::find(parent_->children_, this) - parent_->children_.begin()) : 0;
}

// The index is converted to an unsigned number, so a negative one becomes huge and means the last
// place: among 4 siblings, both -1 and 9 give 3. The place counts after removal, so moving A to 2
// in A B C D gives B C A D.
void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  const size_t place = std::min<size_t>(index, siblings.size() - 1);
  if (siblings[place] == this) return;
  std::erase(siblings, this);
  siblings.insert(siblings.begin() + place, this);
  // A canvas draws in hierarchy order, so to those who watch `moved` this is a move.
  MarkStale();
  parent_->owner_->Notify(&Component::OnChildrenChanged);
}

// An empty path returns this transform, and ".." above a root ends the search with null.
Ref<Transform> Transform::Find(std::string_view path) {
  Transform* at = this;
  while (at && !path.empty()) {
    const auto [name, rest] = SplitOnce(path, '/');
    path = rest;
    if (name == "..") {
      at = at->parent_;
    } else if (name != ".") {
      const auto child = std::ranges::find(at->children_, name, &Transform::GetName);
      at = child == at->children_.end() ? nullptr : *child;
    }
  }
  return at;
}

void Transform::PlaceAt(const Vector3& localPosition) {
  localPosition_ = localPosition;
  MarkStale();
}

void Transform::SetLocalPosition(const Vector3& position) {
  PlaceAt(position);
  OnPositionSet();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
  localRotation_ = glm::normalize(rotation);
  MarkStale();
}

void Transform::SetLocalScale(const Vector3& scale) {
  localScale_ = scale;
  MarkStale();
}

// The position goes last, so that OnPositionSet runs with the new rotation and scale in place.
void Transform::SetLocalPose(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  localRotation_ = rotation;
  localScale_ = scale;
  SetLocalPosition(position);
}

Quaternion Transform::GetRotation() const {
  if (isStale_) Recompute();
  return rotation_;
}

// Takes the world rotation out of the matrix and reads the diagonal. Skew from rotated, unevenly
// scaled parents lies off the diagonal and is dropped.
Vector3 Transform::GetLossyScale() const {
  if (!parent_) return localScale_;
  const glm::mat3 own = glm::mat3_cast(glm::conjugate(GetRotation())) * glm::mat3(GetLocalToWorld());
  return {own[0][0], own[1][1], own[2][2]};
}

void Transform::SetPosition(const Vector3& position) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternion& rotation) {
  SetLocalRotation(parent_ ? glm::conjugate(parent_->GetRotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
  const Vector3 forward = Normalized(target - GetPosition());
  // A zero direction leaves the rotation as it was.
  if (forward != Vector3()) SetRotation(LookRotation(forward, up));
}

// Undoes the parents first, then the position, the rotation and the scale, the reverse of how
// Recompute applies them.
Matrix4 Transform::GetWorldToLocal() const {
  const Matrix4 turnBack = Compose({}, {}, Reciprocal(localScale_)) * glm::mat4_cast(glm::conjugate(localRotation_));
  const Matrix4 fromParent = turnBack * Compose(-localPosition_, {}, Vector3(1));
  return parent_ ? fromParent * parent_->GetWorldToLocal() : fromParent;
}

// With position 1, scale 2 and no rotation or parent, the point 5 becomes (5 - 1) * 0.5 = 2 on
// that axis.
Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
  const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(point) : point;
  return glm::conjugate(localRotation_) * (inParent - localPosition_) * Reciprocal(localScale_);
}

// Several changes in a row call `moved` once, until a read clears the flag through Recompute.
void Transform::MarkStale() {
  // Everything below a stale transform is stale already.
  if (std::exchange(isStale_, true)) return;
  moved();
  for (Transform* child : children_) child->MarkStale();
}

// Reading the parent's rotation brings a stale parent up to date first. MarkStale relies on this
// when it stops at a transform that is already stale.
void Transform::Recompute() const {
  const Matrix4 local = Compose(localPosition_, localRotation_, localScale_);
  localToWorld_ = parent_ ? parent_->GetLocalToWorld() * local : local;
  rotation_ = parent_ ? parent_->GetRotation() * localRotation_ : localRotation_;
  isStale_ = false;
  ++version_;
}

}  // namespace tavrine
