#include "diagnostics/kinds/webgl_frame_debug_profile.h"

#include <array>

#include "diagnostics/kinds/profile_parts.h"
#include "engine/base/format.h"
#include "engine/base/text.h"
#include "engine/gfx/components/camera.h"
#include "host/webgl_channel_agent.h"
#include "render/cameras.h"

namespace tavrine {
namespace {

constexpr std::string_view kUseProgram = "_glUseProgram", kDrawElements = "_glDrawElements";
constexpr int kShaderTypeCount = 5;

}  // namespace

void WebGLProfiles::SetFrameDebugGLCmdNames(std::string_view glCmdNames) {
  ProfileOf<WebGLFrameDebugProfile>(WebGLProfileType::WebGLFrameDebugProfile)->SetFrameDebugGLCmdNames(glCmdNames);
}

void WebGLProfiles::OnCaptureFrameDebugCmdData(std::string_view frameCmdData) {
  ProfileOf<WebGLFrameDebugProfile>(WebGLProfileType::WebGLFrameDebugProfile)->OnCaptureFrameDebugCmdData(frameCmdData);
}

void WebGLFrameDebugProfile::SetFrameDebugAction(Action start, Action stop, Callback<void(int)> addFrameTag) {
  startAction_ = std::move(start);
  stopAction_ = std::move(stop);
  addFrameTagAction_ = std::move(addFrameTag);
}

void WebGLFrameDebugProfile::SetFrameDebugGLCmdNames(std::string_view glCmdNames) {
  cmdNames.clear();
  for (const std::string_view name : Split(glCmdNames, ' ')) cmdNames.emplace_back(name);
}

void WebGLFrameDebugProfile::AddFrameTag(int tag) {
  if (isOpen && addFrameTagAction_) addFrameTagAction_(tag);
}

void WebGLFrameDebugProfile::OnCameraRenderBegin(Camera* camera) {
  if (!camera) return;
  switch (Cameras::GetCameraTag(Ref<Camera>(camera))) {
    case CameraTag::MainCamera:
      return AddFrameTag(MainCamera);
    case CameraTag::UICamera:
      return AddFrameTag(UICamera);
    case CameraTag::UISceneCamera:
      return AddFrameTag(UISceneCamera);
    default:
      return AddFrameTag(DefaultCamera);
  }
}

void WebGLFrameDebugProfile::Start() {
  isOpen = true;
  if (startAction_) startAction_();
}

void WebGLFrameDebugProfile::Stop(Completion callback) {
  isOpen = false;
  if (stopAction_) stopAction_();
  // Only a web page captures the commands; elsewhere no stream would ever come.
  if (!WebGLChannelAgent::IsWeb()) return callback(false, "没有网页，无法截取GL指令");
  reportCallback_ = std::move(callback);
}

void WebGLFrameDebugProfile::OnCaptureFrameDebugCmdData(std::string_view frameCmdData) {
  AnalyzeFrameDebugData(frameCmdData);
  // A stream that nobody asked for is still written, and answers no one.
  Completion callback = std::exchange(reportCallback_, {});
  Report(callback ? std::move(callback) : Completion([](bool, const std::string&) {}));
}

void WebGLFrameDebugProfile::AnalyzeFrameDebugData(std::string_view data) {
  cmdParams1Dic.clear();
  cmdIDs.clear();
  for (const std::string_view item : Split(data, ';')) cmdIDs.emplace_back(item);
  for (size_t at = 0; at < cmdIDs.size(); ++at) {
    if (!Contains(cmdIDs[at], ",")) continue;
    const std::vector<std::string_view> parts = Split(cmdIDs[at], ',');
    std::string first(parts[0]);
    if (parts.size() == 2) cmdParams1Dic.try_emplace(static_cast<int>(at), std::string(parts[1]));
    cmdIDs[at] = std::move(first);
  }
}

std::string_view WebGLFrameDebugProfile::GetShaderName(int shaderType) {
  switch (shaderType) {
    case 1:
      return "Shader/Scene";
    case 2:
      return "Shader/Role";
    case 3:
      return "Shader/Effect";
    case 4:
      return "Shader/UI";
    default:
      return "Shader/Unknown";
  }
}

void WebGLFrameDebugProfile::Report(Completion callback) {
  std::string summary = "【FrameDebug汇总分析】\n", listing;
  int frame = 1, shaderType = -1, frameCmdCount = 0, runCount = 0;
  std::array<int, kShaderTypeCount> perType{};
  for (size_t at = 0; at < cmdIDs.size(); ++at) {
    const auto id = ParseNumber<int>(cmdIDs[at]);
    if (cmdIDs[at].empty() || !id) continue;
    switch (*id) {
      case MonitorRenderBegin:
        listing += Format("########第{0}帧开始######## \n", frame);
        perType = {};
        frameCmdCount = 0;
        continue;
      case MainCamera:
        listing += "【MainCamera】\n";
        continue;
      case UICamera:
        listing += "【UICamera】\n";
        continue;
      case UISceneCamera:
        listing += "【UISceneCamera】\n";
        continue;
      case MonitorRenderEnd:
        listing += Format("########第{0}帧结束########  \n\n\n", frame);
        summary += Format("第{0}帧, 指令总数:{1}\n", frame, frameCmdCount);
        for (int type = 0; type < kShaderTypeCount; ++type)
          summary += Format("{0}:{1}     ", GetShaderName(type), perType[static_cast<size_t>(type)]);
        summary += "\n\n";
        ++frame;
        continue;
      default:
        break;
    }
    const bool isKnown = *id >= 0 && static_cast<size_t>(*id) < cmdNames.size();
    const std::string_view name = isKnown ? std::string_view(cmdNames[static_cast<size_t>(*id)]) : "UnknowCmdName";
    if (name == kUseProgram) {
      // A parameter that is not a number leaves the shader group as it was.
      const auto param = cmdParams1Dic.find(static_cast<int>(at));
      if (param != cmdParams1Dic.end()) shaderType = ParseNumber<int>(param->second).value_or(shaderType);
    }
    ++frameCmdCount;
    const bool namesShader = (name == kUseProgram || name == kDrawElements) && shaderType >= 0;
    listing += namesShader ? Format("{0} {1}\n", name, GetShaderName(shaderType)) : Format("{0}\n", name);
    if (name == kDrawElements) {
      if (shaderType >= 0 && shaderType < kShaderTypeCount) perType[static_cast<size_t>(shaderType)] += runCount + 1;
      runCount = 0;
    } else {
      ++runCount;
    }
  }
  WebGLProfiles::UploadFile(Format("{0}_framedebug.txt", WebGLProfiles::GetTitle()), summary + "\n\n" + listing,
                            "application/txt", std::move(callback));
}

}  // namespace tavrine
