#pragma once

#include "features/quality/quality_config.h"

namespace tavrine {

class PostEffects;

/// Switches four of the image effects on its object by the quality level. A level that a list lacks switches off.
class QualityControlPostEffects : public Behaviour {
  TAVRINE_OBJECT(QualityControlPostEffects, Behaviour)

 public:
  void OnWake() override;

  std::vector<bool> bloomEnabledLevels, colorCurveEnabledLevels, saturationEnabledLevels, vignetteEnabledLevels;

 protected:
  void OnDestroy() override { QualityConfig::UnlistenQualtiy(std::exchange(listenNode_, nullptr)); }

 private:
  void FollowLevel();

  Ref<PostEffects> postEffects_;
  QualityConfig::ListenerHandle listenNode_;
};

/// Kept for content and scripts: it holds a table by level, and switches nothing.
class QualityControlActive : public Behaviour {
  TAVRINE_OBJECT(QualityControlActive, Behaviour)

 public:
  struct ControlItem {
    Ref<Object> target;
    std::vector<bool> enabledLevels;
    static void Declare(Declaration<ControlItem>& type);
  };

  void SetOverrideLevel(int level) { overrideLevel = level; }
  void ResetOverrideLevel() {}

  std::vector<ControlItem> controls;
  /// -1 for none.
  int overrideLevel = -1;
  bool isBestFlagByArt = false;
};

/// Biases the mip levels of some textures while it is enabled.
class MipmapControl : public Behaviour {
  TAVRINE_OBJECT(MipmapControl, Behaviour)

 public:
  void OnEnable() override { SetBias(mipMapBias); }
  void OnDisable() override { SetBias(0); }

  float mipMapBias = -1;
  std::vector<Ref<Texture>> textures;

 private:
  void SetBias(float bias);
};

}  // namespace tavrine
