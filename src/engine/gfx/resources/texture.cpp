/*
 * Keeps texture pixels in memory and uploads them to OpenGL on demand. Shape sets size, level
 * count and format, and the byte buffer must always match them, since the upload and the pixel
 * access compute their offsets from them. Changes go through Reset or EditBytes, which mark the
 * device's copy stale; GetDeviceTexture then uploads the largest level again and has the device
 * derive the rest. Texture2D adds bitmaps and single pixels, CubeTexture fills six faces from one
 * picture.
 */
#include "engine/gfx/resources/texture.h"

#include <glm/gtc/packing.hpp>

#include "engine/base/log.h"
#include "engine/gfx/device/gl_state.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

constexpr int kCubeFaces = 6;

struct FormatInfo {
  GLenum internal, layout, type;
  /// Of a pixel, or of a compressed block.
  int bytes;
  // Side 1 lets uncompressed formats share the block arithmetic in GetFaceSize.
  int blockSide = 1;

  bool IsCompressed() const { return blockSide > 1; }
  // Levels come from glGenerateMipmap, which cannot be relied on for compressed or 32-bit float
  // formats. Half floats have another type and keep their levels.
  bool CanHaveMips() const { return !IsCompressed() && type != GL_FLOAT; }
};

const FormatInfo& InfoOf(TextureFormat format) {
  // Indexed by the value of TextureFormat, so the rows must keep the order of that enum. Alpha8
  // and R8 have equal rows; only the swizzle set at upload tells them apart on the device.
  static constexpr FormatInfo kFormats[] = {{GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1},
                                            {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1},
                                            {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, 3},
                                            {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4},
                                            {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2},
                                            {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8},
                                            {GL_RG32F, GL_RG, GL_FLOAT, 8},
                                            {GL_RGBA32F, GL_RGBA, GL_FLOAT, 16},
                                            {GL_COMPRESSED_RGBA_ASTC_4x4, 0, 0, 16, 4},
                                            {GL_COMPRESSED_RGBA_ASTC_5x5, 0, 0, 16, 5},
                                            {GL_COMPRESSED_RGBA_ASTC_6x6, 0, 0, 16, 6},
                                            {GL_COMPRESSED_RGBA_ASTC_8x8, 0, 0, 16, 8},
                                            {GL_COMPRESSED_RGBA_ASTC_10x10, 0, 0, 16, 10},
                                            {GL_COMPRESSED_RGBA_ASTC_12x12, 0, 0, 16, 12}};
  // The cast turns a negative value into a huge one, so one comparison catches both ends, such as
  // a bad number from stored data.
  if (static_cast<size_t>(format) >= std::size(kFormats)) throw Error("{0} is no texture format", format);
  return kFormats[static_cast<size_t>(format)];
}

template <class T>
T Load(const uint8_t* pixel) {
  return ByteReader({pixel, sizeof(T)}).Read<T>();
}

template <class T>
void Store(uint8_t* pixel, const T& value) {
  // Copying bytes avoids writing through a typed pointer into byte storage, which may not be
  // aligned for T.
  std::memcpy(pixel, &value, sizeof value);
}

// Gives the byte offset of a pixel, with coordinates clamped to the edges. In a 4x3 RGB24 texture,
// (9, 1) becomes column 3 of row 1: (1 * 4 + 3) * 3 = 21.
size_t OffsetOf(const Texture2D& texture, int x, int y) {
  const FormatInfo& info = InfoOf(texture.GetFormat());
  if (info.IsCompressed() || texture.GetBytes().empty()) throw Error("{0} has no single pixels", texture.GetName());
  const size_t row = Clamp(y, 0, texture.GetHeight() - 1), column = Clamp(x, 0, texture.GetWidth() - 1);
  return (row * texture.GetWidth() + column) * info.bytes;
}

Ref<Texture2D> GetPlain(Ref<Texture2D>& shared, const Color& color) {
  // Each caller shares this one texture, so editing its pixels changes it for all of them.
  if (!shared) shared = Texture2D::FromBitmap({1, 1, {Color32(color)}});
  return shared;
}

}  // namespace

TAVRINE_DEFINE(Texture, "Engine.Texture") {
  type.Field("filter", &Texture::filter)
      .Field("wrap", &Texture::wrap)
      .Field("wrapV", &Texture::wrapV)
      .Field("anisotropy", &Texture::anisotropy)
      .Field("mipBias", &Texture::mipBias);
}

void Texture::CheckSize(int width, int height) {
  const int limit = GraphicsDevice::GetCapabilities().maxTextureSize;
  if (std::min(width, height) < 1 || std::max(width, height) > limit) {
    throw Error("a texture cannot be {0}x{1}: its sides are 1 to {2} pixels", width, height, limit);
  }
}

void Texture::SetSize(int width, int height, int mipCount) {
  CheckSize(width, height);
  width_ = width;
  height_ = height;
  // The full chain has as many levels as the larger side has bits: 256x64 gives 9, from 256 down
  // to 1.
  mipCount_ = Clamp(mipCount, 1, static_cast<int>(std::bit_width<unsigned>(std::max(width, height))));
}

TAVRINE_DEFINE(PixelTexture, "Engine.PixelTexture") {
  type.Field("width", &PixelTexture::width_)
      .Field("height", &PixelTexture::height_)
      .Field("mipCount", &PixelTexture::mipCount_)
      .Field("format", &PixelTexture::format_)
      .Field("bytes", &PixelTexture::bytes_);
}

size_t PixelTexture::GetFaceSize() const {
  const FormatInfo& info = InfoOf(format_);
  // Rounds up, because a partly covered block is stored whole. A 10x10 picture in 6x6 blocks takes
  // 2 * 2 blocks of 16 bytes, 64 in all.
  const auto blocks = [&](size_t pixels) { return (pixels + info.blockSide - 1) / info.blockSide; };
  return blocks(width_) * blocks(height_) * info.bytes;
}

// All that can throw runs before the first member changes, so a refused shape leaves the texture
// as it was. The bytes are not touched here: Reset resizes them afterwards, and OnFieldsRead
// compares them.
void PixelTexture::Shape(int width, int height, TextureFormat format, bool mipmaps) {
  if (IsCube() && width != height) throw Error("the faces of a cube texture are square");
  // kMaxSize merely asks for more levels than there can be; SetSize cuts it down to the full
  // chain.
  SetSize(width, height, InfoOf(format).CanHaveMips() && mipmaps ? kMaxSize : 1);
  format_ = format;
  stale_ = true;
}

void PixelTexture::Reset(int width, int height, TextureFormat format, bool mipmaps) {
  Shape(width, height, format, mipmaps);
  bytes_.assign(GetFaceSize() * (IsCube() ? kCubeFaces : 1), 0);
}

void PixelTexture::OnFieldsRead() {
  // A texture that was stored before it got a size is valid and stays empty; CheckSize would
  // refuse it.
  if (width_ == 0 && height_ == 0 && bytes_.empty()) return;
  // The stored level count serves only as yes or no, and the real count is derived again from the
  // size.
  Shape(width_, height_, format_, mipCount_ > 1);
  // The upload reads whole faces from the buffer, so a shorter one would be read past its end.
  if (bytes_.size() != GetFaceSize() * (IsCube() ? kCubeFaces : 1)) throw DataError("the pixels do not fit the size");
}

std::span<uint8_t> PixelTexture::EditBytes() {
  // Set when the span is handed out, not when it is written. Writing through a span kept across an
  // upload goes unnoticed, and Reset may leave it dangling.
  stale_ = true;
  return bytes_;
}

unsigned PixelTexture::GetDeviceTexture() {
  // The flag is cleared even if nothing can be uploaded, so an unsupported format is logged once
  // per change rather than at every draw. The result is 0 until a first upload.
  if (!std::exchange(stale_, false) || bytes_.empty()) return texture_;
  const FormatInfo& info = InfoOf(format_);
  if (info.IsCompressed() && !epoxy_has_gl_extension("GL_KHR_texture_compression_astc_ldr")) {
    Log::Error(Format("[Texture] {0}: the device cannot sample {1}", GetName(), format_));
    return texture_;
  }
  if (!texture_) texture_ = gl::NewTexture();
  const GLenum target = IsCube() ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  gl::EditTexture(target, texture_);

  const size_t faceSize = GetFaceSize();
  // Runs once for a 2D texture and six times for a cube, whose faces lie one after the other in
  // the buffer and have consecutive GL targets.
  for (size_t face = 0; face * faceSize < bytes_.size(); ++face) {
    const GLenum image = IsCube() ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
    const uint8_t* data = &bytes_[face * faceSize];
    if (info.IsCompressed()) {
      glCompressedTexImage2D(image, 0, info.internal, width_, height_, 0, faceSize, data);
    } else {
      glTexImage2D(image, 0, info.internal, width_, height_, 0, info.layout, info.type, data);
    }
  }
  // Alpha8 is stored in the red channel and read as (1, 1, 1, red). Other formats get the plain
  // order explicitly, which undoes the swizzle if the same device texture held Alpha8 before.
  for (int channel = 0; channel < 4; ++channel) {
    const GLenum ofAlpha = channel == 3 ? GL_RED : GL_ONE;
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_R + channel,
                    format_ == TextureFormat::Alpha8 ? ofAlpha : GL_RED + channel);
  }
  // Has to follow the loop, since a cube's levels can only be generated once all six faces are
  // there.
  if (mipCount_ > 1) glGenerateMipmap(target);
  return texture_;
}

void PixelTexture::OnDestroy() { gl::DeleteTexture(texture_); }

TAVRINE_DEFINE(Texture2D, "Engine.Texture2D") {}

Ref<Texture2D> Texture2D::Create(int width, int height, TextureFormat format, bool mipmaps) {
  // Checked before New, so that a bad size throws before an object exists.
  CheckSize(width, height);
  const auto texture = New<Texture2D>();
  texture->Reset(width, height, format, mipmaps);
  return texture;
}

Ref<Texture2D> Texture2D::FromBitmap(const Bitmap& bitmap, bool mipmaps) {
  CheckSize(bitmap.width, bitmap.height);
  const auto texture = New<Texture2D>();
  texture->SetBitmap(bitmap, mipmaps);
  return texture;
}

Ref<Texture2D> Texture2D::GetWhite() {
  static Ref<Texture2D> white;
  return GetPlain(white, kWhite);
}

Ref<Texture2D> Texture2D::GetBlack() {
  static Ref<Texture2D> black;
  return GetPlain(black, kBlack);
}

bool Texture2D::LoadImage(ByteView file) {
  try {
    // Keeps the present choice about mipmaps. A picture too large for the device also ends in
    // false, and the old pixels stay because Shape throws before changing anything.
    SetBitmap(Bitmap::Decode(file), mipCount_ > 1);
    return true;
  } catch (const Error&) {
    return false;
  }
}

void Texture2D::SetBitmap(const Bitmap& bitmap, bool mipmaps) {
  // Multiplied in 64 bits so that large sides cannot overflow. The copy below relies on this
  // match.
  if (std::ssize(bitmap.pixels) != int64_t{bitmap.width} * bitmap.height) throw Error("the pixels do not fit the size");
  Reset(bitmap.width, bitmap.height, TextureFormat::RGBA32, mipmaps);
  std::memcpy(EditBytes().data(), bitmap.pixels.data(), GetBytes().size());
}

// Produces the row order that SetBitmap copies, with 8 bits per channel, so float formats lose
// precision and range. A texture without a size gives an empty bitmap.
Bitmap Texture2D::ToBitmap() const {
  Bitmap bitmap{width_, height_};
  bitmap.pixels.reserve(static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) bitmap.pixels.emplace_back(GetPixel(x, y));
  }
  return bitmap;
}

Color Texture2D::GetPixel(int x, int y) const {
  const uint8_t* pixel = GetBytes().data() + OffsetOf(*this, x, y);
  switch (GetFormat()) {
    case TextureFormat::Alpha8:
      return Color32(255, 255, 255, *pixel).ToColor();
    case TextureFormat::R8:
      return Color32(*pixel, 0, 0, 255).ToColor();
    case TextureFormat::RGB24:
      return Color32(pixel[0], pixel[1], pixel[2], 255).ToColor();
    case TextureFormat::RGB565: {
      // GLM puts the first component in the lowest bits, while GL keeps red in the highest: 0xF800
      // unpacks to z = 1, which is red. SetPixel packs in the same reversed order.
      const Vector3 reversed = glm::unpackUnorm1x5_1x6_1x5(Load<uint16_t>(pixel));
      return {reversed.z, reversed.y, reversed.x};
    }
    case TextureFormat::RGBAHalf:
      return Color(glm::unpackHalf4x16(Load<uint64_t>(pixel)));
    case TextureFormat::RGFloat:
      return {Load<float>(pixel), Load<float>(pixel + sizeof(float)), 0};
    case TextureFormat::RGBAFloat:
      return Load<Color>(pixel);
    // RGBA32 only, as OffsetOf has already thrown for compressed formats.
    default:
      return Load<Color32>(pixel).ToColor();
  }
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
  uint8_t* pixel = EditBytes().data() + OffsetOf(*this, x, y);
  // Serves the 8-bit formats. The others pack from `color` itself, so they are not first rounded
  // to 8 bits.
  const Color32 bytes(color);
  switch (GetFormat()) {
    case TextureFormat::Alpha8:
      return Store(pixel, bytes.a);
    case TextureFormat::R8:
      return Store(pixel, bytes.r);
    case TextureFormat::RGB24:
      // Exactly three bytes; storing all of Color32 would overwrite the next pixel's red.
      return Store(pixel, std::array{bytes.r, bytes.g, bytes.b});
    case TextureFormat::RGB565:
      return Store(pixel, glm::packUnorm1x5_1x6_1x5({color.b, color.g, color.r}));
    case TextureFormat::RGBAHalf:
      return Store(pixel, glm::packHalf4x16(color.ToVector()));
    case TextureFormat::RGFloat:
      return Store(pixel, Vector2(color.r, color.g));
    case TextureFormat::RGBAFloat:
      return Store(pixel, color);
    default:
      return Store(pixel, bytes);
  }
}

TAVRINE_DEFINE(CubeTexture, "Engine.CubeTexture") {}

void CubeTexture::SetStrip(const Bitmap& strip, bool mipmaps) {
  const int side = strip.height;
  // An empty picture passes this test, but Reset then refuses its size.
  if (strip.width != side * kCubeFaces) throw Error("a cube's picture is six times as wide as high");
  Reset(side, side, TextureFormat::RGBA32, mipmaps);
  auto* pixel = reinterpret_cast<Color32*>(EditBytes().data());
  for (int face = 0; face < kCubeFaces; ++face) {
    // Bitmaps have their bottom row first and cube faces their top row, so rows are read
    // downwards. With side 2, face 1 starts with the strip's pixel (2, 1).
    for (int y = side - 1; y >= 0; --y) {
      for (int x = 0; x < side; ++x) *pixel++ = strip.At(face * side + x, y);
    }
  }
}

}  // namespace tavrine
