#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/gfx/components/camera.h"

namespace tavrine {

/// Shakes cameras by replacing their view matrices, so that their transforms, and the rigs that move them, are left
/// alone. Shakes may overlap; a camera shows the mean of its live shakes. The live instance is reached through the
/// static operations, which do nothing without one. Angles are degrees, times in scaled game time.
class CameraShake : public Behaviour {
  TAVRINE_OBJECT(CameraShake, Behaviour)
 public:
  /// One shake of one camera: where it started, and its present displacement.
  struct ShakeState {
    Vector3 startPosition;
    Quaternion startRotation;
    Vector2 guiStartPosition;
    Vector3 shakePosition;
    Quaternion shakeRotation;
    Vector2 guiShakePosition;
  };
  using StateList = std::vector<std::shared_ptr<ShakeState>, PooledAllocator<std::shared_ptr<ShakeState>>>;
  struct Parameters {
    int numberOfShakes = 2;
    Vector3 shakeAmount{1}, rotationAmount{1};
    float distance = 0.1f, speed = 50, decay = 0.2f, guiShakeModifier = 1;
    bool multiplyByTimeScale = true;
  };
  /// For C++ listeners; they are dropped at a restart.
  struct Events {
    Action cameraShakeStarted, allCameraShakesCompleted;
    Callback<void(Ref<Camera>, Vector3, Quaternion)> cameraShake;
  };

  static Ref<CameraShake> instance;
  static Events events;

  /// With the instance's defaults. The callback runs once for each camera, when its shake ends.
  static void Shake(Action callback = {});
  static void Shake(int numberOfShakes, Vector3 shakeAmount, Vector3 rotationAmount, float distance, float speed,
                    float decay, float guiShakeModifier, bool multiplyByTimeScale, Action callback = {});
  /// At once, without callbacks.
  static void CancelShake();
  /// Back to the normal view over `time` seconds.
  static void CancelShake(float time);
  static bool isShaking() { return instance && instance->shaking_; }
  static bool isCancelling() { return instance && instance->cancelling_; }
  bool IsShaking() const { return shaking_; }
  bool IsCancelling() const { return cancelling_; }
  /// The screen-space offset of the shake in pixels, and the screen's size.
  const Rect& GetShakeRect() const { return shakeRect_; }
  /// The restart's stop.
  static void OnGameStop() { events = {}; }

  std::vector<Ref<Camera>> cameras;
  // The defaults of a shake.
  int numberOfShakes = 2;
  Vector3 shakeAmount{1}, rotationAmount{1};
  float distance = 0.1f, speed = 50, decay = 0.2f, guiShakeModifier = 1;
  bool multiplyByTimeScale = true;

 protected:
  void OnWake() override { instance = this; }
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void StartShake(const Parameters& parameters, Action callback);
  Routine ShakeRoutine(Ref<Camera> camera, Parameters parameters, Vector3 seed, Action callback);
  Routine ResetRoutine(float time);
  /// A new shake of the camera, starting where the camera and the shake rectangle are now.
  std::shared_ptr<ShakeState> AddState(const Ref<Camera>& camera);
  /// Puts the mean of the camera's live shakes into its view and the shake rectangle; gives the view's offset and
  /// rotation.
  std::pair<Vector3, Quaternion> ShowMeanShake(const Ref<Camera>& camera);
  void EndShake(const Ref<Camera>& camera, const std::shared_ptr<ShakeState>& state);
  void ResetState(const Ref<Camera>& camera);
  void CheckShakeRect();
  float GetPixelWidth(const Camera& camera) const;

  Rect shakeRect_;
  bool shaking_ = false, cancelling_ = false;
  PooledMap<Ref<Camera>, StateList> states_;
  PooledMap<Ref<Camera>, int> shakeCount_;
  std::vector<Vector3> offsetCache_;
  std::vector<Quaternion> rotationCache_;
};

/// Starts one shake `delay` seconds after each time it is enabled.
class EnableShakeCamera : public Behaviour {
  TAVRINE_OBJECT(EnableShakeCamera, Behaviour)
 public:
  float delay = 0;
  int numberOfShakes = 2;
  Vector3 shakeAmount{1}, rotationAmount{1};
  float distance = 0.1f, speed = 50, decay = 0.2f, guiShakeModifier = 1;
  bool multiplyByTimeScal = true;

 protected:
  void OnEnable() override { passTime_ = 0; }
  void OnFrame() override;

 private:
  /// Below 0 once the shake has started.
  float passTime_ = -1;
};

}  // namespace tavrine
