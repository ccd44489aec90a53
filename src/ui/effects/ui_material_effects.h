#pragma once

#include <type_traits>
#include <unordered_map>

#include "engine/gfx/resources/texture.h"
#include "ui/effects/vertex_effects.h"

namespace tavrine {

/// How the effect shader combines a colour or the overlay with the drawable.
enum class ColorModeEnum { Blend, Additive, Screen };

/// What the effect shader draws for one drawable. The all-zero key asks for nothing. Colours and the offset are equal
/// within a tolerance, so they stay out of the hash: keys that are equal always hash alike.
struct UIEffectMaterialKey {
  float BlurDistance = 0;
  Ref<Texture> OverlayTexture;
  ColorModeEnum OverlayColorMode = ColorModeEnum::Blend;
  float OverlaySpeed = 0;
  bool EnableInnerBevel = false;
  Color HighlightColor;
  ColorModeEnum HighlightColorMode = ColorModeEnum::Blend;
  Color ShadowColor;
  ColorModeEnum ShadowColorMode = ColorModeEnum::Blend;
  Vector2 HighlightOffset{0, 0};
  uint8_t GrayScale = 0;

  bool Equals(const UIEffectMaterialKey& other) const;
  bool operator==(const UIEffectMaterialKey& other) const { return Equals(other); }
  size_t GetHashCode() const;
  /// A new material of the effect shader with this key's keywords and values; none when the key asks for nothing or
  /// the shader is missing (which logs an error).
  Ref<Material> CreateMaterial() const;
};

/// The materials that drawables with equal keys share, counted by holder. It holds only what live holders reference:
/// each gives its reference back when its key changes or it is destroyed.
class UIEffectMaterials {
 public:
  struct MaterialRef {
    Ref<Material> material;
    int refcount = 1;
  };

  /// The key's shared material with one more holder, made on first use; none when the key makes none.
  static Ref<Material> Get(const UIEffectMaterialKey& key);
  /// One holder less; the last one destroys the material. An unknown material logs an error and changes nothing.
  static void Free(const Ref<Material>& material);
  /// The holders of a material, 0 when it is not shared here.
  static int CountOf(const Ref<Material>& material);

 private:
  struct Hash {
    size_t operator()(const UIEffectMaterialKey& key) const { return key.GetHashCode(); }
  };
  static inline std::unordered_map<UIEffectMaterialKey, MaterialRef, Hash> materials;
  static inline std::unordered_map<Ref<Material>, UIEffectMaterialKey> lookup;
};

/// Holds the effect key of the drawable on its object and gives the drawable the key's shared material.
class UIMaterialEffect : public Behaviour, public IMaterialModifier {
  TAVRINE_OBJECT(UIMaterialEffect, Behaviour)
 public:
  const UIEffectMaterialKey& GetMaterialKey() const { return materialKey; }
  /// A different key gives back the material held, so that the next request takes the new key's. Marks nothing.
  void SetMaterialKey(const UIEffectMaterialKey& key);
  /// Asks the drawable to rebuild its material.
  void MarkDirty();
  Ref<Material> GetModifiedMaterial(Ref<Material> base) override;
  const Ref<Material>& GetHeldMaterial() const { return material; }

 protected:
  void OnWake() override;
  void OnEnable() override { MarkDirty(); }
  void OnDisable() override { MarkDirty(); }
  void OnDestroy() override;

 private:
  Ref<Graphic> graphic;
  UIEffectMaterialKey materialKey;
  Ref<Material> material;
};

/// Shared by the four writers of the key: each owns some of its fields.
class UIMaterialEffectWriter {
 protected:
  /// Finds or adds the key's holder, lets `change` edit a copy of the key, writes it back and marks it dirty.
  template <class Change>
  void RewriteKey(Component& self, Change change) {
    if (!materialEffect) materialEffect = self.GetSceneObject()->GetOrAddComponent<UIMaterialEffect>();
    UIEffectMaterialKey key = materialEffect->GetMaterialKey();
    change(key);
    materialEffect->SetMaterialKey(key);
    materialEffect->MarkDirty();
  }

  Ref<UIMaterialEffect> materialEffect;
};

/// Blurs the drawable; the distance is taken whole and modulo 256.
class UIBlur : public Behaviour, UIMaterialEffectWriter {
  TAVRINE_OBJECT(UIBlur, Behaviour)
 public:
  float GetBlur() const { return blur; }
  void SetBlur(float value);
  /// Writes its fields into the key and marks the material dirty. (Not `Refresh`, which the engine's components own.)
  void RefreshKey();

 protected:
  void OnWake() override { RefreshKey(); }

 private:
  float blur = 0;
};

/// Greys the drawable: 0 not at all, 255 fully, levels between blend. Destroying it clears the level from the key.
class UIGrayscale : public Behaviour, UIMaterialEffectWriter {
  TAVRINE_OBJECT(UIGrayscale, Behaviour)
 public:
  int GetGrayScale() const { return grayscale; }
  void SetGrayScale(int value);
  void RefreshKey();

  int grayscale = 0;

 protected:
  void OnWake() override { RefreshKey(); }
  void OnDestroy() override;
};

/// Lights and shades the drawable's inner rim. As a mesh effect it gives vertices without a second texture
/// coordinate the coordinate (1, 1), which the shader reads as a full bevel. Switched off, the key's bevel goes off.
class UIInnerBevel : public UIVertexEffect, UIMaterialEffectWriter {
  TAVRINE_OBJECT(UIInnerBevel, UIVertexEffect)
 public:
  const Color& GetHighlightColor() const { return highlightColor; }
  void SetHighlightColor(const Color& color) { ChangeAndRefresh(highlightColor, color); }
  ColorModeEnum GetHighlightColorMode() const { return highlightColorMode; }
  void SetHighlightColorMode(ColorModeEnum mode) { ChangeAndRefresh(highlightColorMode, mode); }
  const Color& GetShadowColor() const { return shadowColor; }
  void SetShadowColor(const Color& color) { ChangeAndRefresh(shadowColor, color); }
  ColorModeEnum GetShadowColorMode() const { return shadowColorMode; }
  void SetShadowColorMode(ColorModeEnum mode) { ChangeAndRefresh(shadowColorMode, mode); }
  const Vector2& GetBevelDirectionAndDepth() const { return bevelDirectionAndDepth; }
  void SetBevelDirectionAndDepth(const Vector2& depth) { ChangeAndRefresh(bevelDirectionAndDepth, depth); }

  void RefreshKey();
  bool Modify(std::vector<UIVertex>& vertices) override;

 protected:
  void OnWake() override { Base::OnWake(), RefreshKey(); }
  void OnEnable() override { Base::OnEnable(), RefreshKey(); }
  void OnDisable() override { Base::OnDisable(), RefreshKey(); }

 private:
  template <class T>
  void ChangeAndRefresh(T& field, const T& value);

  Color highlightColor{1, 1, 1, 1};
  ColorModeEnum highlightColorMode = ColorModeEnum::Blend;
  Color shadowColor{0, 0, 0, 1};
  ColorModeEnum shadowColorMode = ColorModeEnum::Blend;
  Vector2 bevelDirectionAndDepth{1, 1};
};

template <class T>
inline void UIInnerBevel::ChangeAndRefresh(T& field, const T& value) {
  bool differs;
  if constexpr (std::is_same_v<T, Color> || std::is_same_v<T, Vector2>) {
    differs = IsFar(field, value);
  } else {
    differs = field != value;
  }
  if (differs) field = value, RefreshKey();
}

/// Lays a texture over the drawable, scrolling when the speed is above 0. As a mesh effect it writes the overlay's
/// coordinates into each vertex's second texture coordinate: per quad, or over the vertices' or the rectangle's bounds.
/// Switched off, the texture leaves the key.
class UIOverlayTexture : public UIVertexEffect, UIMaterialEffectWriter {
  TAVRINE_OBJECT(UIOverlayTexture, UIVertexEffect)
 public:
  enum class TextureModeEnum { Local, GlobalTextArea, GlobalFullRect };

  const Ref<Texture>& GetOverlayTexture() const { return overlayTexture; }
  void SetOverlayTexture(const Ref<Texture>& texture);
  ColorModeEnum GetColorMode() const { return colorMode; }
  void SetColorMode(ColorModeEnum mode);
  float GetSpeed() const { return speed; }
  void SetSpeed(float value);
  TextureModeEnum GetTextureMode() const { return textureMode; }
  void SetTextureMode(TextureModeEnum mode) { Change(textureMode, mode); }

  void RefreshKey();
  bool Modify(std::vector<UIVertex>& vertices) override;

 protected:
  void OnEnable() override { Base::OnEnable(), RefreshKey(); }
  void OnDisable() override;

 private:
  Ref<Texture> overlayTexture;
  ColorModeEnum colorMode = ColorModeEnum::Blend;
  TextureModeEnum textureMode = TextureModeEnum::Local;
  float speed = 0;
};

}  // namespace tavrine
