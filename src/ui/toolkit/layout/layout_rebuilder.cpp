/*
 * Layout requests wait in two queues, one of markers and one of bare rectangles. Layout turns both
 * into a set of root rectangles, shallow ones first, and rebuilds each. A rebuild finishes the
 * horizontal axis before it starts the vertical one: Measure works from the children up, then
 * Arrange from the parent down. Both descend only through objects with an enabled layout group,
 * and FindRoot climbs by the same rule, so they agree on where a tree ends.
 */
#include "ui/toolkit/layout/layout_rebuilder.h"

#include "ui/toolkit/base/canvas_update_registry.h"
#include "ui/toolkit/layout/layout_mgr.h"

namespace tavrine {
namespace {

/// Resizing one tree may call for the layout of another inside it. This many levels are settled within a frame.
constexpr int kMostRounds = 4;

DirtySet<UIBehaviour, UIBehaviour::kLayoutQueue> dirtyMarkers;
std::vector<Ref<RectTransform>> drivenRts;
Ref<RectTransform> runningRoot;

/// By index, because a visit may add or destroy components.
template <class Interface, class Visit>
void ForEachEnabled(const Transform& object, Visit visit) {
  const Ref<SceneObject> owner = object.GetSceneObject();
  for (size_t i = 0; owner && i < owner->GetComponentList().size(); ++i) {
    auto* behaviour = Cast<Behaviour>(owner->GetComponentList()[i]);
    if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
    if (auto* match = dynamic_cast<Interface*>(behaviour)) visit(*match);
  }
}

bool HasGroup(const Transform& object) {
  bool hasGroup = false;
  ForEachEnabled<ILayoutController>(object,
                                    [&](ILayoutController& controller) { hasGroup |= controller.IsLayoutGroup(); });
  return hasGroup;
}

void ForEachChildOfGroup(RectTransform& rect, int axis, void (*visit)(RectTransform&, int)) {
  if (!HasGroup(rect)) return;
  for (size_t i = 0; i < rect.GetChildren().size(); ++i) {
    auto* child = Cast<RectTransform>(rect.GetChildren()[i]);
    if (child && child->GetSceneObject()->IsActiveSelf()) visit(*child, axis);
  }
}

void RunControllers(RectTransform& rect, int axis, bool groups) {
  ForEachEnabled<ILayoutController>(rect, [&](ILayoutController& controller) {
    if (controller.IsLayoutGroup() == groups) controller.Arrange(axis);
  });
}

// Children go first, because what a group asks for is built on their sizes.
void Measure(RectTransform& rect, int axis) {
  ForEachChildOfGroup(rect, axis, Measure);
  ForEachEnabled<ILayoutElement>(rect, [axis](ILayoutElement& element) { element.Measure(axis); });
  // A group that leaves its children's sizes alone must see what their fitters make of them.
  RunControllers(rect, axis, false);
}

// The rectangle's own fitters settle its size before its groups divide it; children follow once
// the groups have placed them.
void Arrange(RectTransform& rect, int axis) {
  RunControllers(rect, axis, false);
  RunControllers(rect, axis, true);
  ForEachChildOfGroup(rect, axis, Arrange);
}

// There is no Arrange here, but Measure still runs the controllers that are not groups, so asking
// may resize rectangles.
float MeasurePreferred(RectTransform& rect, int axis) {
  Measure(rect, axis);
  return LayoutRebuilder::GetSizes(rect, axis).preferred;
}

/// The roots of the trees that wait, each once and behind its depth.
std::set<std::pair<int, Ref<RectTransform>>> TakeRoots() {
  dirtyMarkers.Drain([](UIBehaviour& marker) { drivenRts.push_back(marker.GetRectTransform()); });
  std::set<std::pair<int, Ref<RectTransform>>> roots;
  for (const Ref<RectTransform>& rect : drivenRts) {
    if (!rect) continue;
    RectTransform& root = LayoutRebuilder::FindRoot(*rect);
    // Without a controller on the root there is nothing to arrange, so the request is dropped.
    if (!root.GetComponent<ILayoutController>()) continue;
    // Pairs compare by depth first, which puts outer trees ahead of inner ones. Two children of
    // one group lead to the same pair, so their tree is rebuilt once.
    int depth = 0;
    for (Ref<Transform> above = root.GetParent(); above; above = above->GetParent()) ++depth;
    roots.emplace(depth, &root);
  }
  // Emptied before any rebuild starts, so that requests made during one wait for the next round.
  drivenRts.clear();
  return roots;
}

}  // namespace

void LayoutMgr::SetDirty(UIBehaviour* marker) {
  if (CanvasUpdateRegistry::IsRebuildingGraphics()) return;
  // The rectangle may outlive the marker, and then needs its layout all the more.
  if (marker->IsDying()) return drivenRts.push_back(marker->GetRectTransform());
  dirtyMarkers.Add(*marker);
}

void LayoutMgr::OnDestroy(UIBehaviour* marker) {
  // A request that is still waiting passes to the rectangle, so that it is not lost with its
  // marker. The flag has to be read before Remove.
  if (marker->registerFlag & UIBehaviour::kLayoutQueue) drivenRts.push_back(marker->GetRectTransform());
  dirtyMarkers.Remove(*marker);
}

void LayoutMgr::OnReapplyDrivenProperties(RectTransform* rectTransform) {
  if (!rectTransform->GetSceneObject()->IsTemplate()) drivenRts.push_back(rectTransform);
}

void LayoutMgr::Layout() {
  // Each round takes what the one before it stirred up. Requests that arise in the last round stay
  // queued for the next call.
  for (int round = 0; round < kMostRounds && !(dirtyMarkers.IsEmpty() && drivenRts.empty()); ++round) {
    for (const auto& entry : TakeRoots()) {
      // An earlier rebuild of the same round may have destroyed this root.
      if (entry.second) LayoutRebuilder::ForceRebuildLayoutImmediate(*entry.second);
    }
  }
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) { LayoutMgr::OnReapplyDrivenProperties(&rect); }

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
  // A rebuild may start inside another, so the outer root is kept here and put back at the end for
  // IsRebuilding.
  const Ref<RectTransform> outer = std::exchange(runningRoot, &rect);
  Guarded([&] {
    for (const int axis : {0, 1}) {
      Measure(rect, axis);
      Arrange(rect, axis);
    }
  });
  runningRoot = outer;
}

// A parent without an enabled group ends the climb, even if there is another group higher up.
RectTransform& LayoutRebuilder::FindRoot(RectTransform& rect) {
  auto* parent = Cast<RectTransform>(rect.GetParent().Get());
  return parent && HasGroup(*parent) ? FindRoot(*parent) : rect;
}

bool LayoutRebuilder::IsRebuilding(RectTransform& rect) { return runningRoot && runningRoot == &FindRoot(rect); }

LayoutSizes LayoutRebuilder::GetSizes(RectTransform& rect, int axis) {
  constexpr std::array kSizes = {&LayoutSizes::min, &LayoutSizes::preferred, &LayoutSizes::flexible};
  // The priority of each size so far, and the size.
  std::array<std::pair<int, float>, kSizes.size()> best;
  best.fill({std::numeric_limits<int>::min(), 0});
  ForEachEnabled<ILayoutElement>(rect, [&](ILayoutElement& element) {
    const LayoutSizes asked = element.GetLayoutSizes(axis);
    for (size_t i = 0; i < kSizes.size(); ++i) {
      // Each size is settled on its own, and a negative one means no opinion. Pairs compare
      // priority first: a minimum of 20 at priority 1 beats 50 at priority 0, while at equal
      // priorities 50 wins.
      if (asked.*kSizes[i] >= 0) best[i] = std::max(best[i], {element.GetLayoutPriority(), asked.*kSizes[i]});
    }
  });
  // The preferred size is never below the minimum: 30 and 10 come out as 30 and 30. A size nobody
  // asked for is 0.
  return {best[0].second, std::max(best[0].second, best[1].second), best[2].second};
}

float LayoutRebuilder::GetPreferredWidth(RectTransform& rect) { return MeasurePreferred(rect, 0); }
float LayoutRebuilder::GetPreferredHeight(RectTransform& rect) { return MeasurePreferred(rect, 1); }

}  // namespace tavrine
