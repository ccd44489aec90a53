#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/scene/component.h"

namespace tavrine {

class Collider;
class CollisionBody;
class Mesh;
class MeshShape;

/// Where a ray met a collider, and how far along it.
struct RayHit {
  Vector3 point, normal;
  float distance = 0;
  Ref<Collider> collider;
};

/// A shape that rays hit and triggers notice, while it is active and enabled. Nothing is pushed by it.
class Collider : public Behaviour {
  TAVRINE_OBJECT(Collider, Behaviour)

 public:
  ~Collider() override;

  /// As Physics::Raycast, against this collider alone.
  std::optional<RayHit> Raycast(const Ray& ray, float maxDistance = kInfinity);
  /// In world space; empty while nothing can hit it.
  Bounds GetBounds();

  bool IsTrigger() const { return isTrigger_; }
  /// After each fixed step, a trigger looks for colliders on its `noticedLayers` that are no triggers. Mesh colliders
  /// have no inside and take no part in this.
  void SetTrigger(bool isTrigger);

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;

  LayerMask noticedLayers = -1;
  /// Every entry is followed by one exit, also when either side is disabled. The visitor may be destroyed by then.
  /// Not bound: scripts have no callback type of this signature, and hear of triggers through Physics::contactEvent.
  Callback<void(Ref<Collider>)> entered, exited;

 protected:
  Collider();

  /// Gives `body` its shape and its place.
  virtual void Shape(CollisionBody& body) = 0;
  /// Has Shape called again before the next query.
  void Reshape();
  template <class T>
  void Change(T& field, const T& value) {
    field = value;
    Reshape();
  }
  void OnDestroy() override;

 private:
  friend class Physics;
  friend class CharacterController;
  friend struct TriggerStep;

  void LookForVisitors();
  void DismissVisitors(std::span<const Ref<Collider>> staying);

  std::unique_ptr<CollisionBody> body_;
  std::vector<Ref<Collider>> visitors_;
  bool isTrigger_ = false, isStale_ = false;
  ListHandle triggerEntry_;
};

/// A collider with an inside, placed around a point of its object.
class SolidCollider : public Collider {
  TAVRINE_OBJECT(SolidCollider, Collider)

 public:
  const Vector3& GetCenter() const { return center_; }
  void SetCenter(const Vector3& center) { Change(center_, center); }

 protected:
  /// At the centre, turned with the object, unscaled.
  Matrix4 GetPlacement() const;
  Vector3 GetScale() const;

 private:
  Vector3 center_;
};

/// A box of `size`, turned and scaled with its object.
class BoxCollider : public SolidCollider {
  TAVRINE_OBJECT(BoxCollider, SolidCollider)

 public:
  const Vector3& GetSize() const { return size_; }
  void SetSize(const Vector3& size) { Change(size_, size); }

 private:
  void Shape(CollisionBody& body) override;

  Vector3 size_{1};
};

/// It stays round: the largest of its object's scales counts.
class SphereCollider : public SolidCollider {
  TAVRINE_OBJECT(SphereCollider, SolidCollider)

 public:
  float GetRadius() const { return radius_; }
  void SetRadius(float radius) { Change(radius_, radius); }

 private:
  void Shape(CollisionBody& body) override;

  float radius_ = 0.5f;
};

/// Along its object's y axis. The height includes the round ends.
class CapsuleCollider : public SolidCollider {
  TAVRINE_OBJECT(CapsuleCollider, SolidCollider)

 public:
  float GetRadius() const { return radius_; }
  void SetRadius(float radius) { Change(radius_, radius); }
  float GetHeight() const { return height_; }
  void SetHeight(float height) { Change(height_, height); }

 private:
  void Shape(CollisionBody& body) override;

  float radius_ = 0.5f, height_ = 2;
};

/// The triangles of a mesh, as they are when the mesh is set or the collider enabled; it must be readable then.
/// Colliders of one mesh share its search tree.
class MeshCollider : public Collider {
  TAVRINE_OBJECT(MeshCollider, Collider)

 public:
  const Ref<Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(Ref<Mesh> mesh);

  void OnEnable() override;

 private:
  void Shape(CollisionBody& body) override;
  void ReadMesh();

  Ref<Mesh> mesh_;
  std::shared_ptr<MeshShape> shape_;
};

}  // namespace tavrine
