/*
 * Adds buttons that change the device's workload, such as hiding groups of objects, lowering the
 * pixel ratio or downloading without pause, and measures the battery level before and after a
 * test. The switches act at once and independently of each other; a finished test notes how some
 * of them stand. Update does the work that needs a step each frame: it refills the downloads and
 * ends a test that has run its time. The test button moves from None to Testing and Uploading,
 * then back to None, or to UploadFail, from which a click sends again.
 */
#include "diagnostics/kinds/webgl_power_profile.h"

#include <chrono>
#include <ctime>

#include "assets/renderer_visibles.h"
#include "content/cache/webgl_bundle_cache.h"
#include "content/download/webgl_load_utility.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "core/srp_time.h"
#include "engine/assets/bundle.h"
#include "engine/base/format.h"
#include "engine/gfx/shading/material.h"
#include "render/utility/render_pipeline_util.h"
#include "ui/views/ui_base_view.h"
#include "ui/views/ui_view_steal_load.h"

namespace tavrine {
namespace {

using Testing = WebGLPowerProfile::TestingState;
using Tag = Renderers::RendererTag;

/// The local time of day, as the device writes it in full.
std::string GetTimeOfDay() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  // Fills a struct of our own, unlike localtime, whose shared result another call may overwrite.
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// Null when the cache gives no shader bundle. The switches below then pass on the same value as
// for turning off.
Ref<Material> LoadShaderMaterial(std::string_view name) {
  const Ref<Bundle> shaders = WebGLBundleCache::PeekAssetBundle("shaders");
  return shaders ? shaders->LoadAsset<Material>(name) : nullptr;
}

}  // namespace

void WebGLPowerProfile::SetView(Ref<SceneObject> buttonTemplate, Ref<Text> console, Ref<Button> parent) {
  view.SetView(std::move(buttonTemplate), std::move(console), std::move(parent));
}

void WebGLPowerProfile::Start() {
  isOpen = true;
  // The buttons are made once. Later starts only show them, so their labels still agree with the
  // flags, which Stop leaves alone.
  if (view.isViewCreated) return view.Show(true);
  CreateView();
}

void WebGLPowerProfile::CreateView() {
  view.SetTemplateActive(true);
  // A label names what the next click will do, so a visible scene goes with the text for hiding
  // it. The flag set after each button must agree with its first label, because a click flips the
  // flag and chooses the new label from it.
  sceneVisibiltiyBtn = view.AddButton("隐藏场景", On(&Self::OnClickSceneVisibilityBtn), true);
  sceneVisible = true;
  effectVisibiltiyBtn = view.AddButton("隐藏特效", On(&Self::OnClickEffectVisibilityBtn), true);
  effectVisible = true;
  roleVisibiltiyBtn = view.AddButton("隐藏角色", On(&Self::OnClickRoleVisibilityBtn), true);
  roleVisible = true;
  uiVisibiltiyBtn = view.AddButton("隐藏UI", On(&Self::OnClickUIVisibilityBtn), true);
  uiVisible = true;
  // Read before a click can change it. All later ratios are shares of this value, so reading it
  // again after a change would shift the whole range.
  defaultPixelRatio = WebGLProfiles::GetPixelRatio();
  pixelRatioBtn =
      view.AddButton(Format("PixelRatio({0:0.0})", defaultPixelRatio), On(&Self::OnClickPixelRationBtn), true);
  overrideMaterialBtn = view.AddButton("替换Material", On(&Self::OnClickOverrideMaterialBtn), true);
  overdrawMaterialBtn = view.AddButton("开启Overdraw", On(&Self::OnClickOverdrawMaterialBtn), true);
  luaGCBtn = view.AddButton("暂停LuaGC", On(&Self::OnClickLuaGCBtn), true);
  isLuaGC = true;
  startDownloadBtn = view.AddButton("开始下载", On(&Self::OnClickDownloadBtn), true);
  isDownloading = false;
  startLoadBtn = view.AddButton("开始加载", On(&Self::OnClickLoadBtn), true);
  isLoading = false;
  testingBtn = view.AddButton("开始Testing", On(&Self::OnClickTestingBtn), true);
  testingState = Testing::None;
  view.SetTemplateActive(false);
  view.isViewCreated = true;
}

// Hides the buttons but undoes no switch: hidden groups, materials and pixel ratio stay as set.
// Until the next start, Update neither starts downloads nor ends a test.
void WebGLPowerProfile::Stop(Completion callback) {
  isOpen = false;
  view.Show(false);
  callback(true, "");
}

void WebGLPowerProfile::OnClickSceneVisibilityBtn() {
  sceneVisible = !sceneVisible;
  SubView::SetLabel(sceneVisibiltiyBtn, sceneVisible ? "隐藏场景" : "显示场景");
  // The setter expects true for switching rendering off, the opposite of the flag, hence the
  // negation here and in the other visibility handlers.
  Renderers::SetForceRenderingOffInPowerTesting(Tag::Scene, !sceneVisible);
}

void WebGLPowerProfile::OnClickEffectVisibilityBtn() {
  effectVisible = !effectVisible;
  SubView::SetLabel(effectVisibiltiyBtn, effectVisible ? "隐藏特效" : "显示特效");
  Renderers::SetForceRenderingOffInPowerTesting(Tag::Effect, !effectVisible);
}

void WebGLPowerProfile::OnClickRoleVisibilityBtn() {
  roleVisible = !roleVisible;
  SubView::SetLabel(roleVisibiltiyBtn, roleVisible ? "隐藏角色" : "显示角色");
  Renderers::SetForceRenderingOffInPowerTesting(Tag::Actor, !roleVisible);
}

void WebGLPowerProfile::OnClickUIVisibilityBtn() {
  uiVisible = !uiVisible;
  SubView::SetLabel(uiVisibiltiyBtn, uiVisible ? "隐藏UI" : "显示UI");
  MainCamerCullUIs::SetAllForceRenderingOff(!uiVisible);
}

void WebGLPowerProfile::OnClickPixelRationBtn() {
  // A click moves the scale by a tenth, and the direction turns once an end is reached or passed.
  // With a default ratio of 2 and a scale of 0.8 going up, a click gives 0.9 and a ratio of 1.8.
  // The scale is applied to the default, not to the ratio set last, so the steps do not compound.
  pixelRatioScale += static_cast<float>(pixelRatioScaleDir) * 0.1f;
  if (pixelRatioScaleDir == 1 && pixelRatioScale >= 1) {
    pixelRatioScaleDir = -1;
  } else if (pixelRatioScaleDir == -1 && pixelRatioScale <= 0.1f) {
    pixelRatioScaleDir = 1;
  }
  const float ratio = pixelRatioScale * defaultPixelRatio;
  WebGLProfiles::SetPixelRatio(ratio);
  SubView::SetLabel(pixelRatioBtn, Format("PixelRatio {0:0.0}", ratio));
}

void WebGLPowerProfile::OnClickOverrideMaterialBtn() {
  isUseOverrideMaterial = !isUseOverrideMaterial;
  SubView::SetLabel(overrideMaterialBtn, isUseOverrideMaterial ? "恢复Material" : "替换Material");
  // Two nulls take the replacement away. Turning it on looks both materials up again instead of
  // keeping them.
  if (!isUseOverrideMaterial) return RenderPipelineUtil::SetOverrideMaterial(nullptr, nullptr);
  RenderPipelineUtil::SetOverrideMaterial(LoadShaderMaterial("unlitopaquemat.mat"),
                                          LoadShaderMaterial("unlittransparentmat.mat"));
}

void WebGLPowerProfile::OnClickOverdrawMaterialBtn() {
  isUseOverdrawMaterial = !isUseOverdrawMaterial;
  SubView::SetLabel(overdrawMaterialBtn, isUseOverdrawMaterial ? "结束Overdraw" : "开启Overdraw");
  RenderPipelineUtil::SetOverdrawMaterial(isUseOverdrawMaterial ? LoadShaderMaterial("overdrawtmat.mat") : nullptr);
}

void WebGLPowerProfile::OnClickLuaGCBtn() {
  isLuaGC = !isLuaGC;
  SubView::SetLabel(luaGCBtn, isLuaGC ? "暂停LuaGC" : "恢复LuaGC");
  WebGLProfiles::SetLuaGCState(isLuaGC);
}

void WebGLPowerProfile::OnClickDownloadBtn() {
  isDownloading = !isDownloading;
  SubView::SetLabel(startDownloadBtn, isDownloading ? "停止下载" : "开始下载");
  // Turning it off only keeps Update from starting more; downloads under way still finish and are
  // counted.
  if (!isDownloading) return;
  downloadIndex = downloadingCount = totalDownloadCount = 0;
  totalDownloadSize = 0;
  downloadABNameList = WebGLAssetBundleManifest::abNameList;
}

void WebGLPowerProfile::OnClickLoadBtn() {
  isLoading = !isLoading;
  SubView::SetLabel(startLoadBtn, isLoading ? "停止加载" : "开始加载");
  // Turning it off leaves the views already queued to load.
  if (isLoading) UIViewStealLoad::Testing();
}

// Fills the downloads up to kMaxDownloading and goes round the list again and again while the
// switch is on. An empty list never enters the loop, so it is never indexed.
void WebGLPowerProfile::InternalDownloadAb() {
  const int count = static_cast<int>(downloadABNameList.size());
  // A download that answers at once frees its place at once; one pass over the list bounds the frame's work.
  for (int started = 0; started < count && downloadingCount < kMaxDownloading; ++started) {
    // Moves on before the name is used, so a list of three is fetched in the order 1, 2, 0, 1.
    downloadIndex = downloadIndex + 1 >= count ? 0 : downloadIndex + 1;
    // Counted before the call, because the answer may arrive inside it and takes one off again.
    ++downloadingCount;
    const std::weak_ptr weak = Weak();
    WebGLLoadUtility::StealDownload(
        downloadABNameList[downloadIndex], true,
        [weak](const std::string& bundleName, bool) {
          const auto held = weak.lock();
          if (!held) return;
          ++held->totalDownloadCount;
          // A negative size adds nothing, so it cannot lower the total.
          held->totalDownloadSize += std::max(WebGLAssetBundleManifest::TryGetABSize(bundleName), 0);
          --held->downloadingCount;
        },
        1);
  }
}

void WebGLPowerProfile::Update() {
  if (!isOpen) return;
  std::string console;
  if (isDownloading) {
    InternalDownloadAb();
    console += Format("下载总个数：{0}个, 大小：{1}M", totalDownloadCount, totalDownloadSize / 1048576);
  }
  // The running test is the last record. Begun at 100 s, it shows 30 at 130 s; once
  // testingReportTime is reached, it ends as if the button had been clicked.
  if (testingState == Testing::Testing && !recordList.empty()) {
    const float elapsed = SRPTime::GetFrameTime() - recordList.back().startTime;
    console += Format("当前收集时间:{0}s", static_cast<int>(elapsed));
    if (elapsed >= static_cast<float>(testingReportTime)) StopAndRepot(nullptr);
  }
  // With nothing to show, the text is left alone, so that the outcome of an upload stays readable.
  if (!console.empty()) view.Say(console);
}

void WebGLPowerProfile::OnClickTestingBtn() {
  switch (testingState) {
    case Testing::None: {
      SubView::SetLabel(testingBtn, "停止并上报");
      testingState = Testing::Testing;
      recordList.push_back({.startTime = SRPTime::GetFrameTime(), .startTimeStr = GetTimeOfDay()});
      const size_t index = recordList.size() - 1;
      const std::weak_ptr weak = Weak();
      // The level may come later, so the record is found by its index: a reference would dangle if
      // the list grew and moved its items meanwhile.
      return WebGLProfiles::GetSystemBatteryAsync([weak, index](int level) {
        if (const auto held = weak.lock(); held && index < held->recordList.size())
          held->recordList[index].startPower = level;
      });
    }
    case Testing::Testing:
    // After a failed upload, a click sends the list again without adding a record.
    case Testing::UploadFail:
      return StopAndRepot(nullptr);
    // Clicks during an upload do nothing, so no new test begins before its outcome is known.
    default:
      return;
  }
}

// Describes the switches as they stand when the test ends. A ratio of 1.5 with scene and UI hidden
// gives "PixelRatio:1.5; 隐藏场景; 隐藏UI; ". Semicolons keep the text within one CSV column.
std::string WebGLPowerProfile::Describe() const {
  std::string desc = Format("PixelRatio:{0}; ", WebGLProfiles::GetPixelRatio());
  if (!sceneVisible) desc += "隐藏场景; ";
  if (!roleVisible) desc += "隐藏角色; ";
  if (!effectVisible) desc += "隐藏特效; ";
  if (!uiVisible) desc += "隐藏UI; ";
  return desc;
}

// Waits twice: for the battery level, which completes the record, and then for the upload, which
// decides the next state. The callback may be empty, as it is from the button and from Update.
void WebGLPowerProfile::StopAndRepot(Completion callback) {
  // Without a test there is nothing to send, which counts as success.
  if (testingState == Testing::None) {
    if (callback) callback(true, "");
    return;
  }
  const std::weak_ptr weak = Weak();
  WebGLProfiles::GetSystemBatteryAsync([weak, callback](int level) {
    const auto held = weak.lock();
    if (!held || held->recordList.empty()) return;
    // The end values must be in place before Report is called, since the file is written from the
    // record.
    RecordItem& record = held->recordList.back();
    record.endTime = SRPTime::GetFrameTime();
    record.endTimeStr = GetTimeOfDay();
    record.endPower = level;
    record.desc = held->Describe();
    held->testingState = Testing::Uploading;
    SubView::SetLabel(held->testingBtn, "上报中");
    held->view.Say("正在上传，请稍候...");
    held->Report([weak, callback](bool success, const std::string& message) {
      const auto answered = weak.lock();
      if (!answered) return;
      answered->view.Say(success ? "上传成功" : "上传失败");
      SubView::SetLabel(answered->testingBtn, success ? "开始Testing" : "继续上报");
      // Only success leads back to None, the state in which a click adds a record. The earlier
      // tests have thus been sent before a new one begins.
      answered->testingState = success ? Testing::None : Testing::UploadFail;
      if (callback) callback(success, message);
    });
  });
}

// Writes all tests held, not just the last, because the list is not emptied after an upload.
std::string WebGLPowerProfile::WriteReport() const {
  std::string content = "开始时间, 结束时间, 开始电量, 结束电量, 耗时(min), 耗电, 平均值, 描述,\n";
  for (const RecordItem& record : recordList) {
    // From 100 s to 460 s makes 6 minutes; a level falling from 80 to 77 gives -3, and -0.5 a
    // minute. The minutes are printed without their fraction, but the average uses them in full:
    // 90 s prints 1 and divides by 1.5.
    const float minutes = (record.endTime - record.startTime) / 60;
    const int64_t drain = record.endPower - record.startPower;
    content +=
        Format("{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}\n", record.startTimeStr, record.endTimeStr, record.startPower,
               record.endPower, static_cast<int>(minutes), drain, static_cast<float>(drain) / minutes, record.desc);
  }
  return content;
}

void WebGLPowerProfile::Report(Completion callback) {
  WebGLProfiles::UploadFile(Format("{0}_power.csv", WebGLProfiles::GetTitle()), WriteReport(), "application/csv",
                            std::move(callback));
}

}  // namespace tavrine
