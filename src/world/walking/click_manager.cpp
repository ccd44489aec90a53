/*
 * Routes a tap on the screen to what lies under it in the scene. Parts join their owner as they
 * wake and leave it when destroyed, so the owner can switch their colliders together. A tap
 * becomes a ray from the camera, tried on the clickable layer first; only when no owner is found
 * there does it go on to the walkable ground and its listeners.
 */
#include "world/walking/click_manager.h"

#include "core/game_layers.h"
#include "engine/canvas/rect_transform.h"
#include "engine/gfx/components/camera.h"
#include "engine/input/gestures.h"
#include "engine/physics/physics.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

Ref<ClickableObject> FindClicked(const Ray& ray) {
  std::array<RayHit, 20> hits;
  // At most 20 hits are written, and `count` keeps the loop to the slots this ray filled. A hit
  // without an owner is skipped, so it does not hide an owned one after it.
  const int count = Physics::RaycastInto(ray, hits, kInfinity, Layers::Bit(GameLayers::Clickable()));
  for (const RayHit& hit : std::span(hits).first(count)) {
    const auto clickable = hit.collider->GetComponent<Clickable>();
    if (clickable && clickable->owner) return clickable->owner;
  }
  return nullptr;
}

}  // namespace

TAVRINE_DEFINE(ClickableObject, "ClickableObject") {}

void ClickableObject::AddClickable(const Ref<Clickable>& clickable) {
  // A part that wakes late takes the owner's present state, so it cannot be tapped while the owner
  // is off.
  clickable->SetClickable(clickable_);
  clickables_.push_back(clickable);
}

void ClickableObject::SetClickable(bool enabled) {
  clickable_ = enabled;
  // A copy, since a collider that is switched off tells its visitors.
  for (const Ref<Clickable>& part : std::vector(clickables_)) {
    if (part) part->SetClickable(clickable_);
  }
}

TAVRINE_DEFINE(Clickable, "Clickable") { type.Field("owner", &Clickable::owner); }

void Clickable::SetClickable(bool enabled) {
  for (const Ref<Collider>& collider : colliders_) {
    if (collider) collider->SetEnabled(enabled);
  }
}

void Clickable::OnWake() {
  colliders_ = GetComponents<Collider>();
  if (owner) owner->AddClickable(this);
}

void Clickable::OnDestroy() {
  if (owner) owner->RemoveClickable(this);
}

TAVRINE_DEFINE(ClickManager, "ClickManager") { type.Field("reserve_rect", &ClickManager::reserveRect_); }

void ClickManager::SetResearveArea(const RectTransform& uiRect) {
  reserveRect_ = Rect::FromMinMax(uiRect.GetOffsetMin(), uiRect.GetOffsetMax());
}

void ClickManager::OnWake() {
  Instance = this;
  lookCamera_ = GetComponent<Camera>();
  Gestures::onSimpleTap += BindMethod(this, &ClickManager::OnSimpleTap);
}

void ClickManager::OnDestroy() { Gestures::onSimpleTap -= BindMethod(this, &ClickManager::OnSimpleTap); }

void ClickManager::OnSimpleTap(const Gesture& gesture) {
  if (!lookCamera_ || reserveRect_.Contains(gesture.position)) return;
  const Ray ray = lookCamera_->ScreenPointToRay(gesture.position);
  // Returning here keeps one tap from also sending a ground point.
  if (const auto clicked = FindClicked(ray)) return clicked->TriggerClick();
  if (const auto hit = Physics::Raycast(ray, kInfinity, Layers::Bit(GameLayers::Walkable()))) clickGroundEvent_(*hit);
}

}  // namespace tavrine
