#pragma once

#include <functional>

#include "engine/base/files.h"

namespace tavrine {

/// Generates the sample's sources into `sources`, which must not exist, with the real generator. Throws Error.
void GenerateSample(const Path& sources);
/// Generates the sample's sources beside `tree`, lets `change` edit them, and builds them into it, with the real
/// programs. Throws Error.
void BuildSample(const Path& tree, const std::function<void(const Path& sources)>& change = {});

}  // namespace tavrine
