/*
 * Turns a captured stream of GL commands into a readable report and uploads it. While the profile
 * is open, camera rendering adds tags to the stream through the host's action. After Stop the
 * stream comes in through OnCaptureFrameDebugCmdData, is split into ids and first parameters, and
 * is walked by FrameDebugReport, which tells tags from commands and totals them by frame and
 * shader group. Stop's callback is kept until then and handed to the upload.
 */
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

/// The report as the stream is walked: a listing of every frame's commands, and a summary line of each frame. The
/// shader group and the run of commands since the last draw carry over from one frame to the next.
class FrameDebugReport {
 public:
  // Keeps a reference to the names, so the list must outlive the report.
  explicit FrameDebugReport(const std::vector<std::string>& cmdNames) : cmdNames_(cmdNames) {}

  /// False for any other id, which is then a command: the default camera's tag and the frame start's too.
  bool AddMarker(int id) {
    using Tag = WebGLFrameDebugProfile::FrameTag;
    switch (id) {
      case Tag::MonitorRenderBegin:
        // The totals start over here, but the run of commands does not: those issued before this
        // marker are credited to the first draw after it.
        listing_ += Format("########第{0}帧开始######## \n", frame_);
        perType_ = {};
        frameCmdCount_ = 0;
        return true;
      case Tag::MainCamera:
        listing_ += "【MainCamera】\n";
        return true;
      case Tag::UICamera:
        listing_ += "【UICamera】\n";
        return true;
      case Tag::UISceneCamera:
        listing_ += "【UISceneCamera】\n";
        return true;
      case Tag::MonitorRenderEnd:
        EndFrame();
        return true;
      default:
        return false;
    }
  }

  /// `param` is the command's first parameter, if it has one.
  void AddCommand(int id, const std::string* param) {
    // An id outside the name table is listed as unknown and still counts towards the frame.
    const bool isKnown = id >= 0 && static_cast<size_t>(id) < cmdNames_.size();
    const std::string_view name = isKnown ? std::string_view(cmdNames_[static_cast<size_t>(id)]) : "UnknowCmdName";
    // A parameter that is not a number leaves the shader group as it was.
    if (name == kUseProgram && param) shaderType_ = ParseNumber<int>(*param).value_or(shaderType_);
    ++frameCmdCount_;
    // No group is named until a first program with a numeric parameter has been seen, since
    // shaderType_ starts at -1.
    const bool namesShader = (name == kUseProgram || name == kDrawElements) && shaderType_ >= 0;
    listing_ += namesShader ? Format("{0} {1}\n", name, WebGLFrameDebugProfile::GetShaderName(shaderType_))
                            : Format("{0}\n", name);
    if (name == kDrawElements) {
      // The run and the draw itself go to the group in force at the draw: a program switch, one
      // other command and a draw add 3. Groups outside 0 to 4 are listed but have no total.
      if (shaderType_ >= 0 && shaderType_ < kShaderTypeCount)
        perType_[static_cast<size_t>(shaderType_)] += runCount_ + 1;
      // Reset even when no group took the run, so that those commands do not slip into the next
      // draw's total.
      runCount_ = 0;
    } else {
      ++runCount_;
    }
  }

  std::string Write() const { return summary_ + "\n\n" + listing_; }

 private:
  void EndFrame() {
    listing_ += Format("########第{0}帧结束########  \n\n\n", frame_);
    summary_ += Format("第{0}帧, 指令总数:{1}\n", frame_, frameCmdCount_);
    for (int type = 0; type < kShaderTypeCount; ++type) {
      summary_ +=
          Format("{0}:{1}     ", WebGLFrameDebugProfile::GetShaderName(type), perType_[static_cast<size_t>(type)]);
    }
    summary_ += "\n\n";
    // Raised only at the end marker, so both markers of a frame show the same number.
    ++frame_;
  }

  const std::vector<std::string>& cmdNames_;
  std::string summary_ = "【FrameDebug汇总分析】\n", listing_;
  int frame_ = 1, shaderType_ = -1, frameCmdCount_ = 0, runCount_ = 0;
  std::array<int, kShaderTypeCount> perType_{};
};

}  // namespace

void WebGLFrameDebugProfile::SetFrameDebugAction(Action start, Action stop, Callback<void(int)> addFrameTag) {
  startAction_ = std::move(start);
  stopAction_ = std::move(stop);
  addFrameTagAction_ = std::move(addFrameTag);
}

void WebGLFrameDebugProfile::SetFrameDebugGLCmdNames(std::string_view glCmdNames) {
  cmdNames.clear();
  // A name's position is its command id: in "a b", id 0 is a and id 1 is b.
  for (const std::string_view name : Split(glCmdNames, ' ')) cmdNames.emplace_back(name);
}

void WebGLFrameDebugProfile::AddFrameTag(int tag) {
  // Tags are dropped outside a capture, so cameras can report at each render without checking.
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

// Splits for example "12,3;7;9,1,2" into the ids 12, 7 and 9. Only the first keeps a parameter, 3,
// as an item needs exactly two parts for that.
void WebGLFrameDebugProfile::AnalyzeFrameDebugData(std::string_view data) {
  cmdParams1Dic.clear();
  cmdIDs.clear();
  for (const std::string_view item : Split(data, ';')) cmdIDs.emplace_back(item);
  for (size_t at = 0; at < cmdIDs.size(); ++at) {
    if (!Contains(cmdIDs[at], ",")) continue;
    const std::vector<std::string_view> parts = Split(cmdIDs[at], ',');
    // The parts are views into the very string that is replaced below, so both are copied out
    // before it changes.
    std::string first(parts[0]);
    // Keyed by position in the stream rather than by id, because the same command recurs with
    // other parameters.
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
  FrameDebugReport report(cmdNames);
  for (size_t at = 0; at < cmdIDs.size(); ++at) {
    const auto id = ParseNumber<int>(cmdIDs[at]);
    // Skips empty and non-numeric items. Markers are tried first, so an id used as a tag is never
    // looked up as a command name.
    if (cmdIDs[at].empty() || !id || report.AddMarker(*id)) continue;
    const auto param = cmdParams1Dic.find(static_cast<int>(at));
    report.AddCommand(*id, param == cmdParams1Dic.end() ? nullptr : &param->second);
  }
  WebGLProfiles::UploadFile(Format("{0}_framedebug.txt", WebGLProfiles::GetTitle()), report.Write(), "application/txt",
                            std::move(callback));
}

}  // namespace tavrine
