#pragma once

#include "engine/animation/gradient.h"
#include "engine/gfx/components/line_renderer.h"

namespace tavrine {

class ParticleSystem;

/// Draws the particles of the system on its object with its first material, and their trails with its second, or
/// else the first. The colours are in the vertices.
class ParticleRenderer : public Renderer {
  TAVRINE_OBJECT(ParticleRenderer, Renderer)

 public:
  enum class Mode {
    /// A square that faces the camera.
    Billboard,
    /// A copy of `mesh`, which must be readable, turned with the object. Without one, nothing.
    Mesh,
  };

  Mesh* GetMesh() override { return geometry_.Get(); }
  Matrix4 GetDrawMatrix() override { return {}; }
  void CollectPieces(const Camera& camera, std::vector<Piece>& pieces) override;

  Mode mode = Mode::Billboard;
  Ref<Mesh> mesh;

 protected:
  Bounds ComputeBounds() override;
  void OnDestroy() override;

 private:
  const ParticleSystem* FindSystem();

  Ref<ParticleSystem> system_;
  Ref<Mesh> geometry_;
};

/// Draws a ribbon along the way that its object has come. Width, colour and the u coordinate run from the object to
/// the oldest end.
class TrailRenderer : public Renderer {
  TAVRINE_OBJECT(TrailRenderer, Renderer)

 public:
  /// Forgets the way so far, as disabling does; for after a jump to another place.
  void Clear() { marks_.clear(); }

  Mesh* GetMesh() override { return geometry_.Get(); }
  Matrix4 GetDrawMatrix() override { return {}; }
  void CollectPieces(const Camera& camera, std::vector<Piece>& pieces) override;

  /// How long a place stays on the ribbon, in scaled seconds.
  float seconds = 1;
  /// The least distance between its corners.
  float spacing = 0.1f;
  float startWidth = 1, endWidth = 0;
  Gradient color;

 protected:
  Bounds ComputeBounds() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct TrailStep;

  struct Mark {
    Vector3 position;
    float age = 0;
  };

  void Step();

  /// Oldest first. The last one follows the object.
  std::vector<Mark> marks_;
  Ref<Mesh> geometry_;
  ListHandle step_;
};

}  // namespace tavrine
