#pragma once

#include "engine/gfx/resources/texture.h"

namespace tavrine {

/// Settings assets store these as numbers, so the values are fixed.
enum class TargetFormat {
  RGBA32 = 0,
  Depth = 1,
  ARGBHalf = 2,
  ShadowMap = 3,
  RGB565 = 4,
  Default = 7,
  DefaultHDR = 9,
  RFloat = 14,
  RHalf = 15,
  RGB111110Float = 22,
  R8 = 30,
  /// Two channels of 8 bits.
  RG16 = 31
};

struct TargetDescription {
  /// What the device gives for a request: 0, 16, 24 or 32. The last two come with a stencil buffer.
  static int RoundDepthBits(int bits) { return bits <= 0 ? 0 : bits <= 16 ? 16 : bits <= 24 ? 24 : 32; }

  bool operator==(const TargetDescription&) const = default;
  static void Declare(Declaration<TargetDescription>& type);

  int width = 1, height = 1;
  TargetFormat format = TargetFormat::Default;
  int depthBits = 0;
  /// Limited to the full chain. Levels are filled by drawing into them.
  int mipCount = 1;
  /// Compute kernels may write to it.
  bool randomWrite = false;
};

/// A texture to draw into: colour with an optional depth buffer, or depth alone. It starts clamped and cleared.
class RenderTexture : public Texture {
  TAVRINE_OBJECT(RenderTexture, Texture)

 public:
  RenderTexture();

  /// Throws Error for a size outside the device's range.
  static Ref<RenderTexture> Create(const TargetDescription& description);
  /// From the pool, with whatever it last held, bilinear and clamped. Throws as Create does.
  static Ref<RenderTexture> GetTemporary(const TargetDescription& description);
  /// Ignores what is not handed out. The pool keeps a released texture for `poolIdleSeconds` of real time, for the
  /// next request of its description, and then destroys it.
  static void ReleaseTemporary(Ref<RenderTexture> texture);
  /// Destroys the pooled textures that have been idle for longer than that; every idle one by default.
  static void TrimPool(float idleSeconds = -1);

  /// Whoever keeps an account of the temporaries sets it to the time for which that account counts a released one.
  static inline float poolIdleSeconds = 1;

  const TargetDescription& GetDescription() const { return description_; }
  TargetFormat GetFormat() const { return description_.format; }
  int GetDepthBits() const { return description_.depthBits; }
  /// Frees the device's memory; the next use makes it again, cleared.
  void Release();

  /// Waits for the device. Empty for a depth texture.
  Bitmap ReadPixels(int mip = 0);
  /// One pixel of a colour texture at full range.
  Color ReadPixel(int x, int y, int mip = 0);

  unsigned GetDeviceTexture() override;
  /// Its depth buffer, or 0.
  unsigned GetDeviceDepth();
  bool HasStencil() const { return GetDepthBits() >= 24; }
  bool IsDepth() const override { return GetFormat() == TargetFormat::Depth || GetFormat() == TargetFormat::ShadowMap; }
  void OnFieldsRead() override;

  /// Goes up whenever something is drawn into it.
  uint32_t writeCount = 0;

 protected:
  void OnDestroy() override { Release(); }

 private:
  void Allocate();
  bool BindForReading(int mip);

  TargetDescription description_;
  unsigned color_ = 0, depth_ = 0;
};

}  // namespace tavrine
