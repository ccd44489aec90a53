#include "diagnostics/webgl_profile_kinds.h"

#include "diagnostics/kinds/webgl_usage_profiles.h"
#include "diagnostics/webgl_profiles.h"
#include "ui/toolkit/events/execute_events.h"

namespace tavrine {

std::shared_ptr<WebGLBaseProfile> MakeProfileKind(WebGLProfileType type) {
  switch (type) {
    case WebGLProfileType::WebGLABProfile:
      return std::make_shared<WebGLABProfile>();
    case WebGLProfileType::WebGLAssetProfile:
      return std::make_shared<WebGLAssetProfile>();
    default:
      return nullptr;
  }
}

void InstallKindHosts(const WebGLPlatSetting&) { ExecuteEvents::trackClickAction = &WebGLAutomatedProfile::TrackClick; }

}  // namespace tavrine
