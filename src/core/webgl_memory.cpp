/*
 * Samples memory use about once a second, turns it into a state and a kill percent, and lets
 * callers ask whether their unload or destroy policy applies. Update does nothing until Initialize
 * has picked the limits for memoryCapacity, which must therefore be set first. The answers come
 * from the last sample, not from the moment of the call. Sizes per tag are a separate tally that
 * callers feed through IncMemoryTagSize, while CalcAssetMemSize estimates one asset from its
 * format and dimensions.
 */
#include "core/webgl_memory.h"

#include <algorithm>
#include <array>

#include "core/srp_time.h"
#include "engine/base/application.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/resources/render_texture.h"
#include "engine/gfx/resources/sprite.h"

namespace tavrine {
namespace {

using MemoryState = WebGLMemory::MemoryState;

constexpr int64_t kMegabyte = 1 << 20;
constexpr size_t kTagCount = static_cast<size_t>(WebGLMemory::MemoryTag::MaxCount);
constexpr float kSampleSeconds = 1;
constexpr float kUnloadWindowSeconds = 5;
/// Above each threshold the kill percent climbs to the next state's over this many MiB.
constexpr float kRampMegabytes = 30;
// Holds one entry more than there are states, because Update blends from a state's entry towards
// the next one.
constexpr float killLessHpPercents[] = {0, 0, 0.3f, 0.8f, 0.95f};

/// In MiB: where each state begins, and each tag's warning size.
struct Limits {
  std::array<int, 4> memThresholds;
  std::array<int, kTagCount> memoryTagWarmingSizeMbs;
};

// Indexed by memoryCapacity, so the rows must keep that enum's order.
constexpr Limits kLimitsByCapacity[] = {
    {{0, 600, 800, 1200}, {999, 60, 80, 60, 40, 60, 100, 40}},
    {{0, 300, 360, 450}, {999, 30, 40, 30, 30, 50, 60, 20}},
    {{0, 240, 300, 350}, {999, 15, 20, 10, 10, 10, 25, 10}},
};

struct Monitor {
  bool isInitialized = false;
  float nextCheckMemTime = 0;
  MemoryState memoryState = MemoryState::Safe;
  int64_t reserveMem = 0;
  int64_t managedMem = 0;
  int curMemMb = 0;
  float curKillLessHpPercent = 0;
  bool isNeedUnloadAsset = false;
  float unloadEndTime = 0;
} monitor;

// The strictest row applies until Initialize runs.
Limits limits = kLimitsByCapacity[2];
std::array<int64_t, kTagCount> memoryTagSizeBytes{};

/// Each policy's value is the lowest state at which it acts; the last never does.
template <class Policy>
bool IsStateReached(Policy policy, Policy never) {
  // The first test keeps the never value out of the numeric comparison, whatever its number is.
  return policy != never && static_cast<int>(monitor.memoryState) >= static_cast<int>(policy);
}

int GetBitsPerPixel(TargetFormat format) {
  using enum TargetFormat;
  if (format == R8) return 8;
  if (format == Depth || format == RGB565 || format == RHalf) return 16;
  return format == ARGBHalf || format == DefaultHDR ? 64 : 32;
}

int64_t CountBits(int64_t pixels, TextureFormat format) {
  // Each block takes 128 bits whatever its side. Blocks are counted by area with the remainder
  // dropped: 1024 x 1024 pixels at side 6 are 29127 blocks, or 466032 bytes.
  const auto inBlocksOf = [&](int side) { return pixels / (side * side) * 128; };
  switch (format) {
    case TextureFormat::RGBA32:
      return pixels * 32;
    case TextureFormat::RGFloat:
      return pixels * 64;
    case TextureFormat::Astc4x4:
      return inBlocksOf(4);
    case TextureFormat::Astc5x5:
      return inBlocksOf(5);
    case TextureFormat::Astc8x8:
      return inBlocksOf(8);
    case TextureFormat::Astc10x10:
      return inBlocksOf(10);
    case TextureFormat::Astc12x12:
      return inBlocksOf(12);
    default:
      // A format not named above is counted as 6 x 6 blocks.
      return inBlocksOf(6);
  }
}

int64_t CountPixels(const Texture& texture) { return int64_t{texture.GetWidth()} * texture.GetHeight(); }

int64_t ToNearestBytes(int64_t bits) { return std::llrint(bits / 8.0); }

int64_t CalcTextureSize(const Texture2D& texture) {
  constexpr double kMipFactor = 1.35;
  const int64_t bits = CountBits(CountPixels(texture), texture.GetFormat());
  // A mip chain is charged as a flat 35 percent extra, however many levels it has.
  return ToNearestBytes(texture.GetMipCount() > 1 ? static_cast<int64_t>(bits * kMipFactor) : bits);
}

int64_t CalcMeshSize(const Mesh& mesh) {
  // Counts 16 bits per index of the first submesh and 128 per attribute of each vertex: 300
  // indices and 100 vertices with 4 attributes give 56000 bits, or 7000 bytes.
  return ToNearestBytes(int64_t{mesh.GetSubMesh(0).count} * 16 +
                        int64_t{mesh.GetAttributeCount()} * mesh.GetVertexCount() * 128);
}

}  // namespace

void WebGLMemory::Initialize() {
  monitor.isInitialized = true;
  limits = kLimitsByCapacity[static_cast<int>(memoryCapacity)];
  memoryTagSizeBytes = {};
}

void WebGLMemory::Update() {
  const float now = SRPTime::GetFrameTime();
  if (!monitor.isInitialized || now < monitor.nextCheckMemTime) return;
  monitor.nextCheckMemTime = now + kSampleSeconds;
  monitor.reserveMem = Memory::GetReserved();
  monitor.managedMem = Memory::GetManagedHeap();
  monitor.curMemMb = static_cast<int>((monitor.reserveMem + graphicMem) / kMegabyte);

  // Steps down from the highest state to the first whose threshold is met; a size equal to the
  // threshold meets it.
  int state = static_cast<int>(MemoryState::Crash);
  while (state > 0 && monitor.curMemMb < limits.memThresholds[state]) --state;
  monitor.memoryState = static_cast<MemoryState>(state);

  // With thresholds {0, 240, 300, 350}, 315 MiB is state 2 and half way up the ramp, so the
  // percent is 0.3 + (0.8 - 0.3) * 0.5 = 0.55. From 330 MiB the cap of 1 holds it at 0.8 until the
  // next state.
  const float ramp = std::min(1.f, (monitor.curMemMb - limits.memThresholds[state]) / kRampMegabytes);
  const float base = killLessHpPercents[state];
  monitor.curKillLessHpPercent = base + (killLessHpPercents[state + 1] - base) * ramp;

  // Each sample above Safe renews the window, so the flag outlasts the pressure: if the last such
  // sample was at 10 s, those before 15 s keep it set.
  if (monitor.memoryState > MemoryState::Safe) monitor.unloadEndTime = now + kUnloadWindowSeconds;
  monitor.isNeedUnloadAsset = now < monitor.unloadEndTime;
}

void WebGLMemory::OnGameStop() {
  // Clears isInitialized too, so Update stays idle until the next Initialize. The limits and tag
  // sizes remain until then.
  monitor = {};
  graphicMem = 0;
}

MemoryState WebGLMemory::GetMemoryState() { return monitor.memoryState; }
int64_t WebGLMemory::GetReserveMem() { return monitor.reserveMem; }
int64_t WebGLMemory::GetManagedMem() { return monitor.managedMem; }
int WebGLMemory::GetCurMemMb() { return monitor.curMemMb; }
float WebGLMemory::GetCurKillLessHpPercent() { return monitor.curKillLessHpPercent; }

bool WebGLMemory::IsNeedUnloadAsset(AssetUnloadPolicy unloadPolicy) {
  // An open window is not enough: the current state must also still reach the policy's level.
  return monitor.isNeedUnloadAsset && IsStateReached(unloadPolicy, AssetUnloadPolicy::NotUnload);
}

bool WebGLMemory::IsNeedDestroy(GoDestroyPolicy destroyPolicy) {
  return IsStateReached(destroyPolicy, GoDestroyPolicy::NotDestroy);
}

void WebGLMemory::IncMemoryTagSize(MemoryTag memoryTag, int64_t size) {
  // The at call throws std::out_of_range for a value past the last tag, such as MaxCount.
  if (memoryTag != MemoryTag::Defualt) memoryTagSizeBytes.at(static_cast<size_t>(memoryTag)) += size;
}

int64_t WebGLMemory::GetMemoryTagSize(MemoryTag memoryTag) {
  return memoryTagSizeBytes.at(static_cast<size_t>(memoryTag));
}

bool WebGLMemory::IsMemoryTagWarming(MemoryTag memoryTag) {
  return GetMemoryTagSize(memoryTag) >= limits.memoryTagWarmingSizeMbs.at(static_cast<size_t>(memoryTag)) * kMegabyte;
}

int64_t WebGLMemory::CalcAssetMemSize(const Object* asset) {
  if (const auto* target = Cast<const RenderTexture>(asset)) {
    return CountPixels(*target) * GetBitsPerPixel(target->GetFormat()) / 8;
  }
  if (const auto* texture = Cast<const Texture2D>(asset)) return CalcTextureSize(*texture);
  // A sprite reports its whole texture, so adding up sprites that share one counts it repeatedly.
  if (const auto* sprite = Cast<const Sprite>(asset)) return CalcAssetMemSize(sprite->texture.Get());
  if (const auto* mesh = Cast<const Mesh>(asset)) return CalcMeshSize(*mesh);
  return 0;
}

}  // namespace tavrine
