/*
 * Holds the current quality level and applies the matching row of the loaded configuration asset
 * to the engine. SetQualityLevel stores the level, lets the asset activate its row and then calls
 * the listeners; loading an asset activates the row for the level already stored. The level and
 * the listener list are file-level variables, so both survive unloading the asset. The remaining
 * setters bypass the levels and forward to the cameras, the effects or the active pipeline asset.
 */
#include "features/quality/quality_config.h"

#include "core/srp_engine.h"
#include "core/system_infos.h"
#include "engine/base/log.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/scene/declaration.h"
#include "features/effects/effects.h"
#include "host/webgl_channel_agent.h"
#include "host/webgl_device.h"
#include "render/cameras.h"
#include "render/pipeline/kel_render_pipeline_asset.h"
#include "render/settings/gpu_driven_settings.h"
#include "render/settings/modules_setting.h"

namespace tavrine {
namespace {

constexpr int kLevelAfterStop = 2;

int qualityLevel = 0;
std::vector<QualityConfig::ListenerHandle> onQualityChanged;

// The order of the tests matters: a client without content packages gets the editor pipeline even
// inside the app or on a PC. On the web, whatever is neither a PC nor one of the three iOS
// platforms falls through to the Android pipeline.
Ref<RenderPipelineAsset> ChoosePipeline(const QualityLevel& row) {
  using Name = WebGLDevice::PlatformName;
  if (!SystemInfos::GetIsAssetBundle()) return row.editorRenderPipeline;
  if (WebGLChannelAgent::IsApp()) return row.appRenderPipeline;
  if (WebGLDevice::IsPCWeb()) return row.pcWebRenderPipeline;
  const auto& platform = WebGLDevice::platform;
  const bool isIos = platform == Name::WxIOS || platform == Name::ByteGameIOS || platform == Name::iosWeb;
  return isIos ? row.iosWebRenderPipeline : row.androidWebRenderPipeline;
}

// Null when no pipeline asset of this kind is active, so callers must test the result.
Ref<ModulesSetting> GetModules() {
  const auto asset = KelRenderPipelineAsset::GetActive();
  return asset ? asset->modulesSetting : nullptr;
}

Ref<TerrainSetting> GetTerrain() {
  const auto asset = KelRenderPipelineAsset::GetActive();
  return asset ? asset->terrainSetting : nullptr;
}

}  // namespace

void QualityLevel::Declare(Declaration<QualityLevel>& type) {
  using Self = QualityLevel;
  type.Field("name", &Self::name)
      .Field("editorRenderPipeline", &Self::editorRenderPipeline)
      .Field("androidWebRenderPipeline", &Self::androidWebRenderPipeline)
      .Field("iosWebRenderPipeline", &Self::iosWebRenderPipeline)
      .Field("pcWebRenderPipeline", &Self::pcWebRenderPipeline)
      .Field("appRenderPipeline", &Self::appRenderPipeline)
      .Field("anisotropicFiltering", &Self::anisotropicFiltering)
      .Field("antiAliasing", &Self::antiAliasing)
      .Field("billboardsFaceCameraPosition", &Self::billboardsFaceCameraPosition)
      .Field("blendWeights", &Self::blendWeights)
      .Field("vSyncCount", &Self::vSyncCount)
      .Field("lodBias", &Self::lodBias)
      .Field("maximumLODLevel", &Self::maximumLODLevel)
      .Field("particleRaycastBudget", &Self::particleRaycastBudget)
      .Field("maxQueuedFrames", &Self::maxQueuedFrames)
      .Field("asyncUploadTimeSlice", &Self::asyncUploadTimeSlice)
      .Field("asyncUploadBufferSize", &Self::asyncUploadBufferSize);
}

void QualityLevel::Active() const {
  const Ref<RenderPipelineAsset> pipeline = ChoosePipeline(*this);
  // The pipeline is chosen once and given to both places, so that the settings and the renderer
  // agree on it.
  QualitySettings::SetPipelineAsset(pipeline);
  Graphics::SetPipelineAsset(pipeline);
  QualitySettings::anisotropicFiltering = anisotropicFiltering;
  QualitySettings::antiAliasing = antiAliasing;
  QualitySettings::billboardsFaceCameraPosition = billboardsFaceCameraPosition;
  QualitySettings::skinWeights = blendWeights;
  QualitySettings::vSyncCount = vSyncCount;
  QualitySettings::lodBias = lodBias;
  QualitySettings::maximumLodLevel = maximumLODLevel;
  QualitySettings::particleRaycastBudget = particleRaycastBudget;
  QualitySettings::maxQueuedFrames = maxQueuedFrames;
  QualitySettings::asyncUploadBufferSize = asyncUploadBufferSize;
  QualitySettings::asyncUploadTimeSlice = asyncUploadTimeSlice;
}

void QualityConfig::ShadowSupport::Declare(Declaration<ShadowSupport>& type) {
  type.Field("level", &ShadowSupport::level).Field("isSupported", &ShadowSupport::isSupported);
}

TAVRINE_DEFINE(QualityConfig, "QualityConfig") {
  type.Field("levels", &Self::levels)
      .Field("_useShadow", &Self::useShadow)
      .Field("_useScreenShadow", &Self::useScreenShadow)
      .Field("_supportShadow", &Self::supportShadow);
}

void QualityConfig::OnLoaded() {
  instance = this;
  OnQualityLevelChanged();
}

// `instance` is already null while the asset is being destroyed, so nothing can reach it through
// the static in that time.
void QualityConfig::ClearInstance() { DestroyImmediate(std::exchange(instance, nullptr)); }

int QualityConfig::GetQualityLevel() { return qualityLevel; }

void QualityConfig::SetQualityLevel(int level) {
  // The new level is stored before anything else runs, so a listener that asks for the level gets
  // the new one. Going from 0 to 2 continues; setting 2 again stops here.
  if (std::exchange(qualityLevel, level) == level) return;
  // The row comes before the listeners, which therefore see the new engine settings.
  if (instance) instance->OnQualityLevelChanged();
  // The loop runs over a copy because a callback may add or remove listeners. The copied handles
  // also keep each listener alive until its turn, so one removed midway is still called this time.
  for (const ListenerHandle& listener : std::vector(onQualityChanged)) Guarded(listener->callback);
}

QualityConfig::ListenerHandle QualityConfig::ListenQualityChanged(Action callback) {
  // The list shares ownership with the caller. Letting go of the handle does not stop the calls;
  // it has to be passed to UnlistenQualtiy.
  return onQualityChanged.emplace_back(std::make_shared<Listener>(std::move(callback)));
}

// Handles are compared by identity, so two registrations of the same callback are removed
// separately.
void QualityConfig::UnlistenQualtiy(const ListenerHandle& node) { std::erase(onQualityChanged, node); }

void QualityConfig::Reset() {
  qualityLevel = 0;
  onQualityChanged.clear();
}

void QualityConfig::OnGameStop() {
  // Assigned directly instead of through SetQualityLevel, so neither a row nor a listener reacts
  // to the stop.
  qualityLevel = kLevelAfterStop;
  onQualityChanged.clear();
}

const QualityLevel* QualityConfig::GetLevel(int index) const {
  // With three rows, 0 to 2 are valid and 3 or -1 give null. The pointer refers into `levels` and
  // lasts only while that vector is unchanged.
  return index >= 0 && index < GetLevelCount() ? &levels[index] : nullptr;
}

const QualityLevel* QualityConfig::GetLevel(std::string_view name) const {
  // Of rows with the same name, the first is found.
  const auto found = std::ranges::find(levels, name, &QualityLevel::name);
  return found == levels.end() ? nullptr : &*found;
}

void QualityConfig::OnQualityLevelChanged() const {
  // A level without a row leaves the settings of the previous row in force.
  if (const QualityLevel* row = GetLevel(qualityLevel)) row->Active();
}

void QualityConfig::ForceOnEnable() const {
  if (instance) OnQualityLevelChanged();
}

void QualityConfig::SetMainRTFactor(float factor) { Cameras::SetMainCameraFactor(factor); }
void QualityConfig::SetIsUseFullResolution(bool value) { Cameras::SetIsUseFullResolution(value); }
void QualityConfig::SetIsUseHdr(bool useHdr) { Cameras::SetMainCameraIsUseHdr(useHdr); }
void QualityConfig::SetMainCameraScale(float scale) { Cameras::SetMainCameraScale(scale, true); }
void QualityConfig::SetIsDynamicSimulationSpeedOff(bool isOff) {
  Effects::Instance().SetIsDynamicSimulationSpeedOff(isOff);
}
void QualityConfig::SetIsDisableEffectLODTexture(bool isDisableAll) { Effects::isUseLodTexture = isDisableAll; }
void QualityConfig::SetIsUseUILod(bool value) {
  // The hook takes the opposite sense, so true arrives as false. While no hook is connected the
  // call is dropped, not remembered.
  if (switchUILod) switchUILod(!value);
}

bool QualityConfig::GetOpenSceneObjCulling() {
  const auto modules = GetModules();
  return modules && modules->sceneObjBoundsCullingSetting.useBoundsCulling;
}

void QualityConfig::SetOpenSceneObjCulling(bool value) {
  // The value is written into the active pipeline asset. If a level change brings in another
  // asset, that asset's own value counts from then on.
  if (const auto modules = GetModules()) modules->sceneObjBoundsCullingSetting.useBoundsCulling = value;
}

bool QualityConfig::GetOpenActorLOD() {
  const auto modules = GetModules();
  return modules && modules->actorSetting.useActorLod;
}

void QualityConfig::SetOpenActorLOD(bool value) {
  const auto modules = GetModules();
  if (!modules) return;
  modules->actorSetting.useActorLod = value;
  // Raised on each write, even when the value stays the same.
  modules->actorSetting.isDirty = true;
}

bool QualityConfig::GetTerrainDetailsSync() {
  const auto terrain = GetTerrain();
  return terrain && terrain->detail.cpuSetting.isSync;
}

void QualityConfig::SetTerrainDetailsSync(bool value) {
  if (const auto terrain = GetTerrain()) terrain->detail.cpuSetting.isSync = value;
}

bool QualityConfig::GetOpenShadowNoCascades() {
  const auto asset = KelRenderPipelineAsset::GetActive();
  return asset && asset->shadow.isSupportShadow;
}

void QualityConfig::SetOpenShadowNoCascades(bool value) {
  const auto asset = KelRenderPipelineAsset::GetActive();
  if (!asset) return;
  asset->shadow.isSupportShadow = value;
  // Switching shadows off leaves the cascade choice as it is. The getter reports only whether
  // shadows are supported, whatever the number of cascades.
  if (value) asset->shadow.shadowCascades = ShadowCascadesOption::NoCascades;
}

void QualityConfig::SetEnableShadow(bool isEnable) {
  // Without a loaded asset the choice is lost, since it is stored in the asset itself.
  if (instance) instance->EnableShadow(isEnable);
}

}  // namespace tavrine
