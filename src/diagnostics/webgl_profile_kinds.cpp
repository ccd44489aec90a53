#include "diagnostics/webgl_profile_kinds.h"

#include "diagnostics/kinds/webgl_audio_profile.h"
#include "diagnostics/kinds/webgl_frame_debug_profile.h"
#include "diagnostics/kinds/webgl_frame_profiles.h"
#include "diagnostics/kinds/webgl_health_profiles.h"
#include "diagnostics/kinds/webgl_lua_profile.h"
#include "diagnostics/kinds/webgl_place_profiles.h"
#include "diagnostics/kinds/webgl_power_profile.h"
#include "diagnostics/kinds/webgl_power_profiles.h"
#include "diagnostics/kinds/webgl_scene_object_profiles.h"
#include "diagnostics/kinds/webgl_shader_profile.h"
#include "diagnostics/kinds/webgl_traffic_profiles.h"
#include "diagnostics/kinds/webgl_usage_profiles.h"
#include "diagnostics/kinds/webgl_verify_profiles.h"
#include "diagnostics/webgl_profiles.h"
#include "ui/toolkit/events/execute_events.h"

namespace tavrine {

std::shared_ptr<WebGLBaseProfile> MakeProfileKind(WebGLProfileType type) {
  switch (type) {
    case WebGLProfileType::WebGLABProfile:
      return std::make_shared<WebGLABProfile>();
    case WebGLProfileType::WebGLAssetProfile:
      return std::make_shared<WebGLAssetProfile>();
    case WebGLProfileType::WebGLCpuProfile:
      return std::make_shared<WebGLCpuProfile>();
    case WebGLProfileType::WebGLFpsProfile:
      return std::make_shared<WebGLFpsProfile>();
    case WebGLProfileType::WebGLMemoryProfile:
      return std::make_shared<WebGLMemoryProfile>();
    case WebGLProfileType::WebGLErrorLogProfile:
      return std::make_shared<WebGLErrorLogProfile>();
    case WebGLProfileType::WebGLLoginProfile:
      return std::make_shared<WebGLLoginProfile>();
    case WebGLProfileType::WebGLDownloadProfile:
      return std::make_shared<WebGLDownloadProfile>();
    case WebGLProfileType::WebGLLoadProfile:
      return std::make_shared<WebGLLoadProfile>();
    case WebGLProfileType::WebGLLuaProfile:
      return std::make_shared<WebGLLuaProfile>();
    case WebGLProfileType::WebGLGLRenderInfoProfile:
      return std::make_shared<WebGLGLRenderInfoProfile>();
    case WebGLProfileType::WebGLSceneProfile:
      return std::make_shared<WebGLSceneProfile>();
    case WebGLProfileType::WebGLUIProfile:
      return std::make_shared<WebGLUIProfile>();
    case WebGLProfileType::WebGLFrameDebugProfile:
      return std::make_shared<WebGLFrameDebugProfile>();
    case WebGLProfileType::WebGLParticleSystemProfile:
      return std::make_shared<WebGLParticleSystemProfile>();
    case WebGLProfileType::WebGLSkinProfile:
      return std::make_shared<WebGLSkinProfile>();
    case WebGLProfileType::WebGLShaderProfiles:
      return std::make_shared<WebGLShaderProfile>();
    case WebGLProfileType::WebGLGoProfile:
      return std::make_shared<WebGLGoProfile>();
    case WebGLProfileType::WebGLEffectProfile:
      return std::make_shared<WebGLEffectProfile>();
    case WebGLProfileType::WebGLPowerProfile:
      return std::make_shared<WebGLPowerProfile>();
    case WebGLProfileType::WebGLVerifyProfiles:
      return std::make_shared<WebGLVerifyProfiles>();
    case WebGLProfileType::WebGLAudioProfiles:
      return std::make_shared<WebGLAudioProfile>();
    default:
      return nullptr;
  }
}

void InstallKindHosts() { ExecuteEvents::trackClickAction = &WebGLAutomatedProfile::TrackClick; }

}  // namespace tavrine
