/*
 * Keeps a bit mask of reasons for each renderer and forces its rendering off while any bit is set.
 * A second table gives renderers a tag, and power testing hides a whole tag by setting the
 * PowerTesting bit through the same mask. The tables are file-level state that lasts until the two
 * OnGameStop calls.
 */
#include "assets/renderer_visibles.h"

#include "engine/base/containers.h"
#include "engine/base/log.h"
#include "engine/gfx/components/renderer.h"

namespace tavrine {
namespace {

constexpr size_t kLeakWarningCount = 10000;

std::unordered_map<Ref<Renderer>, int> reasonMasks;
// Lets the size warning through once; OnGameStop arms it again.
bool isWarmingLog = true;

std::unordered_map<Ref<Renderer>, Renderers::RendererTag> tags;
// Tags that are switched off now. Add looks here, so a renderer that arrives later is hidden like
// the rest of its tag.
std::unordered_set<Renderers::RendererTag> powerTestingTagSet;

// Culling has the value 1 and gives 2; PowerTesting has the value 6 and gives 64.
int BitOf(RenderingReason reason) { return 1 << static_cast<int>(reason); }

}  // namespace

void RendererVisibles::SetForceRenderingOff(const Ref<Renderer>& renderer, bool isForceRendererOff,
                                            RenderingReason reason) {
  if (!renderer) return;
  // A renderer seen for the first time starts with mask 0, even when the call clears a reason.
  int& mask = reasonMasks[renderer];
  if (reasonMasks.size() > kLeakWarningCount && std::exchange(isWarmingLog, false)) {
    Log::Error(
        Format("[RendererVisibles] SetForceRenderingOff, 数量超过预期值10000，可能已经泄漏！{0}", reasonMasks.size()));
  }
  // With Culling set the mask is 2, and adding PowerTesting makes it 66. Clearing Culling leaves
  // 64, so the renderer stays off until PowerTesting goes too.
  mask = isForceRendererOff ? mask | BitOf(reason) : mask & ~BitOf(reason);
  renderer->forceRenderingOff = mask != 0;
}

bool RendererVisibles::IsSetForceReneringOff(const Ref<Renderer>& renderer, RenderingReason reason) {
  const int* mask = FindValue(reasonMasks, renderer);
  return mask && (*mask & BitOf(reason)) != 0;
}

void RendererVisibles::UnRegister(const Ref<Renderer>& renderer) { reasonMasks.erase(renderer); }

void RendererVisibles::OnGameStop() {
  reasonMasks.clear();
  isWarmingLog = true;
}

void Renderers::Add(const Ref<Renderer>& renderer, RendererTag tag) {
  if (!renderer) return;
  tags.try_emplace(renderer, tag);
  if (powerTestingTagSet.contains(tag)) {
    RendererVisibles::SetForceRenderingOff(renderer, true, RenderingReason::PowerTesting);
  }
}

void Renderers::Remove(const Ref<Renderer>& renderer) { tags.erase(renderer); }

void Renderers::SetForceRenderingOffInPowerTesting(RendererTag tag, bool isForceRendererOff) {
  if (isForceRendererOff) {
    powerTestingTagSet.insert(tag);
  } else {
    powerTestingTagSet.erase(tag);
  }
  // The calls below change reasonMasks and not this map, so the iteration stays valid.
  for (const auto& [renderer, ownTag] : tags) {
    if (ownTag == tag)
      RendererVisibles::SetForceRenderingOff(renderer, isForceRendererOff, RenderingReason::PowerTesting);
  }
}

void Renderers::OnGameStop() {
  tags.clear();
  powerTestingTagSet.clear();
}

}  // namespace tavrine
