/*
 * Turns layer names into numbers and bit masks and back, from one constant table in which a name's
 * position is its layer number. GetMask goes through NameToLayer and Bit, and LayerToName uses Bit
 * as its range check. The table has fewer names than kCount, and its remaining entries are empty
 * views.
 */
#include "engine/scene/layers.h"

#include <algorithm>
#include <array>

namespace tavrine {
namespace {

// Content stores the numbers: add names at the end.
constexpr std::array<std::string_view, Layers::kCount> kNames = {"Default",
                                                                 "UI",
                                                                 "Walkable",
                                                                 "Clickable",
                                                                 "MainRole",
                                                                 "Role",
                                                                 "AreaAtmosphere",
                                                                 "Water",
                                                                 "WaterSurface",
                                                                 "BigBuilding",
                                                                 "SmallBuilding",
                                                                 "UI3D",
                                                                 "UI3DEffect",
                                                                 "UIEffect1",
                                                                 "UI3DTerrain",
                                                                 "UIScene",
                                                                 "ImportantCullingDec1",
                                                                 "ImportantCullingDec2",
                                                                 "ImportantCullingInc1",
                                                                 "ImportantCulling2",
                                                                 "ImportantCullingMax",
                                                                 "CastShadow",
                                                                 "Invisible"};

}  // namespace

int Layers::NameToLayer(std::string_view name) {
  const auto found = std::ranges::find(kNames, name);
  // Without the test for an empty name, one would match layer 23, the first unnamed entry. "Role"
  // stands at position 5 and gives 5.
  return name.empty() || found == kNames.end() ? -1 : static_cast<int>(found - kNames.begin());
}

// Bit(31) is negative as an int but still not zero, so the test accepts layers 0 to 31.
std::string_view Layers::LayerToName(int layer) { return Bit(layer) ? kNames[layer] : ""; }

int Layers::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  // An unknown name gives -1, whose Bit is 0, so it adds nothing. "UI" and "Water" are layers 1
  // and 7: 2 | 128 = 130.
  for (const std::string_view name : names) mask |= Bit(NameToLayer(name));
  return mask;
}

}  // namespace tavrine
