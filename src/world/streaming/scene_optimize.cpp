/*
 * Runs the streaming of one scene root from waking to destruction, and gives the rest of the
 * program static access to that root. OnWake sets up models, effects, sky and lightmaps, OnFrame
 * drives them, and DestroySceneData tears them down once. StartLoadEngineAssets starts four
 * low-detail parts that report to one counter; the last answer starts the full-detail phase and
 * then informs the caller. The manager functions find the root on demand and pass calls on to it.
 */
#include "world/streaming/scene_optimize.h"

#include "assets/attach/material_attach.h"
#include "core/profiling/webgl_profiles.h"
#include "core/system_infos.h"
#include "engine/base/log.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/components/post_volume.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scenes.h"
#include "render/cameras.h"

namespace tavrine {
namespace {

/// Meshes, materials, sky and lightmaps.
constexpr int kLoadPartCount = 4;

// Nothing here clears it when a root is destroyed, so the reference must test as null once its
// object is gone; GetSceneOptimizer then searches again.
Ref<SceneOptimize> currentRoot;
/// Spares the frames between two scenes a search of every object.
int awakeRootCount = 0;

}  // namespace

TAVRINE_DEFINE(SceneOptimize, "SceneOptimize") {
  type.Field("cullingDisTypes", &Self::cullingDisTypes)
      .Field("meshSizeTypes", &Self::meshSizeTypes)
      .Field("meshIds", &Self::meshIds)
      .Field("materialIds", &Self::materialIds)
      .Field("skyboxData", &Self::skyboxData)
      .Field("lightmapGuidStrIds", &Self::lightmapGuidStrIds)
      .Field("lightmapGuidStrIdsLod", &Self::lightmapGuidStrIdsLod)
      .Field("shadowMaskGuidStrIds", &Self::shadowMaskGuidStrIds)
      .Field("shadowMaskGuidStrIdsLod", &Self::shadowMaskGuidStrIdsLod)
      .Field("effectCullingDisTypes", &Self::effectCullingDisTypes)
      .Field("volumeProfile", &Self::volumeProfile)
      .Field("shadowLightRotation", &Self::shadowLightRotation)
      .Field("sceneDriverPos", &Self::sceneDriverPos);
}

void SceneOptimize::OnWake() {
  // Counted before the name check, because OnDestroy lowers the count for a wrongly named root
  // too.
  ++awakeRootCount;
  // Such a root stays uninitialised: its frames do nothing, and a load request is answered with
  // false.
  if (GetName() != kSceneRootName) return Log::Error("请将SceneOptimize脚本挂在Main节点上，当前节点名称：" + GetName());
  isInitialized_ = true;
  materialAttach_ = GetComponent<MaterialAttach>();
  if (materialAttach_) materialAttach_->CreateSharedMaterials();
  cullingModels_.Initialize(GetSceneObject(), *this);
  cullingEffects_.Initialize(SceneCullingEffects::GetAllEffects(*GetSceneObject()), effectCullingDisTypes);
  sceneSkybox_.Initialize(skyboxData);
  sceneLightmap_.Initialize(*this);
}

void SceneOptimize::OnFrame() {
  if (!isInitialized_) return;
  TrySetVolumeProfile();
  cullingModels_.Update();
  cullingEffects_.Update();
  sceneSkybox_.Update();
  sceneLightmap_.Update();
}

void SceneOptimize::OnDestroy() {
  --awakeRootCount;
  DestroySceneData();
  // Released only here, after the parts are torn down. DestroySceneData alone keeps the materials
  // until the object itself goes.
  if (materialAttach_) materialAttach_->ReleaseMaterials();
}

void SceneOptimize::DestroySceneData() {
  // The data may be destroyed early through the manager and again by OnDestroy; the exchange makes
  // the second call do nothing.
  if (!std::exchange(isInitialized_, false)) return;
  // A load still under way is dropped without an answer to its caller.
  loadAllAssetsComplete_ = {};
  cullingModels_.Destroy();
  cullingEffects_.Destroy();
  sceneSkybox_.Destroy();
  sceneLightmap_.Destroy();
}

void SceneOptimize::TrySetVolumeProfile() {
  // Tried each frame until a main camera exists, then not again, so a later change of the camera's
  // profile is left alone.
  const Ref<Camera> camera = volumeProfile && isNeedSetVolumeProfile_ ? Cameras::MainCamera() : nullptr;
  if (!camera) return;
  camera->GetSceneObject()->GetOrAddComponent<PostVolume>()->profile = volumeProfile;
  isNeedSetVolumeProfile_ = false;
}

void SceneOptimize::SetCenterPoint(const Ref<Transform>& centerPoint) {
  cullingModels_.SetCenterPoint(centerPoint);
  cullingEffects_.SetCenterPoint(centerPoint);
  WebGLProfiles::OnSceneFocusTransformChange(centerPoint.Get());
}

void SceneOptimize::SetCullingDistanceFactor(float factor) {
  cullingModels_.SetCullingDistanceFactor(factor);
  cullingEffects_.SetCullingDistanceFactor(factor);
}

void SceneOptimize::StartLoadEngineAssets(const std::string& engineSceneBundleName,
                                          Callback<void(bool)> loadAllAssetsComplete) {
  // The order matters: a root without data is refused before it is marked as started. A second
  // request gets false, while the first one's callback stays in place.
  if (!isInitialized_ || std::exchange(hasStartedLoad_, true)) {
    Log::Error(Format("[SceneOptimize] StartLoadEngineAssets, the scene {0}, {1}",
                      isInitialized_ ? "has been started before" : "has no data", engineSceneBundleName));
    return loadAllAssetsComplete(false);
  }
  engineSceneBundleName_ = engineSceneBundleName;
  loadAllAssetsComplete_ = std::move(loadAllAssetsComplete);
  // The callback and the count must be in place before the parts start, because a part may answer
  // inside its own call. Each part has to answer exactly once, or the total does not come out.
  waitLoadAssetsCount_ = kLoadPartCount;

  const Callback<void(bool)> answer = BindMethod(this, &SceneOptimize::OnLoadEngineAssetsComlete);
  cullingModels_.StartLoadMesh(engineSceneBundleName_, answer);
  cullingModels_.StartLoadMaterial(engineSceneBundleName_, true, answer);
  cullingModels_.StartCullingForLoad();
  sceneSkybox_.Load(engineSceneBundleName_, true, answer);
  sceneLightmap_.Load(engineSceneBundleName_, true, answer);
  cullingEffects_.CheckWarming(engineSceneBundleName_);
}

void SceneOptimize::OnLoadEngineAssetsComlete(bool isSucc) {
  // One failure is remembered but stops nothing. Answers of true, false, true, true bring the
  // count from 4 to 0, the full phase still starts, and the caller gets false.
  isLoadAssetsError_ |= !isSucc;
  if (--waitLoadAssetsCount_ > 0 || !isInitialized_) return;
  // The material loader refuses its full phase until the low-detail one is done, which the last
  // answer ensures. The empty callbacks mean that nobody is told when the full textures arrive.
  // Meshes have no second phase.
  cullingModels_.StartLoadMaterial(engineSceneBundleName_, false, {});
  sceneSkybox_.Load(engineSceneBundleName_, false, {});
  sceneLightmap_.Load(engineSceneBundleName_, false, {});
  // This may run inside the pipeline's frame, which a script's mistake must not end.
  Guarded([&] { std::exchange(loadAllAssetsComplete_, {})(!isLoadAssetsError_); });
}

Ref<SceneOptimize> SceneOptimizeMgr::GetSceneOptimizer() {
  if (currentRoot) return currentRoot;
  // The root is found through its Models child and then upwards. A failed search is not
  // remembered, so the next call repeats it while any root is awake.
  const Ref<SceneObject> models = awakeRootCount > 0 ? SceneObject::Find("Main/Models") : nullptr;
  currentRoot = models ? models->GetComponentInParent<SceneOptimize>() : nullptr;
  return currentRoot;
}

void SceneOptimizeMgr::SetCenterPoint(const Ref<Transform>& centerPoint) {
  // Without a root the setting is dropped, not kept for the next scene, so it has to be given
  // again after a scene change.
  if (const auto root = GetSceneOptimizer()) root->SetCenterPoint(centerPoint);
}

void SceneOptimizeMgr::SetCullDistanceFactor(float factor) {
  if (const auto root = GetSceneOptimizer()) root->SetCullingDistanceFactor(factor);
}

void SceneOptimizeMgr::SetCullEnable(bool enable, bool immediately) {
  if (const auto root = GetSceneOptimizer()) root->SetCullEnable(enable, immediately);
}

void SceneOptimizeMgr::SetGrassTreeDistance(float grassDistance, float treeDistance) {
  if (const auto root = GetSceneOptimizer()) root->SetGrassTreeDistance(grassDistance, treeDistance);
}

void SceneOptimizeMgr::StartLoadEngineMeshs(const std::string& bundleName, Callback<void(bool)> loadAssetComplete) {
  const auto root = GetSceneOptimizer();
  if (!root) Log::Error(Format("[SceneOptimizeMgr] StartLoadEngineMeshs Fail, 未找到SceneOptimize  {0}", bundleName));
  // Both cases answer true, so that the caller goes on: with no root there is nothing to stream,
  // and outside asset-bundle mode streaming is skipped.
  if (!root || !SystemInfos::GetIsAssetBundle()) return loadAssetComplete(true);
  root->StartLoadEngineAssets(bundleName, std::move(loadAssetComplete));
}

void SceneOptimizeMgr::DestorySceneData() {
  // The root itself stays current afterwards, so later calls still reach it, but a new load
  // request is refused.
  if (const auto root = GetSceneOptimizer()) root->DestroySceneData();
}

// Streaming data is not torn down here; the root's OnDestroy does that when its object is
// destroyed.
void SceneOptimizeMgr::UnloadSceneAsync(const std::string& sceneName) { Scenes::UnloadAsync(sceneName); }

void SceneOptimizeMgr::OnPipelineMonitorRenderBegin() {
  if (const auto root = GetSceneOptimizer()) root->OnPipelineMonitorRenderBegin();
}

}  // namespace tavrine
