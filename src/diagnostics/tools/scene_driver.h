#pragma once

#include <memory>
#include <string>

#include "core/utility/asset_id.h"
#include "engine/math/math.h"
#include "engine/scene/component.h"

namespace tavrine {

class Animator;
class CameraFollow;
class MoveableObject;
class SceneObject;
struct Gesture;
class Tween;

/// Tries a scene on its own, without the game's boot flow: spawns a test character at its own place, hooks up the
/// follow camera, gestures and keys, and draws a small panel to set the walking speed and to take off, fly and land.
/// With the boot object present it removes its object at once, so a scene that carries it plays as usual in the game.
/// It loads its templates through the development environment's loader, which yields none in the client.
class SceneDriver final : public Behaviour {
  TAVRINE_OBJECT(SceneDriver, Behaviour)

 public:
  /// The test character of the content set, and the rigs it comes with.
  static constexpr std::string_view kRoleBundle = "actors/roles/wholebody", kDefaultActor = "4102001.template";
  static constexpr std::string_view kRigBundle = "scenes/templates", kRigAsset = "camerafollow.template";
  static constexpr std::string_view kProjectorBundle = "projectors", kProjectorAsset = "hardshadow.template";

  /// False, after an error line, when a template could not be had.
  bool InitActor();
  void OnJoystickUpdate(float fx, float fy);
  /// The input direction (fx right, fy forward) as a horizontal direction relative to the main camera.
  Vector2 ActuallyMoveDir(float fx, float fy) const;
  void OnDrag(const Gesture& gesture);
  void OnSwipe(const Gesture& gesture);
  void OnPinch(const Gesture& gesture);
  void OnSimpleTap(const Gesture& gesture);
  void DrawFly();
  void ShowWing() {}
  void UpdateFlyHeight(float height);
  void RemoveWing();
  static std::string GetAnimatorOCPath(const std::string& asset, const std::string& single = "");

  const Ref<SceneObject>& GetPlayer() const { return player; }
  void SetPlayer(Ref<SceneObject> value) { player = std::move(value); }

  AssetID actorAsset;
  Ref<CameraFollow> cameraFollow;
  float minFlyOffset = 2, maxFlyHeight = 120;
  Ref<SceneObject> player;
  Ref<Animator> animator;
  Ref<MoveableObject> moveable;
  float moveSpeed = 5;
  float curFlyHeight = 0;
  bool isFly = false, isFlyUp = false, isFlyDown = false;
  Ref<SceneObject> wing;
  bool isRun = false;

 private:
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnFrame() override;
  void OnGui();
  void StartRun();
  void TakeOff();
  void Land();
  /// Takes the character's world height there in a second.
  std::shared_ptr<Tween> FlyTo(float height);
  void ChangeHeight(float by);
  float GroundHeight() const;
  void Subscribe(bool isOn);

  /// The take-off or landing under way. It moves the character, which may outlive the driver.
  std::shared_ptr<Tween> flight_;
};

/// Reports on creation whether the scene it names is loaded.
class SceneDetails final : public Behaviour {
  TAVRINE_OBJECT(SceneDetails, Behaviour)

 public:
  void LoadScene(const AssetID& asset);
  bool IsLoaded(const AssetID& asset);

  AssetID detailScene;

 private:
  void OnWake() override { LoadScene(detailScene); }
};

}  // namespace tavrine
