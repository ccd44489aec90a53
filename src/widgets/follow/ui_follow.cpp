/*
 * Keeps interface elements and labels in step with world objects and the camera. UIFollowDistance
 * turns distance into scale and sorting order, UIFollowTarget and UIAttachName carry positions
 * over, and Billboard turns its object against the camera's view. The first three remember the
 * last positions they used and skip the work while these hold still. UIFollowDistance also shares
 * a count of enabled instances, which spreads the measuring over frames.
 */
#include "widgets/follow/ui_follow.h"

#include "engine/base/clock.h"
#include "engine/canvas/screen_points.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/scene/declaration.h"
#include "render/cameras.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {

TAVRINE_DEFINE(UIFollowDistanceAnimationCurve, "Tavrine.UIFollowDistanceAnimationCurve") {
  type.Field("curve", &Self::curve);
}
TAVRINE_DEFINE(UIFollowDistance, "Tavrine.UIFollowDistance") {
  type.Field("targetTransform", &Self::targetTransform)
      .Field("minDistance", &Self::minDistance)
      .Field("maxDistance", &Self::maxDistance)
      .Field("animationCurve", &Self::animationCurve)
      .Field("fadeTime", &Self::fadeTime);
}
TAVRINE_DEFINE(UIFollowTarget, "Tavrine.UIFollowTarget") {
  type.Field("target", &Self::target).Field("gameCamera", &Self::gameCamera).Field("canvas", &Self::canvas);
}
TAVRINE_DEFINE(UIAttachName, "Tavrine.UIAttachName") {
  type.Field("target", &Self::target).Field("parent", &Self::parent);
}
TAVRINE_DEFINE(Billboard, "Tavrine.Billboard") { type.Field("axis", &Self::axis).Field("cam", &Self::cam); }

namespace {

// A squared distance, so moves shorter than about 0.00001 units count as standing still.
constexpr float kUnchanged = 9.9999994e-11f;

bool Moved(const Vector3& now, const Vector3& before) { return glm::dot(now - before, now - before) >= kUnchanged; }

/// Whether the point lies behind the camera.
bool IsBehind(const Camera& camera, const Vector3& point) {
  const Transform& eye = *camera.GetTransform();
  // Positive when the way from the point to the eye runs along the view. With the eye at the
  // origin looking along +z, a point at z = -5 gives 5 and is behind; one level with the eye gives
  // 0 and is not.
  return glm::dot(eye.GetPosition() - point, eye.GetForward()) > 0;
}

}  // namespace

// Has to run after either bound changes, since UpdateScale compares against these derived values.
// The setters do so; writing the public fields directly does not.
void UIFollowDistance::SetBounds() {
  sqrtMinDistance = minDistance * minDistance;
  sqrtMaxDistance = maxDistance * maxDistance;
  offset = maxDistance - minDistance;
}

void UIFollowDistance::OnStart() {
  SetBounds();
  if (fadeTime != 0) fadeTimeMultiplier = 1 / fadeTime;
  canvas = GetSceneObject()->GetComponent<Canvas>();
  const Ref<Transform> above = GetTransform()->GetParent();
  if (const auto parentCanvas = above ? above->GetSceneObject()->GetComponent<Canvas>() : nullptr) {
    sortingOrderBegin = parentCanvas->sortingOrder;
  }
}

void UIFollowDistance::OnEnable() {
  totalCount += 1;
  // Staggers the instances: three enabled before a frame start at 1, 2 and 3, so they measure on
  // frames 1, 2 and 3, and each then waits three frames.
  updateNumber = totalCount;
  lastTargetPos = lastCameraPos = {0, 0, 0};
}

void UIFollowDistance::OnDisable() {
  totalCount -= 1;
  timer = -1;
}

void UIFollowDistance::OnFrame() {
  if (--updateNumber <= 0) {
    UpdateDistance();
    updateNumber = totalCount;
  }
  if (timer <= 0) return;
  timer -= Time::GetDeltaTime();
  // The mix starts from the current scale, not the one at the fade's start, so the gap closes
  // faster than linearly. With 0.5 s and frames of 0.1 s the shares are 0.2 and 0.4, leaving 0.8 *
  // 0.6 = 0.48 of the gap after two. The last frame sets the goal exactly.
  const float share = Clamp01(fadeTimeMultiplier * (fadeTime - timer));
  const Vector3 now = GetTransform()->GetLocalScale();
  GetTransform()->SetLocalScale(timer <= 0 ? localScale : glm::mix(now, localScale, share));
}

void UIFollowDistance::UpdateDistance() {
  // Without a target or main camera the element goes to full size, and any running fade is
  // stopped.
  if (!targetTransform || !Cameras::MainCamera()) {
    localScale = Vector3(1);
    GetTransform()->SetLocalScale(localScale);
    timer = -1;
    return;
  }
  const Vector3 target = targetTransform->GetPosition(), camera = Cameras::MainCameraPosition();
  if (!Moved(target, lastTargetPos) && !Moved(camera, lastCameraPos)) return;
  lastTargetPos = target;
  lastCameraPos = camera;
  UpdateScale(false);
}

float UIFollowDistance::Evaluate(float share) const {
  return (animationCurve ? animationCurve->curve : UIFollowDistanceAnimationCurve::kDefaultCurve).Evaluate(share);
}

void UIFollowDistance::UpdateScale(bool imminently) {
  if (!targetTransform || !Cameras::MainCamera()) return;
  const float old = GetTransform()->GetLocalScale().x;
  const Vector3 fromCamera = targetTransform->GetPosition() - Cameras::MainCameraPosition();
  const float squared = glm::dot(fromCamera, fromCamera);
  bool applyNow = true;
  if (!IsVisible() || squared > sqrtMaxDistance) {
    localScale = Vector3(0);
  } else if (squared <= sqrtMinDistance) {
    localScale = Vector3(1);
  } else {
    // Reached with the distance above the near bound and not beyond the far one, so for bounds of
    // zero or more offset is positive here. At bounds 10 and 30, a distance of 15 evaluates the
    // curve at 0.25.
    const float scale = Clamp01(Evaluate((std::sqrt(squared) - minDistance) / offset));
    // An element coming from scale zero takes its new size at once, as does one whose caller asks
    // for it; other changes fade.
    const bool fades = localScale.x != 0 && !imminently;
    localScale = Vector3(scale);
    if (fades) {
      // A fade already running keeps its timer and heads for the new goal, so constant movement
      // doesn't restart it.
      if (timer <= 0) timer = fadeTime;
      applyNow = false;
    }
  }
  if (applyNow) {
    GetTransform()->SetLocalScale(localScale);
    timer = -1;
  }
  const float now = GetTransform()->GetLocalScale().x;
  if (canvas && std::abs(now - old) >= 0.001f) {
    canvas->SetOverrideSorting(true);
    // Larger scales get higher orders: a base of 10 and a scale of 0.75 give 760.
    canvas->sortingOrder = Saturate(sortingOrderBegin + std::trunc(now * 1000.0));
  }
}

bool UIFollowDistance::IsVisible() const {
  const Ref<Camera> camera = Cameras::MainCamera();
  if (!camera) return false;
  if (!targetTransform) return true;
  return !IsBehind(*camera, targetTransform->GetPosition());
}

void UIFollowDistance::SetMinDistance(float distance) {
  if (distance == minDistance) return;
  minDistance = distance;
  SetBounds();
  UpdateScale(false);
}

void UIFollowDistance::SetMaxDistance(float distance) {
  if (distance == maxDistance) return;
  maxDistance = distance;
  SetBounds();
  UpdateScale(false);
}

void UIFollowDistance::SetTargetTransform(Ref<Transform> target) {
  targetTransform = std::move(target);
  // Remembering the position here keeps the switch of targets from passing for a movement in
  // UpdateDistance.
  if (targetTransform) lastTargetPos = targetTransform->GetPosition();
  UpdateScale(true);
}

Vector3 UIFollowTarget::CalculateScreenPosition(const Ref<Camera>& camera, const Ref<Canvas>& canvas,
                                                const Ref<RectTransform>& rectTransform, const Vector3& worldPosition) {
  if (!camera || !canvas || !rectTransform) return {0, 0, 0};
  const Vector2 screen(camera->WorldToScreenPoint(worldPosition));
  std::optional<Vector3> point;
  switch (canvas->GetRenderMode()) {
    case Canvas::RenderMode::ScreenSpaceOverlay:
      // An overlay canvas is drawn without a camera, hence the null; the other modes convert
      // through the canvas's own camera.
      point = ScreenPoints::ToWorld(*rectTransform, screen, nullptr);
      break;
    case Canvas::RenderMode::ScreenSpaceCamera:
    case Canvas::RenderMode::WorldSpace:
      point = ScreenPoints::ToWorld(*rectTransform, screen, canvas->GetWorldCamera());
      break;
  }
  return point.value_or(Vector3(0));
}

bool UIFollowTarget::IsVisible() const {
  if (!Cameras::IsMainCameraEnable() || !target) return false;
  return !IsBehind(*Cameras::MainCamera(), target->GetPosition());
}

void UIFollowTarget::SyncPosition() {
  // While the target is behind the camera the element stays where it was. The remembered positions
  // stay too, so a move made meanwhile is caught up once the target is in front again.
  if (!target || !canvas || !rectTransform || !IsVisible()) return;
  const Vector3 at = target->GetPosition(), camera = Cameras::MainCameraPosition();
  if (!Moved(at, lastTargetPos) && !Moved(camera, lastCameraPos)) return;
  rectTransform->SetPosition(CalculateScreenPosition(Cameras::MainCamera(), canvas, rectTransform, at));
  lastTargetPos = at;
  lastCameraPos = camera;
}

void UIAttachName::OnEnable() {
  text = GetSceneObject()->GetComponent<Text>();
  UpdateTransform();
}

void UIAttachName::UpdateTransform() {
  if (!text) return;
  if (target) {
    const bool shown = target->GetSceneObject()->IsActiveInHierarchy();
    // Switches off the text and not the object, so OnLateFrame goes on running and can show the
    // label again.
    text->SetEnabled(shown);
    if (!shown) return;
    const Vector3 at = target->GetPosition();
    if (Moved(at, lastCaclPos)) {
      lastCaclPos = at;
      const Ref<Transform> above = GetTransform()->GetParent();
      // The target's position is in world space, so it is converted into the space of the label's
      // own parent, if it has one.
      GetTransform()->SetLocalPosition(above ? above->InverseTransformPoint(at) : at);
    }
  }
  if (parent) GetTransform()->SetLocalScale(parent->GetLocalScale());
}

// Gives the reverse of the camera's view direction, not the direction to its position. For
// Axis::up the vertical part is dropped; a camera looking straight down then leaves nothing, and
// the zero result tells Face to keep the old rotation.
Vector3 Billboard::GetAxis(Axis axis, const Ref<Camera>& camera) {
  if (!camera) return Vector3(1);
  Vector3 forward = camera->GetTransform()->GetForward();
  if (axis == Axis::up) forward.y = 0;
  const float length = glm::length(forward);
  return length <= 1e-5f ? Vector3(0) : -(forward / length);
}

void Billboard::Face(const Ref<Camera>& camera) {
  const Vector3 facing = GetAxis(axis, camera);
  if (glm::dot(facing, facing) > 0) GetTransform()->SetForward(facing);
}

// Subscribing on enable and unsubscribing on disable must stay paired, with the same method bound
// in both.
void Billboard::OnEnable() { Graphics::onBeginCamera += BindMethod(this, &Billboard::OnBeginCamera); }
void Billboard::OnDisable() { Graphics::onBeginCamera -= BindMethod(this, &Billboard::OnBeginCamera); }

void Billboard::OnFrame() {
  if (!isInRenderer) Face(cam ? cam : Cameras::MainCamera());
}

// Turns the object again for the camera about to draw, replacing the facing that OnFrame chose.
void Billboard::OnBeginCamera(Ref<Camera> camera) {
  isInRenderer = false;
  Face(camera);
}

}  // namespace tavrine
