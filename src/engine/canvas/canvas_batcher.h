#pragma once

#include <span>
#include <vector>

#include "engine/gfx/components/renderer.h"

namespace tavrine {

/// Merges the meshes of a canvas into one, with as few draws as give the same picture: a mesh joins an earlier draw of
/// the same state unless it overlaps something drawn in between. Its memory is kept from one build to the next.
class CanvasBatcher {
 public:
  /// What two meshes must share to be drawn together.
  struct State {
    Ref<Material> material;
    Ref<Texture> texture;
    /// In the canvas's space.
    std::optional<Rect> clipRect;

    bool operator==(const State&) const = default;
  };
  struct Batch {
    State state;
    /// The state's texture and clip rectangle, for the shader.
    PropertyBlock values;
  };

  void Clear() { batchCount_ = 0; }
  /// Starts again, with `target` to be filled.
  void Begin(MeshData& target);
  /// In drawing order. `matrix` leads to the canvas's space and `tint` multiplies the vertex colours.
  void Add(const MeshData& mesh, const Matrix4& matrix, const Color& tint, const State& state);
  /// Writes one sub-mesh for each batch.
  void End();

  std::span<const Batch> GetBatches() const { return std::span(batches_).first(batchCount_); }

 private:
  /// The rectangles that a batch covers, with one around every few of them to skip most tests.
  struct Coverage {
    void Add(const Rect& area);
    bool Overlaps(const Rect& area) const;

    std::vector<Rect> areas, groups;
  };
  struct Contents {
    Coverage coverage;
    std::vector<uint32_t> indices;
  };

  /// Returns the area that they may cover.
  Rect AppendVertices(const MeshData& mesh, const Matrix4& matrix, const Color& tint);
  size_t ChooseBatch(const Rect& area, const State& state);

  MeshData* target_ = nullptr;
  size_t batchCount_ = 0;
  std::vector<Batch> batches_;
  std::vector<Contents> contents_;
};

}  // namespace tavrine
