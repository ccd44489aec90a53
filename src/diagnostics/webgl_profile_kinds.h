#pragma once

#include "core/profiling/webgl_profiles.h"

namespace tavrine {

/// Connects the profiler's hooks to the client's kinds: each kind's class and the report generator. The profiler's
/// lifetime row registers them when the client starts and forgets them when the process ends.
class WebGLProfileKinds {
 public:
  static void Register();
  static void Forget();
};

/// Gives the kinds what they need of the UI: the click recorder becomes the toolkit's click observer.
void InstallKindHosts();

}  // namespace tavrine
