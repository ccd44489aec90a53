/*
 * Connects the client's profile classes to the profile registry through one table of types and
 * maker functions. Register walks the table and hands over each maker together with the report
 * hooks, and Forget walks the same table to replace them with empty ones. The click tracker is
 * installed separately and is not touched by either.
 */
#include "diagnostics/webgl_profile_kinds.h"

#include <utility>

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
#include "diagnostics/webgl_generate_reports.h"
#include "ui/toolkit/events/execute_events.h"

namespace tavrine {

namespace {

using Type = WebGLProfileType;

// Each instance has the same signature whatever the class, so its address fits the table as a
// plain function pointer, and no profile is built until a maker is called.
template <class Kind>
std::shared_ptr<WebGLBaseProfile> Make() {
  return std::make_shared<Kind>();
}

/// The client's class of each kind; a kind missing here stays the base class.
constexpr std::pair<Type, std::shared_ptr<WebGLBaseProfile> (*)()> kKinds[] = {
    {Type::WebGLABProfile, &Make<WebGLABProfile>},
    {Type::WebGLAssetProfile, &Make<WebGLAssetProfile>},
    {Type::WebGLCpuProfile, &Make<WebGLCpuProfile>},
    {Type::WebGLFpsProfile, &Make<WebGLFpsProfile>},
    {Type::WebGLMemoryProfile, &Make<WebGLMemoryProfile>},
    {Type::WebGLErrorLogProfile, &Make<WebGLErrorLogProfile>},
    {Type::WebGLLoginProfile, &Make<WebGLLoginProfile>},
    {Type::WebGLDownloadProfile, &Make<WebGLDownloadProfile>},
    {Type::WebGLLoadProfile, &Make<WebGLLoadProfile>},
    {Type::WebGLLuaProfile, &Make<WebGLLuaProfile>},
    {Type::WebGLGLRenderInfoProfile, &Make<WebGLGLRenderInfoProfile>},
    {Type::WebGLSceneProfile, &Make<WebGLSceneProfile>},
    {Type::WebGLUIProfile, &Make<WebGLUIProfile>},
    {Type::WebGLFrameDebugProfile, &Make<WebGLFrameDebugProfile>},
    {Type::WebGLParticleSystemProfile, &Make<WebGLParticleSystemProfile>},
    {Type::WebGLSkinProfile, &Make<WebGLSkinProfile>},
    {Type::WebGLShaderProfiles, &Make<WebGLShaderProfile>},
    {Type::WebGLGoProfile, &Make<WebGLGoProfile>},
    {Type::WebGLEffectProfile, &Make<WebGLEffectProfile>},
    {Type::WebGLPowerProfile, &Make<WebGLPowerProfile>},
    {Type::WebGLVerifyProfiles, &Make<WebGLVerifyProfiles>},
    {Type::WebGLAudioProfiles, &Make<WebGLAudioProfile>},
};

}  // namespace

void WebGLProfileKinds::Register() {
  // Passes on the maker itself, not a finished profile, so registering creates none of them.
  for (const auto& [type, make] : kKinds) WebGLProfiles::RegisterKind(type, make);
  WebGLProfiles::SetReportHooks(WebGLGenerateReports::Hooks());
}

// Uses the table that Register uses, so a new row is covered by both without a further edit.
void WebGLProfileKinds::Forget() {
  for (const auto& [type, make] : kKinds) WebGLProfiles::RegisterKind(type, {});
  WebGLProfiles::SetReportHooks({});
}

// The hook is a single static slot, so installing replaces whatever was set there before, and
// calling it again changes nothing.
void InstallKindHosts() { ExecuteEvents::trackClickAction = &WebGLAutomatedProfile::TrackClick; }

}  // namespace tavrine
