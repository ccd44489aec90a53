#pragma once

#include "engine/gfx/resources/sprite.h"
#include "ui/toolkit/drawables/maskable_graphic.h"
#include "ui/toolkit/layout/layout_element.h"
#include "ui/toolkit/meshes/image_shapes.h"

namespace tavrine {

/// Shows a sprite, or without one a rectangle of its colour.
class Image : public MaskableGraphic, public ILayoutElement {
  TAVRINE_OBJECT(Image, MaskableGraphic)
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  using FillMethod = ImageShape::FillMethod;

  Image() { useLegacyMeshGeneration = false; }

  Ref<Sprite> GetSprite() const { return sprite_; }
  void SetSprite(Ref<Sprite> sprite);
  /// What it shows: the override, such as a pressed button's, or else its own sprite.
  Ref<Sprite> GetOverrideSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
  void SetOverrideSprite(Ref<Sprite> sprite);

  Type GetImageType() const { return type_; }
  void SetImageType(Type type) { Change(type_, type, GraphicDirtyType::imageType); }
  /// For the simple and filled types.
  bool GetPreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool preserves) { Change(preserveAspect_, preserves, GraphicDirtyType::preserveAspect); }
  /// For the sliced and tiled types.
  bool GetFillCenter() const { return fillCenter_; }
  void SetFillCenter(bool fills) { Change(fillCenter_, fills); }

  // For the filled type; see ImageShape::Fill.
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { Change(fillMethod_, method); }
  float GetFillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { Change(fillAmount_, Clamp01(amount)); }
  int GetFillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { Change(fillOrigin_, origin); }
  bool GetFillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool clockwise) { Change(fillClockwise_, clockwise); }

  /// Sprite pixels for each unit of its rectangle.
  float GetPixelsPerUnit();
  Ref<Texture> GetMainTexture() override;
  void SetNativeSize() override;
  /// It prefers its sprite's size; sliced or tiled, that of the border.
  LayoutSizes GetLayoutSizes(int axis) override;

 protected:
  void OnPopulateMesh(VertexHelper& mesh) override;
  Ref<Material> GetDefaultMaterial() override;
  bool IsNeedRecalcMesh() const override;
  void OnCanvasResolved() override;

 private:
  template <class T>
  void Change(T& field, T value, GraphicDirtyType cause = GraphicDirtyType::unknow) {
    if (std::exchange(field, value) != value) SetVerticesDirty(cause);
  }
  void ChangeSprite(Ref<Sprite>& field, const Ref<Sprite>& sprite);

  Ref<Sprite> sprite_, overrideSprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1;
  int fillOrigin_ = 0;
  bool preserveAspect_ = false, fillCenter_ = true, fillClockwise_ = true;
  /// That of its last canvas.
  float referencePixelsPerUnit_ = 100;
};

/// Shows a part of any texture.
class RawImage : public MaskableGraphic {
  TAVRINE_OBJECT(RawImage, MaskableGraphic)
 public:
  RawImage() { useLegacyMeshGeneration = false; }

  Ref<Texture> GetTexture() const { return texture_; }
  void SetTexture(Ref<Texture> texture);
  const Rect& GetUvRect() const { return uvRect_; }
  void SetUvRect(const Rect& rect);

  Ref<Texture> GetMainTexture() override { return texture_ ? texture_ : Graphic::GetMainTexture(); }
  void SetNativeSize() override;

 protected:
  void OnPopulateMesh(VertexHelper& mesh) override;

 private:
  Ref<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace tavrine
