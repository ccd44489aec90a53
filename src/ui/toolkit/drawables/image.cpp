/*
 * Turns a sprite, a texture or a plain colour into canvas geometry. A setter stores its value and
 * records why a rebuild is due; the overrides for mesh, material and layout later read the fields
 * afresh. Sprite measures are divided by GetPixelsPerUnit, which depends on the reference value of
 * the last canvas found, so a canvas with another value dirties everything.
 */
#include "ui/toolkit/drawables/image.h"

#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

/// The largest rectangle of that shape inside `rect`; the spare room is shared as the pivot says.
Rect FitAspect(const Rect& rect, const Vector2& shape, const Vector2& pivot) {
  // An empty shape would divide by zero below. Otherwise the tighter axis sets the scale: a 50x50
  // shape in a 200x100 rectangle gets min(4, 2) = 2, so 100x100, and a pivot of 0.5 leaves 50
  // units on either side.
  if (shape.x <= 0 || shape.y <= 0) return rect;
  const Vector2 size = shape * std::min(rect.width / shape.x, rect.height / shape.y);
  const Vector2 min = rect.GetMin() + (rect.GetSize() - size) * pivot;
  return Rect::FromMinMax(min, min + size);
}

void SetFixedSize(RectTransform& rectangle, const Vector2& size) {
  // The size delta is relative to the span of the anchors, so they must coincide for it to be the
  // size itself.
  rectangle.SetAnchorMax(rectangle.GetAnchorMin());
  rectangle.SetSizeDelta(size);
}

}  // namespace

TAVRINE_DEFINE(Image, "Engine.UI.Image") {
  type.Field("sprite", &Image::sprite_)
      .Field("imageType", &Image::type_)
      .Field("preserveAspect", &Image::preserveAspect_)
      .Field("fillCenter", &Image::fillCenter_)
      .Field("fillMethod", &Image::fillMethod_)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("fillOrigin", &Image::fillOrigin_)
      .Field("fillClockwise", &Image::fillClockwise_)
      .Operation("SetSprite", &Image::SetSprite)
      .Operation("SetFillAmount", &Image::SetFillAmount);
}

void Image::SetSprite(Ref<Sprite> sprite) { ChangeSprite(sprite_, sprite); }
void Image::SetOverrideSprite(Ref<Sprite> sprite) { ChangeSprite(overrideSprite_, sprite); }

void Image::ChangeSprite(Ref<Sprite>& field, const Ref<Sprite>& sprite) {
  // Compares what is shown, not the field: a new own sprite beneath an override changes nothing
  // visible, so both skips get set. If either side has no sprite, neither is set here, because the
  // default material differs.
  const Ref<Sprite> before = GetOverrideSprite();
  if (std::exchange(field, sprite) == sprite) return;
  if (const Ref<Sprite> after = GetOverrideSprite(); before && after) {
    m_SkipLayoutUpdate = before->rect.GetSize() == after->rect.GetSize() && before->border == after->border;
    m_SkipMaterialUpdate = before->texture == after->texture;
  }
  SetAllDirty(GraphicDirtyType::sprite);
}

float Image::GetPixelsPerUnit() {
  // Called for its effect: looking for the canvas can run OnCanvasResolved, which refreshes
  // referencePixelsPerUnit_ before its use below. A sprite of 200 pixels per unit against a
  // reference of 100 gives 2.
  GetCanvas();
  const Ref<Sprite> sprite = GetOverrideSprite();
  return sprite && sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit / referencePixelsPerUnit_ : 1;
}

Ref<Texture> Image::GetMainTexture() {
  const Ref<Sprite> sprite = GetOverrideSprite();
  return sprite ? sprite->texture : Base::GetMainTexture();
}

void Image::SetNativeSize() {
  const Ref<Sprite> sprite = GetOverrideSprite();
  if (sprite) SetFixedSize(*GetRectTransform(), sprite->rect.GetSize() / GetPixelsPerUnit());
}

LayoutSizes Image::GetLayoutSizes(int axis) {
  const Ref<Sprite> sprite = GetOverrideSprite();
  if (!sprite) return {0, 0};
  const float border = sprite->border[axis] + sprite->border[axis + 2];
  const bool stretchesInside = (type_ == Type::Sliced || type_ == Type::Tiled) && border > 0;
  return {0, (stretchesInside ? border : sprite->rect.GetSize()[axis]) / GetPixelsPerUnit()};
}

void Image::OnPopulateMesh(VertexHelper& mesh) {
  ImageShape shape{GetRect(), Color32(GetColor()), {0, 0, 1, 1}, {0, 0, 1, 1}};
  Vector2 tileSize;
  if (const Ref<Sprite> sprite = GetOverrideSprite()) {
    const Vector2 size = sprite->rect.GetSize() / GetPixelsPerUnit();
    shape.outerUv = sprite->GetOuterUv();
    shape.innerUv = sprite->GetInnerUv();
    shape.border = sprite->border / GetPixelsPerUnit();
    tileSize = size - Vector2(shape.border.x + shape.border.z, shape.border.y + shape.border.w);
    if (preserveAspect_ && (type_ == Type::Simple || type_ == Type::Filled)) {
      shape.rect = FitAspect(shape.rect, size, GetRectTransform()->GetPivot());
    }
  }

  // Without a border the centre is the whole image, so fillCenter_ is then ignored.
  const bool fillsCenter = fillCenter_ || shape.border == Vector4();
  if (type_ == Type::Sliced) return shape.AddSliced(mesh, fillsCenter);
  if (type_ == Type::Tiled) return shape.AddTiled(mesh, fillsCenter, tileSize);
  // The simple type is drawn as a fill of amount 1, whatever fillAmount_ holds.
  shape.AddFilled(mesh, {fillMethod_, type_ == Type::Filled ? fillAmount_ : 1, fillOrigin_, fillClockwise_});
}

Ref<Material> Image::GetDefaultMaterial() {
  return GetOverrideSprite() ? GetDefaultGraphicMaterial() : GetDefaultGraphicWhiteMaterial();
}

bool Image::IsNeedRecalcMesh() const {
  using enum GraphicDirtyType;
  return Base::IsNeedRecalcMesh() || HasVertexCause({sprite, imageType, preserveAspect});
}

void Image::OnCanvasResolved() {
  Base::OnCanvasResolved();
  const float reference = GetCanvas()->GetReferencePixelsPerUnit();
  if (std::exchange(referencePixelsPerUnit_, reference) != reference) SetAllDirty();
}

TAVRINE_DEFINE(RawImage, "Engine.UI.RawImage") {
  type.Field("texture", &RawImage::texture_).Field("uvRect", &RawImage::uvRect_);
}

void RawImage::SetTexture(Ref<Texture> texture) {
  // The mesh is built from the rectangle, colour and UVs, so a new texture needs only the
  // material.
  if (std::exchange(texture_, texture) != texture) SetMaterialDirty();
}

void RawImage::SetUvRect(const Rect& rect) {
  if (std::exchange(uvRect_, rect) != rect) SetVerticesDirty();
}

void RawImage::SetNativeSize() {
  if (!texture_) return;
  // The absolute value keeps a mirrored part's size positive: a 256x128 texture with a UV size of
  // -0.5x1 becomes 128x128.
  SetFixedSize(*GetRectTransform(),
               glm::round(Vector2(texture_->GetWidth(), texture_->GetHeight()) * glm::abs(uvRect_.GetSize())));
}

void RawImage::OnPopulateMesh(VertexHelper& mesh) { mesh.AddRect(GetRect(), Color32(GetColor()), uvRect_); }

}  // namespace tavrine
