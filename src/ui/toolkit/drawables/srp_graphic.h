#pragma once

#include "ui/toolkit/drawables/maskable_graphic.h"

namespace tavrine {

/// Stands in a shared override canvas and draws another drawable's mesh at that one's place.
class SrpGraphic : public MaskableGraphic {
  TAVRINE_OBJECT(SrpGraphic, MaskableGraphic)
 public:
  SrpGraphic();

  /// A spare one, or a new one.
  static Ref<SrpGraphic> CreateGraphic();
  static void ReleaseGraphic(Ref<SrpGraphic> graphic);
  /// The shared canvas of that sorting order, made on first use; none when the scene lacks what that takes.
  static Ref<Canvas> GetOverrideCanvas(int order);

  Ref<Graphic> GetSourceGraphic() const { return sourceGraphic; }
  void SetSourceGraphic(Ref<Graphic> source);
  // Each takes effect at its next frame step.
  void SetDity() { isDirty = true; }
  void CanvasGroupDirty() { canvasGroupDirty = true; }

  Ref<Material> GetMaterial() override;
  Ref<Texture> GetMainTexture() override;

 protected:
  void OnEnable() override;
  void OnFrame() override;
  void OnLateFrame() override { UpdateTransform(); }
  void GetIMeshModifier(std::vector<Ref<IMeshModifier>>& modifiers) override;
  void OnPopulateMesh(VertexHelper& mesh) override;

 private:
  void UpdateTransform();

  Ref<Graphic> sourceGraphic;
  bool isDirty = true, canvasGroupDirty = true;
};

}  // namespace tavrine
