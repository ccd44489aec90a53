#pragma once

#include <vector>

#include "engine/assets/asset.h"
#include "engine/math/color.h"
#include "engine/math/geometry.h"

namespace tavrine {

class Texture2D;

/// How a flare texture is divided into blocks.
enum class FlareTexModel { _1x1, _2x2, _4x4, _Mega, _1L4S, _1L2M8S };

/// The sprites of one lens flare.
class LensFlareAsset : public SettingsAsset {
  TAVRINE_OBJECT(LensFlareAsset, SettingsAsset)

 public:
  struct SpriteData {
    bool useLightColor = false;
    bool useRotation = false;
    int index = 0;
    Rect block;
    float scale = 0;
    float offset = 0;
    Color color;

    static void Declare(Declaration<SpriteData>& type);
  };

  Ref<Texture2D> flareSprite;
  bool fadeWithScale = false;
  bool fadeWithAlpha = false;
  std::vector<SpriteData> spriteBlocks;
  FlareTexModel flareTexModel = FlareTexModel::_1x1;
};

}  // namespace tavrine
