#pragma once

#include <benchmark/benchmark.h>

#include "engine/gfx/drawing/render_context.h"

namespace tavrine {

/// Times drawing the opaque renderers into the bound target, sorting included, against a floor that makes the same
/// draws with nothing but the OpenGL calls that they need, and reports the "ratio"; and the time of each outside the
/// driver, whose ratio "own_ratio" is what the engine's own work costs beside the least that the draws need. The
/// renderers must share a mesh and a shader variant, and their materials differ in "_Color" only.
void CompareWithBareDraws(benchmark::State& state, RenderContext& context, const CullingResults& results,
                          const DrawSettings& settings);

}  // namespace tavrine
