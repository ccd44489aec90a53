/*
 * Manages textures that are drawn into, from description to device memory. OnFieldsRead settles
 * the description, Allocate makes and clears the storage on first use, and Release drops it so
 * that the next use starts again. GetTemporary and ReleaseTemporary recycle textures through a
 * shared pool, which TrimPool empties of idle ones. The reading functions bind a level as the
 * target and copy its pixels back.
 */
#include "engine/gfx/resources/render_texture.h"

#include "engine/base/clock.h"
#include "engine/gfx/device/gl_state.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

struct PoolEntry {
  Ref<RenderTexture> texture;
  /// As it was asked for, before rounding.
  TargetDescription description;
  bool isHandedOut;
  /// Real time.
  float releasedAt;
};

std::vector<PoolEntry> pool;

// The storage is immutable: a new size or format needs a new texture, not another call on this
// one.
GLuint NewStorage(GLenum format, int levels, int width, int height) {
  const GLuint texture = gl::NewTexture();
  gl::EditTexture(GL_TEXTURE_2D, texture);
  glTexStorage2D(GL_TEXTURE_2D, levels, format, width, height);
  // An image is usable only while its texture's own filter suits its format.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return texture;
}

bool HoldsFloats(TargetFormat format) {
  const GLenum internal = gl::InternalFormatOf(format);
  return internal == GL_RGBA16F || internal == GL_R32F || internal == GL_R16F || internal == GL_R11F_G11F_B10F;
}

}  // namespace

void TargetDescription::Declare(Declaration<TargetDescription>& type) {
  type.Field("width", &TargetDescription::width)
      .Field("height", &TargetDescription::height)
      .Field("format", &TargetDescription::format)
      .Field("depthBits", &TargetDescription::depthBits)
      .Field("mipCount", &TargetDescription::mipCount)
      .Field("randomWrite", &TargetDescription::randomWrite);
}

TAVRINE_DEFINE(RenderTexture, "Engine.RenderTexture") { type.Field("description", &RenderTexture::description_); }

RenderTexture::RenderTexture() {
  wrap = Wrap::Clamp;
  width_ = height_ = 1;
}

Ref<RenderTexture> RenderTexture::Create(const TargetDescription& description) {
  CheckSize(description.width, description.height);
  const auto texture = New<RenderTexture>();
  texture->description_ = description;
  // The same step that follows reading the fields of a stored texture, so both ways give the same
  // limits and rounding.
  texture->OnFieldsRead();
  return texture;
}

void RenderTexture::OnFieldsRead() {
  // The old storage may no longer fit the description.
  Release();
  SetSize(description_.width, description_.height, IsDepth() ? 1 : description_.mipCount);
  // Written back so that the description tells what the texture really has.
  description_.mipCount = mipCount_;
  // A depth texture needs at least some depth: asked for 0 bits, it counts as 1 and is rounded up
  // to 16.
  description_.depthBits = TargetDescription::RoundDepthBits(std::max<int>(description_.depthBits, IsDepth()));
}

Ref<RenderTexture> RenderTexture::GetTemporary(const TargetDescription& description) {
  auto entry = std::ranges::find_if(pool, [&](const PoolEntry& candidate) {
    // Compared with the request, as the texture's own description may have been rounded: a request
    // for 10 depth bits would never equal the stored 16. The last test passes over textures that
    // have been destroyed elsewhere.
    return !candidate.isHandedOut && candidate.description == description && candidate.texture;
  });
  if (entry == pool.end()) entry = pool.insert(entry, {Create(description), description});
  entry->isHandedOut = true;
  // The previous user may have changed these.
  entry->texture->filter = Filter::Bilinear;
  entry->texture->wrap = Wrap::Clamp;
  return entry->texture;
}

void RenderTexture::ReleaseTemporary(Ref<RenderTexture> texture) {
  const auto entry = std::ranges::find(pool, texture, &PoolEntry::texture);
  // The exchange makes a second release do nothing, so the time of the first one stands.
  if (entry != pool.end() && std::exchange(entry->isHandedOut, false)) {
    entry->releasedAt = Time::GetRealtimeSinceStartup();
  }
}

// An idle time is at least 0, so the default of -1 takes in every texture that is not handed out.
// Entries whose texture was destroyed elsewhere are dropped as well.
void RenderTexture::TrimPool(float idleSeconds) {
  const float now = Time::GetRealtimeSinceStartup();
  std::erase_if(pool, [&](const PoolEntry& entry) {
    const bool isIdle = !entry.isHandedOut && now - entry.releasedAt > idleSeconds;
    if (isIdle) DestroyImmediate(entry.texture);
    return !entry.texture;
  });
}

void RenderTexture::Release() {
  gl::DeleteTexture(color_);
  gl::DeleteTexture(depth_);
}

// Does nothing while storage exists. Otherwise it leaves its own target bound and the scissor
// changed, so callers bind theirs afterwards.
void RenderTexture::Allocate() {
  if (color_ || depth_) return;
  if (!IsDepth()) color_ = NewStorage(gl::InternalFormatOf(GetFormat()), mipCount_, width_, height_);
  if (const int bits = GetDepthBits()) {
    const GLenum format = bits == 16 ? GL_DEPTH_COMPONENT16 : bits == 24 ? GL_DEPTH24_STENCIL8 : GL_DEPTH32F_STENCIL8;
    depth_ = NewStorage(format, 1, width_, height_);
  }
  // A scissor rectangle would confine the clears below to a part of the texture.
  gl::SetScissor({});
  for (int mip = 0; mip < mipCount_; ++mip) {
    // Depth has a single level, so it is attached and cleared only with level 0. New storage has
    // undefined contents, hence the clear of every level.
    gl::BindTarget(mip == 0 ? gl::Attachments{color_, depth_, 0, HasStencil()} : gl::Attachments{color_, 0, mip});
    gl::Clear(kClear, 1.f);
  }
}

unsigned RenderTexture::GetDeviceTexture() {
  Allocate();
  return color_ ? color_ : depth_;
}

unsigned RenderTexture::GetDeviceDepth() {
  Allocate();
  return depth_;
}

// A wrong level throws even for a depth texture or without a device; those two cases only return
// false.
bool RenderTexture::BindForReading(int mip) {
  if (mip < 0 || mip >= mipCount_) throw Error("{0} has no level {1}", GetName(), mip);
  if (IsDepth() || !GraphicsDevice::IsStarted()) return false;
  // GetDeviceTexture runs before the binding, so a first allocation cannot replace this target.
  gl::BindTarget({GetDeviceTexture(), 0, mip});
  return true;
}

Bitmap RenderTexture::ReadPixels(int mip) {
  if (!BindForReading(mip)) return {};
  // Each level halves the size, but never below 1: level 2 of an 8x2 texture is 2x1.
  Bitmap bitmap{std::max(width_ >> mip, 1), std::max(height_ >> mip, 1)};
  bitmap.pixels.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
  // Float formats are read as floats and converted here, which relies on Color being four packed
  // floats.
  if (HoldsFloats(GetFormat())) {
    std::vector<Color> colors(bitmap.pixels.size());
    glReadPixels(0, 0, bitmap.width, bitmap.height, GL_RGBA, GL_FLOAT, colors.data());
    std::ranges::transform(colors, bitmap.pixels.begin(), [](const Color& color) { return Color32(color); });
  } else {
    glReadPixels(0, 0, bitmap.width, bitmap.height, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.pixels.data());
  }
  return bitmap;
}

// Float formats keep values above 1, unlike in ReadPixels. The place must lie inside the level,
// counted from its lower left corner. A depth texture gives a default Color.
Color RenderTexture::ReadPixel(int x, int y, int mip) {
  Color color;
  if (!BindForReading(mip)) return color;
  if (HoldsFloats(GetFormat())) {
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, &color);
    return color;
  }
  Color32 bytes;
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &bytes);
  return bytes.ToColor();
}

}  // namespace tavrine
