/*
 * Hands out temporary render textures while keeping an account of their memory, and works out the
 * sizes and formats to ask for. A texture enters the account when GetTemporary first returns it,
 * gets a time stamp from ReleaseTemporary, and is dropped by Update once that stamp is more than a
 * second old. The total is mirrored in WebGLMemory. The account runs only between Initialize and
 * Dispose; outside that span textures are still handed out, but not counted.
 */
#include "render/render_textures.h"

#include "core/srp_time.h"
#include "core/webgl_memory.h"
#include "engine/base/containers.h"
#include "engine/gfx/device/graphics_device.h"
#include "render/cameras.h"
#include "render/pipeline/pipeline_context.h"

namespace tavrine {
namespace {

constexpr float kSecondsCountedAfterRelease = 1;
constexpr int kDefaultDepthBits = 32;

struct TempRendertextureItem {
  // Kept so that Update takes off exactly what was added.
  int64_t size = 0;
  /// None while the texture is in use.
  std::optional<float> releaseTime;
};

bool isInitialize = false;
/// By instance id.
OrderedMap<int, TempRendertextureItem> tempRtDic;
int64_t totalRtSize = 0;
std::unordered_map<TargetFormat, bool> m_RenderTextureFormatSupport;

// Negative when a texture leaves the account. Changing both totals here keeps them in step.
void Account(int64_t bytes) {
  totalRtSize += bytes;
  WebGLMemory::graphicMem += bytes;
}

TargetDescription DescribeColor(RtDimensionSize percent, ColorRtForamt format, bool needAlpha) {
  const Vector2Int size = RenderTextures::GetRenderTextureSize(percent);
  return {size.x, size.y, RenderTextures::GetRenderTextureFormat(ToTargetFormat(format), needAlpha)};
}

}  // namespace

void RenderTextures::Initialize() {
  // Tests and sets in one step, so a repeated call returns without touching the caches.
  if (std::exchange(isInitialize, true)) return;
  m_RenderTextureFormatSupport.clear();
  // The engine keeps a released texture for as long as the account counts it, so that one asked for again within
  // that time is the same texture and is counted once.
  RenderTexture::poolIdleSeconds = kSecondsCountedAfterRelease;
}

// Forgets the records but releases no texture. One given back later finds no record and simply
// returns to the engine. The subtraction stops at zero: with 8 MB counted here and 5 MB left in
// the monitor, 5 are taken off.
void RenderTextures::Dispose() {
  isInitialize = false;
  tempRtDic.clear();
  // The memory monitor may have started afresh already.
  WebGLMemory::graphicMem -= std::min(std::exchange(totalRtSize, 0), WebGLMemory::graphicMem);
}

void RenderTextures::Update() {
  for (const auto& [id, item] : tempRtDic) {
    // A texture in use has no release time and is passed over. One released at 10.0 seconds still
    // counts at 11.0 and goes after that.
    if (!item.releaseTime || SRPTime::GetFrameTime() - *item.releaseTime <= kSecondsCountedAfterRelease) continue;
    Account(-item.size);
    // The id is copied because the reference points into the entry being erased.
    tempRtDic.erase(int{id});
    // Erasing upsets the loop, so it ends here; at most one record goes in each call, and the rest
    // wait for later ones.
    return;
  }
}

int RenderTextures::GetTotalRtCount() { return static_cast<int>(tempRtDic.size()); }
int64_t RenderTextures::GetTotalRtSize() { return totalRtSize; }

Ref<RenderTexture> RenderTextures::GetTemporary(const TargetDescription& description) {
  const Ref<RenderTexture> texture = RenderTexture::GetTemporary(description);
  if (!isInitialize) return texture;
  // Has to be asked before the next line, where the index operator creates a missing record.
  const bool isNew = !tempRtDic.contains(texture.GetId());
  TempRendertextureItem& item = tempRtDic[texture.GetId()];
  // Marks the texture as in use again, so one that returns from the pool within the second is no
  // longer due for removal.
  item.releaseTime.reset();
  if (isNew) Account(item.size = WebGLMemory::CalcAssetMemSize(texture.Get()));
  return texture;
}

Ref<RenderTexture> RenderTextures::GetTemporary(int width, int height, int depthBufferBits, TargetFormat format) {
  return GetTemporary({width, height, format, depthBufferBits});
}

Ref<RenderTexture> RenderTextures::GetTemporary(int width, int height, int depthBufferBits) {
  return GetTemporary(width, height, depthBufferBits, GetRenderTextureFormat(TargetFormat::RGB565, false));
}

Ref<RenderTexture> RenderTextures::GetTemporary(RtDimensionSize size, int depthBufferBits, TargetFormat format) {
  const Vector2Int pixels = GetRenderTextureSize(size);
  return GetTemporary(pixels.x, pixels.y, depthBufferBits, format);
}

void RenderTextures::ReleaseTemporary(Ref<RenderTexture> texture) {
  RenderTexture::ReleaseTemporary(texture);
  TempRendertextureItem* item = FindValue(tempRtDic, texture.GetId());
  // A second release keeps the first time stamp, so it cannot prolong the counting.
  if (item && !item->releaseTime) item->releaseTime = SRPTime::GetFrameTime();
}

// A camera of 1001 by 501 at 50 percent gives 500 by 250.
Vector2Int RenderTextures::GetRenderTextureSize(RtDimensionSize size) {
  return ScaleSize(Cameras::GetCameraSize(), ToFraction(size));
}

TargetDescription RenderTextures::GetColorRtDescriptor(const PipelineContext& context, RtDimensionSize size,
                                                       bool needAlpha) {
  return DescribeColor(size, context.quality.colorFormat, needAlpha);
}

TargetDescription RenderTextures::GetHDRColorRtDescriptor(const PipelineContext& context, RtDimensionSize size,
                                                          bool needAlpha) {
  const bool isHdr = Cameras::GetCameraIsUseHdr(context);
  return DescribeColor(size, isHdr ? context.quality.hdrColorFormat : context.quality.colorFormat, needAlpha);
}

TargetDescription RenderTextures::GetDepthRtDescriptor(Vector2Int size, int depthBufferBits) {
  return {size.x, size.y, TargetFormat::Depth, depthBufferBits};
}

TargetDescription RenderTextures::GetGPUDepthRtDescriptor(Vector2Int size, int depthBufferBits) {
  return {size.x, size.y, TargetFormat::RFloat, depthBufferBits, 1, true};
}

// A camera that is neither main nor UI keeps Unset and so gets 32 bits. If both flags were set,
// the UI setting would win, being read last.
int RenderTextures::GetDepthBit(const PipelineContext& context) {
  DepthBit bits = DepthBit::Unset;
  if (context.isMainCamera) bits = context.quality.mainCameraDepthBit;
  if (context.isUIcamera) bits = context.quality.uiCameraDepthBit;
  return TargetDescription::RoundDepthBits(bits == DepthBit::Unset ? kDefaultDepthBits : static_cast<int>(bits));
}

TargetFormat RenderTextures::GetRenderTextureFormat(TargetFormat format, bool isNeedAlpha) {
  using enum TargetFormat;
  // Alpha is settled before support is checked, so the format that is tested is the one that will
  // be used. RGB111110Float with alpha becomes ARGBHalf, and then Default if the device lacks
  // that.
  if (isNeedAlpha && format == RGB565) format = Default;
  if (isNeedAlpha && (format == DefaultHDR || format == RGB111110Float)) format = ARGBHalf;
  if (SupportsRenderTextureFormat(format)) return format;
  // The replacements from here on are returned without being tested, and a format that has none
  // comes back unchanged even if unsupported.
  if (format == ARGBHalf || format == RGB565) return Default;
  if (format == RGB111110Float) return DefaultHDR;
  return format == RHalf ? RFloat : format;
}

bool RenderTextures::SupportsRenderTextureFormat(TargetFormat format) {
  // One lookup both finds and inserts, so the device is asked once for each format until
  // Initialize clears the answers.
  const auto [place, isNew] = m_RenderTextureFormatSupport.try_emplace(format);
  if (isNew) place->second = GraphicsDevice::SupportsFormat(format);
  return place->second;
}

}  // namespace tavrine
