/*
 * Answers ray, overlap and sweep queries against collider shapes that stand in one shared tree of
 * boxes. Placing a body stores its matrices and its box and puts it into the tree; queries read
 * these, so a changed shape has to be placed again first. A query runs in two stages: the tree
 * yields bodies whose boxes are near, then an exact test decides. Rays on boxes, spheres and
 * capsules are solved in closed form, while Bullet handles triangles, overlaps and sweeps.
 * Triangle shapes are shared between the colliders of a mesh through a table of weak pointers.
 */
#include "engine/physics/collision_body.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/base/log.h"
#include "engine/gfx/resources/mesh.h"

namespace tavrine {
namespace {

/// A body keeps its place in the tree until it has moved this far.
constexpr double kTreeSlack = 0.25;
/// Rays are tested from this far outside a body's box.
const btVector3 kLeadIn(0.01, 0.01, 0.01);

// One tree for all bodies. A leaf points back to its body, so a body has to leave before it is
// destroyed.
btDbvt tree;

btVector3 ToBullet(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 ToVector(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Keeps a triangle only if all three corners have an index in range and a finite position. One bad
// corner could otherwise spoil the boxes of the whole search tree.
std::vector<uint32_t> GetSoundTriangles(const Mesh& mesh) {
  const MeshData& data = mesh.GetData();
  const auto isSound = [&](uint32_t index) { return index < data.positions.size() && IsFinite(data.positions[index]); };
  std::vector<uint32_t> indices;
  for (int i = 0; i < mesh.GetSubMeshCount(); ++i) {
    const MeshData::SubMesh part = mesh.GetSubMesh(i);
    if (part.topology != MeshData::Topology::Triangles || part.start < 0) continue;
    // Added in 64 bits, so that a large count cannot overflow. Start 3 and count 7 in a list of 12
    // end at 10: triangles begin at 3 and 6, and the index left over is dropped.
    const int64_t end = std::min(int64_t{part.start} + part.count, std::ssize(data.indices));
    for (int64_t at = part.start; at + 3 <= end; at += 3) {
      const auto corners = std::span(data.indices).subspan(at, 3);
      if (std::ranges::all_of(corners, isSound)) indices.insert(indices.end(), corners.begin(), corners.end());
    }
  }
  return indices;
}

/// The distances between which a probe is inside something.
struct Passage {
  double near, far;
  /// Of the face through which it enters a box; -1 when it starts inside.
  int axis = -1;
};

// Narrows the stretch from 0 to the reach by the box's pair of planes on each axis. From x = -3
// along +x, a box from -1 to 1 is passed between 2 and 4, entered on axis 0.
std::optional<Passage> Clip(const Probe& probe, const btVector3& min, const btVector3& max) {
  Passage passage{0, probe.reach};
  for (int axis = 0; axis < 3; ++axis) {
    const double low = min[axis] - probe.origin[axis], high = max[axis] - probe.origin[axis];
    const double step = probe.direction[axis];
    // Parallel to this pair of planes, the probe is either outside them for good or not limited by
    // them; dividing would fail.
    if (step == 0) {
      if (low > 0 || high < 0) return {};
      continue;
    }
    // A probe that starts on a face or inside gets no entry above 0, so the axis stays -1.
    if (const double entry = (step > 0 ? low : high) / step; entry > passage.near) passage = {entry, passage.far, axis};
    passage.far = std::min(passage.far, (step > 0 ? high : low) / step);
  }
  return passage.near <= passage.far ? std::optional(passage) : std::nullopt;
}

std::optional<Passage> ClipLoosely(const Probe& probe, const btDbvtVolume& box) {
  return Clip(probe, box.Mins() - kLeadIn, box.Maxs() + kLeadIn);
}

btVector3 GetPoint(const Probe& probe, double distance) { return probe.origin + probe.direction * distance; }

struct Contact {
  double distance;
  btVector3 normal;
};

// These take the probe in the shape's own space. The library finds rays on solid shapes by iteration, which can end
// centimetres off on the side of a capsule; the closed forms are exact.

std::optional<Contact> Meet(const Probe& probe, const btBoxShape& box) {
  // The library keeps a box shrunk by its margin; this gives the full size back.
  const btVector3 half = box.getHalfExtentsWithMargin();
  const auto passage = Clip(probe, -half, half);
  if (!passage || passage->axis < 0) return {};
  Contact contact{passage->near, {0, 0, 0}};
  // Only the sign matters here, since Cast normalises the result: the normal points against the
  // probe.
  contact.normal[passage->axis] = -probe.direction[passage->axis];
  return contact;
}

/// Where `offset` + `direction` * distance first has the length `radius`, coming from outside.
std::optional<Contact> MeetRound(const btVector3& offset, const btVector3& direction, double radius, double reach) {
  // The terms of a * t² + 2 * b * t + c = 0. From (-3, 0, 0) along +x with radius 1 they are 1, -3
  // and 8, and the smaller root is (3 - 1) / 1 = 2.
  const double a = direction.length2(), b = offset.dot(direction), c = offset.length2() - radius * radius;
  // No hit from inside or from the surface, when moving away, or when passing by. A direction of
  // length zero has b = 0 and leaves here too, before the division by `a`.
  if (c <= 0 || b >= 0 || b * b < a * c || radius == 0) return {};
  const double distance = (-b - std::sqrt(b * b - a * c)) / a;
  return distance <= reach ? std::optional(Contact{distance, offset + direction * distance}) : std::nullopt;
}

std::optional<Contact> Meet(const Probe& probe, const btSphereShape& sphere) {
  return MeetRound(probe.origin, probe.direction, sphere.getRadius(), probe.reach);
}

std::optional<Contact> Meet(const Probe& probe, const btCapsuleShape& capsule) {
  const btVector3 flat(1, 0, 1);
  const double radius = capsule.getRadius(), half = capsule.getHalfHeight();
  // Without y, the tube is a circle. The flattened direction is shorter than the probe's, but the
  // distance still counts along the probe itself.
  const auto side = MeetRound(probe.origin * flat, probe.direction * flat, radius, probe.reach);
  // Where the probe is first within the endless tube tells which of the ends it can meet.
  const double height = GetPoint(probe, side ? side->distance : 0).y();
  // Beside the straight part the tube's answer is final, also when it is none: a probe that starts
  // within the tube here is inside the capsule. Beyond it only the nearer round end can be met.
  // With a half height of 0.5, entering the tube at height 0.8 leads to the sphere around y = 0.5.
  if (std::abs(height) <= half) return side;
  return MeetRound(probe.origin - btVector3(0, std::copysign(half, height), 0), probe.direction, radius, probe.reach);
}

std::optional<Contact> Meet(const Probe& probe, const std::shared_ptr<MeshShape>& mesh) {
  struct Nearest : btTriangleRaycastCallback {
    using btTriangleRaycastCallback::btTriangleRaycastCallback;
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
      contact = {fraction, normal};
      // Returning the fraction shortens the search to this hit, so whatever is reported later is
      // nearer and may replace it.
      return fraction;
    }

    std::optional<Contact> contact;
  };
  const btVector3 end = GetPoint(probe, probe.reach);
  // Triangles seen from behind are passed through.
  Nearest nearest(probe.origin, end, Nearest::kF_FilterBackfaces);
  mesh->Get().performRaycast(&nearest, probe.origin, end);
  // From a share of the probe to a distance: 0.25 of a reach of 8 is 2. This holds in a scaled
  // space too, as both count in steps of the probe's direction.
  if (nearest.contact) nearest.contact->distance *= probe.reach;
  return nearest.contact;
}

}  // namespace

std::shared_ptr<MeshShape> MeshShape::Of(Mesh& mesh) {
  struct Known {
    uint32_t version;
    std::weak_ptr<MeshShape> shape;
  };
  // By instance id, which does not keep the mesh from being swept.
  static std::unordered_map<int, Known> shapes;
  static size_t sizeToTidyAt = 0;
  // Entries of shapes that no collider holds any more are dropped now and then. With 20 left, the
  // next tidying waits until there are 56, so its cost is spread over many calls.
  if (shapes.size() >= sizeToTidyAt) {
    std::erase_if(shapes, [](const auto& entry) { return entry.second.shape.expired(); });
    sizeToTidyAt = 2 * shapes.size() + 16;
  }

  Known& known = shapes[mesh.GetInstanceId()];
  // A shape of an older version stays alive with the colliders that hold it; only the table's
  // entry is replaced.
  if (auto shape = known.shape.lock(); shape && known.version == mesh.GetVersion()) return shape;
  if (!mesh.IsReadable()) Log::Error(Format("the mesh {0} is not readable, so rays cannot hit it", mesh.GetName()));
  std::vector<uint32_t> indices = GetSoundTriangles(mesh);
  // Nothing is remembered for such a mesh, so the next call reads it again.
  if (indices.empty()) return nullptr;
  const auto shape = std::make_shared<MeshShape>(mesh.GetData().positions, std::move(indices));
  known = {mesh.GetVersion(), shape};
  return shape;
}

MeshShape::MeshShape(std::vector<Vector3> positions, std::vector<uint32_t> indices)
    : positions_(std::move(positions)), indices_(std::move(indices)) {
  // The library takes pointers into the two vectors and makes no copy. They must not be resized,
  // nor this object moved, while the shape lives.
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(indices_.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices_.data());
  part.m_triangleIndexStride = 3 * sizeof(uint32_t);
  part.m_numVertices = static_cast<int>(positions_.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(positions_.data());
  part.m_vertexStride = sizeof(Vector3);
  // Has to be said, because the library's default follows its own precision, which is double here.
  part.m_vertexType = PHY_FLOAT;
  triangles_.addIndexedMesh(part);
  // Building the search tree reads the triangles, so they are complete by now.
  shape_.emplace(&triangles_, /*useQuantizedAabbCompression=*/true);
}

std::optional<Probe> Probe::From(const Ray& ray, float maxDistance) {
  // The negated comparison also turns away a distance that is not a number. An infinite one is
  // allowed; the boxes cut it later.
  if (!IsFinite(ray.origin) || !IsFinite(ray.direction) || ray.direction == Vector3() || !(maxDistance > 0)) return {};
  // With a direction of length 1, distances along the probe are world units, whatever the ray's
  // direction measured.
  return Probe{ToBullet(ray.origin), ToBullet(ray.direction).normalized(), maxDistance};
}

void CollisionBody::Place(const Matrix4& toWorld) {
  toWorld_.setFromOpenGLMatrix(&glm::dmat4(toWorld)[0][0]);
  const btCollisionShape* present = GetShape();
  // Also catches a determinant that is infinite or not a number. The matrix is overwritten by
  // then, so queries ask for the leaf before they use it.
  if (!present || !std::isnormal(toWorld_.getBasis().determinant())) return Withdraw();
  toLocal_ = toWorld_.getBasis().inverse();

  btVector3 low, high;
  present->getAabb(toWorld_, low, high);
  if (!IsFinite(ToVector(low)) || !IsFinite(ToVector(high))) return Withdraw();
  box_ = btDbvtVolume::FromMM(low, high);
  // The tree may widen the volume it is given, so it gets a copy and the body's own box stays
  // tight.
  btDbvtVolume roomy = box_;
  if (leaf_) {
    tree.update(leaf_, roomy, kTreeSlack);
  } else {
    roomy.Expand(kLeadIn);
    leaf_ = tree.insert(roomy, this);
  }
  // Bodies come in no good order for a tree; each change improves it a little.
  tree.optimizeIncremental(1);
}

void CollisionBody::Withdraw() {
  // The emptied leaf marks the body as out of reach of queries, and makes a second call do
  // nothing.
  if (leaf_) tree.remove(std::exchange(leaf_, nullptr));
}

Bounds CollisionBody::GetBounds() const {
  return leaf_ ? Bounds::FromMinMax(ToVector(box_.Mins()), ToVector(box_.Maxs())) : Bounds();
}

std::optional<RayHit> CollisionBody::Cast(const Probe& probe) const {
  const auto passage = leaf_ ? ClipLoosely(probe, box_) : std::nullopt;
  if (!passage || passage->near == passage->far) return {};
  // Starts where the probe enters the widened box, which keeps the numbers small and makes even an
  // infinite reach finite. The direction is not normalised again: under a scale of 2 it has length
  // 0.5, so that distances remain the world's.
  const Probe local{toLocal_ * (GetPoint(probe, passage->near) - toWorld_.getOrigin()), toLocal_ * probe.direction,
                    passage->far - passage->near};
  const auto contact = std::visit([&](const auto& kind) { return Meet(local, kind); }, shape);
  if (!contact) return {};

  const double distance = passage->near + contact->distance;
  // Multiplying from the left applies the transposed inverse, which keeps the normal upright on
  // the surface when the scales differ.
  const btVector3 normal = (contact->normal * toLocal_).normalized();
  return RayHit{ToVector(GetPoint(probe, distance)), ToVector(normal), static_cast<float>(distance), &collider};
}

void CollisionBody::FindOverlaps(int layerMask, std::vector<Ref<Collider>>& found) const {
  if (!leaf_) return;
  auto visit = [&](const CollisionBody& other) {
    // Whether the other body is a trigger is not asked here.
    const bool isWanted = LayerMask(layerMask).Contains(other.collider.GetSceneObject()->GetLayer());
    if (&other != this && isWanted && Overlaps(other)) found.emplace_back(&other.collider);
  };
  Visitor visitor(visit);
  tree.collideTV(tree.m_root, box_, visitor);
}

std::optional<std::pair<double, Vector3>> CollisionBody::Sweep(const Vector3& motion) const {
  if (!leaf_ || !GetShape()->isConvex()) return {};
  const auto* own = static_cast<const btConvexShape*>(GetShape());
  btTransform end = toWorld_;
  end.setOrigin(toWorld_.getOrigin() + ToBullet(motion));
  btVector3 low, high;
  // The box around the whole way, from start to end without turning, picks the candidates from the
  // tree.
  own->calculateTemporalAabb(toWorld_, ToBullet(motion), btVector3(0, 0, 0), 1, low, high);
  const btDbvtVolume path = btDbvtVolume::FromMM(low, high);

  std::optional<std::pair<double, Vector3>> first;
  const auto meet = [&](const btConvexShape& shape, const btTransform& place) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btContinuousConvexCollision cast(own, &shape, &simplex, &depth);
    btConvexCast::CastResult result;
    // The other shape stands still, hence the same place twice. A normal of almost no length gives
    // no direction to judge by.
    if (!cast.calcTimeOfImpact(toWorld_, end, place, place, result) || result.m_normal.length2() < 1e-8) return;
    const Vector3 normal = glm::normalize(ToVector(result.m_normal));
    // Touching what it moves away from, or along, holds nothing up.
    if (glm::dot(normal, motion) >= 0) return;
    // The smallest share wins, in whatever order the tree yields the bodies. A share of 0.25 of a
    // motion by 4 allows 1.
    if (!first || result.m_fraction < first->first) first = {{result.m_fraction, normal}};
  };
  auto visit = [&](const CollisionBody& other) {
    if (&other == this || other.collider.IsTrigger() || !other.leaf_) return;
    if (const auto* mesh = std::get_if<std::shared_ptr<MeshShape>>(&other.shape)) {
      if (*mesh) other.MeetTriangles(**mesh, path, meet);
    } else {
      meet(*static_cast<const btConvexShape*>(other.GetShape()), other.toWorld_);
    }
  };
  Visitor visitor(visit);
  tree.collideTV(tree.m_root, path, visitor);
  return first;
}

// Called on the body that owns the mesh, so the matrices are the mesh's and not those of the
// moving body.
template <class Meet>
void CollisionBody::MeetTriangles(MeshShape& mesh, const btDbvtVolume& path, Meet& meet) const {
  struct Triangles : btTriangleCallback {
    Triangles(const btTransform& place, Meet& meet) : toWorld(place), meet(meet) {}
    void processTriangle(btVector3* corners, int, int) override {
      // In the world's space, where a scaled mesh is no longer scaled.
      btTriangleShape triangle(toWorld * corners[0], toWorld * corners[1], toWorld * corners[2]);
      // The default margin would thicken the triangle and stop the motion too early.
      triangle.setMargin(0);
      meet(triangle, btTransform::getIdentity());
    }
    const btTransform& toWorld;
    Meet& meet;
  };
  // The mesh is searched within the box, in its own space, that holds the path's.
  btVector3 low(kInfinity, kInfinity, kInfinity), high = -low;
  // The bits of `corner` choose between the two ends on each axis: 5 takes the greatest x, the
  // least y and the greatest z. All eight are needed, since a turned box can have its extremes at
  // any of them.
  for (int corner = 0; corner < 8; ++corner) {
    const btVector3 at((corner & 1 ? path.Maxs() : path.Mins()).x(), (corner & 2 ? path.Maxs() : path.Mins()).y(),
                       (corner & 4 ? path.Maxs() : path.Mins()).z());
    const btVector3 local = toLocal_ * (at - toWorld_.getOrigin());
    low.setMin(local);
    high.setMax(local);
  }
  Triangles triangles(toWorld_, meet);
  // Yields triangles by their boxes, so some may miss the path; `meet` decides.
  mesh.Get().processAllTriangles(&triangles, low, high);
}

void CollisionBody::Walk(const Probe& probe, btDbvt::ICollide& visitor) {
  // Cut to the box of the whole tree, since the library's test wants two end points and an
  // infinite reach has none.
  const auto passage = tree.m_root ? ClipLoosely(probe, tree.m_root->volume) : std::nullopt;
  if (!passage || passage->near == passage->far) return;
  btDbvt::rayTest(tree.m_root, GetPoint(probe, passage->near), GetPoint(probe, passage->far), visitor);
}

// Null only for a mesh body without a mesh shape, which is also how a new body starts, as that is
// the variant's first kind.
const btCollisionShape* CollisionBody::GetShape() const {
  const auto get = []<class Kind>(const Kind& held) -> const btCollisionShape* {
    if constexpr (std::is_base_of_v<btCollisionShape, Kind>) {
      return &held;
    } else {
      return held ? &held->Get() : nullptr;
    }
  };
  return std::visit(get, shape);
}

bool CollisionBody::Overlaps(const CollisionBody& other) const {
  // A mesh is a surface without an inside, so it overlaps nothing.
  if (!GetShape()->isConvex() || !other.GetShape()->isConvex()) return false;
  const auto* own = static_cast<const btConvexShape*>(GetShape());
  const auto* theirs = static_cast<const btConvexShape*>(other.GetShape());
  // The distance is that between the cores: a sphere is a point with its radius as margin, a capsule a line.
  btGjkEpaSolver2::sResults result;
  const bool areCoresApart = btGjkEpaSolver2::Distance(own, toWorld_, theirs, other.toWorld_, {1, 0, 0}, result);
  // Spheres of radius 0.5 and 1 with centres 1.4 apart overlap, as 1.4 is below 1.5. At exactly
  // 1.5 they only touch, which does not count.
  return !areCoresApart || result.distance < own->getMargin() + theirs->getMargin();
}

}  // namespace tavrine
