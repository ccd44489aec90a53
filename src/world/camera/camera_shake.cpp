/*
 * Turns a shake call into one routine for each enabled camera. Frame by frame a routine writes a
 * sine-driven displacement into its own state, and the mean of the camera's states becomes its
 * view override, while the shake rectangle, shared by all cameras, gets the mean in pixels. When a
 * camera's last shake ends, its override is dropped. Cancelling stops the routines, so it has to
 * clear counts and states itself, either at once or before a fade back to the normal view. The
 * static calls need an instance that has woken.
 */
#include "world/camera/camera_shake.h"

#include <numbers>

#include "engine/base/application.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/math/random.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kMinShakeValue = 0.001f, kMinRotationValue = 0.001f;
const Vector3 kViewFlip{1, 1, -1};

/// The flip is the one that the normal view applies to the world-to-local matrix, so it is applied once.
void SetView(Camera& camera, const Vector3& offset, const Quaternion& rotation) {
  // The override is a fixed matrix built from the transform as it is now, so the routines set it
  // again each frame; otherwise the view would stay behind when a rig moves the camera.
  camera.viewOverride = Compose(offset, rotation, kViewFlip) * camera.GetTransform()->GetWorldToLocal();
}

/// The rotation whose forward and up are the matrix's third and second columns.
Quaternion QuaternionFromMatrix(const Matrix4& m) { return LookRotation(Vector3(m[2]), Vector3(m[1])); }

Quaternion NormalizeQuaternion(const Quaternion& q) {
  const float length = glm::length(q);
  return length > 0 ? q / length : Quaternion();
}

/// The negated mean of the offsets.
Vector3 GetGeometricAvg(const CameraShake::StateList& states) {
  Vector3 sum{0};
  for (const auto& state : states) sum += state->shakePosition;
  // Offsets of 0.2 and 0.4 along x give -0.3: the view matrix moves the world, which is opposite
  // to moving the camera. An empty list gives zero and avoids the division.
  return states.empty() ? sum : -sum / static_cast<float>(states.size());
}

/// Each rotation joins the sum on the side of the sum's hemisphere, so that q and -q do not cancel.
Quaternion GetAvgRotation(const CameraShake::StateList& states) {
  if (states.empty()) return {};
  Quaternion sum(0, 0, 0, 0);
  for (const auto& state : states) {
    // The first dot product is 0, so the first rotation is subtracted and the sum starts as -q.
    // That is harmless, because -q is the same rotation as q and later ones join on that side.
    sum = glm::dot(sum, state->shakeRotation) > 0 ? sum + state->shakeRotation : sum - state->shakeRotation;
  }
  const float length = glm::length(sum);
  return NormalizeQuaternion(length > 0.0001f ? sum / length : states.front()->shakeRotation);
}

bool IsZero(const Vector3& v) { return v == Vector3(0); }

}  // namespace

Ref<CameraShake> CameraShake::instance;
CameraShake::Events CameraShake::events;

TAVRINE_DEFINE(CameraShake, "CameraShake") {
  type.Field("cameras", &Self::cameras).Field("numberOfShakes", &Self::numberOfShakes);
  type.Field("shakeAmount", &Self::shakeAmount).Field("rotationAmount", &Self::rotationAmount);
  type.Field("distance", &Self::distance).Field("speed", &Self::speed).Field("decay", &Self::decay);
  type.Field("guiShakeModifier", &Self::guiShakeModifier).Field("multiplyByTimeScale", &Self::multiplyByTimeScale);
}

TAVRINE_DEFINE(EnableShakeCamera, "EnableShakeCamera") {
  type.Field("delay", &Self::delay).Field("numberOfShakes", &Self::numberOfShakes);
  type.Field("shakeAmount", &Self::shakeAmount).Field("rotationAmount", &Self::rotationAmount);
  type.Field("distance", &Self::distance).Field("speed", &Self::speed).Field("decay", &Self::decay);
  type.Field("guiShakeModifier", &Self::guiShakeModifier).Field("multiplyByTimeScal", &Self::multiplyByTimeScal);
}

void CameraShake::Shake(Action callback) {
  if (!instance) return;
  const CameraShake& self = *instance;
  // The values are matched by position, so they must follow the order in which Parameters declares
  // its members; swapped floats would still compile.
  instance->StartShake({self.numberOfShakes, self.shakeAmount, self.rotationAmount, self.distance, self.speed,
                        self.decay, self.guiShakeModifier, self.multiplyByTimeScale},
                       std::move(callback));
}

void CameraShake::Shake(int numberOfShakes, Vector3 shakeAmount, Vector3 rotationAmount, float distance, float speed,
                        float decay, float guiShakeModifier, bool multiplyByTimeScale, Action callback) {
  if (!instance) return;
  instance->StartShake(
      {numberOfShakes, shakeAmount, rotationAmount, distance, speed, decay, guiShakeModifier, multiplyByTimeScale},
      std::move(callback));
}

void CameraShake::StartShake(const Parameters& parameters, Action callback) {
  // One seed for the call, so that every camera shakes alike.
  const Vector3 seed = Random::InsideUnitSphere();
  // A routine's first step may change the list.
  for (const Ref<Camera>& camera :
       std::vector<Ref<Camera>, PooledAllocator<Ref<Camera>>>(cameras.begin(), cameras.end())) {
    // Each routine gets its own copy of the callback; with no enabled camera it does not run at
    // all.
    if (camera && camera->IsActiveAndEnabled()) StartRoutine(ShakeRoutine(camera, parameters, seed, callback));
  }
}

// The arguments are taken by value because the routine outlives the call that started it, and
// references could dangle after the first wait.
Routine CameraShake::ShakeRoutine(Ref<Camera> camera, Parameters p, Vector3 seed, Action callback) {
  // A whole number of milliseconds, at least 0.1 s in all and 1/30 s a cycle.
  const float period = std::max(kTwoPi / p.speed, 1.f / 30);
  // Two shakes at speed 50 take 2 * 0.1257 s, rounded to 0.251 s, and the speed then becomes about
  // 50.07 so that two cycles fill that time. One shake at the shortest period, 0.033 s, is
  // stretched to 0.1 s.
  const float total = std::max(static_cast<float>(std::nearbyint(period * p.numberOfShakes * 1000)) / 1000, 0.1f);
  const float speed = std::max(kTwoPi / (total / p.numberOfShakes), 0.1f);
  if (cancelling_) co_await NextFrame();
  // A camera destroyed while the shake waited ends it before it begins, as if it had run out.
  if (!camera) {
    callback();
    co_return;
  }

  // The seed only picks a direction for each axis: 0.7 gives 1, and 0.2 gives -1.
  const float m1 = seed.x > 0.5f ? 1 : -1, m2 = seed.y > 0.5f ? 1 : -1, m3 = seed.z > 0.5f ? 1 : -1;
  CheckShakeRect();
  if (!shaking_) {
    shaking_ = true;
    events.cameraShakeStarted();
  }
  ++shakeCount_[camera];
  const float pixelWidth = cameras.empty() || !cameras.front() ? 1 : GetPixelWidth(*cameras.front());

  int cycles = p.numberOfShakes;
  float distance = p.distance, strength = 1, startTime = Time::GetTime();
  // The time scale is read once, so a later change does not alter the size of this shake.
  const float scale = p.multiplyByTimeScale ? Time::timeScale : 1, pixelScale = scale * pixelWidth * p.guiShakeModifier;
  // The state starts with the camera's world pose, which is not a displacement. The loop
  // overwrites it before showing the mean, and there must be no wait in between.
  const std::shared_ptr<ShakeState> state = AddState(camera);

  // A part whose amount is zero cannot end the shake; otherwise it ends once its size has decayed
  // to the threshold, even with cycles left. With distance 0.1 and decay 0.2 the distance gets
  // there after 21 cycles, since 0.1 * 0.8^21 is about 0.0009.
  while (cycles > 0 && (IsZero(p.rotationAmount) || strength > kMinRotationValue) &&
         (IsZero(p.shakeAmount) || p.distance == 0 || distance > kMinShakeValue)) {
    // A camera destroyed meanwhile ends its shake as if it had run out.
    if (!camera) break;
    const float theta = (Time::GetTime() - startTime) * speed, sine = std::sin(theta), cosine = std::cos(theta);
    // At theta 0 the sine is 0 and the cosine 1, so x and z start from rest and y at its full
    // swing; the rotation below has it the other way round.
    state->shakePosition =
        Vector3(sine * m1 * p.shakeAmount.x, cosine * m2 * p.shakeAmount.y, sine * m3 * p.shakeAmount.z) * distance *
        scale;
    state->shakeRotation = FromEuler(
        Vector3(cosine * m1 * p.rotationAmount.x, sine * m2 * p.rotationAmount.y, cosine * m3 * p.rotationAmount.z) *
        strength * scale);
    state->guiShakePosition =
        -Vector2(sine * m1 * p.shakeAmount.x, cosine * m2 * p.shakeAmount.y) * distance * pixelScale;

    const auto [offset, rotation] = ShowMeanShake(camera);

    // A full cycle restarts the angle at 0 and shrinks the next one: decay 0.2 takes distance 0.1
    // to 0.08 and strength 1 to 0.8. A negative decay keeps the size, and 1 or more brings it to
    // 0.
    if (theta > kTwoPi) {
      startTime = Time::GetTime();
      if (p.decay >= 0) {
        distance *= 1 - std::min(p.decay, 1.f);
        strength *= 1 - std::min(p.decay, 1.f);
      }
      --cycles;
    }
    events.cameraShake(camera, offset, rotation);
    co_await NextFrame();
  }
  // The shake is taken off the books first, so that a callback that starts another one finds the
  // count and states settled.
  EndShake(camera, state);
  callback();
}

std::shared_ptr<CameraShake::ShakeState> CameraShake::AddState(const Ref<Camera>& camera) {
  const Transform& transform = *camera->GetTransform();
  const auto state = MakePooled<ShakeState>();
  state->startPosition = transform.GetPosition();
  state->startRotation = state->shakeRotation = transform.GetRotation();
  state->guiStartPosition = state->guiShakePosition = {shakeRect_.x, shakeRect_.y};
  state->shakePosition = state->startPosition;
  states_[camera].push_back(state);
  return state;
}

std::pair<Vector3, Quaternion> CameraShake::ShowMeanShake(const Ref<Camera>& camera) {
  const StateList& list = states_[camera];
  const Vector3 offset = GetGeometricAvg(list);
  const Quaternion rotation = GetAvgRotation(list);
  SetView(*camera, offset, rotation);
  Vector2 gui{0};
  for (const auto& each : list) gui += each->guiShakePosition;
  // The list must not be empty here; the calling routine's own state is still in it, which
  // guarantees that.
  gui /= static_cast<float>(list.size());
  shakeRect_.x = gui.x;
  shakeRect_.y = gui.y;
  return {offset, rotation};
}

void CameraShake::EndShake(const Ref<Camera>& camera, const std::shared_ptr<ShakeState>& state) {
  // While other shakes of the camera live, only this state goes and the override stays for them to
  // update.
  if (--shakeCount_[camera] > 0) {
    std::erase(states_[camera], state);
    return;
  }
  shaking_ = false;
  ResetState(camera);
  events.allCameraShakesCompleted();
}

void CameraShake::ResetState(const Ref<Camera>& camera) {
  if (camera) camera->viewOverride.reset();
  shakeRect_.x = shakeRect_.y = 0;
  states_[camera].clear();
}

void CameraShake::CancelShake() {
  if (!instance || !instance->shaking_ || instance->cancelling_) return;
  CameraShake& self = *instance;
  self.shaking_ = false;
  self.StopAllRoutines();
  for (const Ref<Camera>& camera : self.cameras) {
    // A camera that never shook has nothing to reset.
    if (!self.states_.contains(camera)) continue;
    // The stopped routines will not lower the count. Left at 1, it would be 2 during the next
    // shake and 1 at its end, and the override would stay on.
    self.shakeCount_[camera] = 0;
    self.ResetState(camera);
  }
}

void CameraShake::CancelShake(float time) {
  if (!instance || !instance->shaking_ || instance->cancelling_) return;
  // The old routines must stop before the fade starts, or the fade would be stopped with them.
  instance->StopAllRoutines();
  instance->StartRoutine(instance->ResetRoutine(time));
}

Routine CameraShake::ResetRoutine(float time) {
  offsetCache_.clear();
  rotationCache_.clear();
  for (const Ref<Camera>& camera : cameras) {
    // The view is TRS(offset, rotation, flip) times the world-to-local matrix; the flip comes off before the rotation
    // is read.
    const Matrix4 shaken = camera ? camera->GetViewMatrix() * glm::inverse(camera->GetTransform()->GetWorldToLocal())
                                  : Compose({}, {}, kViewFlip);
    // Entry i of both caches belongs to cameras[i], so a null camera gets an entry too. The fourth
    // column holds the translation.
    offsetCache_.push_back(Vector3(shaken[3]));
    rotationCache_.push_back(QuaternionFromMatrix(shaken * Compose({}, {}, kViewFlip)));
    shakeCount_[camera] = 0;
    states_[camera].clear();
  }
  cancelling_ = true;
  const Vector2 remembered(shakeRect_.x, shakeRect_.y);
  const Ref<Camera> own = GetComponent<Camera>();
  for (float t = 0; t < time; t += Time::GetDeltaTime()) {
    const float f = Clamp01(t / time);
    shakeRect_.x = remembered.x * (1 - f);
    shakeRect_.y = remembered.y * (1 - f);
    for (size_t i = 0; i < cameras.size(); ++i) {
      if (!cameras[i]) continue;
      const Vector3 offset = offsetCache_[i] * (1 - f);
      const Quaternion rotation = Slerp(rotationCache_[i], Quaternion(), f);
      SetView(*cameras[i], offset, rotation);
      events.cameraShake(own, offset, rotation);
    }
    co_await NextFrame();
  }
  // The loop ends before the fraction reaches 1, so the remainder is dropped here. With a time of
  // 0 the loop is skipped and the view returns at once.
  for (const Ref<Camera>& camera : cameras) {
    if (camera) camera->viewOverride.reset();
  }
  shakeRect_.x = shakeRect_.y = 0;
  shaking_ = cancelling_ = false;
}

void CameraShake::CheckShakeRect() {
  if (shakeRect_.width != Screen::width) shakeRect_.width = static_cast<float>(Screen::width);
  if (shakeRect_.height != Screen::height) shakeRect_.height = static_cast<float>(Screen::height);
}

float CameraShake::GetPixelWidth(const Camera& camera) const {
  const Transform& transform = *camera.GetTransform();
  Vector3 point = camera.WorldToScreenPoint(transform.GetPosition() - transform.GetForward() * 0.01f);
  Vector3 next = point;
  // Steps one pixel towards the inside of the screen: 540 goes to 539, and 0 goes to 1.
  next.y += point.y > 0 ? -1 : 1;
  const Vector3 a = transform.InverseTransformPoint(camera.ScreenToWorldPoint(point));
  const Vector3 b = transform.InverseTransformPoint(camera.ScreenToWorldPoint(next));
  // Gives pixels per unit: neighbouring pixels 0.01 apart make 100. The rectangle's offset is
  // scaled by it.
  return 1 / glm::distance(a, b);
}

void CameraShake::OnEnable() {
  if (cameras.empty()) {
    if (const Ref<Camera> own = GetComponent<Camera>()) cameras.push_back(own);
  }
  if (cameras.empty()) {
    if (const Ref<Camera> main = Camera::GetMain()) cameras.push_back(main);
  }
  if (cameras.empty()) Log::Error("Camera Shake: No cameras assigned in the inspector!");
}

void CameraShake::OnDestroy() {
  // A shaken camera that outlives the shake gets its own view back.
  for (const Ref<Camera>& camera : cameras) {
    if (camera && states_.contains(camera)) camera->viewOverride.reset();
  }
  // Another instance that woke later may have taken the place, and it must keep it.
  if (instance == this) instance = nullptr;
}

void EnableShakeCamera::OnFrame() {
  if (passTime_ < 0) return;
  passTime_ += Time::GetDeltaTime();
  if (passTime_ < delay) return;
  // The negative value marks the shake as started until the next enabling sets the time back to 0.
  passTime_ = -1;
  CameraShake::Shake(numberOfShakes, shakeAmount, rotationAmount, distance, speed, decay, guiShakeModifier,
                     multiplyByTimeScal);
}

}  // namespace tavrine
