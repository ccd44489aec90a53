/*
 * Gives drawables with equal effect keys one shared material. Each writer (blur, grey, bevel,
 * overlay) copies the key held by the UIMaterialEffect on its object, edits its own fields and
 * puts the key back. A key that changed gives up the held material, and the next
 * GetModifiedMaterial takes the new key's one from UIEffectMaterials. That class keeps two static
 * maps, key to counted material and material to key, which must gain and lose entries together.
 * The bevel and the overlay also fill uv1 when the mesh is rebuilt.
 */
#include "ui/effects/ui_material_effects.h"

#include <cmath>

#include "engine/gfx/shading/shader.h"
#include "engine/scene/declaration.h"
#include "ui/toolkit/drawables/maskable_graphic.h"

namespace tavrine {

namespace {

// Order counts, and overflow wraps harmlessly because size_t is unsigned: Combine(1, 2) is 397 ^ 2
// = 399, Combine(2, 1) is 794 ^ 1 = 795.
size_t Combine(size_t hash, size_t field) { return (hash * 397) ^ field; }

template <class T>
size_t HashOf(const T& value) {
  return std::hash<T>{}(value);
}

}  // namespace

// Blur, speed and grey level are compared exactly. A key whose colours are merely close finds the
// material made for the earlier key, and so draws with that key's colours.
bool UIEffectMaterialKey::Equals(const UIEffectMaterialKey& other) const {
  return BlurDistance == other.BlurDistance && OverlayTexture == other.OverlayTexture &&
         OverlayColorMode == other.OverlayColorMode && OverlaySpeed == other.OverlaySpeed &&
         EnableInnerBevel == other.EnableInnerBevel && !IsFar(HighlightColor, other.HighlightColor) &&
         HighlightColorMode == other.HighlightColorMode && !IsFar(ShadowColor, other.ShadowColor) &&
         ShadowColorMode == other.ShadowColorMode && !IsFar(HighlightOffset, other.HighlightOffset) &&
         GrayScale == other.GrayScale;
}

// Keys that differ just in colours or offset land on the same hash and are told apart by Equals. A
// new field may join the hash when Equals compares it exactly.
size_t UIEffectMaterialKey::GetHashCode() const {
  size_t hash = HashOf(BlurDistance);
  if (OverlayTexture) hash = Combine(hash, HashOf(OverlayTexture));
  for (const size_t field : {HashOf(OverlayColorMode), HashOf(OverlaySpeed), HashOf(EnableInnerBevel),
                             HashOf(HighlightColorMode), HashOf(ShadowColorMode), HashOf(GrayScale)})
    hash = Combine(hash, field);
  return hash;
}

Ref<Material> UIEffectMaterialKey::CreateMaterial() const {
  // Colours, modes and speed alone ask for nothing: an OverlaySpeed of 2 without a texture still
  // gives no material, and the drawable keeps its own.
  if (BlurDistance == 0 && !OverlayTexture && !EnableInnerBevel && GrayScale == 0) return nullptr;
  const Ref<Shader> shader = Shader::Find("UI/Effect");
  if (!shader) {
    Log::Error("Can not found shader: 'UI/Effect'");
    return nullptr;
  }
  const Ref<Material> material = Material::Create(shader);
  if (BlurDistance > 0) {
    material->EnableKeyword(Keyword("UIEFFECT_BLUR"));
    material->SetFloat("_BlurDistance", BlurDistance);
  }
  if (OverlayTexture) {
    // One of the two overlay keywords is set, not both; a speed of 0 or below takes the still one.
    if (OverlaySpeed > 0) {
      material->EnableKeyword(Keyword("UIEFFECT_OVERLAY_ANIMATION"));
      material->SetFloat("_OverlaySpeed", OverlaySpeed);
    } else {
      material->EnableKeyword(Keyword("UIEFFECT_OVERLAY"));
    }
    material->SetTexture("_OverlayTex", OverlayTexture);
    material->SetInt("_OverlayColorMode", static_cast<int>(OverlayColorMode));
  }
  if (EnableInnerBevel) {
    material->EnableKeyword(Keyword("UIEFFECT_INNER_BEVEL"));
    material->SetColor("_HighlightColor", HighlightColor);
    material->SetInt("_HighlightColorMode", static_cast<int>(HighlightColorMode));
    material->SetColor("_ShadowColor", ShadowColor);
    material->SetInt("_ShadowColorMode", static_cast<int>(ShadowColorMode));
    material->SetVector("_HighlightOffset", {HighlightOffset.x, HighlightOffset.y, 0, 0});
  }
  // The full level has a keyword of its own and needs no value. Between the ends the value falls
  // as the level rises: 51 gives 1 - 51 / 255 = 0.8.
  if (GrayScale == 255) {
    material->EnableKeyword(Keyword("UIEFFECT_GRAYSCALE"));
  } else if (GrayScale > 0) {
    material->EnableKeyword(Keyword("UIEFFECT_GRAYSCALE_LERP"));
    material->SetFloat("_GrayLerp", 1 - static_cast<float>(GrayScale) / 255);
  }
  return material;
}

Ref<Material> UIEffectMaterials::Get(const UIEffectMaterialKey& key) {
  if (const auto found = materials.find(key); found != materials.end()) {
    ++found->second.refcount;
    return found->second.material;
  }
  const Ref<Material> material = key.CreateMaterial();
  // A failure is not stored, so the next request tries again.
  if (!material) return nullptr;
  // The new entry starts with a refcount of 1, which already counts this caller. Both maps are
  // filled here because Free goes from the material to its key and from there to the count.
  materials.emplace(key, MaterialRef{material});
  lookup.emplace(material, key);
  return material;
}

void UIEffectMaterials::Free(const Ref<Material>& material) {
  const auto key = lookup.find(material);
  if (key == lookup.end()) return Log::Error("Can not find the material key.");
  const auto shared = materials.find(key->second);
  if (shared == materials.end()) return Log::Error("Can not find the material reference.");
  // From 2 the count drops to 1 and the material stays; from 1 it drops to 0 and the entry goes.
  if (--shared->second.refcount >= 1) return;
  // The drawables that drew with it this frame still reach the end of the frame.
  Destroy(material);
  materials.erase(shared);
  lookup.erase(key);
}

int UIEffectMaterials::CountOf(const Ref<Material>& material) {
  // at() would throw if the key had no entry, so this relies on the two maps matching.
  const auto key = lookup.find(material);
  return key == lookup.end() ? 0 : materials.at(key->second).refcount;
}

TAVRINE_DEFINE(UIMaterialEffect, "UIMaterialEffect") {}

void UIMaterialEffect::OnWake() { graphic = GetComponent<Graphic>(); }

void UIMaterialEffect::OnDestroy() {
  // Nothing else would ever give the reference back.
  if (material) UIEffectMaterials::Free(std::exchange(material, nullptr));
}

// The new material is not fetched here, so several writes before the next request make at most
// one. An equal key returns early and keeps the reference held.
void UIMaterialEffect::SetMaterialKey(const UIEffectMaterialKey& key) {
  if (key.Equals(materialKey)) return;
  materialKey = key;
  if (material) UIEffectMaterials::Free(std::exchange(material, nullptr));
}

void UIMaterialEffect::MarkDirty() {
  if (graphic) graphic->SetMaterialDirty();
}

Ref<Material> UIMaterialEffect::GetModifiedMaterial(Ref<Material> base) {
  Ref<Material> result = base;
  // While switched off the base material passes through, but the reference is kept, so switching
  // on again needs no new lookup.
  if (IsEnabled()) {
    if (!material) material = UIEffectMaterials::Get(materialKey);
    if (material) result = material;
  }
  // The shared material stands in for one that the drawable's masks had already stencilled.
  if (const Ref<MaskableGraphic> maskable = graphic.As<MaskableGraphic>()) return maskable->GetModifiedMaterial(result);
  return result;
}

TAVRINE_DEFINE(UIBlur, "UIBlur") { type.Field("blur", &Self::blur); }

void UIBlur::SetBlur(float value) {
  // std::exchange returns the old value, so this stores first and then compares old with new.
  if (std::exchange(blur, value) != value) RefreshKey();
}

void UIBlur::RefreshKey() {
  // The fraction dropped, then modulo 256 into 0 to 255.
  const float whole = std::fmod(std::trunc(blur), 256.0f);
  // fmod keeps the sign of its first argument, hence the 256 added below zero: 300.9 becomes 44,
  // and -3.7 becomes -3 and then 253.
  RewriteKey(*this, [&](UIEffectMaterialKey& key) { key.BlurDistance = whole < 0 ? whole + 256 : whole; });
}

TAVRINE_DEFINE(UIGrayscale, "UIGrayscale") { type.Field("grayscale", &Self::grayscale); }

void UIGrayscale::SetGrayScale(int value) {
  if (std::exchange(grayscale, value) != value) RefreshKey();
}

void UIGrayscale::RefreshKey() {
  // Just the low byte is kept: 256 becomes 0, which is no grey, and -1 becomes 255, which is full
  // grey.
  RewriteKey(*this, [&](UIEffectMaterialKey& key) { key.GrayScale = static_cast<uint8_t>(grayscale & 0xff); });
}

void UIGrayscale::OnDestroy() {
  // RewriteKey is not used here, since it would add a holder where none is known. A holder that is
  // dying itself gives its material back in its own OnDestroy.
  if (!materialEffect || materialEffect->IsDying()) return;
  UIEffectMaterialKey key = materialEffect->GetMaterialKey();
  key.GrayScale = 0;
  materialEffect->SetMaterialKey(key);
  materialEffect->MarkDirty();
}

TAVRINE_DEFINE(UIInnerBevel, "UIInnerBevel") {
  type.Field("highlightColor", &Self::highlightColor)
      .Field("highlightColorMode", &Self::highlightColorMode)
      .Field("shadowColor", &Self::shadowColor)
      .Field("shadowColorMode", &Self::shadowColorMode)
      .Field("bevelDirectionAndDepth", &Self::bevelDirectionAndDepth);
}

void UIInnerBevel::RefreshKey() {
  RewriteKey(*this, [&](UIEffectMaterialKey& key) {
    // Taking the switch from IsEnabled lets OnEnable and OnDisable call this same method.
    key.EnableInnerBevel = IsEnabled();
    key.HighlightColor = highlightColor;
    key.HighlightColorMode = highlightColorMode;
    key.ShadowColor = shadowColor;
    key.ShadowColorMode = shadowColorMode;
    // The default depth of (1, 1) reaches the shader as an offset of (0.002, 0.002).
    key.HighlightOffset = bevelDirectionAndDepth / 500.0f;
  });
}

bool UIInnerBevel::Modify(std::vector<UIVertex>& vertices) {
  for (UIVertex& vertex : vertices) {
    // Vertices whose uv1 is already set keep it.
    if (Approximately(vertex.uv1, Vector4(0))) vertex.uv1 = {1, 1, 0, 0};
  }
  return true;
}

TAVRINE_DEFINE(UIOverlayTexture, "UIOverlayTexture") {
  type.Field("overlayTexture", &Self::overlayTexture)
      .Field("colorMode", &Self::colorMode)
      .Field("textureMode", &Self::textureMode)
      .Field("speed", &Self::speed);
}

void UIOverlayTexture::SetOverlayTexture(const Ref<Texture>& texture) {
  if (std::exchange(overlayTexture, texture) != texture) RefreshKey();
}

void UIOverlayTexture::SetColorMode(ColorModeEnum mode) {
  if (std::exchange(colorMode, mode) != mode) RefreshKey();
}

void UIOverlayTexture::SetSpeed(float value) {
  if (std::exchange(speed, value) != value) RefreshKey();
}

void UIOverlayTexture::RefreshKey() {
  RewriteKey(*this, [&](UIEffectMaterialKey& key) {
    key.OverlayTexture = overlayTexture;
    key.OverlayColorMode = colorMode;
    key.OverlaySpeed = speed;
  });
}

void UIOverlayTexture::OnDisable() {
  Base::OnDisable();
  if (!materialEffect) return;
  UIEffectMaterialKey key = materialEffect->GetMaterialKey();
  // The mode and the speed stay in the key; without a texture they do not ask for a material.
  key.OverlayTexture = nullptr;
  materialEffect->SetMaterialKey(key);
  materialEffect->MarkDirty();
}

bool UIOverlayTexture::Modify(std::vector<UIVertex>& vertices) {
  if (textureMode == TextureModeEnum::Local) {
    // Each quad spans the unit square, (0, 1) at a glyph's top-left corner.
    constexpr float kU[] = {0, 1, 1, 1, 0, 0}, kV[] = {1, 1, 0, 0, 0, 1};
    // The remainder follows the stream's corner order 0, 1, 2, 2, 3, 0. Index 8 is the third
    // vertex of the second quad: 8 % 6 = 2 gives (1, 0), the bottom-right corner.
    for (size_t index = 0; index < vertices.size(); ++index) vertices[index].uv1 = {kU[index % 6], kV[index % 6], 0, 0};
    return true;
  }
  Rect bounds = GetRectTransform()->GetRect();
  // The full rectangle is passed on as the answer for an empty stream.
  if (textureMode == TextureModeEnum::GlobalTextArea) bounds = VertexBounds(vertices, bounds);
  const Vector2 low = bounds.GetMin(), high = bounds.GetMax();
  for (UIVertex& vertex : vertices) {
    const float u = (vertex.position.x - low.x) / (high.x - low.x);
    // Works out as the height above the lower edge: 0 at low.y, 1 at high.y. With bounds from 0 to
    // 100, a vertex at y = 25 gets 1 - 75 / 100 = 0.25.
    const float v = 1 - (high.y - vertex.position.y) / (high.y - low.y);
    vertex.uv1 = {u, v, 0, 0};
  }
  return true;
}

}  // namespace tavrine
