/*
 * Reports to 2D triggers which other 2D colliders come into them and leave them. Enabled colliders
 * stand in one shared list, and the step walks it so that its triggers can compare themselves with
 * the rest. Each comparison asks both shapes for an outline computed afresh from their transforms,
 * so a moved object needs no notice. What is found is then held against the trigger's visitors:
 * exits are reported first, entries after them. Callbacks may change both the list and the
 * visitors, so state is updated before each call.
 */
#include "engine/physics/collider_2d.h"

#include "engine/base/log.h"
#include "engine/scene/declaration.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

/// Every enabled 2D collider; triggers compare themselves with the rest.
SafeList<Collider2D*> colliders;

Vector2 Flat(const Vector3& point) { return {point.x, point.y}; }

bool Has(const std::vector<Ref<Collider2D>>& list, const Ref<Collider2D>& collider) {
  return std::ranges::find(list, collider) != list.end();
}

/// How far the rectangle reaches along `axis` from its centre.
float Reach(const Vector2& axisX, const Vector2& axisY, const Vector2& half, const Vector2& axis) {
  // Half sizes of 2 and 1, turned by 45 degrees, reach 0.71 * 2 + 0.71 * 1, about 2.1, along the
  // world's x axis.
  return std::abs(glm::dot(axisX, axis)) * half.x + std::abs(glm::dot(axisY, axis)) * half.y;
}

}  // namespace

struct Trigger2DStep {
  static void Run() {
    colliders.ForEach([](Collider2D* collider) {
      if (collider->isTrigger_) collider->LookForVisitors();
    });
  }
};

void engine_steps::Triggers2D() { Trigger2DStep::Run(); }

TAVRINE_DEFINE(Collider2D, "Engine.Collider2D") {
  type.Field("isTrigger", &Collider2D::isTrigger_).Field("offset", &Collider2D::offset);
}

void Collider2D::SetTrigger(bool isTrigger) {
  isTrigger_ = isTrigger;
  // No step looks for the visitors of a collider that is no trigger, so their exits are due now.
  if (!isTrigger) DismissVisitors({});
}

void Collider2D::OnEnable() {
  // Enabling twice must not put the collider in the list twice.
  if (!entry_) entry_ = colliders.Add(this);
}

void Collider2D::OnDisable() {
  // The entry is emptied before the exits are reported; a search that is still running sees this
  // and reports no further entries.
  colliders.Remove(std::exchange(entry_, {}));
  DismissVisitors({});
}

Vector2 Collider2D::GetWorldCenter() const { return Flat(GetTransform()->TransformPoint(Vector3(offset, 0))); }

bool Collider2D::Overlaps(const Collider2D& other) const {
  if (!IsActiveAndEnabled() || !other.IsActiveAndEnabled()) return false;
  Outline a = GetOutline(), b = other.GetOutline();
  if (a.radius > 0 && b.radius > 0) return glm::distance(a.center, b.center) <= a.radius + b.radius;
  // From here on `a` is a rectangle, and `b` is the circle if there is one.
  if (a.radius > 0) std::swap(a, b);
  const Vector2 apart = b.center - a.center;
  if (b.radius > 0) {
    // The rectangle's point nearest the circle's centre.
    const Vector2 local(std::clamp(glm::dot(apart, a.axisX), -a.half.x, a.half.x),
                        std::clamp(glm::dot(apart, a.axisY), -a.half.y, a.half.y));
    // Both points are relative to the rectangle's centre. With half sizes of 1 and a circle of
    // radius 2 at (3, 0), the nearest point is (1, 0); the distance of 2 still counts as touching.
    return glm::distance(a.axisX * local.x + a.axisY * local.y, apart) <= b.radius;
  }
  // Separated along none of the four edges' normals.
  for (const Vector2& axis : {a.axisX, a.axisY, b.axisX, b.axisY}) {
    const float reach = Reach(a.axisX, a.axisY, a.half, axis) + Reach(b.axisX, b.axisY, b.half, axis);
    if (std::abs(glm::dot(apart, axis)) > reach) return false;
  }
  return true;
}

void Collider2D::LookForVisitors() {
  static std::vector<Ref<Collider2D>> inside;
  inside.clear();
  colliders.ForEach([&](Collider2D* other) {
    if (other != this && !other->isTrigger_ && Overlaps(*other)) inside.emplace_back(other);
  });
  // Copied, since the callbacks may walk again.
  const std::vector<Ref<Collider2D>> found = inside;
  // Exits come before entries. Those who stay keep their place in the list, and so are not entered
  // again below.
  DismissVisitors(found);
  for (const Ref<Collider2D>& visitor : found) {
    // An earlier callback may have disabled this trigger, destroyed the visitor, or run a search
    // that has entered it already.
    if (!entry_ || !isTrigger_ || !visitor || Has(visitors_, visitor)) continue;
    // Listed before the call, so that a search from within it does not enter the visitor again.
    visitors_.push_back(visitor);
    Guarded([&] { entered(visitor); });
  }
}

void Collider2D::DismissVisitors(const std::vector<Ref<Collider2D>>& staying) {
  // Searched afresh each time, since a callback may dismiss the rest.
  const auto hasLeft = [&](const Ref<Collider2D>& visitor) { return !Has(staying, visitor); };
  for (auto left = visitors_.end(); (left = std::ranges::find_if(visitors_, hasLeft)) != visitors_.end();) {
    // Held by a reference of its own, and taken off the list before the call, so that a nested
    // dismissal cannot report the same exit twice.
    const Ref<Collider2D> visitor = *left;
    visitors_.erase(left);
    Guarded([&] { exited(visitor); });
  }
}

TAVRINE_DEFINE(BoxCollider2D, "Engine.BoxCollider2D") { type.Field("size", &BoxCollider2D::size); }

Collider2D::Outline BoxCollider2D::GetOutline() const {
  const Transform& transform = *GetTransform();
  // Images of the unit vectors carry turn and scale together. A turn of 60 degrees about y leaves
  // half of the width in the plane.
  const Vector2 alongX = Flat(transform.TransformPoint({1, 0, 0}) - transform.GetPosition());
  const Vector2 alongY = Flat(transform.TransformPoint({0, 1, 0}) - transform.GetPosition());
  const float lengthX = glm::length(alongX), lengthY = glm::length(alongY);
  Outline outline{.center = GetWorldCenter(), .half = glm::abs(size) / 2.f * Vector2(lengthX, lengthY)};
  // An axis scaled to nothing keeps its default direction, which avoids a division by zero; its
  // half size is 0 anyway.
  if (lengthX > 0) outline.axisX = alongX / lengthX;
  if (lengthY > 0) outline.axisY = alongY / lengthY;
  return outline;
}

TAVRINE_DEFINE(CircleCollider2D, "Engine.CircleCollider2D") { type.Field("radius", &CircleCollider2D::radius); }

Collider2D::Outline CircleCollider2D::GetOutline() const {
  // Mirroring does not matter: a radius of 0.5 under scales of 2 and -3 gives 1.5.
  const Vector3 scale = glm::abs(GetTransform()->GetLossyScale());
  // One of no size is met as a point, by the rectangle's test.
  return {.center = GetWorldCenter(), .radius = std::abs(radius) * std::max(scale.x, scale.y)};
}

}  // namespace tavrine
