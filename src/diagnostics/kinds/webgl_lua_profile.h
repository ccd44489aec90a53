#pragma once

#include <string>
#include <vector>

#include "core/profiling/webgl_base_profile.h"

namespace tavrine {

/// Switches the scripts' own profiler on and off through four script functions, and uploads what it returns: a CPU
/// trace, a per-function memory table, or a per-function summary that is also merged into one file for all devices.
/// It shows three buttons of its own, one per mode, below its button on the panel.
class WebGLLuaProfile final : public WebGLBaseProfile {
 public:
  enum class State { None, CPUProfiling, SummaryProfiling, MemoryProfiling };
  enum class LuaProfileType { CPU, Summary, Memory };
  using StartProfileLuaAction = Callback<void(int type)>;
  using StopProfileLuaAction = Callback<std::string()>;
  using GetProfileInfoAction = Callback<std::string()>;
  using CheckProfileIsNeedCompleteAction = Callback<bool()>;

  struct LuaRecordItem {
    std::string tag, name;
    int costTime = 0, totalCostTime = 0, costMem = 0, totalCostMem = 0, totalCount = 0;
  };
  struct GenerateData {
    int summaryCount = 0;
  };

  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLLuaProfile"; }

  void SetIsAutoLuaProfile(bool isAutoLuaCpuProfile, bool isAutoLuaSummaryProfile, bool isAutoLuaMemProfile);
  void SetLuaAction(StartProfileLuaAction start, StopProfileLuaAction stop, GetProfileInfoAction info,
                    CheckProfileIsNeedCompleteAction check);
  void SetView(Ref<SceneObject> buttonTemplate, Ref<Text> console, Ref<Button> parent) override;
  /// The first start makes the mode buttons and starts the automatic mode; later ones only show the buttons.
  void Start() override;
  /// Folds the buttons away; the running mode goes on.
  void Stop(Completion callback) override;
  /// While the buttons show and a mode runs, asks the scripts once a second whether to write the result out.
  void Update() override;
  void OnEnterGameScene() override;
  void GenerateReport(std::string& report, Completion callback) override;

  void OnClickCpuProfileBtn() { OnClickModeBtn(LuaProfileType::CPU); }
  void OnClickMemoryProfileBtn() { OnClickModeBtn(LuaProfileType::Memory); }
  void OnClickSummaryProfileBtn() { OnClickModeBtn(LuaProfileType::Summary); }
  /// Uploads `content` in the form of the mode last started.
  void Report(const std::string& content, Completion callback);

  bool isAutoLuaCpuProfile = false, isAutoLuaMemProfile = false, isAutoLuaSummaryProfile = false;
  bool isOpen = false;
  State state = State::None;
  std::vector<Ref<SceneObject>> viewList;
  bool isViewCreated = false;
  /// The file merged over all devices as last downloaded. It outlives profiling and the soft restart.
  static inline std::vector<LuaRecordItem> recordList;
  int fileCount = 0;
  LuaProfileType profileType = LuaProfileType::CPU;
  GenerateData generateData;

 private:
  void CreateView();
  void OnClickModeBtn(LuaProfileType type);
  /// Stops the mode if it runs, writing out its result.
  void TryStop(LuaProfileType type);
  void StartProfile(LuaProfileType type);
  void StopAndReport();
  void ShowLabel(LuaProfileType type);
  void Say(const std::string& message);
  static void MergeAllSummaryRecord(const std::vector<std::string>& lines, Completion callback);

  StartProfileLuaAction startProfileLuaAction_;
  StopProfileLuaAction stopProfileLuaAction_;
  GetProfileInfoAction getProfileInfoAction_;
  CheckProfileIsNeedCompleteAction checkProfileIsNeedComplete_;
  Ref<SceneObject> btnTemplate_;
  Ref<Text> consoleText_;
  Ref<Button> parentBtn_;
  float nextCheckAutoReportTime_ = 0;
};

/// Trace chunks that the scripts hand over, joined into one trace file and posted to the log-collection service of
/// the settings; with no such address nothing is sent. Its lists live for the process. Main thread only.
class WebGLEmbedLuaProfile {
 public:
  static void Profile(const std::string& content, bool isCpu);
  static void Report(const std::string& fileName, bool isCpu);
  /// Bytes of text held, two for each character.
  static int GetCacheSize() { return cacheSize; }
  static void ReportAssetInfo(const std::string&) {}
  static void ReportSceneObjectInfo(const std::string&) {}
  static void ReportBundleInfo(const std::string&) {}
  /// The trace file of one list, which it empties; empty for an empty list.
  static std::string Concat(bool isCpu);

  static inline std::vector<std::string> cpuProfileList, memProfileList;
  static inline int cacheSize = 0;
};

}  // namespace tavrine
