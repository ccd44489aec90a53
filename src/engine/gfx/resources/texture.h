#pragma once

#include "engine/assets/asset.h"
#include "engine/gfx/resources/bitmap.h"

namespace tavrine {

/// A texture's data reaches the device when it is first drawn, and again after a change.
class Texture : public Asset {
  TAVRINE_OBJECT(Texture, Asset)

 public:
  enum class Filter { Point, Bilinear, Trilinear };
  enum class Wrap { Repeat, Clamp, Mirror };

  static constexpr int kMaxSize = 16384;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetMipCount() const { return mipCount_; }

  /// For the device layer: makes the device's copy current and returns its name.
  virtual unsigned GetDeviceTexture() = 0;
  virtual bool IsCube() const { return false; }
  virtual bool IsDepth() const { return false; }

  Filter filter = Filter::Bilinear;
  Wrap wrap = Wrap::Repeat;
  /// Along v, where it differs from `wrap`, which then holds along u.
  std::optional<Wrap> wrapV;
  int anisotropy = 1;
  /// Shaders read it as "<name>_MipBias".
  float mipBias = 0;

 protected:
  /// Throws Error for a size outside the device's range.
  static void CheckSize(int width, int height);
  /// Checks the size, and limits the levels to the full chain.
  void SetSize(int width, int height, int mipCount);

  int width_ = 0, height_ = 0, mipCount_ = 1;
};

/// `Alpha8` samples as (1, 1, 1, a), `R8` as (r, 0, 0, 1).
enum class TextureFormat {
  Alpha8,
  R8,
  RGB24,
  RGBA32,
  RGB565,
  RGBAHalf,
  RGFloat,
  RGBAFloat,
  Astc4x4,
  Astc5x5,
  Astc6x6,
  Astc8x8,
  Astc10x10,
  Astc12x12
};

/// A texture filled from memory. It holds its largest level, bottom row first; the device derives the smaller ones.
class PixelTexture : public Texture {
  TAVRINE_OBJECT(PixelTexture, Texture)

 public:
  TextureFormat GetFormat() const { return format_; }
  /// Clears to zero. Throws Error for a size outside 1 to kMaxSize. Compressed formats have one level.
  void Reset(int width, int height, TextureFormat format, bool mipmaps = false);
  ByteView GetBytes() const { return bytes_; }
  /// For writing at once: the change is uploaded at the next draw.
  std::span<uint8_t> EditBytes();

  unsigned GetDeviceTexture() override;
  void OnFieldsRead() override;

 protected:
  void OnDestroy() override;

 private:
  void Shape(int width, int height, TextureFormat format, bool mipmaps);
  size_t GetFaceSize() const;

  TextureFormat format_ = TextureFormat::RGBA32;
  Bytes bytes_;
  bool stale_ = true;
  unsigned texture_ = 0;
};

class Texture2D : public PixelTexture {
  TAVRINE_OBJECT(Texture2D, PixelTexture)

 public:
  static Ref<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                               bool mipmaps = false);
  static Ref<Texture2D> FromBitmap(const Bitmap& bitmap, bool mipmaps = false);
  static Ref<Texture2D> GetWhite();
  static Ref<Texture2D> GetBlack();

  /// Takes the size and pixels of a PNG or JPEG file, as RGBA32. False, and unchanged, when it is neither.
  bool LoadImage(ByteView file);
  void SetBitmap(const Bitmap& bitmap, bool mipmaps = false);
  Bitmap ToBitmap() const;

  /// Coordinates are clamped. Both throw for a compressed format.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& color);
};

/// Six square faces, one after the other: +x, -x, +y, -y, +z, -z, each with its top row first.
class CubeTexture : public PixelTexture {
  TAVRINE_OBJECT(CubeTexture, PixelTexture)

 public:
  /// From a picture of the six faces side by side. Throws Error unless it is six times as wide as high.
  void SetStrip(const Bitmap& strip, bool mipmaps = false);
  bool IsCube() const override { return true; }
};

}  // namespace tavrine
