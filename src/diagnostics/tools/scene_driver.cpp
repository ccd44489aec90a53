/*
 * Sets up a playable character in a scene and drives it from keys, gestures and a drawn panel.
 * OnWake builds everything through InitActor, which subscribes the gestures once the character
 * stands; from then on input turns into RotateTo and MoveTo calls on `moveable`. Flight is a small
 * state machine: `isFly` holds from take-off until landing is complete, while `isFlyUp` and
 * `isFlyDown` mark the two transitions, during which walking input is ignored. Tweens carry out
 * the height changes, and their completions set the next state.
 */
#include "diagnostics/tools/scene_driver.h"

#include <filesystem>

#include "actors/moveable_object.h"
#include "actors/render/actor_render.h"
#include "core/game_layers.h"
#include "diagnostics/tools/developer_host.h"
#include "diagnostics/tools/editor_stubs.h"
#include "engine/animation/animator/animator.h"
#include "engine/base/application.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/components/renderer.h"
#include "engine/gui/gui.h"
#include "engine/input/gestures.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/scenes.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "world/camera/camera_follow.h"
#include "world/shadows/shadow_projector.h"
#include "world/streaming/scene_optimize.h"

namespace tavrine {
namespace {

/// The rendering-layer bit of actors that cast shadows.
constexpr uint32_t kShadowLayerBit = 4;

/// An instance of the template, or none after an error line when there is no template: the development loader has
/// none in the client.
Ref<SceneObject> InstantiateLoaded(std::string_view bundleName, std::string_view assetName) {
  const Ref<SceneObject> original = EditorResourceMgr::LoadSceneObject(std::string(bundleName), std::string(assetName));
  if (original) return Instantiate(original);
  Log::Error(Format("[SceneDriver] no template {0}/{1}", bundleName, assetName));
  return nullptr;
}

}  // namespace

TAVRINE_DEFINE(SceneDriver, "Tavrine.SceneDriver") {
  type.Field("actorAsset", &Self::actorAsset)
      .Field("minFlyOffset", &Self::minFlyOffset)
      .Field("maxFlyHeight", &Self::maxFlyHeight)
      .Field("moveSpeed", &Self::moveSpeed);
}
TAVRINE_DEFINE(SceneDetails, "Tavrine.SceneDetails") { type.Field("detailScene", &Self::detailScene); }

void SceneDriver::OnWake() {
  if (DeveloperHost::HasGameRoot()) return Destroy(GetSceneObject());
  // InitActor fails before it sets `player` or `moveable`, so the input handlers, which test for
  // these, then do nothing.
  if (!InitActor()) return;
  SceneOptimizeMgr::SetCenterPoint(player->GetTransform());
  SceneOptimizeMgr::StartLoadEngineMeshs("", [](bool) {});
}

void SceneDriver::OnEnable() {
  // The driver's address is the key under which OnDisable takes the panel out again; the callback
  // holds a plain pointer to it.
  Gui::Add(this, [this] { OnGui(); });
}

void SceneDriver::OnDisable() { Gui::Remove(this); }

void SceneDriver::OnDestroy() {
  // Gesture events are global and hold handlers bound to this object, so they must be detached
  // before it goes.
  Subscribe(false);
  // Its completion would finish the flight for a driver that is gone.
  if (flight_) flight_->Kill();
}

bool SceneDriver::InitActor() {
  // A missing rig ends the set-up, whereas a missing shadow projector further down is logged and
  // the set-up goes on.
  if (!InstantiateLoaded(kRigBundle, kRigAsset)) return false;
  if (actorAsset.IsEmpty()) actorAsset = {std::string(kRoleBundle), std::string(kDefaultActor)};
  Ref<SceneObject> original = EditorResourceMgr::LoadSceneObject(actorAsset.bundleName, actorAsset.assetName);
  if (!original) {
    // Falls back to the default character when the chosen one cannot be loaded, and overwrites
    // `actorAsset`, so the error below names the default.
    actorAsset = {std::string(kRoleBundle), std::string(kDefaultActor)};
    original = EditorResourceMgr::LoadSceneObject(actorAsset.bundleName, actorAsset.assetName);
  }
  if (!original) {
    Log::Error(Format("[SceneDriver] no character {0}", actorAsset.ToString()));
    return false;
  }
  player = Instantiate(original);
  if (const Ref<ActorRender> actor = player->GetComponent<ActorRender>()) actor->SetIsCastShadow(true);
  animator = player->GetComponentInChildren<Animator>(true);
  moveable = player->GetOrAddComponent<MoveableObject>();
  moveable->SetPosition(GetTransform()->GetPosition());
  // Read after SetPosition, so it is the ground height at the driver's place. TakeOff flies to
  // `curFlyHeight`, which ChangeHeight adjusts later.
  curFlyHeight = moveable->Height(GameLayers::Walkable(), Vector3());
  // Clearing `isRun` lets the next StartRun fade back to the run animation.
  moveable->SetMoveCallback([this](int) {
    isRun = false;
    if (animator) animator->CrossFade("idle", 0.5f);
  });
  if (const Ref<Camera> camera = Camera::GetMain()) {
    cameraFollow = camera->GetComponentInParent<CameraFollow>();
    if (cameraFollow) {
      cameraFollow->SetTarget(player->GetTransform());
      cameraFollow->SyncImmediate();
    }
  }
  for (const Ref<Renderer>& renderer : player->GetComponentsInChildren<Renderer>(true)) {
    // Adds the bit and keeps the layers that the renderer already has.
    renderer->renderingLayerMask |= kShadowLayerBit;
  }
  if (const Ref<SceneObject> projector = InstantiateLoaded(kProjectorBundle, kProjectorAsset)) {
    if (const Ref<ShadowProjector> shadow = projector->GetComponent<ShadowProjector>())
      shadow->SetTarget(player->GetTransform());
  }
  Subscribe(true);
  return true;
}

// One list of handlers serves both directions, so what is attached is also detached. Removal
// passes newly bound handlers, and so relies on equal object and method comparing equal.
void SceneDriver::Subscribe(bool isOn) {
  const auto change = [isOn](Gestures::Handler& event, Gestures::Handler handler) {
    if (isOn) {
      event += handler;
    } else {
      event -= handler;
    }
  };
  change(Gestures::onDrag, BindMethod(this, &Self::OnDrag));
  change(Gestures::onSwipe, BindMethod(this, &Self::OnSwipe));
  change(Gestures::onPinch, BindMethod(this, &Self::OnPinch));
  change(Gestures::onSimpleTap, BindMethod(this, &Self::OnSimpleTap));
}

void SceneDriver::OnFrame() {
  if (!moveable) return;
  const std::pair<KeyCode, Vector2> keys[] = {
      {KeyCode::W, {0, 1}}, {KeyCode::S, {0, -1}}, {KeyCode::A, {-1, 0}}, {KeyCode::D, {1, 0}}};
  // Held keys are passed on one by one, not summed: W with D makes two calls, with D's direction
  // last.
  for (const auto& [key, direction] : keys) {
    if (Input::IsKeyHeld(key)) OnJoystickUpdate(direction.x, direction.y);
  }
  // Keeping the camera's culling near the character is the follow camera's call, which this client leaves out.
}

// Turns the camera's flattened forward direction by the angle between straight ahead and the
// input. With the camera facing +x, input (1, 0) is a quarter turn to the right and gives (0, -1),
// which is -z. The result is shorter than 1 when the camera looks down, so the caller normalizes
// it.
Vector2 SceneDriver::ActuallyMoveDir(float fx, float fy) const {
  const Quaternion r = FromToRotation(kForward, Vector3(fx, 0, fy));
  Vector3 e = ToEuler(r);
  for (int axis = 0; axis < 3; ++axis) e[axis] = Repeat(e[axis], 360);
  const Quaternion r2 = FromEuler({e.x, e.y, 0});
  const Ref<Camera> camera = Camera::GetMain();
  Vector3 forward = camera ? camera->GetTransform()->GetForward() : kForward;
  forward.y = 0;
  const Vector3 turned = r2 * forward;
  return {turned.x, turned.z};
}

void SceneDriver::OnJoystickUpdate(float fx, float fy) {
  // Blocked during take-off and landing, but allowed in level flight, where taps are not.
  if (isFlyUp || isFlyDown || !moveable || !player) return;
  Vector2 direction = ActuallyMoveDir(fx, fy);
  // A zero vector cannot be normalized; it would give NaN coordinates.
  direction = glm::length(direction) > 1e-5f ? glm::normalize(direction) : Vector2();
  // The target lies 8 units ahead of the present position and is worked out anew on each call, so
  // it keeps running ahead while a key is held.
  const Vector3 target = player->GetTransform()->GetPosition() + Vector3(direction.x * 8, 0, direction.y * 8);
  // Turns before the ground test, so at the edge of the walkable area the character still faces
  // the input but gets no new move.
  moveable->RotateTo(target, 10);
  if (moveable->Height(GameLayers::Walkable(), target) == -kInfinity) return;
  moveable->MoveTo(target, moveSpeed);
  StartRun();
}

void SceneDriver::StartRun() {
  // Called again on each frame of held input; without the `isRun` test the fade would start over
  // each time.
  if (!animator || isRun) return;
  isRun = true;
  animator->CrossFade("run", 0.5f);
}

void SceneDriver::OnDrag(const Gesture& gesture) {
  if (cameraFollow) cameraFollow->Swipe(gesture.swipeVector.x, gesture.swipeVector.y);
}

void SceneDriver::OnSwipe(const Gesture& gesture) { OnDrag(gesture); }

void SceneDriver::OnPinch(const Gesture& gesture) {
  if (cameraFollow) cameraFollow->Pinch(gesture.deltaPinch);
}

void SceneDriver::OnSimpleTap(const Gesture& gesture) {
  if (isFly || isFlyDown || isFlyUp || !moveable) return;
  const Ref<Camera> camera = Camera::GetMain();
  if (!camera) return;
  // The ray test takes a bit mask, hence the shift, while Height takes the plain layer number.
  const std::vector<RayHit> hits =
      Physics::RaycastAll(camera->ScreenPointToRay(gesture.position), kInfinity, 1 << GameLayers::Walkable());
  if (hits.empty()) return;
  moveable->RotateTo(hits.front().point, 10);
  moveable->MoveTo(hits.front().point, moveSpeed);
  StartRun();
}

void SceneDriver::OnGui() {
  Gui::Label({5, 5, 100, 25}, "Speed:");
  // The slider writes `moveSpeed` directly; the end of a take-off sets it to 15 and the end of a
  // landing to 5, whatever was chosen here.
  moveSpeed = Gui::HorizontalSlider({50, 10, 100, 100}, moveSpeed, 5, 20);
  Gui::Label({5, 25, 100, 25}, Format("{0}", moveSpeed));
  DrawFly();
}

// Minus infinity stands for no walkable ground, and also for no character.
float SceneDriver::GroundHeight() const {
  return moveable ? moveable->Height(GameLayers::Walkable(), Vector3()) : -kInfinity;
}

void SceneDriver::DrawFly() {
  const auto width = static_cast<float>(Screen::width), height = static_cast<float>(Screen::height);
  const Rect takeOff{0, height - 100, 100, 100};
  Gui::Box(takeOff);
  Gui::BeginArea(takeOff);
  Gui::LayoutLabel("飞行切换：");
  // Deactivates the driver's whole object, not just the panel.
  if (Gui::LayoutButton("关闭此面板")) GetSceneObject()->SetActive(false);
  if (Gui::LayoutButton("飞行")) TakeOff();
  if (Gui::LayoutButton("降落")) Land();
  Gui::EndArea();

  if (!isFly || isFlyUp) return;
  const Rect heights{width - 100, height - 100, 100, 100};
  Gui::Box(heights);
  Gui::BeginArea(heights);
  Gui::LayoutLabel("飞行高度：");
  // The test looks one unit ahead although a step is two: with a limit of 120, 118 may rise to
  // 120, but 119 is refused. Going down over ground at 0 with an offset of 2, 4 may sink to 2, but
  // 3 is refused.
  if (Gui::LayoutButton("上升") && maxFlyHeight > curFlyHeight + 1) ChangeHeight(2);
  if (Gui::LayoutButton("下降") && curFlyHeight - 1 > GroundHeight() + minFlyOffset) ChangeHeight(-2);
  Gui::EndArea();
}

// Changes the height alone: x and z are read afresh at each step, so sideways movement is kept.
// The transform is tested because the character may be destroyed during the flight.
std::shared_ptr<Tween> SceneDriver::FlyTo(float height) {
  const Ref<Transform> body = player->GetTransform();
  return Tween::To<float>(body->GetPosition().y, height, 1,
                          [body](float y) {
                            if (body) body->SetPosition({body->GetPosition().x, y, body->GetPosition().z});
                          })
      ->SetTarget(player);
}

void SceneDriver::TakeOff() {
  if (isFly || !moveable || !player) return;
  moveable->StopMove();
  // Both flags are set before the tween starts, so a second press or walking input cannot
  // interfere; `moveable` is told of the flight when the height is reached.
  isFly = isFlyUp = true;
  flight_ = FlyTo(curFlyHeight)->OnComplete([this] {
    moveable->SetIsFly(true);
    isFlyUp = false;
    moveSpeed = 15;
  });
}

void SceneDriver::Land() {
  if (!isFly || !moveable || !player) return;
  const float ground = GroundHeight();
  // Refused before anything has changed, so the character simply flies on.
  if (ground == -kInfinity) return Log::Error("不能在不可行走区域停止飞行！");
  moveable->StopMove();
  isFlyDown = true;
  flight_ = FlyTo(ground)->OnComplete([this] {
    // `isFly` stays true until here, which keeps TakeOff from starting during the descent.
    isFlyDown = isFly = false;
    moveable->SetIsFly(false);
    moveable->SetOffset({});
    // The tween wrote to the transform directly, so `moveable` is given the place reached.
    moveable->SetPosition(player->GetTransform()->GetPosition());
    RemoveWing();
    moveSpeed = 5;
  });
}

void SceneDriver::ChangeHeight(float by) {
  const bool isRaise = by > 0;
  Tween::To<float>(curFlyHeight, curFlyHeight + by, 0.2f, [this, isRaise](float value) {
    if (isRaise) Log::Error(Format("====={0}", value));
    // Must come before UpdateFlyHeight, which ignores its argument and copies `curFlyHeight`.
    curFlyHeight = value;
    UpdateFlyHeight(value);
  })->SetTarget(this);
}

void SceneDriver::UpdateFlyHeight(float /*height*/) {
  if (moveable) moveable->flyHeight = curFlyHeight;
}

void SceneDriver::RemoveWing() {
  if (wing) {
    Destroy(wing);
    wing = nullptr;
  }
  // Done even without a wing, so the second animation layer has no influence after landing.
  if (animator) animator->SetLayerWeight(1, 0);
}

std::string SceneDriver::GetAnimatorOCPath(const std::string& asset, const std::string& single) {
  const std::string stem = std::filesystem::path(asset).stem().string();
  // "4102001.template" has the stem "4102001", and 4102001 / 1000 = 4102, so the path ends in
  // "4102_ Controller" plus `single`. A stem that is not a number counts as 0.
  const int number = ParseNumber<int>(stem).value_or(0);
  return Format("TestController/Role/{0}_ Controller{1}", number / 1000, single);
}

void SceneDetails::LoadScene(const AssetID& asset) {
  // The result is dropped; the log line that IsLoaded writes is what this call is for.
  if (!asset.IsEmpty()) IsLoaded(asset);
}

// Ignores its argument and looks up `detailScene` by file name without folder or extension. The
// log shows whether the scene is known and whether it is loaded; the return value is the first of
// these.
bool SceneDetails::IsLoaded(const AssetID&) {
  const std::string name = std::filesystem::path(detailScene.assetName).stem().string();
  const Scene scene = Scenes::GetByName(name);
  const bool isValid = scene.id != 0;
  Log::Info(Format("{0}, {1}", isValid ? "True" : "False", scene.IsLoaded() ? "True" : "False"));
  return isValid;
}

}  // namespace tavrine
