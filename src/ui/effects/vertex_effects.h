#pragma once

#include <optional>
#include <span>
#include <vector>

#include "ui/toolkit/meshes/mesh_effects.h"

namespace tavrine {

/// One spare list of vertices, which the mesh effects borrow for each rebuild instead of making their own.
class UIVertexListPool {
 public:
  /// The spare list, emptied, when there is one; else a new list.
  static std::vector<UIVertex> Get();
  /// Keeps the list as the spare when there is none.
  static void Release(std::vector<UIVertex> list);

 private:
  static inline std::optional<std::vector<UIVertex>> list;
};

/// Whether two of an effect's colours or vectors differ by more than the tolerance below which a write changes nothing
/// and materials are shared.
inline bool IsFar(const Color& a, const Color& b) { return !Approximately(a.ToVector(), b.ToVector()); }
inline bool IsFar(const Vector2& a, const Vector2& b) { return !Approximately(a, b); }

/// A mesh effect that rewrites the mesh as a triangle stream, six vertices a quad (corners 0, 1, 2, 2, 3, 0).
class UIVertexEffect : public BaseMeshEffect {
  TAVRINE_OBJECT(UIVertexEffect, BaseMeshEffect)
 public:
  /// Nothing while inactive or for an empty mesh; otherwise the stream goes through Modify, and the mesh becomes what
  /// it gives back. When it gives back nothing, the mesh stays.
  void ModifyMesh(VertexHelper& mesh) override;
  /// Changes the stream, in place or into a list of its own. False leaves the mesh as it was.
  virtual bool Modify(std::vector<UIVertex>& vertices) = 0;

 protected:
  UIVertexEffect() = default;
  /// Writing a colour or vector that differs by at least the tolerance asks for a rebuild.
  template <class T>
  void ChangeClose(T& field, const T& value) {
    if (IsFar(field, value)) field = value, SetMeshDirty();
  }
};

/// The bounds of the vertices' positions, or `otherwise` when there are none: the "text area" of the effects that
/// can work over either the drawn glyphs or the whole rectangle.
Rect VertexBounds(std::span<const UIVertex> vertices, const Rect& otherwise = {});

/// A colour as bytes, its alpha scaled by `alpha` when asked: clamped, times 255, halves to the even neighbour.
Color32 EffectColor(const Color& color, bool useGraphicAlpha, uint8_t alpha);

}  // namespace tavrine
