/*
 * Turns an image's rectangle into quads. Bordered and tiled images share one path: CutAxis cuts
 * each axis into strips, and each pair of a column and a row becomes a quad. AddFilled draws a
 * part of the rectangle, either cropped along one axis or swept about a pivot. It applies the same
 * fractions to positions and texture coordinates, so the picture is cut off rather than squeezed.
 */
#include "ui/toolkit/meshes/image_shapes.h"

namespace tavrine {
namespace {

// With the two borders this allows up to 122 strips per axis, or 14,884 quads.
constexpr float kMostTilesPerAxis = 120;

/// A stretch of one axis and the texture coordinates at its ends.
struct Strip {
  float from, to, uvFrom, uvTo;
  bool isInner;
};

void CutAxis(const ImageShape& shape, int axis, float tileSize, std::vector<Strip>& strips) {
  const float length = shape.rect.GetSize()[axis], borders = shape.border[axis] + shape.border[axis + 2];
  // Borders too wide for the rectangle shrink in proportion: 20 and 40 in a length of 30 become 10
  // and 20, with nothing left between them.
  const float shrink = borders > length ? length / borders : 1;
  const float min = shape.rect.GetMin()[axis], max = min + length;
  const float innerMin = min + shape.border[axis] * shrink, innerMax = max - shape.border[axis + 2] * shrink;
  const float uvMin = shape.innerUv[axis], uvMax = shape.innerUv[axis + 2];

  strips.assign({{min, innerMin, shape.outerUv[axis], uvMin, false}});
  const float inner = innerMax - innerMin;
  // Tiles grow when there would be too many: a size of 5 in a room of 1000 becomes about 8.33.
  // Without a tile size, one strip is stretched over the whole room.
  const float step = tileSize > 0 ? std::max(tileSize, inner / kMostTilesPerAxis) : inner;
  for (int tile = 0; tile < kMostTilesPerAxis && tile * step < inner; ++tile) {
    // The last tile is cut, not squeezed: size 10 in a room of 25 gives 10, 10 and 5, and the last
    // one stops halfway through the texture range.
    const float from = innerMin + tile * step, to = std::min(from + step, innerMax);
    strips.push_back({from, to, uvMin, LerpUnclamped(uvMin, uvMax, (to - from) / step), true});
  }
  strips.push_back({innerMax, max, uvMax, shape.outerUv[axis + 2], false});
  // Drops empty strips, such as borders of zero width.
  std::erase_if(strips, [](const Strip& strip) { return !(strip.to > strip.from); });
}

Rect ToRect(const Vector4& edges) { return Rect::FromMinMax({edges.x, edges.y}, {edges.z, edges.w}); }
Vector2 PointIn(const Rect& rect, const Vector2& fraction) { return rect.GetMin() + rect.GetSize() * fraction; }

/// A sweep about `pivot`, in fractions of the rectangle. Angles count clockwise from up, in eighths of a turn, so that
/// every corner of the rectangle lies at a whole number.
struct Sweep {
  Vector2 pivot;
  int start, length;
};

Sweep SweepOf(const ImageShape::Fill& fill) {
  static const Vector2 kCorners[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  static const Vector2 kEdges[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
  // Keeps the index within the four entries.
  const int origin = fill.origin & 3;
  if (fill.method == ImageShape::FillMethod::Radial90) return {kCorners[origin], origin * 2, 2};
  // Origin 0 pivots on the middle of the bottom edge and sweeps from -2, which is left, over the
  // top to 2, which is right.
  if (fill.method == ImageShape::FillMethod::Radial180) return {kEdges[origin], origin * 2 - 2, 4};
  return {{0.5f, 0.5f}, 4 - origin * 2, 8};
}

/// Each quarter about the pivot counts as a square.
Vector2 RimPoint(const Vector2& pivot, float eighths) {
  const Vector2 direction(std::sin(eighths * kPi / 4), std::cos(eighths * kPi / 4));
  const Vector2 reach = glm::max(pivot, 1.f - pivot);
  // Dividing by the larger part moves the point from a circle onto a square. From pivot (0.5, 0),
  // one eighth has the reach (0.5, 1) and lands on (1, 1), the top right corner.
  return pivot + reach * direction / std::max(std::abs(direction.x), std::abs(direction.y));
}

}  // namespace

void ImageShape::AddSliced(VertexHelper& mesh, bool fillCenter) const { AddTiled(mesh, fillCenter, {0, 0}); }

void ImageShape::AddTiled(VertexHelper& mesh, bool fillCenter, Vector2 tileSize) const {
  static std::vector<Strip> columns, rows;
  CutAxis(*this, 0, tileSize.x, columns);
  CutAxis(*this, 1, tileSize.y, rows);
  for (const Strip& x : columns) {
    for (const Strip& y : rows) {
      // Only cells that are inner on both axes form the centre.
      if (x.isInner && y.isInner && !fillCenter) continue;
      mesh.AddRect(ToRect({x.from, y.from, x.to, y.to}), color, ToRect({x.uvFrom, y.uvFrom, x.uvTo, y.uvTo}));
    }
  }
}

void ImageShape::AddFilled(VertexHelper& mesh, const Fill& fill) const {
  const Rect uv = ToRect(outerUv);
  if (!(fill.amount > 0)) return;
  if (fill.amount >= 1) return mesh.AddRect(rect, color, uv);

  // Relies on the order of the enum: everything up to Vertical is a straight fill.
  if (fill.method <= FillMethod::Vertical) {
    const int axis = fill.method == FillMethod::Vertical;
    Vector2 from(0), to(1);
    // An amount of 0.25 covers 0.75 to 1 for origin 1, and 0 to 0.25 otherwise.
    fill.origin == 1 ? from[axis] = 1 - fill.amount : to[axis] = fill.amount;
    return mesh.AddRect(Rect::FromMinMax(PointIn(rect, from), PointIn(rect, to)), color,
                        Rect::FromMinMax(PointIn(uv, from), PointIn(uv, to)));
  }

  const Sweep sweep = SweepOf(fill);
  const float swept = sweep.length * fill.amount;
  const auto rim = [&](float along) {
    // Counterclockwise, the sweep is measured back from its far end.
    return RimPoint(sweep.pivot, sweep.start + (fill.clockwise ? along : sweep.length - along));
  };
  // A quad for each quarter that is reached, since mesh effects work on quads.
  for (int from = 0; from < swept; from += 2) {
    // The middle point lets a quad take in the rectangle's corner. A full turn at 0.3 sweeps 2.4
    // eighths: the second quad starts at 2, and its last two points meet at 2.4, which leaves a
    // triangle.
    const Vector2 corners[] = {sweep.pivot, rim(from), rim(std::min(from + 1.f, swept)),
                               rim(std::min(from + 2.f, swept))};
    std::array<UIVertex, 4> quad;
    for (int i = 0; i < 4; ++i) quad[i] = {{PointIn(rect, corners[i]), 0}, color, {PointIn(uv, corners[i]), 0, 0}};
    mesh.AddUIVertexQuad(quad);
  }
}

}  // namespace tavrine
