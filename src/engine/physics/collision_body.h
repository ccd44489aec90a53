#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <variant>

#include "engine/physics/collider.h"

// Only this folder's source files include this header. All of it works in double precision: a float cannot place a
// hit to the millimetre on a ray that starts kilometres away.
namespace tavrine {

/// A copy of a mesh's triangles with a search tree over them.
class MeshShape {
 public:
  /// The one that the mesh has already, unless it was edited since. Null for a mesh without sound triangles.
  static std::shared_ptr<MeshShape> Of(Mesh& mesh);

  MeshShape(std::vector<Vector3> positions, std::vector<uint32_t> indices);

  btBvhTriangleMeshShape& Get() { return *shape_; }

 private:
  std::vector<Vector3> positions_;
  std::vector<uint32_t> indices_;
  btTriangleIndexVertexArray triangles_;
  std::optional<btBvhTriangleMeshShape> shape_;
};

/// A ray whose distances are the world's, whatever space it is in.
struct Probe {
  /// None when the ray has no direction or is not finite.
  static std::optional<Probe> From(const Ray& ray, float maxDistance);

  btVector3 origin, direction;
  double reach;
};

/// A collider's shape in the world's tree of boxes.
class CollisionBody {
 public:
  using Shape = std::variant<std::shared_ptr<MeshShape>, btBoxShape, btSphereShape, btCapsuleShape>;

  explicit CollisionBody(Collider& owner) : collider(owner) {}
  CollisionBody(const CollisionBody&) = delete;
  ~CollisionBody() { Withdraw(); }

  /// Enters the tree or moves in it; leaves it when there is no shape or `toWorld` flattens it. Only a mesh may be
  /// scaled.
  void Place(const Matrix4& toWorld);
  void Withdraw();

  Bounds GetBounds() const;
  std::optional<RayHit> Cast(const Probe& probe) const;
  /// Adds the colliders of the solid bodies that this one overlaps, if it is solid itself.
  void FindOverlaps(int layerMask, std::vector<Ref<Collider>>& found) const;
  /// Where this body, if it is solid, first meets another body that is no trigger while it moves by `motion`: the share
  /// of the motion that it can make, and the normal of what it meets, facing it. Bodies that it leaves are not met.
  std::optional<std::pair<double, Vector3>> Sweep(const Vector3& motion) const;

  /// Calls `visit(body)` for the bodies near the probe's path.
  template <class Visit>
  static void ForEachAlong(const Probe& probe, Visit visit) {
    Visitor<Visit> visitor(visit);
    Walk(probe, visitor);
  }

  Collider& collider;
  /// Place follows every change.
  Shape shape;

 private:
  template <class Visit>
  struct Visitor : btDbvt::ICollide {
    explicit Visitor(Visit& call) : visit(call) {}
    void Process(const btDbvtNode* leaf) override { visit(*static_cast<const CollisionBody*>(leaf->data)); }

    Visit& visit;
  };

  static void Walk(const Probe& probe, btDbvt::ICollide& visitor);
  /// Calls `meet(triangle, place)` for each triangle of `mesh`, placed as this body, that may lie on the path.
  template <class Meet>
  void MeetTriangles(MeshShape& mesh, const btDbvtVolume& path, Meet& meet) const;
  const btCollisionShape* GetShape() const;
  bool Overlaps(const CollisionBody& other) const;

  btTransform toWorld_;
  btMatrix3x3 toLocal_;
  btDbvtVolume box_;
  btDbvtNode* leaf_ = nullptr;
};

}  // namespace tavrine
