/*
 * Keeps collision bodies in step with their transforms, answers ray queries and tells triggers who
 * comes and goes. A move only puts the collider on a list; SyncTransforms reshapes what is listed,
 * so ray queries, bounds and the trigger step call it before they look at a body. In that step
 * each enabled trigger compares the colliders it overlaps with those it had, calls exited and
 * entered for the difference, and notes contacts, which go to contactEvent in one batch
 * afterwards.
 */
#include "engine/base/log.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/physics/collision_body.h"
#include "engine/physics/physics.h"
#include "engine/scene/declaration.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

std::vector<Ref<Collider>> stale;
SafeList<Collider*> triggers;
/// Kept only while someone listens.
std::vector<ContactPair> contacts;

void NoteContact(Collider& trigger, const Ref<Collider>& other, bool isEntered) {
  if (Physics::contactEvent) contacts.push_back({&trigger, other, isEntered});
}

bool Has(std::span<const Ref<Collider>> colliders, const Ref<Collider>& collider) {
  return std::ranges::find(colliders, collider) != colliders.end();
}

/// Calls `take(hit)` for each collider hit. It answers how far the ray still matters.
template <class Take>
void ForEachHit(const Ray& ray, float maxDistance, LayerMask layers, Take take) {
  std::optional<Probe> probe = Probe::From(ray, maxDistance);
  if (!probe) return;
  Physics::SyncTransforms();
  CollisionBody::ForEachAlong(*probe, [&](const CollisionBody& body) {
    if (!layers.Contains(body.collider.GetSceneObject()->GetLayer())) return;
    if (const auto hit = body.Cast(*probe)) probe->reach = take(*hit);
  });
}

}  // namespace

struct TriggerStep {
  static void Run() {
    Physics::SyncTransforms();
    triggers.ForEach([](Collider* trigger) { trigger->LookForVisitors(); });
    if (contacts.empty()) return;
    // Taken out before the call, so that contacts noted during it, as when the listener disables a
    // trigger, gather in an empty list for the next step.
    std::vector<ContactPair> pairs = std::exchange(contacts, {});
    Guarded([&] { Physics::contactEvent(PhysicsScene(), std::move(pairs)); });
  }
};

void engine_steps::Triggers() { TriggerStep::Run(); }

void engine_steps::ForgetColliders() {
  stale.clear();
  contacts.clear();
  Physics::contactEvent = {};
}

std::optional<RayHit> Physics::Raycast(const Ray& ray, float maxDistance, LayerMask layerMask) {
  RayHit nearest;
  return RaycastInto(ray, {&nearest, 1}, maxDistance, layerMask) ? std::optional(nearest) : std::nullopt;
}

std::vector<RayHit> Physics::RaycastAll(const Ray& ray, float maxDistance, LayerMask layerMask) {
  std::vector<RayHit> hits;
  ForEachHit(ray, maxDistance, layerMask, [&](const RayHit& hit) {
    hits.insert(std::ranges::upper_bound(hits, hit.distance, {}, &RayHit::distance), hit);
    return maxDistance;
  });
  return hits;
}

int Physics::RaycastInto(const Ray& ray, std::span<RayHit> hits, float maxDistance, LayerMask layerMask) {
  if (hits.empty()) return 0;
  size_t count = 0;
  ForEachHit(ray, maxDistance, layerMask, [&](const RayHit& hit) {
    // Once the slots are full, the farthest hit is overwritten. This is right only because the
    // reach returned below keeps out hits beyond the last entry. With two slots holding 3 and 7, a
    // hit at 5 replaces the 7 and the reach becomes 5.
    size_t at = count < hits.size() ? count++ : count - 1;
    for (; at > 0 && hits[at - 1].distance > hit.distance; --at) hits[at] = hits[at - 1];
    hits[at] = hit;
    return count < hits.size() ? maxDistance : hits.back().distance;
  });
  return static_cast<int>(count);
}

void Physics::SyncTransforms() {
  for (const Ref<Collider>& collider : stale) {
    if (!collider) continue;
    collider->isStale_ = false;
    // A collider disabled since it was listed is passed over; OnEnable lists it afresh.
    if (collider->IsActiveAndEnabled()) collider->Shape(*collider->body_);
  }
  stale.clear();
}

TAVRINE_DEFINE(Collider, "Engine.Collider") {
  type.Field("isTrigger", &Collider::isTrigger_).Field("noticedLayers", &Collider::noticedLayers);
}

// Defined here, where CollisionBody is a complete type, as the owning pointer needs in order to
// delete it.
Collider::Collider() = default;
Collider::~Collider() = default;

std::optional<RayHit> Collider::Raycast(const Ray& ray, float maxDistance) {
  Physics::SyncTransforms();
  const std::optional<Probe> probe = Probe::From(ray, maxDistance);
  return body_ && probe ? body_->Cast(*probe) : std::nullopt;
}

Bounds Collider::GetBounds() {
  Physics::SyncTransforms();
  return body_ ? body_->GetBounds() : Bounds();
}

// OnEnable and OnDisable come through here too, to fit the entry in the trigger list to the flag
// and the enabled state. The entry is given up before the visitors are dismissed, so
// LookForVisitors, if a callback of its own led here, sees that it must admit no more.
void Collider::SetTrigger(bool isTrigger) {
  isTrigger_ = isTrigger;
  if (isTrigger && IsActiveAndEnabled()) {
    if (!triggerEntry_) triggerEntry_ = triggers.Add(this);
    return;
  }
  triggers.Remove(std::exchange(triggerEntry_, {}));
  DismissVisitors({});
}

void Collider::OnWake() {
  body_ = std::make_unique<CollisionBody>(*this);
  GetTransform()->moved += BindMethod(this, &Collider::Reshape);
}

void Collider::OnEnable() {
  Reshape();
  SetTrigger(isTrigger_);
}

void Collider::OnDisable() {
  body_->Withdraw();
  SetTrigger(isTrigger_);
}

void Collider::OnDestroy() {
  if (GetTransform()) GetTransform()->moved -= BindMethod(this, &Collider::Reshape);
}

// However often it moves between two syncs, an enabled collider is listed once and shaped once.
void Collider::Reshape() {
  if (IsActiveAndEnabled() && !std::exchange(isStale_, true)) stale.emplace_back(this);
}

void Collider::LookForVisitors() {
  // An earlier trigger's callbacks may have moved things.
  Physics::SyncTransforms();
  static std::vector<Ref<Collider>> inside;
  body_->FindOverlaps(noticedLayers, inside);
  std::erase_if(inside, [](const Ref<Collider>& other) { return other->isTrigger_; });
  std::sort(inside.begin(), inside.end());

  DismissVisitors(inside);
  for (const Ref<Collider>& visitor : inside) {
    // A callback just run may have switched this trigger off or destroyed a visitor still to come.
    if (!triggerEntry_ || !visitor || Has(visitors_, visitor)) continue;
    // Recorded before the callback, so that if this switches the trigger off, the visitor gets its
    // exit as well.
    visitors_.push_back(visitor);
    NoteContact(*this, visitor, true);
    Guarded([&] { entered(visitor); });
  }
  inside.clear();
}

void Collider::DismissVisitors(std::span<const Ref<Collider>> staying) {
  // Searched afresh each time, since a callback may dismiss the rest.
  const auto hasLeft = [&](const Ref<Collider>& visitor) { return !Has(staying, visitor); };
  for (auto left = visitors_.end(); (left = std::ranges::find_if(visitors_, hasLeft)) != visitors_.end();) {
    // Copied, then erased before the callback, which may itself dismiss visitors and must not find
    // this one a second time.
    const Ref<Collider> visitor = *left;
    visitors_.erase(left);
    NoteContact(*this, visitor, false);
    Guarded([&] { exited(visitor); });
  }
}

TAVRINE_DEFINE(SolidCollider, "Engine.SolidCollider") { type.Field("center", &SolidCollider::center_); }

// The scale stays 1 because the solid shapes take the object's scale into their own dimensions.
Matrix4 SolidCollider::GetPlacement() const {
  return Compose(GetTransform()->TransformPoint(center_), GetTransform()->GetRotation(), Vector3(1));
}

Vector3 SolidCollider::GetScale() const { return glm::abs(GetTransform()->GetLossyScale()); }

TAVRINE_DEFINE(BoxCollider, "Engine.BoxCollider") { type.Field("size", &BoxCollider::size_); }

void BoxCollider::Shape(CollisionBody& body) {
  const Vector3 half = glm::abs(size_) * GetScale() / 2.f;
  // A margin would round its edges.
  body.shape.emplace<btBoxShape>(btVector3(half.x, half.y, half.z)).setMargin(0);
  body.Place(GetPlacement());
}

TAVRINE_DEFINE(SphereCollider, "Engine.SphereCollider") { type.Field("radius", &SphereCollider::radius_); }

void SphereCollider::Shape(CollisionBody& body) {
  const Vector3 scale = GetScale();
  // A sphere stays round, so the largest axis counts: radius 0.5 at scale (1, 2, 3) gives 1.5.
  body.shape.emplace<btSphereShape>(std::abs(radius_) * std::max({scale.x, scale.y, scale.z}));
  body.Place(GetPlacement());
}

TAVRINE_DEFINE(CapsuleCollider, "Engine.CapsuleCollider") {
  type.Field("radius", &CapsuleCollider::radius_).Field("height", &CapsuleCollider::height_);
}

void CapsuleCollider::Shape(CollisionBody& body) {
  const Vector3 scale = GetScale();
  const float radius = std::abs(radius_) * std::max(scale.x, scale.z);
  // Bullet measures a capsule's height between the centres of its caps, so both radii come off:
  // height 2 and radius 0.5 at scale (1, 2, 1) leave 4 - 1 = 3. One no taller than it is wide
  // becomes a sphere.
  body.shape.emplace<btCapsuleShape>(radius, std::max(height_ * scale.y - 2 * radius, 0.f));
  body.Place(GetPlacement());
}

TAVRINE_DEFINE(MeshCollider, "Engine.MeshCollider") { type.Field("mesh", &MeshCollider::mesh_); }

void MeshCollider::SetMesh(Ref<Mesh> mesh) {
  mesh_ = std::move(mesh);
  // While it is disabled, reading a new mesh can wait, since OnEnable does it; taking the mesh
  // away replaces the old shape at once.
  if (IsActiveAndEnabled() || !mesh_) ReadMesh();
}

void MeshCollider::OnEnable() {
  ReadMesh();
  Collider::OnEnable();
}

void MeshCollider::Shape(CollisionBody& body) {
  body.shape = shape_;
  // The whole matrix goes to the body, scale included, since the shape is made from the mesh
  // alone.
  body.Place(GetTransform()->GetLocalToWorld());
}

void MeshCollider::ReadMesh() { Change(shape_, mesh_ ? MeshShape::Of(*mesh_) : nullptr); }

}  // namespace tavrine
