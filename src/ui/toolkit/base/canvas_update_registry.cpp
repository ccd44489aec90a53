/*
 * Collects the elements that need a new layout or new graphics and brings them up to date in one
 * pass. Registering only queues an element; PerformUpdate then refreshes the selectables, runs the
 * layout, applies the masks, culls, and rebuilds the graphics last, when sizes and clipping are
 * settled. Both rebuild phases move their queue into the shared `running` list, which RunSteps
 * works through and empties.
 */
#include "ui/toolkit/base/canvas_update_registry.h"

#include "engine/scene/declaration.h"
#include "ui/toolkit/controls/selectable.h"
#include "ui/toolkit/layout/layout_mgr.h"
#include "ui/toolkit/masks/mask.h"
#include "ui/toolkit/masks/rect_mask_2d.h"

namespace tavrine {
namespace {

/// A rebuild may call for others, as when a text makes its font's atlas grow. Those are done before anything is drawn.
constexpr int kMostGraphicRounds = 4;

DirtySet<UIBehaviour, UIBehaviour::kLayoutRebuildQueue> m_LayoutRebuildQueue;
DirtySet<UIBehaviour, UIBehaviour::kGraphicRebuildQueue> m_GraphicRebuildQueue;
/// Those whose steps are being run.
std::vector<Ref<UIBehaviour>> running;
bool isUpdating = false, isRebuildingLayout = false, isRebuildingGraphics = false;

// Ties the end of a profiling sample to the scope, so that an early exit closes it too.
struct Sample {
  explicit Sample(std::string_view name) {
    Guarded([&] { UIProfilings::Begin(name); });
  }
  ~Sample() { Guarded(&UIProfilings::End); }
};

int CountParents(const Ref<UIBehaviour>& element) {
  int count = 0;
  for (auto above = element->GetTransform()->GetParent(); above; above = above->GetParent()) ++count;
  return count;
}

template <class Step>
void ForEachRunning(Step step) {
  // An element destroyed since it was enlisted gives null and is passed over. An exception is
  // logged for its element alone, and the others still get their step.
  for (const Ref<UIBehaviour>& element : running) {
    UIBehaviour* const target = element.Get();
    try {
      if (target) step(*target);
    } catch (const std::exception& error) {
      Log::Write(LogLevel::Exception,
                 Format("{0} ({1}): {2}", target->GetName(), target->GetType().name, error.what()));
    }
  }
}

void RunSteps(std::initializer_list<CanvasUpdate> steps, void (UIBehaviour::*complete)()) {
  // All elements finish one step before the next begins, so a later step can rely on the earlier
  // one being done everywhere.
  for (const CanvasUpdate step : steps) ForEachRunning([&](UIBehaviour& element) { element.Rebuild(step); });
  ForEachRunning([&](UIBehaviour& element) { (element.*complete)(); });
  running.clear();
}

void Enlist(UIBehaviour& element) { running.emplace_back(&element); }

}  // namespace

TAVRINE_DEFINE(UIBehaviour, "Engine.UI.UIBehaviour") {}

void CanvasUpdateRegistry::RegisterForLayoutRebuild(UIBehaviour& element) { m_LayoutRebuildQueue.Add(element); }
void CanvasUpdateRegistry::RegisterForGraphicRebuild(UIBehaviour& element) { m_GraphicRebuildQueue.Add(element); }

void CanvasUpdateRegistry::UnRegister(UIBehaviour& element) {
  m_LayoutRebuildQueue.Remove(element);
  m_GraphicRebuildQueue.Remove(element);
}

bool CanvasUpdateRegistry::IsRebuildingLayout() { return isRebuildingLayout; }
bool CanvasUpdateRegistry::IsRebuildingGraphics() { return isRebuildingGraphics; }

void CanvasUpdateRegistry::PerformUpdate() {
  // A call made from within an update returns at once, since the outer one is still using
  // `running`.
  if (std::exchange(isUpdating, true)) return;
  const Sample sample("CanvasUpdateRegistry_PerformUpdate");
  SelectableMgr::Refresh();
  PerformLayout();
  MaskMgr::Mask();
  {
    const Sample cull("RectMask2DMgr_Cull");
    RectMask2DMgr::Cull();
  }
  PerforGraphic();
  isUpdating = false;
}

void CanvasUpdateRegistry::PerformLayout() {
  const Sample sample("CanvasUpdateRegistry_PerformLayout");
  isRebuildingLayout = true;
  GraphicRegistry::RefreshCanvas();
  LayoutMgr::Layout();
  m_LayoutRebuildQueue.Drain(Enlist);
  // Parents come before their children: an element with no parent precedes one with two. Elements
  // of equal depth keep the order in which they were queued.
  std::ranges::stable_sort(running, {}, CountParents);
  RunSteps({CanvasUpdate::Prelayout, CanvasUpdate::Layout, CanvasUpdate::PostLayout}, &UIBehaviour::LayoutComplete);
  isRebuildingLayout = false;
}

void CanvasUpdateRegistry::PerforGraphic() {
  isRebuildingGraphics = true;
  // Elements registered during a round are taken up by the next one. What is still queued after
  // the fourth round waits for the next update, which keeps elements that dirty each other from
  // looping forever.
  for (int round = 0; round < kMostGraphicRounds && !m_GraphicRebuildQueue.IsEmpty(); ++round) {
    m_GraphicRebuildQueue.Drain(Enlist);
    RunSteps({CanvasUpdate::PreRender, CanvasUpdate::LatePreRender}, &UIBehaviour::GraphicUpdateComplete);
  }
  isRebuildingGraphics = false;
}

}  // namespace tavrine
