/*
 * Keeps the shader profiling state in static members and turns it into two uploads that run one
 * after the other. Stop closes recording and Report sends the resource list; the answer to that
 * upload, good or bad, begins the report of the call samples. Update then steps that report until
 * it is complete, and OnStepReportComplete uploads it and answers the completion given to Stop.
 */
#include "diagnostics/kinds/webgl_shader_profile.h"

#include <cctype>

#include "content/cache/webgl_bundle_cache.h"
#include "engine/assets/asset.h"
#include "engine/assets/bundle.h"
#include "engine/base/format.h"
#include "engine/base/text.h"

namespace tavrine {

void WebGLShaderProfile::Start() {
  isOpen = true;
  startWatch_.Start();
  // Looked at without a reference, so that the bundle goes when nobody else holds it.
  const Ref<Bundle> shaders = WebGLBundleCache::PeekAssetBundle("shaders");
  const Ref<TextAsset> map = shaders ? shaders->LoadAsset<TextAsset>("shaderprogrammap.txt") : nullptr;
  if (map) SetShaderProgramMap(map->GetText());
}

void WebGLShaderProfile::SetShaderProgramMap(std::string_view text) {
  programMap.clear();
  for (const std::string_view line : Split(text, '\n')) {
    const std::vector<std::string_view> fields = Split(line, ',');
    if (fields.size() < 5) continue;
    // The fourth field is the type and the fifth the keywords, so "k,Lit,Forward,vs,FOG" is stored
    // under "k" with shaderType "vs" and keywords "FOG". The fields are views into the text, hence
    // the copies.
    programMap.try_emplace(std::string(fields[0]), ShaderProgramItem{.shaderName = std::string(fields[1]),
                                                                     .passName = std::string(fields[2]),
                                                                     .keywords = std::string(fields[4]),
                                                                     .shaderType = std::string(fields[3])});
  }
}

void WebGLShaderProfile::Stop(Completion callback) {
  isOpen = false;
  Report(std::move(callback));
  startWatch_.Stop();
}

void WebGLShaderProfile::Report(Completion callback) {
  std::string text;
  for (const ShaderResource& item : shaderReourceList) {
    std::string resource = item.resource;
    // A line break inside a resource would split its record in two, so whitespace goes: "a b\n"
    // becomes "ab". The parameter is unsigned because isspace is undefined for negative values.
    std::erase_if(resource, [](unsigned char c) { return std::isspace(c); });
    text += Format("{0}|#|{1}|#|{2}\n", item.frameIndex, item.md5, resource);
  }
  shaderReourceList.clear();
  WebGLProfiles::UploadFile(Format("{0}_{1}_shaderresource.txt", WebGLProfiles::GetTitle(), index++), text,
                            "application/txt", [callback](bool, const std::string&) { ReportShaderGLCalls(callback); });
}

void WebGLShaderProfile::EndCall(bool isReuseLastTime) {
  if (!isOpen || samples.callStacks.empty()) return;
  if (!isReuseLastTime) lastElapsedTicks_ = startWatch_.GetElapsedTicks();
  samples.End(lastElapsedTicks_);
}

void WebGLShaderProfile::ReportShaderGLCalls(Completion callback) {
  EndCall(true);
  // Kept before the report begins, because an empty name list completes at once and
  // OnStepReportComplete takes the callback from here.
  reportCallback_ = std::move(callback);
  samples.BeginReport();
  if (samples.recordNameIndexList.empty()) OnStepReportComplete();
}

void WebGLShaderProfile::Update() {
  // Not tied to isOpen, as the report is stepped after Stop has closed the recording.
  if (samples.IsReporting() && samples.StepReport()) OnStepReportComplete();
}

void WebGLShaderProfile::OnStepReportComplete() {
  WebGLProfiles::UploadFile(Format("{0}_shaderprofile.json", WebGLProfiles::GetTitle()), samples.TakeReport(),
                            "application/json",
                            [callback = std::exchange(reportCallback_, {})](bool success, const std::string& message) {
                              // A failed upload leaves the samples in place.
                              if (success) samples.ClearSamples();
                              if (callback) callback(success, message);
                            });
}

}  // namespace tavrine
