/*
 * Gathers performance figures and shows or reports them through three behaviours, each with its
 * own counters. ShowFPS.OnFrame waits for the device, takes the switch from the channel setting
 * once, then counts the frame, follows the battery and only then rebuilds the text, so the text
 * holds this frame's figures. BuildText is more than a getter: it also raises the stored peaks.
 * FPSSampler adds up clamped frame times and passes on one average per period. Statistics counts
 * in OnFrame but works out and draws its figures in OnGui, which is registered only between
 * OnEnable and OnDisable.
 */
#include "diagnostics/tools/show_fps.h"

#include <algorithm>
#include <cmath>

#include "assets/loading/asset_load_pools.h"
#include "assets/loading/scene_objects.h"
#include "assets/loading/webgl_steal_load.h"
#include "assets/materials/material_datas.h"
#include "assets/pools/attach_point_pools.h"
#include "assets/pools/kept_meshes.h"
#include "assets/pools/sprite_atlas_pools.h"
#include "assets/pools/typed_pools.h"
#include "assets/pools/webgl_asset_pools.h"
#include "audio/backends/host_audio.h"
#include "audio/backends/webgl_web_audio.h"
#include "content/cache/webgl_bundle_cache.h"
#include "content/cache/webgl_shared_buffers.h"
#include "content/download/sub_package_steal_download.h"
#include "content/download/webgl_load_utility.h"
#include "content/download/webgl_steal_download.h"
#include "content/scene_loads.h"
#include "core/srp_time.h"
#include "core/system_infos.h"
#include "core/webgl_memory.h"
#include "diagnostics/tools/developer_host.h"
#include "engine/base/application.h"
#include "engine/base/clock.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/canvas/canvas.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/gui/gui.h"
#include "engine/lua/lua_state.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scene_object.h"
#include "features/effects/srp_effect.h"
#include "host/webgl_channel_agent.h"
#include "host/webgl_device.h"
#include "host/webgl_local_prefs.h"
#include "net/base_net_client.h"
#include "render/cameras.h"
#include "render/render_textures.h"
#include "ui/pictures/ui_lods.h"
#include "ui/toolkit/drawables/text.h"
#include "ui/views/ui_view_steal_load.h"
#include "widgets/layout/safe_area.h"

namespace tavrine {
namespace {

using Tag = WebGLMemory::MemoryTag;

constexpr int64_t kMB = 1'048'576;

/// The label of the corner's button that collects the Lua garbage.
constexpr std::string_view kCollect = "Lua GC";

/// Raises the peak to the value and gives the peak.
template <class T, class V>
T Peak(T& peak, V value) {
  // std::max needs two arguments of one type, so the value is first converted to the type of the
  // peak. A peak of 5 stays 5 for a value of 3 and becomes 8 for a value of 8.
  peak = std::max(peak, static_cast<T>(value));
  return peak;
}

// The division cuts off the fraction, so 1,572,864 bytes give 1. Adding two converted parts can
// therefore come out lower than converting their sum: two such parts add up to 2, while together
// they are 3.
int64_t ToMB(int64_t bytes) { return bytes / kMB; }

/// The pools' assets of two kinds together.
struct PoolPair {
  int count;
  // In whole megabytes, as each part goes through ToMB before the two are added.
  int64_t size;
};

}  // namespace

TAVRINE_DEFINE(ShowFPS, "Tavrine.ShowFPS") {
  type.Field("fpsMeasuringDelta", &Self::fpsMeasuringDelta)
      .Field("text", &Self::text)
      .Field("isUseRecored", &Self::isUseRecored);
}
TAVRINE_DEFINE(FPSSampler, "Tavrine.FPSSampler") {
  type.Field("samplePeriod", &Self::samplePeriod).Field("thresholdDeltaTime", &Self::thresholdDeltaTime);
}
TAVRINE_DEFINE(Statistics, "Tavrine.Statistics") {}

void ShowFPS::SetSwich(const std::string& text) {
  Log::Info(text);
  // The flag is static, so one call reaches every panel; the panels pick it up in their next
  // OnFrame.
  isShowfps = text == "true";
}

void ShowFPS::OnEnable() {
  canvas = GetComponent<Canvas>();
  safeAreaAdpater = GetComponentInChildren<SafeAreaAdpater>(true);
  // The panel starts out hidden, and OnFrame shows it once the switch is known to be on. Either
  // component may be absent, so each use tests for it.
  if (canvas) canvas->SetEnabled(false);
  if (safeAreaAdpater) safeAreaAdpater->SetEnabled(false);
  timePassed = 0;
}

void ShowFPS::OnDisable() { TryStopRecording(); }

// Sets the canvas and the safe area together and notes the result in isProfiling, which lets
// OnFrame call this at a change of the switch and not on every frame.
void ShowFPS::SetShown(bool shown) {
  isProfiling = shown;
  if (canvas) canvas->SetEnabled(shown);
  if (safeAreaAdpater) safeAreaAdpater->SetEnabled(shown);
}

void ShowFPS::OnFrame() {
  // Comes before the setting is read, so the one reading below is not spent while the device is
  // still uninitialised.
  if (!WebGLDevice::IsInitialized()) return;
  // The setting counts only at the first ready frame of this panel. From then on the flag belongs
  // to SetSwich, whose choice would otherwise be overwritten on every frame.
  if (!isUseShowFpsCalced) {
    isUseShowFpsCalced = true;
    isShowfps = WebGLChannelAgent::GetSetting().useShowfps;
  }
  if (!isShowfps) {
    // Only the first frame after switching off goes on to hide the panel; later ones leave here
    // without touching the components.
    if (!isProfiling) return;
    TryStopRecording();
    return SetShown(false);
  }
  if (!isProfiling) SetShown(true);
  ++m_FrameCount;
  timePassed += Time::GetDeltaTime();
  TryStartRecording();
  // The rate is taken over the whole window, not from a single frame: 60 frames in 1.2 seconds
  // give 50. With a measuring delta of zero or more, the strict comparison also keeps the divisor
  // above zero. Both counters restart together, while m_FPS keeps its value until the next window
  // ends.
  if (timePassed > fpsMeasuringDelta) {
    m_FPS = std::floor(static_cast<float>(m_FrameCount) / timePassed);
    m_FrameCount = 0;
    timePassed = 0;
  }
  UpdateBattery(SystemInfos::GetBatteryLevel(), static_cast<int>(SRPTime::GetFrameTime()));
  if (text) text->SetText(BuildText());
}

void ShowFPS::TryStartRecording() {
  // Called on every shown frame, so it has to be harmless when the flag is already set.
  if (isUseRecored && !isRecordering) isRecordering = true;
}

void ShowFPS::TryStopRecording() { isRecordering = false; }

// The battery cost is seconds per lost level, in whole numbers. Timing starts at the first drop
// below the peak, since the level before it may have been partly used already. For 80, then 79 at
// second 100, the base is 79 at 100. At 78 in second 220 all three costs are 120. At 76 in second
// 400 the latest is 180 / 2 = 90, the lowest 90 and the average 300 / 3 = 100.
void ShowFPS::UpdateBattery(int level, int now) {
  const int peak = maxBatteryLevel;
  maxBatteryLevel = std::max(level, peak);
  // A last level of 0 means that no base has been taken yet. The very first reading merely sets
  // the peak, because it cannot lie below the initial 0.
  if (lastCaclBatteryCostLevel == 0 && level < peak) {
    firstCalcBatteryCostTimeStamp = lastCalcBatteryCostTimeStamp = now;
    firstCaclBatteryCostLevel = lastCaclBatteryCostLevel = level;
    return;
  }
  // The level must be below the last one, which makes that divisor at least 1. The first level is
  // never below the last, so the divisor of the average is at least 1 too. An equal or higher
  // level leaves the costs as they are.
  if (lastCaclBatteryCostLevel > 0 && level < lastCaclBatteryCostLevel) {
    caclBatteryCostTime = (now - lastCalcBatteryCostTimeStamp) / (lastCaclBatteryCostLevel - level);
    avageBatteryCostTime = (now - firstCalcBatteryCostTimeStamp) / (firstCaclBatteryCostLevel - level);
    // Zero or less stands for no minimum yet; without this test the initial 0 would remain the
    // lowest cost for good.
    if (minCaclBatteryCostTime <= 0 || minCaclBatteryCostTime >= caclBatteryCostTime)
      minCaclBatteryCostTime = caclBatteryCostTime;
    lastCalcBatteryCostTimeStamp = now;
    lastCaclBatteryCostLevel = level;
  }
}

// Most groups print a current value followed by its peak. Peak is called among the arguments of
// Format, whose order of evaluation is not fixed; that does no harm, because Peak changes the
// stored peak and leaves the current value alone.
std::string ShowFPS::BuildText() {
  const int frameTime = static_cast<int>(SRPTime::GetFrameTime());
  // Minutes and seconds without padding: 125 seconds appear as 2.5, which is not a decimal
  // fraction.
  std::string out = Format("[{0}.{1}] {2}", frameTime / 60, frameTime % 60, m_FPS);
  const int battery = SystemInfos::GetBatteryLevel();
  out += ", bl:" + Format("{0}/{1}/{2}s/{3}s/{4}s", battery, maxBatteryLevel, caclBatteryCostTime,
                          minCaclBatteryCostTime, avageBatteryCostTime);
  out += ", dc:";
  // The label above is written in either case, so with isUseRecored off nothing follows it and the
  // draw peaks stay untouched.
  if (isUseRecored) {
    const DrawCounters& counters = GraphicsDevice::GetCounters();
    // Cut to whole thousands before the peak is taken, so 12,900 triangles show as 12k and the
    // peak is in thousands as well.
    const int triangles = static_cast<int>(counters.triangles / 1000);
    out += Format("{0}/{1}/{2}/{3}/{4}k/{5}k", counters.programSwitches, Peak(maxSetPass, counters.programSwitches),
                  counters.drawCalls, Peak(maxDC, counters.drawCalls), triangles, Peak(maxTriangle, triangles));
  }

  // Used without ToMB, unlike the reserve, graphic and managed figures below, which are divided
  // first.
  const int64_t total = WebGLMemory::GetCurMemMb();
  out += ", all:" + Format("{0}/{1}/{2:0.0}", total, Peak(maxTotalMem, total), WebGLMemory::GetCurKillLessHpPercent());
  const int64_t reserve = ToMB(WebGLMemory::GetReserveMem());
  out += " \nreserve:" + Format("{0}/{1}", reserve, Peak(maxTotalReserver, reserve));
  const int64_t graphic = ToMB(WebGLMemory::graphicMem);
  out += " graphic:" + Format("{0}/{1}", graphic, Peak(maxGraphicMem, graphic));
  const int64_t managed = ToMB(WebGLMemory::GetManagedMem());
  out += ", managed:" + Format("{0}/{1}", managed, Peak(maxManaged, managed));
  // The hook may be unset. The tuple is then value-initialised, and both Lua figures read 0.
  const auto [luaFirst, luaSecond] =
      DeveloperHost::getLuaMemoryInfo ? DeveloperHost::getLuaMemoryInfo() : std::tuple<float, float>();
  maxLuaMemory = static_cast<int64_t>(luaSecond / 1024);
  out += ", lua:" + Format("{0}/{1}", luaFirst / 1024, luaSecond / 1024);
  out += ", buffer:" + Format("{0}/{1}/{2}/{3}", ToMB(WebGLSharedBuffers::allocatedSize),
                              ToMB(WebGLSharedBuffers::allocatedFixedSize), ToMB(WebGLSharedBuffers::totalBufferSize),
                              ToMB(WebGLSharedBuffers::usingBufferSize));
  // Divided as a double to keep the fraction that ToMB would drop: 1,572,864 shows as 1.500m.
  out += ": net:" + Format("{0:0.000}m", static_cast<double>(BaseNetClient::totalTransportSize) / 1024 / 1024);
  out += ", download:" + Format("{0}m/{1}m/{2}/{3}", ToMB(WebGLLoadUtility::downloadedAssetBundleSize),
                                ToMB(WebGLLoadUtility::totalDownloadedAssetBundleSize),
                                WebGLLoadUtility::downloadedAsstetBundleCount, WebGLLoadUtility::totaDownloadCount);
  const WebGLBundleCache::Totals& bundles = WebGLBundleCache::totals;
  const int bundleMB = static_cast<int>(ToMB(bundles.totalABMemSize));
  out += ", ab:" + Format("{0}/{1}/{2}m/{3}m/{4}m", bundles.totalAbCount, Peak(maxABCount, bundles.totalAbCount),
                          bundleMB, Peak(maxABSize, bundleMB), ToMB(bundles.totalDelayUnloadAbMemSize));

  TexturePools& textures = TexturePools::Instance();
  SpritePools& sprites = SpritePools::Instance();
  MeshPools& meshes = MeshPools::Instance();
  const SpriteAtlasPools& atlases = SpriteAtlasPools::Instance();
  out += ", load:" + Format("{0}m/{1}m/{2}m", ToMB(textures.totalLoadAssetSize) + ToMB(sprites.totalLoadAssetSize),
                            ToMB(atlases.GetTotalLoadTextureSize()), ToMB(meshes.totalLoadAssetSize));
  const int clips = AnimationClipPools::Instance().GetClipCount();
  out += "\nanim:" + Format("{0}/{1}", clips, Peak(maxAnimClipCount, clips));
  const int skeletons = SkeletonDataAssetPools::Instance().GetSkeletonCount();
  out += ", skeleton:" + Format("{0}/{1}", skeletons, Peak(maxSkeletonCount, skeletons));
  out += ", rt:" + Format("{0}/{1}m", RenderTextures::GetTotalRtCount(), ToMB(RenderTextures::GetTotalRtSize()));
  // Textures and sprites are reported as one group, so their peak is that of the sum and not the
  // sum of two separate peaks.
  const PoolPair pictures{textures.assetCount + sprites.assetCount, ToMB(textures.assetSize) + ToMB(sprites.assetSize)};
  out += ", atexture:" + Format("{0}/{1}/{2}m/{3}m", pictures.count, Peak(maxTextureCount, pictures.count),
                                pictures.size, Peak(maxTextureSize, pictures.size));
  const int atlasCount = atlases.GetSpriteAtlasCount();
  const int64_t atlasMB = ToMB(atlases.GetSpriteAtlasMemSize());
  out += ", atlas:" + Format("{0}/{1}/{2}m/{3}m", atlasCount, Peak(maxSpriteAtlasCount, atlasCount), atlasMB,
                             Peak(maxSpriteAtlasMemSize, atlasMB));
  out += ", mat:" + Format("{0}/{1}", MaterialDatas::GetUsingMaterialCount(), MaterialDatas::GetMaterialPoolCount());
  const BakeMeshPools& baked = BakeMeshPools::Instance();
  // Baked meshes live in a pool of their own and are added here to the loaded ones, for the count
  // and the size alike.
  const PoolPair models{meshes.assetCount + baked.GetMeshCount(), ToMB(meshes.assetSize) + ToMB(baked.GetMeshSize())};
  out += ", amesh:" + Format("{0}/{1}/{2}m/{3}m", models.count, Peak(maxMeshCount, models.count), models.size,
                             Peak(maxMeshSize, models.size));
  TemplatePools& templates = TemplatePools::Instance();
  const int templateCount = templates.GetTemplateCount();
  out += ", template:" + Format("{0}/{1}", templateCount, Peak(maxTemplateCount, templateCount));
  const SceneObjects::Counts instances = SceneObjects::GetCounts();
  out +=
      "\ngo:" + Format("{0}/{1}/{2}", instances.goCountInPool, instances.goCount, Peak(maxGoCount, instances.goCount));

  const WebClipStore& webClips = WebGLWebAudio::GetClipStore();
  const auto& wxClips = WebGLWXAudio::state;
  const int audioCount = webClips.totalAudioClipCount + wxClips.totalAudioClipCount;
  const int64_t audioSize = webClips.totalAudioClipSize + wxClips.totalAudioClipSize;
  // Once the web clip store has a download total above zero, that total is shown in place of the
  // peak and maxAudioCount is no longer raised. The size below makes the same choice by its own
  // total, so the two can differ in their source.
  const int audioPeak =
      webClips.totalDownloadAudioClipCount > 0 ? webClips.totalDownloadAudioClipCount : Peak(maxAudioCount, audioCount);
  const int64_t audioSizePeak =
      webClips.totalDownloadAudioClipSize > 0 ? webClips.totalDownloadAudioClipSize : Peak(maxAudioSize, audioSize);
  out +=
      ",  audio:" + Format("{0}/{1}/{2}/{3:0.0}m/{4:0.0}m", audioCount, audioPeak, wxClips.totalBadErrorAudioClipCount,
                           static_cast<double>(audioSize) / kMB, static_cast<double>(audioSizePeak) / kMB);
  const int otherAssets = AssetLoadPools::GetAssetCount();
  out += ", asset:" + Format("{0}/{1}", otherAssets, Peak(maxOtherAssetCount, otherAssets));
  int waitDownload = 0, waitLoad = 0;
  // The pools are of different classes, so the list names their common base pointer; the element
  // type could not be deduced from the addresses alone. A new pool enters the two wait sums only
  // if it is added here.
  for (WebGLAssetPools* pools : std::initializer_list<WebGLAssetPools*>{
           &textures, &sprites, &meshes, &AnimationClipPools::Instance(), &templates,
           &SkeletonDataAssetPools::Instance(), &AttachPointPools::Instance()}) {
    waitDownload += pools->GetWaitDownloadCount();
    waitLoad += pools->GetWaitLoadCount();
  }
  out += ", wait:" + Format("{0}/{1}/{2}/{3}", WebGLLoadUtility::downloadingCount, waitDownload, waitLoad,
                            instances.waitCreatCount);
  out += ", policy:" + Format("{0}m/{1}/{2}", ToMB(bundles.totalABSizeInMemPolicy),
                              WebGLAssetPools::totalAssetMemPolicyCount, instances.goMemPolicyCountInPool);
  out += ", steal:" + Format("{0}/{1}/{2}m/{3}/{4}", WebGLStealDownload::state.stealDownloadIndex,
                             WebGLStealDownload::state.targetDownloadIndex,
                             ToMB(WebGLStealDownload::state.stealDownloadSize) +
                                 ToMB(SubPackageStealDownload::state.stealDownloadSize),
                             WebGLStealLoad::stealLoadIndex, WebGLStealLoad::targetLoadIndex);
  out += ", storge:" +
         Format("{0}/{1:0.00}kb", WebGLLocalPrefs::totalTimes, static_cast<double>(WebGLLocalPrefs::totalSize) / 1024);
  const int ioCount =
      WebGLAssetPools::totalPoolLoadAssetTimes + SceneLoads::GetLoadSceneTimes() + WebGLLoadUtility::totaDownloadCount;
  // The three sizes are added as bytes and converted once below, so at most one fraction of a
  // megabyte is lost.
  const int64_t ioSize = WebGLAssetPools::totalPoolLoadAssetSize + SceneLoads::GetLoadSceneSize() +
                         WebGLLoadUtility::totalDownloadedAssetBundleSize;
  out += ", io:" + Format("{0}/{1}m", ioCount, ToMB(ioSize));
  out += "\nparticle:" + Format("{0}/{1}/{2}/{3}", SRPEffect::totalActParticleSystemCount,
                                Peak(maxActTotalParticleCount, SRPEffect::totalActParticleSystemCount),
                                SRPEffect::totalParticleSystemCount,
                                Peak(maxTotalParticleCount, SRPEffect::totalParticleSystemCount));
  out += ", screen:" + Format("{0}/{1}/{2}/{3}/{4}", Cameras::CameraWidth(), Cameras::CamerHeight(),
                              Cameras::MainCameraResolution(), Cameras::MainCameraFactor(),
                              WebGLChannelAgent::GetDevicePixelRatio());
  out += ", memtag:" + Format("{0}/{1}/{2}/{3}/{4}/{5}/{6}", ToMB(WebGLMemory::GetMemoryTagSize(Tag::SceneTexture)),
                              ToMB(WebGLMemory::GetMemoryTagSize(Tag::SceneMesh)),
                              ToMB(WebGLMemory::GetMemoryTagSize(Tag::ActorTexture)),
                              ToMB(WebGLMemory::GetMemoryTagSize(Tag::ActorMesh)),
                              ToMB(WebGLMemory::GetMemoryTagSize(Tag::UIRawImage)),
                              ToMB(WebGLMemory::GetMemoryTagSize(Tag::UIIconSpriteAtlas)),
                              ToMB(WebGLMemory::GetMemoryTagSize(Tag::GpuSkinTexture)));
  out += ", uiLod:" + Format("{0}/{1}m", UILods::GetTotalTextureCount(), ToMB(UILods::GetTotalTextureSize()));
  out +=
      ", uiSteal:" + Format("{0}/{1}", UIViewStealLoad::GetStealLoadedCount(), UIViewStealLoad::GetStealTotalCount());
  return out;
}

// Reads samplePeriod anew each time, so a changed period takes effect with the next sample and not
// in the running one.
void FPSSampler::Restart() {
  sampleAccumTime = 0;
  sampleFrameCount = 0;
  sampleTimeLeft = samplePeriod;
}

void FPSSampler::OnFrame() {
  // A stall counts as one frame of the threshold's length: with 0.1, a frame of 2 seconds adds
  // 0.1. The period therefore runs in clamped time and can last longer on a real clock.
  const float delta = std::min(Time::GetUnscaledDeltaTime(), thresholdDeltaTime);
  sampleTimeLeft -= delta;
  sampleAccumTime += delta;
  ++sampleFrameCount;
  // The frame that uses up the period is already in both sums. With frames of 0.02 seconds, 60
  // seconds hold about 3000 frames and the rate is 50.
  if (sampleTimeLeft > 0) return;
  // A period of no time at all has no rate to speak of.
  const float rate = sampleAccumTime > 0 ? static_cast<float>(sampleFrameCount) / sampleAccumTime : 0;
  // Rounded to the nearest whole number, so 59.6 is reported as 60, where the two panels cut the
  // fraction off. Restart follows the callback, so a period set inside it already holds for the
  // next sample.
  if (FPSEvent) FPSEvent(static_cast<int>(std::nearbyint(rate)));
  Restart();
}

void Statistics::OnEnable() {
  // The callback captures this, so it must be removed under the same key before the object goes
  // away; OnDisable does that.
  Gui::Add(this, [this] { OnGui(); });
}

void Statistics::OnDisable() { Gui::Remove(this); }

// Only counts, so the rate depends on frames and not on how often OnGui is called.
void Statistics::OnFrame() {
  timeCount += Time::GetDeltaTime();
  ++frameCount;
}

void Statistics::OnGui() {
  // A state that has closed since it was given is never read.
  if (!luaState || luaState != DeveloperHost::GetLuaState()) return;
  // Waits for ten frames to steady the figure: 10 frames in 0.4 seconds give 25. Frames that
  // passed while there was no current state to draw are counted as well and enter the first
  // figure.
  if (frameCount > 9) {
    const float rate = timeCount > 0 ? static_cast<float>(frameCount) / timeCount : 0;
    fps = static_cast<int>(std::floor(rate));
    timeCount = 0;
    frameCount = 0;
  }
  const std::string rate = Format("fps: {0}", fps);
  // Keeps two decimals by cutting, not rounding: 1590 kilobytes become 155.27, then 155, then
  // 1.55.
  const std::string heap = Format("lua: {0}MB", std::floor(luaState->GetHeapKilobytes() * 100.0 / 1024) / 100);
  const auto height = static_cast<float>(Screen::height);
  // Sizes are given for a height of 768. At 1080 the scale is about 1.41, so a margin of 10
  // becomes about 14 and a row of 30 about 42.
  const float scale = height / 768, margin = kMargin * scale;
  // A row and a column are their share of the screen, and never less than the font needs, so that on a small screen
  // the texts and the button's label stay whole, each text with at least the room of the button's label around it.
  const float inset = std::max(margin / 2, Gui::ButtonSize({}).x / 2);
  const Vector2 rateSize = Gui::TextSize(rate), heapSize = Gui::TextSize(heap), button = Gui::ButtonSize(kCollect);
  const float h = std::max({itemHeight * scale, rateSize.y + 2 * inset, heapSize.y + 2 * inset, button.y});
  const float w = std::max({itemWidth * scale, rateSize.x + 2 * inset, heapSize.x + 2 * inset, button.x});
  // Clear of the screen's edges, on a box of their own, so that they read over bright fog too.
  const float left = margin, top = height - margin - 2 * h;
  Gui::Box({left, top, 2 * w, 2 * h});
  Gui::Label({left + inset, top + (h - rateSize.y) / 2, w - inset, rateSize.y}, rate);
  Gui::Label({left + inset, top + h + (h - heapSize.y) / 2, w - inset, heapSize.y}, heap);
  // Takes the lower right cell, beside the heap figure. The figure was read earlier in this pass,
  // so the effect of a collection shows in the next one.
  if (Gui::Button({left + w, top + h, w, h}, kCollect)) luaState->CollectGarbage();
}

}  // namespace tavrine
