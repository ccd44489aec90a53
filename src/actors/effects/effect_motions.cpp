/*
 * Each behaviour here is driven from OnFrame and scales its work by the frame's time, except
 * DelayAnimator, which counts fixed steps. Calls such as FollowTarget::Follow and CurveMove::Move
 * only record a start position, the times and a callback; the frames after that do the moving and
 * report the end. Fazhen and ParticleColor have no frame step and act when called. The components
 * share no state with one another. The definitions at the top declare the fields by name, while
 * elapsed times and callbacks stay undeclared.
 */
#include "actors/effects/effect_motions.h"

#include "engine/animation/animator/animator.h"
#include "engine/animation/clips/simple_animation.h"
#include "engine/animation/gradient.h"
#include "engine/base/clock.h"
#include "engine/gfx/components/camera.h"
#include "engine/particles/particle_renderer.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

// FollowTarget::OnFrame treats a shorter vector as having no direction, because normalizing it
// would divide by almost nothing.
constexpr float kShortest = 1e-5f;
/// The smallest positive float: a length above it can be divided by.
constexpr float kTiniest = 1.401298e-45f;

}  // namespace

TAVRINE_DEFINE(FollowTarget, "FollowTarget") {
  type.Field("target", &Self::target).Field("speedCurve", &Self::speedCurve).Field("speed", &Self::speed);
  type.Field("jumpCurve", &Self::jumpCurve).Field("jumpHeight", &Self::jumpHeight);
}

TAVRINE_DEFINE(CurveMove, "CurveMove") {
  type.Field("elasticX", &Self::elasticX).Field("elasticY", &Self::elasticY).Field("elasticZ", &Self::elasticZ);
  type.Field("scale", &Self::scale);
}

TAVRINE_DEFINE(Fazhen, "Fazhen") { type.Field("originalSize", &Self::originalSize).Field("animator", &Self::animator); }

TAVRINE_DEFINE(ObjActiveDis, "ObjActiveDis") { type.Field("renderList", &Self::renderList); }

void ObjActiveDis::ObjActiveDisItem::Declare(Declaration<ObjActiveDisItem>& type) {
  type.Field("obj", &ObjActiveDisItem::obj).Field("dis", &ObjActiveDisItem::dis);
}

TAVRINE_DEFINE(SelfRotate, "SelfRotate") { type.Field("x", &Self::x).Field("y", &Self::y).Field("z", &Self::z); }

TAVRINE_DEFINE(RotateThis, "RotateThis") {
  type.Field("rotationSpeedX", &Self::rotationSpeedX).Field("rotationSpeedY", &Self::rotationSpeedY);
  type.Field("rotationSpeedZ", &Self::rotationSpeedZ);
}

TAVRINE_DEFINE(DelayAnimator, "DelayAnimator") {
  type.Field("delayTime", &Self::delayTime).Field("needDelay", &Self::needDelay);
}

TAVRINE_DEFINE(ParticleColor, "ParticleColor") {}

TAVRINE_DEFINE(TrailRendererController, "TrailRendererController") {
  type.Field("trailRendererList", &Self::trailRendererList);
}

void TrailRendererController::TrailRendererItem::Declare(Declaration<TrailRendererItem>& type) {
  type.Field("renderer", &TrailRendererItem::renderer);
}

TAVRINE_DEFINE(LimitSceneEffects, "LimitSceneEffects") {
  type.Field("effects", &Self::effects).Field("curLayer", &Self::curLayer);
}

TAVRINE_DEFINE(AnimatorBoneOptimizer, "AnimatorBoneOptimizer") {}

// Both curves begin again at 0 and the path begins where the object stands now. OnEnable resets
// the time too, but only this call takes a new normalPosition.
void FollowTarget::Follow(const Ref<Transform>& newTarget, Action callback) {
  target = newTarget;
  complete = std::move(callback);
  time = 0;
  normalPosition = GetTransform()->GetPosition();
}

// Once there, it calls back in every frame: callers release or disable the object in the callback.
void FollowTarget::OnFrame() {
  if (!target) return;
  const float delta = Time::GetDeltaTime();
  time += delta;
  const float arc = jumpCurve.Evaluate(time) * jumpHeight;
  const float velocity = speed * speedCurve.Evaluate(time);
  const Ref<Transform> self = GetTransform();
  // Measured from the object's shown position, which includes the last frame's arc; normalPosition
  // itself gathers nothing but the steps.
  const Vector3 rest = target->GetPosition() - self->GetPosition();
  const Vector3 direction = glm::length(rest) > kShortest ? glm::normalize(rest) : Vector3(0);
  const Vector3 step = direction * velocity * delta;
  // The target counts as reached once this frame's step would cover the rest. At velocity 5 and a
  // frame of 0.02 s the step is 0.1, so an object 0.08 away snaps to the target instead of
  // overshooting it.
  if (SqrLength(rest) > SqrLength(step)) {
    normalPosition += step;
    return self->SetPosition(normalPosition + Vector3(0, arc, 0));
  }
  self->SetPosition(target->GetPosition());
  complete();
}

// Only the size of the distance is passed on, so the sign of the curve picks the way. From x = 2,
// targets at 5 and at -1 both give a unit of 3; a curve that ends at -1 leads to 2 - 3 = -1.
void CurveMove::MoveTo(const Vector3& target, float time, Action callback) {
  Move(glm::abs(target - GetTransform()->GetLocalPosition()), time, std::move(callback));
}

// A second call during a move starts afresh from the current local position and replaces the
// earlier callback without running it. With a time of 0 or less OnFrame returns at once, so
// neither movement nor callback follows.
void CurveMove::Move(const Vector3& unit, float time, Action callback) {
  startPos = GetTransform()->GetLocalPosition();
  distanceUnit = unit;
  totalTime = time;
  moveEndCallback = std::move(callback);
  elapseTime = 0;
}

void CurveMove::OnFrame() {
  if (totalTime <= 0) return;
  elapseTime += Time::GetDeltaTime();
  // Not clamped: 0.52 s of a 0.5 s move gives 1.04, and the last position is read from the curves
  // at that share.
  const float share = elapseTime / totalTime;
  const Ref<Transform> self = GetTransform();
  self->SetLocalPosition(
      startPos + distanceUnit * Vector3(elasticX.Evaluate(share), elasticY.Evaluate(share), elasticZ.Evaluate(share)));
  if (elapseTime >= totalTime) {
    // Zeroed before the callback, so that a Move started inside it keeps its own times.
    elapseTime = totalTime = 0;
    moveEndCallback();
  }
  // The callback may have destroyed the object, hence the check. `share` still holds this frame's
  // value although the times may be zeroed by now.
  if (self) self->SetLocalScale(Vector3(scale.Evaluate(share)));
}

// Play scales from these values, so they must be read before it first changes the animator's
// speed.
void Fazhen::OnWake() {
  if (!animator) return;
  const AnimatorStateInfo state = animator->GetCurrentState(0);
  originalSpeed = state.speed;
  originalTime = state.length;
}

void Fazhen::SetSize(float x, float y) {
  if ((x == 0 && y == 0) || (originalSize.x == 0 && originalSize.y == 0)) return;
  // Depth follows the ratio of y. With an original size of (2, 4), SetSize(4, 4) gives the scale
  // (2, 1, 1).
  GetTransform()->SetLocalScale({x / originalSize.x, y / originalSize.y, y / originalSize.y});
}

void Fazhen::SetRotateY(float angle) {
  Vector3 euler = GetTransform()->GetEulerAngles();
  euler.y = angle;
  GetTransform()->SetEulerAngles(euler);
}

void Fazhen::Play(float elapseTime, float totalTime) {
  if (animator && totalTime > kTiniest) {
    // Stretches the state to fill totalTime: a length of 2 s at speed 1 played over 4 s runs at
    // 0.5. An elapsed time of 1 s then starts it at 1 / 4 = 0.25 of its length, and a negative one
    // starts it at 0.
    animator->speed = originalSpeed * originalTime / totalTime;
    const float start = elapseTime > 0 ? elapseTime : 0;
    animator->Play(animator->GetCurrentState(0).fullPathHash, 0, start / totalTime);
    return;
  }
  if (animator || totalTime == 0) return;
  for (const Ref<SimpleAnimation>& animation : GetSceneObject()->GetComponentsInChildren<SimpleAnimation>(true)) {
    for (SimpleAnimation::State& state : animation->GetStates()) {
      // A negative initSpeed means not yet known; the first state met then supplies it for all the
      // states. Keeping it apart from state.speed stops repeated calls from multiplying their own
      // results: a 3 s state over 1.5 s at base 1 gets 2 each time.
      if (initSpeed < 0) initSpeed = state.speed;
      state.speed = state.GetLength() / totalTime * initSpeed;
    }
    animation->Play();
  }
}

void ObjActiveDis::OnFrame() {
  const Ref<Camera> camera = Camera::GetMain();
  if (!camera) return;
  const Vector3 eye = camera->GetTransform()->GetPosition();
  for (const ObjActiveDisItem& item : renderList) {
    if (!item.obj) continue;
    // Squares are compared, which saves the root: for a `dis` of 10 the limit is 100, and an
    // object exactly 10 away is still shown.
    const bool isInside = SqrLength(eye - item.obj->GetTransform()->GetPosition()) <= item.dis * item.dis;
    // SetActive is called only when the state changes, not in every frame.
    if (item.obj->IsActiveSelf() != isInside) item.obj->SetActive(isInside);
  }
}

void SelfRotate::OnFrame() { GetTransform()->Rotate(Vector3(x, y, z) * Time::GetDeltaTime()); }

// Reads only rotationVec, so a rotationSpeedX changed after OnStart has no effect.
void RotateThis::OnFrame() { GetTransform()->Rotate(rotationVec * Time::GetDeltaTime()); }

void DelayAnimator::OnStart() {
  ani = GetComponent<Animator>();
  if (ani) ani->SetEnabled(false);
}

// By the fixed step's length, as content was tuned, whatever the frame time.
void DelayAnimator::OnFrame() {
  if (!needDelay || !ani) return;
  startTime += Time::fixedDeltaTime;
  // With a delay of 5 and a fixed step of 0.02 this takes about 250 frames, which at 60 frames a
  // second is a little over 4 s.
  if (delayTime > startTime) return;
  needDelay = false;
  ani->SetEnabled(true);
}

// The setters do nothing until this has found a particle system.
void ParticleColor::OnEnable() { ps = GetComponent<ParticleSystem>(); }

void ParticleColor::SetStartColor(const Color& color) {
  if (ps) ps->startColor = color;
}

void ParticleColor::SetTrailsColor(const Color& color) {
  // Replaces the whole gradient, so any colour change over the trail's life is lost.
  if (ps) ps->trails.colorOverLife = Gradient::Constant(color);
}

}  // namespace tavrine
