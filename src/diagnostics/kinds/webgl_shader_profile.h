#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/profiling/webgl_base_profile.h"
#include "diagnostics/kinds/profile_parts.h"

namespace tavrine {

/// The content's shader program map, and two files: the shader resources used and a trace of shader call samples.
/// Nothing in the client adds resources or samples yet, so the files carry only their fixed parts. Its state outlives
/// profiling and the soft restart; only the registry's instance is new.
class WebGLShaderProfile final : public WebGLBaseProfile {
 public:
  struct ShaderItem {
    std::string shaderName;
    std::vector<std::string> keywords;
    int frameIndex = 0;
  };
  struct ShaderResource {
    std::string resource, md5;
    int frameIndex = 0;
  };
  struct ShaderProgramItem {
    std::string shaderName, passName, keywords, shaderType;
  };

  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLShaderProfile"; }

  /// Reads the program map of the bundle "shaders" when it is loaded.
  void Start() override;
  void Stop(Completion callback) override;
  void Update() override;
  /// Lines of five or more fields; the first entry of a key stays.
  static void SetShaderProgramMap(std::string_view text);
  static void Report(Completion callback);

  static inline std::vector<ShaderItem> itemList;
  static inline std::unordered_map<int, std::set<int>> shaderMap;
  static inline bool isOpen = false;
  static inline std::vector<ShaderResource> shaderReourceList;
  static inline std::unordered_map<std::string, ShaderProgramItem> programMap;
  static inline TraceSamples samples;
  static inline int index = 0;

 private:
  static void ReportShaderGLCalls(Completion callback);
  /// Ends the last sample begun, at now or at the time last taken.
  static void EndCall(bool isReuseLastTime);
  static void OnStepReportComplete();

  static inline ProfileStopwatch startWatch_;
  static inline int64_t lastElapsedTicks_ = 0;
  static inline Completion reportCallback_;
};

}  // namespace tavrine
