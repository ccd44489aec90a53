#pragma once

#include "ui/toolkit/meshes/vertex_helper.h"

namespace tavrine {

/// The meshes that show a sprite in a rectangle.
struct ImageShape {
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  /// `origin` is where the fill starts. Horizontal: left, right. Vertical: bottom, top. Radial90 turns about a corner:
  /// bottom left, top left, top right, bottom right. Radial180 about the middle of an edge: bottom, left, top, right.
  /// Radial360 about the centre, from the bottom, right, top or left.
  struct Fill {
    FillMethod method = FillMethod::Radial360;
    float amount = 1;
    int origin = 0;
    bool clockwise = true;
  };

  /// The border keeps its size and the rest stretches. A border too large for the rectangle shrinks.
  void AddSliced(VertexHelper& mesh, bool fillCenter) const;
  /// The rest repeats instead, from the bottom left. Tiles grow where the mesh would pass its vertex limit.
  void AddTiled(VertexHelper& mesh, bool fillCenter, Vector2 tileSize) const;
  void AddFilled(VertexHelper& mesh, const Fill& fill) const;

  Rect rect;
  Color32 color;
  /// As left, bottom, right, top.
  Vector4 outerUv, innerUv, border;
};

}  // namespace tavrine
