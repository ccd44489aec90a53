/*
 * Components that tie scene objects to quality settings. The post effect control listens for level
 * changes and turns four image effects on or off from its per-level lists, while the mipmap
 * control writes a bias to its textures and ignores the level.
 */
#include "features/quality/quality_controls.h"

#include "engine/scene/declaration.h"
#include "features/image_effects/post_effects.h"

namespace tavrine {

TAVRINE_DEFINE(QualityControlPostEffects, "QualityControlPostEffects") {
  type.Requires<PostEffects>()
      .Field("bloomEnabledLevels", &Self::bloomEnabledLevels)
      .Field("colorCurveEnabledLevels", &Self::colorCurveEnabledLevels)
      .Field("saturationEnabledLevels", &Self::saturationEnabledLevels)
      .Field("vignetteEnabledLevels", &Self::vignetteEnabledLevels);
}

void QualityControlPostEffects::OnWake() {
  postEffects_ = GetComponent<PostEffects>();
  // The callback is bound to this object, so the handle is kept for OnDestroy to take it off the
  // list.
  listenNode_ = QualityConfig::ListenQualityChanged(BindMethod(this, &QualityControlPostEffects::FollowLevel));
  // Listeners hear only of changes, so the level already in force has to be applied here.
  FollowLevel();
}

void QualityControlPostEffects::FollowLevel() {
  if (!postEffects_) return;
  const auto isOn = [level = QualityConfig::GetQualityLevel()](const std::vector<bool>& levels) {
    // A list of two entries covers levels 0 and 1; level 2 or a negative level reads as off.
    return level >= 0 && level < std::ssize(levels) && levels[level];
  };
  postEffects_->SetEnableBloom(isOn(bloomEnabledLevels));
  postEffects_->SetEnableColorCurve(isOn(colorCurveEnabledLevels));
  postEffects_->SetEnableSaturation(isOn(saturationEnabledLevels));
  postEffects_->SetEnableVignette(isOn(vignetteEnabledLevels));
}

void QualityControlActive::ControlItem::Declare(Declaration<ControlItem>& type) {
  type.Field("Target", &ControlItem::target).Field("EnabledLevels", &ControlItem::enabledLevels);
}

TAVRINE_DEFINE(QualityControlActive, "QualityControlActive") {
  type.Field("controls", &Self::controls).Field("isBestFlagByArt", &Self::isBestFlagByArt);
}

TAVRINE_DEFINE(MipmapControl, "MipmapControl") {
  type.Field("mipMapBias", &Self::mipMapBias).Field("textures", &Self::textures);
}

void MipmapControl::SetBias(float bias) {
  for (const Ref<Texture>& texture : textures) {
    // The bias replaces the texture's value and is not added to it. Empty slots are skipped.
    if (texture) texture->mipBias = bias;
  }
}

}  // namespace tavrine
