/*
 * Evaluates, packs and blends light stored as nine colour coefficients. Sample picks the probes
 * nearest to a position and averages them by distance, falling back on the ambient probe of the
 * current RenderSettings. Pack rearranges the result into seven shader vectors, and CopyToBlock
 * gathers those for many probes into one array for each property.
 */
#include "engine/gfx/resources/light_probes.h"

#include "engine/gfx/drawing/settings.h"
#include "engine/gfx/shading/engine_properties.h"
#include "engine/scene/declaration.h"

namespace tavrine {

const std::array<PropertyId, 7>& SphericalHarmonics::GetPropertyIds() { return EngineProperties::Get().harmonics; }

void SphericalHarmonics::CopyToBlock(std::span<const SphericalHarmonics> probes, PropertyBlock& block) {
  // Static so that the vectors keep their memory from one call to the next; calls must therefore
  // not overlap.
  static std::array<std::vector<Vector4>, 7> arrays;
  for (auto& array : arrays) array.clear();
  for (const SphericalHarmonics& probe : probes) {
    const auto packed = probe.Pack();
    for (size_t i = 0; i < arrays.size(); ++i) arrays[i].push_back(packed[i]);
  }
  for (size_t i = 0; i < arrays.size(); ++i) block.SetVectors(GetPropertyIds()[i], arrays[i]);
}

Vector3 SphericalHarmonics::Evaluate(const Vector3& n) const {
  const std::array basis = {
      1.f, n.y, n.z, n.x, n.x * n.y, n.y * n.z, 3 * n.z * n.z - 1, n.x * n.z, n.x * n.x - n.y * n.y};
  Vector3 light;
  for (size_t i = 0; i < basis.size(); ++i) light += coefficients[i] * basis[i];
  return light;
}

// Regroups the terms so that a shader can use dot products with (x, y, z, 1) and (xy, yz, zz, xz).
// The term c6 * (3zz - 1) is split: 3 * c6 goes with zz, and -c6 joins the constant. With c0 = 1
// and c6 = 0.2 these are 0.6 and 0.8, which at z = 1 add up to 1.4, as in Evaluate.
std::array<Vector4, 7> SphericalHarmonics::Pack() const {
  std::array<Vector4, 7> packed;
  for (int channel = 0; channel < 3; ++channel) {
    const auto at = [&](int index) { return coefficients[index][channel]; };
    packed[channel] = {at(3), at(1), at(2), at(0) - at(6)};
    packed[3 + channel] = {at(4), at(5), 3 * at(6), at(7)};
  }
  packed[6] = {coefficients[8], 1};
  return packed;
}

void LightProbes::Probe::Declare(Declaration<Probe>& type) {
  type.Field("position", &Probe::position).Field("coefficients", &Probe::coefficients);
}

TAVRINE_DEFINE(LightProbes, "Engine.LightProbes") { type.Field("probes", &LightProbes::probes); }

SphericalHarmonics LightProbes::Sample(const Vector3& position) {
  const RenderSettings& settings = RenderSettings::Current();
  if (!settings.lightProbes) return settings.GetAmbientProbe();

  // Four probes are blended. Weights fall to zero at the fifth's distance, so light does not jump as the four change.
  using Near = std::pair<float, const Probe*>;
  std::array<Near, 5> nearest;
  // Sorted by squared distance, with unused places at infinity. The fifth is not blended and only
  // sets where the weights reach zero; with fewer than five probes it stays infinite and the
  // weights are about 1 / squaredDistance.
  nearest.fill({kInfinity, nullptr});
  for (const Probe& probe : settings.lightProbes->probes) {
    Near candidate(SqrLength(probe.position - position), &probe);
    if (!(candidate.first < nearest.back().first)) continue;
    // Each swap puts the nearer probe in place and carries the farther one on. With 1, 4, 9
    // stored, a candidate of 2 displaces 4, which displaces 9, which takes the next free place.
    for (Near& place : nearest) {
      if (candidate.first < place.first) std::swap(candidate, place);
    }
  }
  if (!nearest.front().second) return settings.GetAmbientProbe();

  constexpr float kTiny = 1e-6f;
  SphericalHarmonics blend;
  float total = 0;
  for (const auto& [squaredDistance, probe] : std::span(nearest).first(4)) {
    if (!probe) break;
    // With the fifth at 4, a probe at 1 weighs about 0.75 and one at almost 4 about zero. kTiny
    // avoids a division by zero on top of a probe, and keeps the total above zero when all five
    // are equally far.
    const float weight = (1 - squaredDistance / (nearest.back().first + kTiny) + kTiny) / (squaredDistance + kTiny);
    // A probe with fewer than nine coefficients adds nothing to the rest, yet its weight still
    // counts in the total.
    for (size_t i = 0; i < std::min(probe->coefficients.size(), blend.coefficients.size()); ++i) {
      blend.coefficients[i] += probe->coefficients[i] * weight;
    }
    total += weight;
  }
  for (Vector3& coefficient : blend.coefficients) coefficient /= total;
  return blend;
}

}  // namespace tavrine
