/*
 * Moves effects towards a target that is read again in each frame, and reports the hit and the
 * completion through callbacks. Both kinds of flight advance a point on the unbent path,
 * normalPosition, and add the curves' offset only when placing the object. ProjectileSingle moves
 * itself and can load a hit effect that goes to the scripts through EventDispatcher;
 * ProjectileMulitiply updates a list of ProjectileObject and watches for those that have stopped.
 * Pending callbacks double as the sign that a flight is under way, so they are cleared before they
 * are called.
 */
#include "actors/effects/projectile.h"

#include "actors/effects/effect_control.h"
#include "actors/effects/event_dispatcher.h"
#include "assets/loading/scene_objects.h"
#include "engine/base/clock.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "host/util_engine.h"

namespace tavrine {
namespace {

constexpr float kShortest = 1e-5f;

Vector3 DirectionTo(const Vector3& rest) { return glm::length(rest) > kShortest ? glm::normalize(rest) : Vector3(0); }

}  // namespace

TAVRINE_DEFINE(Projectile, "Projectile") {}

TAVRINE_DEFINE(ProjectileSingle, "ProjectileSingle") {
  type.Field("speed", &Self::speed).Field("acceleration", &Self::acceleration);
  type.Field("moveXCurve", &Self::moveXCurve).Field("moveXMultiplier", &Self::moveXMultiplier);
  type.Field("moveYCurve", &Self::moveYCurve).Field("moveYMultiplier", &Self::moveYMultiplier);
  type.Field("hitEffectWithRotation", &Self::hitEffectWithRotation);
  type.Field("bundleName", &Self::bundleName).Field("assetName", &Self::assetName);
}

TAVRINE_DEFINE(ProjectileMulitiply, "ProjectileMulitiply") {
  type.Field("projectileObjects", &Self::projectileObjects);
}

void ProjectileObject::Declare(Declaration<ProjectileObject>& type) {
  type.Field("effectTemplate", &ProjectileObject::effectTemplate).Field("delay", &ProjectileObject::delay);
  type.Field("speedBase", &ProjectileObject::speedBase).Field("speedCurve", &ProjectileObject::speedCurve);
  type.Field("speedMultiplier", &ProjectileObject::speedMultiplier);
  type.Field("moveXCurve", &ProjectileObject::moveXCurve).Field("moveXMultiplier", &ProjectileObject::moveXMultiplier);
  type.Field("moveYCurve", &ProjectileObject::moveYCurve).Field("moveYMultiplier", &ProjectileObject::moveYMultiplier);
  type.Field("targetOffset", &ProjectileObject::targetOffset).Field("hitEffect", &ProjectileObject::hitEffect);
  type.Field("effect", &ProjectileObject::effect);
}

// The sideways part is perpendicular to both the flight and the up axis. The cross product is not
// normalized, so it shrinks as the flight gets steeper: for a direction of (0, 0.6, 0.8) with up
// along y its length is 0.8, and for a vertical flight it is 0.
Vector3 ProjectileCurves::GetOffset(const Vector3& direction, float progress, const Curve& moveXCurve,
                                    float moveXMultiplier, const Curve& moveYCurve, float moveYMultiplier) {
  Vector3 offset(0);
  if (!Approximately(moveXMultiplier, 0)) {
    offset += glm::cross(direction, kUp) * (moveXMultiplier * moveXCurve.Evaluate(progress));
  }
  if (!Approximately(moveYMultiplier, 0)) offset += kUp * (moveYMultiplier * moveYCurve.Evaluate(progress));
  return offset;
}

void ProjectileSingle::OnWake() { effect = GetComponent<EffectControl>(); }

// Starts from where the object stands now. A flight still under way is replaced, and its callbacks
// are dropped without being called.
void ProjectileSingle::Play(const Vector3& scale, const Ref<Transform>& newTarget, int newLayer, Action newHited,
                            Action newComplete) {
  sourceScale = scale;
  target = newTarget;
  layer = newLayer;
  hited = std::move(newHited);
  complete = std::move(newComplete);
  startPosition = normalPosition = GetTransform()->GetPosition();
  // Acceleration works on this copy, so `speed` stays as set for the next flight.
  currentSpeed = speed;
  if (effect) {
    effect->Reset();
    effect->Play();
  }
}

void ProjectileSingle::OnFrame() {
  // With neither callback there is no flight, so a Play given two empty ones does not move the
  // object.
  if (!hited && !complete) return;
  // When the target is gone, the flight goes on to its last known position.
  if (target) targetPosition = target->GetPosition();
  const float delta = Time::GetDeltaTime();
  currentSpeed += acceleration * delta;
  const Vector3 rest = targetPosition - normalPosition;
  const Vector3 direction = DirectionTo(rest);
  const Vector3 step = direction * currentSpeed * delta;
  // Tested before moving, so the object cannot overshoot. At speed 5, acceleration 10 and a frame
  // of 0.02 s, the speed becomes 5.2 and the step 0.104; a rest of 0.1 is then an arrival.
  if (SqrLength(rest) <= SqrLength(step)) return Arrive();
  const float whole = glm::distance(targetPosition, startPosition);
  // The share of the way covered, as of now: with 10 between start and target and 4 left it is
  // 0.6. Since the target may move, the value can also fall. A start on the target counts as 1,
  // which avoids dividing by 0.
  const float progress = whole > 0 ? 1 - glm::length(rest) / whole : 1;
  normalPosition += step;
  const Ref<Transform> self = GetTransform();
  self->SetPosition(normalPosition + ProjectileCurves::GetOffset(direction, progress, moveXCurve, moveXMultiplier,
                                                                 moveYCurve, moveYMultiplier));
  self->LookAt(targetPosition);
}

// Both callbacks are taken first: `hited` may start the next flight, whose own callbacks must stay.
void ProjectileSingle::Arrive() {
  // Placed on the target before the hit effect is requested, because the effect is created with
  // this transform and later reported at its position.
  GetTransform()->SetPosition(targetPosition);
  if (!bundleName.empty() && !assetName.empty()) {
    if (EventDispatcher::Instance) {
      ShowHitEff();
    } else if (UtilEngine::routineOwner) {
      effect = nullptr;
    }
  }
  const Action hit = std::exchange(hited, nullptr), done = std::exchange(complete, nullptr);
  hit();
  done();
}

int ProjectileSingle::ShowHitEff() {
  if (goItemId > 0) SceneObjects::Release(std::exchange(goItemId, 0));
  if (bundleName.empty() || assetName.empty()) return 0;
  // Loading may end after this object is gone; the callback then releases the instance itself, as
  // no one else holds its id.
  goItemId = SceneObjects::Create(
      bundleName, assetName, true,
      [self = Ref<ProjectileSingle>(this)](int id, Ref<SceneObject> instance) {
        if (self) return self->OnHitEffectLoaded(id, instance);
        if (instance) SceneObjects::Release(id, {}, true);
      },
      LoadPriority::AttachEffect, GetTransform());
  return goItemId;
}

// The hit effect's own control goes to the scripts, so that they can time and release it.
void ProjectileSingle::OnHitEffectLoaded(int id, const Ref<SceneObject>& instance) {
  // Only the latest request counts. If 7 was asked for and then 8, or the effect was released
  // meanwhile, the answer to 7 no longer matches and its instance is given back.
  if (goItemId == 0 || goItemId != id) {
    if (instance) SceneObjects::Release(id, {}, true);
    return;
  }
  if (!instance) return;
  const Ref<EffectControl> control = instance->GetComponent<EffectControl>();
  if (!control || !EventDispatcher::Instance) return;
  const Ref<Transform> self = GetTransform();
  EventDispatcher::Instance->OnProjectileSingleEffect(control, hitEffectWithRotation, layer, self->GetPosition(),
                                                      self->GetRotation(), sourceScale);
}

// Runs on disable and again on destruction; the id is zeroed on the first call, so the second does
// nothing.
void ProjectileSingle::ReleaseHitEffect() {
  if (goItemId > 0) SceneObjects::Release(std::exchange(goItemId, 0), {}, true);
}

// Restarts the flight with its full delay. Update does the moving from the next call on.
void ProjectileObject::Play(const Vector3& scale, const Vector3& position, int playLayer) {
  sourceScale = scale;
  layer = playLayer;
  delayTime = delay;
  startPosition = normalPosition = position;
  playing = true;
  started = false;
}

void ProjectileObject::Update(const Vector3& targetPosition) {
  if (!playing) return;
  const float delta = Time::GetDeltaTime();
  if (!started) {
    // A delay of 0.05 with frames of 0.02 s leaves 0.03, 0.01 and then -0.01, so the flight starts
    // in the third frame and takes that frame's whole step. A delay of 0 starts it in the first.
    delayTime -= delta;
    if (delayTime > 0) return;
    started = true;
  }
  const Vector3 goal = targetPosition + targetOffset;
  const Vector3 rest = goal - normalPosition;
  const Vector3 direction = DirectionTo(rest);
  const float whole = glm::distance(goal, startPosition);
  const float progress = whole > 0 ? 1 - glm::length(rest) / whole : 1;
  // Speed follows progress instead of building up over time: base 5 plus multiplier 5 at a curve
  // value of 1 gives 10.
  const Vector3 step = direction * (speedBase + speedMultiplier * speedCurve.Evaluate(progress)) * delta;
  if (SqrLength(rest) <= SqrLength(step)) {
    // Arrival only clears the flag, which ProjectileMulitiply::OnFrame reads; the effect object is
    // not moved in this frame.
    playing = false;
    return;
  }
  normalPosition += step;
  // The path has already advanced, so a flight without an effect object still arrives on time.
  if (!effect) return;
  const Ref<Transform> moved = effect->GetTransform();
  moved->SetPosition(normalPosition + ProjectileCurves::GetOffset(direction, progress, moveXCurve, moveXMultiplier,
                                                                  moveYCurve, moveYMultiplier));
  moved->LookAt(goal);
}

void ProjectileMulitiply::Play(const Vector3& scale, const Ref<Transform>& newTarget, int layer, Action newHited,
                               Action newComplete) {
  // `complete` marks a pending flight. The new call's `hited` is dropped here, and the flights
  // under way are left alone.
  if (complete) return newComplete();
  target = newTarget;
  hited = std::move(newHited);
  complete = std::move(newComplete);
  const Vector3 position = GetTransform()->GetPosition();
  for (ProjectileObject& flight : projectileObjects) flight.Play(scale, position, layer);
}

void ProjectileMulitiply::OnFrame() {
  if (!complete) return;
  if (target) targetPosition = target->GetPosition();
  for (ProjectileObject& flight : projectileObjects) {
    flight.Update(targetPosition);
    // Play set every flight going, so one that is not playing has arrived. Taking `hited` out
    // makes the hit fire once, however many arrive later.
    if (!flight.IsPlaying() && hited) std::exchange(hited, nullptr)();
  }
  // With an empty list this holds at once, so the completion comes in the first frame without a
  // hit. `complete` is empty by the time it runs, which lets the callback start the next flight
  // through Play.
  if (std::ranges::none_of(projectileObjects, &ProjectileObject::IsPlaying)) std::exchange(complete, nullptr)();
}

}  // namespace tavrine
