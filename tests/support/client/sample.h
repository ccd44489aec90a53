#pragma once

#include "engine/base/files.h"

namespace tavrine {

/// Generates the sample's sources beside `tree` and builds them into it, with the real programs. Throws Error.
void BuildSample(const Path& tree);

}  // namespace tavrine
