/*
 * Keeps a set of bits for each renderer, one bit per reason to hide it, and culls the renderer
 * while at least one bit is set.
 */
#include "ui/toolkit/base/canvas_renderer_visibles.h"

#include "engine/base/containers.h"
#include "engine/base/log.h"
#include "engine/canvas/canvas_renderer.h"

namespace tavrine {
namespace {

constexpr size_t kFirstRoom = 1024, kMostExpected = 10000;

PooledMap<Ref<CanvasRenderer>, int> renderDic(kFirstRoom);
bool isWarmingLog = true;

// Disable is 2, Maskable 4 and ForceRenderingOff 8.
int BitOf(CanvasRendererVisibles::RenderingReason reason) { return 1 << static_cast<int>(reason); }

}  // namespace

void CanvasRendererVisibles::SetCull(const Ref<CanvasRenderer>& renderer, bool isCull, RenderingReason reason) {
  if (!renderer) return;
  int& reasons = renderDic[renderer];
  // The exchange runs only above the limit, so the error is logged once.
  if (renderDic.size() > kMostExpected && std::exchange(isWarmingLog, false)) {
    Log::Error(
        Format("[RendererVisibles] SetForceRenderingOff, 数量超过预期值10000，可能已经泄漏！{0}", renderDic.size()));
  }
  // With Disable and Maskable set the value is 6; clearing Maskable leaves 2, and the renderer
  // stays hidden.
  reasons = isCull ? reasons | BitOf(reason) : reasons & ~BitOf(reason);
  renderer->SetCulled(reasons != 0);
}

bool CanvasRendererVisibles::IsCull(const Ref<CanvasRenderer>& renderer, RenderingReason reason) {
  const int* reasons = reason == RenderingReason::None ? nullptr : FindValue(renderDic, renderer);
  return reasons ? (*reasons & BitOf(reason)) != 0 : renderer->IsCulled();
}

void CanvasRendererVisibles::UnRegister(const Ref<CanvasRenderer>& renderer) { renderDic.erase(renderer); }
void CanvasRendererVisibles::OnGameStop() { renderDic.clear(); }

}  // namespace tavrine
