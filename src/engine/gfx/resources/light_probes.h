#pragma once

#include "engine/gfx/shading/property_block.h"

namespace tavrine {

/// The light arriving from all directions, as the colour coefficients of 1, y, z, x, xy, yz, 3zz - 1, xz and xx - yy
/// for a unit normal.
struct SphericalHarmonics {
  /// "engine_SHAr", "engine_SHAg", "engine_SHAb", "engine_SHBr", "engine_SHBg", "engine_SHBb", "engine_SHC".
  static const std::array<PropertyId, 7>& GetPropertyIds();
  /// Sets those properties to arrays with an entry for each probe, for an instanced draw.
  static void CopyToBlock(std::span<const SphericalHarmonics> probes, PropertyBlock& block);

  Vector3 Evaluate(const Vector3& normal) const;
  /// The values of the seven properties.
  std::array<Vector4, 7> Pack() const;

  std::array<Vector3, 9> coefficients;
  bool operator==(const SphericalHarmonics&) const = default;
};

/// Light measured at places in a scene.
class LightProbes : public Asset {
  TAVRINE_OBJECT(LightProbes, Asset)

 public:
  struct Probe {
    Vector3 position;
    /// Up to nine; see SphericalHarmonics.
    std::vector<Vector3> coefficients;
    static void Declare(Declaration<Probe>& type);
  };

  /// A blend of the nearest probes of the current environment; its ambient light when it has none.
  static SphericalHarmonics Sample(const Vector3& position);

  std::vector<Probe> probes;
};

}  // namespace tavrine
