/*
 * Draws tinted, shifted copies of a mesh beneath the mesh itself. ModifyMesh passes a list of
 * directions to AddCopies, which reads the triangles out as a flat stream, empties the mesh and
 * writes everything back. The setters and the enabled switch notify the drawable through
 * GetGraphic, and do nothing when there is none.
 */
#include "ui/toolkit/meshes/mesh_effects.h"

#include "core/utility/object_pool.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(BaseMeshEffect, "Engine.UI.BaseMeshEffect") {}

Ref<Graphic> BaseMeshEffect::GetGraphic() const {
  const auto own = GetComponent<Graphic>();
  return own ? own->GetOverrideGraphic() : nullptr;
}

void BaseMeshEffect::SetMeshDirty() {
  if (const Ref<Graphic> graphic = GetGraphic()) graphic->SetVerticesDirty(Graphic::GraphicDirtyType::meshModifie);
}

void BaseMeshEffect::ReportSwitch() {
  if (const Ref<Graphic> graphic = GetGraphic()) graphic->CheckMeshModifiers();
}

TAVRINE_DEFINE(Shadow, "Engine.UI.Shadow") {
  type.Field("effectColor", &Shadow::effectColor_)
      .Field("effectColorIndex", &Shadow::effectColorIndex)
      .Field("effectDistance", &Shadow::effectDistance_)
      .Field("useGraphicAlpha", &Shadow::useGraphicAlpha_);
}

void Shadow::ModifyMesh(VertexHelper& mesh) { AddCopies(mesh, {{1, 1}}); }

void Shadow::ReadData() { effectColor_ = uiData->GetColor(effectColorIndex); }

void Shadow::AddCopies(VertexHelper& mesh, std::initializer_list<Vector2> directions) {
  const Color32 color(GetEffectColor());
  const ListPool<UIVertex>::Lease original, copy;
  mesh.GetUIVertexStream(*original);
  mesh.Clear();
  for (const Vector2& direction : directions) {
    *copy = *original;
    for (UIVertex& vertex : *copy) {
      vertex.position += Vector3(effectDistance_ * direction, 0);
      // The vertex still holds its original alpha here. An effect alpha of 128 over a vertex alpha
      // of 128 gives 128 * 128 / 255 = 64.
      vertex.color = ScaleAlpha(color, useGraphicAlpha_, vertex.color.a);
    }
    mesh.AddUIVertexTriangleStream(*copy);
  }
  // The original goes in last so that its triangles are drawn over the copies. A quad of 6 indices
  // under an Outline ends as 4 * 6 + 6 = 30 vertices.
  mesh.AddUIVertexTriangleStream(*original);
}

TAVRINE_DEFINE(Outline, "Engine.UI.Outline") {}

void Outline::ModifyMesh(VertexHelper& mesh) { AddCopies(mesh, {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}); }

}  // namespace tavrine
