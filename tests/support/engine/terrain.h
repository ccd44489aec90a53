#pragma once

#include "engine/gfx/resources/mesh.h"

namespace tavrine {

/// Rolling ground with cells of one unit, from the origin along x and z. Each cell is split from its low corner to its
/// high one.
struct Terrain {
  static float GetCornerHeight(int x, int z) { return 20 * std::sin(x * 0.11f) * std::cos(z * 0.07f) + (x + z) % 3; }

  static Ref<Mesh> MakeMesh(int cellsASide) {
    MeshData data;
    const uint32_t row = cellsASide + 1;
    for (int z = 0; z <= cellsASide; ++z) {
      for (int x = 0; x <= cellsASide; ++x) {
        const uint32_t at = data.positions.size();
        data.positions.emplace_back(x, GetCornerHeight(x, z), z);
        if (x == cellsASide || z == cellsASide) continue;
        data.indices.insert(data.indices.end(), {at, at + row, at + row + 1, at + row + 1, at + 1, at});
      }
    }
    return Mesh::Create(std::move(data));
  }
};

}  // namespace tavrine
