/*
 * Turns layer names into numbers through a single template, Find, which takes the name as its
 * template argument, so that each name gets its own stored result.
 */
#pragma once

#include <algorithm>

#include "engine/scene/layers.h"

namespace tavrine {

/// The numbers of the game's layers, each looked up once; -1 for a layer that the project lacks.
class GameLayers {
  template <size_t N>
  struct Name {
    // Not explicit, so that a literal such as "Role" can serve as a template argument. N counts
    // its closing null, which makes it 5 here and keeps text a proper C string.
    constexpr Name(const char (&name)[N]) { std::copy_n(name, N, text); }
    char text[N];
  };

  template <Name name>
  static int Find() {
    // Set at the first call for this name and kept for the process, -1 included, so the layers
    // must be known by then.
    static const int layer = Layers::NameToLayer(name.text);
    return layer;
  }

 public:
  // Fixed at 0, without a lookup.
  static int Default() { return 0; }
  static int Walkable() { return Find<"Walkable">(); }
  static int Clickable() { return Find<"Clickable">(); }
  static int MainRole() { return Find<"MainRole">(); }
  static int Role() { return Find<"Role">(); }
  static int AreaAtmosphere() { return Find<"AreaAtmosphere">(); }
  static int Water() { return Find<"Water">(); }
  static int WaterSurface() { return Find<"WaterSurface">(); }
  static int BigBuilding() { return Find<"BigBuilding">(); }
  static int SmallBuilding() { return Find<"SmallBuilding">(); }
  static int UI3D() { return Find<"UI3D">(); }
  static int UI3DEffect() { return Find<"UI3DEffect">(); }
  static int UIEffect1() { return Find<"UIEffect1">(); }
  static int UI3DTerrain() { return Find<"UI3DTerrain">(); }
  static int UIScene() { return Find<"UIScene">(); }
  static int ImportantCullingDec1() { return Find<"ImportantCullingDec1">(); }
  static int ImportantCullingDec2() { return Find<"ImportantCullingDec2">(); }
  static int ImportantCulling1() { return Find<"ImportantCullingInc1">(); }
  static int ImportantCulling2() { return Find<"ImportantCulling2">(); }
  static int ImportantCullingMax() { return Find<"ImportantCullingMax">(); }
  static int CastShadow() { return Find<"CastShadow">(); }
  static int Invisible() { return Find<"Invisible">(); }
};

}  // namespace tavrine
