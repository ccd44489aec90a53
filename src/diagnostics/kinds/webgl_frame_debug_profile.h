#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/profiling/webgl_base_profile.h"

namespace tavrine {

/// While open, the web page captures every GL command and the client marks frames, the render call and each camera
/// in that stream with numeric tags. On stop the page sends the stream, which is written as a per-frame command
/// listing with a summary of commands by shader group. A host without the page answers the stop at once.
class WebGLFrameDebugProfile final : public WebGLBaseProfile {
 public:
  enum FrameTag {
    FrameStart = 10000,
    MonitorRenderBegin = 1000,
    MainCamera = 1001,
    UICamera = 1002,
    UISceneCamera = 1003,
    DefaultCamera = 1004,
    MonitorRenderEnd = 1005,
  };

  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLFrameDebugProfile"; }

  void SetFrameDebugAction(Action start, Action stop, Callback<void(int)> addFrameTag);
  /// The page's command names, separated by single spaces, in id order.
  void SetFrameDebugGLCmdNames(std::string_view glCmdNames) override;
  /// The page's captured stream: analysed, then uploaded.
  void OnCaptureFrameDebugCmdData(std::string_view frameCmdData) override;
  void OnPipelineMonitorRenderBegin() override { AddFrameTag(MonitorRenderBegin); }
  void OnPipelineMonitorRenderEnd() override { AddFrameTag(MonitorRenderEnd); }
  void OnCameraRenderBegin(Camera* camera) override;
  void AddFrameTag(int tag);
  void Start() override;
  void Stop(Completion callback) override;
  void Update() override { AddFrameTag(FrameStart); }
  void AnalyzeFrameDebugData(std::string_view data);
  void Report(Completion callback);
  static std::string_view GetShaderName(int shaderType);

  bool isOpen = false;
  std::vector<std::string> cmdNames, cmdIDs;
  std::unordered_map<int, std::string> cmdParams1Dic;

 private:
  Action startAction_, stopAction_;
  Callback<void(int)> addFrameTagAction_;
  Completion reportCallback_;
};

}  // namespace tavrine
