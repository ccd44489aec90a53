#pragma once

#include "engine/gfx/components/renderer.h"

namespace tavrine {

/// A place on a ribbon, in world space.
struct RibbonPoint {
  Vector3 position;
  float width = 1;
  Color color = kWhite;
  float u = 0;
};

/// Adds a strip through the points that turns its face to the camera.
void AppendRibbon(MeshData& mesh, std::span<const RibbonPoint> points, const Camera& camera);

/// Draws a ribbon through points. Width, colour and the u coordinate run from its start to its end.
class LineRenderer : public Renderer {
  TAVRINE_OBJECT(LineRenderer, Renderer)

 public:
  Mesh* GetMesh() override { return mesh_.Get(); }
  Matrix4 GetDrawMatrix() override { return {}; }
  void CollectPieces(const Camera& camera, std::vector<Piece>& pieces) override;

  std::vector<Vector3> positions;
  bool useWorldSpace = true, loop = false;
  float startWidth = 1, endWidth = 1;
  Color startColor = kWhite, endColor = kWhite;

 protected:
  Bounds ComputeBounds() override;
  void OnDestroy() override;

 private:
  void PlacePoints();

  std::vector<RibbonPoint> points_;
  Ref<Mesh> mesh_;
};

}  // namespace tavrine
