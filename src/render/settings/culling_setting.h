/*
 * Holds plain culling options, for a depth pyramid, for size and for the view frustum, whose
 * defaults stand until an asset's fields are read.
 */
#pragma once

#include "engine/assets/asset.h"

namespace tavrine {

class ComputeShader;
class Shader;

/// The depth pyramid.
struct HizSetting {
  enum class HizResolution { SIZE_1024_512, SIZE_512_256, SIZE_256_128 };

  bool useHiz = false;
  /// Prefers compute kernels to blits.
  bool isGPUDriven = true;
  Ref<ComputeShader> genHizMipmapCS;
  Ref<Shader> genHizMipmap;
  HizResolution hizResolution = HizResolution::SIZE_512_256;
  // Nine levels, counting the full size, take 512 by 256 down to 2 by 1.
  int maxMipmapCount = 9;

  static void Declare(Declaration<HizSetting>& type);
};

class CullingSetting : public SettingsAsset {
  TAVRINE_OBJECT(CullingSetting, SettingsAsset)

 public:
  struct SizeSetting {
    bool useSize = false;
    float cullingNear = 0;
    float screenSizeCulling = 0.01f;

    static void Declare(Declaration<SizeSetting>& type);
  };

  HizSetting hiz;
  // Carried for GPU culling.
  SizeSetting sizeCulling;
  bool useFrustum = true;
};

}  // namespace tavrine
