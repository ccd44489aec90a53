/*
 * Registers the world's cameras, tap handling, walk grid and scene streaming with Lua. BindWorld
 * is the single way in; it runs one helper for the cameras and one for walking, then adds the
 * streaming functions itself. Scripts find members by the strings given here, so those strings,
 * odd spellings included, are the interface: a C++ member can be renamed freely as long as its
 * string stays. Nothing is kept here between calls, as everything goes into the state passed in.
 */
#include "world/world_bindings.h"

#include "engine/lua/lua_state.h"
#include "engine/tween/tween.h"
#include "world/camera/camera_fade.h"
#include "world/camera/camera_follow.h"
#include "world/camera/camera_follow2.h"
#include "world/camera/camera_shake.h"
#include "world/camera/camera_snapshot.h"
#include "world/camera/minimap_camera.h"
#include "world/shadows/shadow_projector.h"
#include "world/streaming/scene_optimize.h"
#include "world/walking/click_manager.h"
#include "world/walking/grid_find_way.h"

namespace tavrine {
namespace {

void BindCameras(LuaState& lua) {
  // The one class here that names a base, Behaviour; the others are registered without one.
  lua.Class<ShadowProjector, Behaviour>("ShadowProjector").Function("SetTarget", &ShadowProjector::SetTarget);
  // `Target`, `Distance` and `FieldOfView` are given as getter and setter pairs, so assigning them
  // from a script runs a method, while the other variables are bound straight to their fields.
  // SetCameraCullingPosition is an empty function that takes three floats and a bool, so a script
  // that calls it runs on with no effect. CreateFocalPoint is wrapped with a default of null. The
  // member `autoRotation` goes by `AutoRotation` in scripts.
  lua.Class<CameraFollow>("CameraFollow")
      .Function("Bind", &CameraFollow::Bind)
      .Function("SetDistanceChangeCallback", &CameraFollow::SetDistanceChangeCallback)
      .Function("DOFieldOfView", &CameraFollow::DOFieldOfView)
      .Function("Swipe", &CameraFollow::Swipe)
      .Function("Pinch", &CameraFollow::Pinch)
      .Function("SyncImmediate", &CameraFollow::SyncImmediate)
      .Function("SyncRotation", &CameraFollow::SyncRotation)
      .Function("CreateFocalPoint", WithDefaults(&CameraFollow::CreateFocalPoint, nullptr))
      .Function("ClearFocalPoint", &CameraFollow::ClearFocalPoint)
      .Function("MoveToTarget", &CameraFollow::MoveToTarget)
      .Function("SetZoomSmoothing", &CameraFollow::SetZoomSmoothing)
      .Function("GetZoomSmoothing", &CameraFollow::GetZoomSmoothing)
      .Function("ChangeAngle", &CameraFollow::ChangeAngle)
      .Function("SetCameraCullingPosition", [](float, float, float, bool) {})
      .Variable("TargetOffset", &CameraFollow::TargetOffset)
      .Variable("AllowRotation", &CameraFollow::AllowRotation)
      .Variable("AllowXRotation", &CameraFollow::AllowXRotation)
      .Variable("AllowYRotation", &CameraFollow::AllowYRotation)
      .Variable("OriginAngle", &CameraFollow::OriginAngle)
      .Variable("MaxDistance", &CameraFollow::MaxDistance)
      .Variable("ZoomSmoothing", &CameraFollow::ZoomSmoothing)
      .Variable("AutoRotation", &CameraFollow::autoRotation)
      .Variable("Target", &CameraFollow::GetTarget, &CameraFollow::SetTarget)
      .Variable("Distance", &CameraFollow::GetDistance, &CameraFollow::SetDistance)
      .Variable("FieldOfView", &CameraFollow::GetFieldOfView, &CameraFollow::SetFieldOfView);
  // Shake is offered with 0, 1, 8 or 9 arguments and CancelShake with 0 or 1. Each form is a
  // lambda with a fixed parameter list, because the address of a C++ function carries no default
  // arguments and would be ambiguous between overloads. A new form needs a lambda of its own. The
  // forms with a callback take it by value and move it on.
  lua.Class<CameraShake>("CameraShake")
      .Function(
          "Shake", [] { CameraShake::Shake(); }, [](Action callback) { CameraShake::Shake(std::move(callback)); },
          [](int count, Vector3 amount, Vector3 rotation, float distance, float speed, float decay, float gui,
             bool byTimeScale) {
            CameraShake::Shake(count, amount, rotation, distance, speed, decay, gui, byTimeScale);
          },
          [](int count, Vector3 amount, Vector3 rotation, float distance, float speed, float decay, float gui,
             bool byTimeScale, Action callback) {
            CameraShake::Shake(count, amount, rotation, distance, speed, decay, gui, byTimeScale, std::move(callback));
          })
      .Function(
          "CancelShake", [] { CameraShake::CancelShake(); }, [](float time) { CameraShake::CancelShake(time); })
      .Variable("numberOfShakes", &CameraShake::numberOfShakes)
      .Variable("distance", &CameraShake::distance)
      .Variable("speed", &CameraShake::speed)
      .Variable("decay", &CameraShake::decay)
      .Variable("instance", &CameraShake::instance);
  // Near to the table of CameraFollow but not interchangeable with it: `Distance` is a plain field
  // here, so setting it runs no setter, and there are no focal points, distance callback,
  // ChangeAngle or `AutoRotation`. A script that serves both cameras has to keep to the names they
  // share.
  lua.Class<CameraFollow2>("CameraFollow2")
      .Function("Bind", &CameraFollow2::Bind)
      .Function("DOFieldOfView", &CameraFollow2::DOFieldOfView)
      .Function("Swipe", &CameraFollow2::Swipe)
      .Function("Pinch", &CameraFollow2::Pinch)
      .Function("SyncImmediate", &CameraFollow2::SyncImmediate)
      .Function("SyncRotation", &CameraFollow2::SyncRotation)
      .Function("MoveToTarget", &CameraFollow2::MoveToTarget)
      .Variable("TargetOffset", &CameraFollow2::TargetOffset)
      .Variable("AllowRotation", &CameraFollow2::AllowRotation)
      .Variable("AllowXRotation", &CameraFollow2::AllowXRotation)
      .Variable("AllowYRotation", &CameraFollow2::AllowYRotation)
      .Variable("OriginAngle", &CameraFollow2::OriginAngle)
      .Variable("Distance", &CameraFollow2::Distance)
      .Variable("MaxDistance", &CameraFollow2::MaxDistance)
      .Variable("ZoomSmoothing", &CameraFollow2::ZoomSmoothing)
      .Variable("Target", &CameraFollow2::GetTarget, &CameraFollow2::SetTarget)
      .Variable("FieldOfView", &CameraFollow2::GetFieldOfView, &CameraFollow2::SetFieldOfView);
  // `Instance` is registered as a variable here, as is `instance` of CameraShake, whereas those of
  // MinimapCamera and ClickManager are read-only.
  lua.Class<CameraFadeInAndOut>("CameraFadeInAndOut")
      .Function("TriggerFade", &CameraFadeInAndOut::TriggerFade)
      .Function("SetCameraDepth", &CameraFadeInAndOut::SetCameraDepth)
      .Variable("time", &CameraFadeInAndOut::time)
      .Variable("Instance", &CameraFadeInAndOut::Instance);
  lua.Class<CameraSnapshot>("CameraSnapshot")
      .Function("SnapShot", &CameraSnapshot::SnapShot)
      .Function("DelSnapShotImg", &CameraSnapshot::DelSnapShotImg);
  lua.Class<MinimapCamera>("MinimapCamera")
      .ReadOnly("Instance", &MinimapCamera::Instance)
      .Function("TransformWorldToUV", &MinimapCamera::TransformWorldToUV)
      .Function("TransformUVToWorld", &MinimapCamera::TransformUVToWorld);
}

void BindWalking(LuaState& lua) {
  // Scripts get the ground listeners but not SetResearveArea, which is left to C++ callers.
  // ListenClickGround hands back the combined listeners, so to stop listening a script should pass
  // UnlistenClickGround the callback it registered, not that result.
  lua.Class<ClickManager>("ClickManager")
      .ReadOnly("Instance", &ClickManager::Instance)
      .Function("ListenClickGround", &ClickManager::ListenClickGround)
      .Function("UnlistenClickGround", &ClickManager::UnlistenClickGround);
  // Parts are not managed from scripts: Clickable adds and removes itself as it wakes and is
  // destroyed. TriggerClick is left out too, so clicks come from taps.
  lua.Class<ClickableObject>("ClickableObject")
      .Function("SetClickListener", &ClickableObject::SetClickListener)
      .Function("SetClickable", &ClickableObject::SetClickable);
  // The constructor takes width, height and the count of non-void cells, and only sizes the
  // buffers: `Width` and `Height` read 0 until LoadData has run. After a FindWay that answers
  // true, GenerateInflexPoints must run before GetPathLenth and GetPathPoint show the new path.
  // Points are counted from 0, not from 1 as in Lua's own arrays, so a path of 3 points has the
  // indices 0 to 2.
  lua.Class<GridFindWay>("GridFindWay")
      .Constructor<int, int, int>()
      .ReadOnly("Width", &GridFindWay::GetWidth)
      .ReadOnly("Height", &GridFindWay::GetHeight)
      .Function("LoadData", &GridFindWay::LoadData)
      .Function("FindWay", &GridFindWay::FindWay)
      .Function("GenerateInflexPoints", &GridFindWay::GenerateInflexPoints)
      .Function("GetPathLenth", &GridFindWay::GetPathLenth)
      .Function("GetPathPoint", &GridFindWay::GetPathPoint)
      .Function("IsBlock", &GridFindWay::IsBlock)
      .Function("IsWayLine", &GridFindWay::IsWayLine)
      .Function("GetLineEndXY", &GridFindWay::GetLineEndXY)
      .Function("GetLineEndXY2", &GridFindWay::GetLineEndXY2)
      .Function("GetTargetXY", &GridFindWay::GetTargetXY)
      .Function("FindNearestValidPoint", &GridFindWay::FindNearestValidPoint)
      .Function("SetBlock", &GridFindWay::SetBlock)
      .Function("RevertBlock", &GridFindWay::RevertBlock)
      .Function("IsWaterWay", &GridFindWay::IsWaterWay)
      .Function("IsWaterRipple", &GridFindWay::IsWaterRipple)
      .Function("IsInSafeArea", &GridFindWay::IsInSafeArea)
      .Function("IsHighArea", &GridFindWay::IsHighArea);
}

}  // namespace

void BindWorld(LuaState& lua) {
  BindCameras(lua);
  BindWalking(lua);
  // A module of static functions, so scripts hold no scene object that could outlive its scene.
  // GetSceneOptimizer and OnPipelineMonitorRenderBegin are not registered and stay with C++
  // callers.
  lua.Module("SceneOptimizeMgr")
      .Function("SetCenterPoint", &SceneOptimizeMgr::SetCenterPoint)
      .Function("SetCullDistanceFactor", &SceneOptimizeMgr::SetCullDistanceFactor)
      .Function("SetCullEnable", &SceneOptimizeMgr::SetCullEnable)
      .Function("SetGrassTreeDistance", &SceneOptimizeMgr::SetGrassTreeDistance)
      .Function("StartLoadEngineMeshs", &SceneOptimizeMgr::StartLoadEngineMeshs)
      .Function("DestorySceneData", &SceneOptimizeMgr::DestorySceneData)
      .Function("UnloadSceneAsync", &SceneOptimizeMgr::UnloadSceneAsync);
}

}  // namespace tavrine
