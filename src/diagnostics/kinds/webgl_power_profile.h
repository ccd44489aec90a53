#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/profiling/webgl_base_profile.h"
#include "diagnostics/kinds/sub_view.h"

namespace tavrine {

/// The power test of the profiler panel: switches that hide the scene, effects, actors or UI, lower the pixel ratio,
/// replace materials, pause the script collector or keep background downloads and view loads going, and test runs
/// that record the battery level at their start and end and upload every run so far as a CSV file.
class WebGLPowerProfile final : public WebGLBaseProfile {
 public:
  using Self = WebGLPowerProfile;
  enum class TestingState { None, Testing, Uploading, UploadFail, UploadSucc };
  struct RecordItem {
    std::string desc;
    float startTime = 0, endTime = 0;
    std::string startTimeStr, endTimeStr;
    int64_t startPower = 100, endPower = 0;
  };
  /// Downloads in flight at most.
  static constexpr int kMaxDownloading = 6;

  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLPowerProfile"; }

  void SetView(Ref<SceneObject> buttonTemplate, Ref<Text> console, Ref<Button> parent) override;
  void Start() override;
  void Stop(Completion callback) override;
  void Update() override;

  void OnClickSceneVisibilityBtn();
  void OnClickEffectVisibilityBtn();
  void OnClickRoleVisibilityBtn();
  void OnClickUIVisibilityBtn();
  void OnClickPixelRationBtn();
  void OnClickOverrideMaterialBtn();
  void OnClickOverdrawMaterialBtn();
  void OnClickLuaGCBtn();
  void OnClickDownloadBtn();
  void OnClickLoadBtn();
  void OnClickTestingBtn();
  /// Keeps up to six background downloads in flight, starting at most one pass over the list in a call.
  void InternalDownloadAb();
  /// Ends the current run and uploads the report; the callback may be none.
  void StopAndRepot(Completion callback);
  void Report(Completion callback);
  /// The CSV file's text.
  std::string WriteReport() const;

  SubView view;
  Ref<Button> sceneVisibiltiyBtn, effectVisibiltiyBtn, roleVisibiltiyBtn, uiVisibiltiyBtn, pixelRatioBtn;
  bool sceneVisible = true, effectVisible = true, roleVisible = true, uiVisible = true;
  float defaultPixelRatio = 0, pixelRatioScale = 1;
  int pixelRatioScaleDir = -1;
  Ref<Button> overrideMaterialBtn, overdrawMaterialBtn, luaGCBtn, startDownloadBtn, startLoadBtn, testingBtn;
  bool isUseOverrideMaterial = false, isUseOverdrawMaterial = false, isLuaGC = true, isDownloading = false;
  std::vector<std::string> downloadABNameList;
  int downloadIndex = 0, downloadingCount = 0, totalDownloadCount = 0;
  /// In bytes; 64 bits, since endless downloads pass 2 GiB.
  int64_t totalDownloadSize = 0;
  bool isLoading = false;
  TestingState testingState = TestingState::None;
  bool isOpen = false;
  std::vector<RecordItem> recordList;
  int testingReportTime = 3600;

 private:
  void CreateView();
  std::function<void()> On(void (WebGLPowerProfile::*handler)()) { return OnKind(*this, handler); }
  std::string Describe() const;
  /// Answers that arrive after a restart dropped the kind find it gone.
  std::weak_ptr<WebGLPowerProfile> Weak() { return std::static_pointer_cast<WebGLPowerProfile>(shared_from_this()); }
};

}  // namespace tavrine
