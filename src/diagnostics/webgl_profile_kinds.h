#pragma once

#include <memory>

#include "diagnostics/webgl_profiles.h"

namespace tavrine {

/// The client's own class for a kind; none for a kind that the client leaves to the base class.
std::shared_ptr<WebGLBaseProfile> MakeProfileKind(WebGLProfileType type);
/// Gives the kinds what they need of the UI: the click recorder becomes the toolkit's click observer.
void InstallKindHosts();

}  // namespace tavrine
