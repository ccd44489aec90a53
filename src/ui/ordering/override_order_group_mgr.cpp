/*
 * Hands UI members sorting orders that follow their place in the hierarchy, from one range of
 * orders for each group canvas. Joining, leaving, a changed canvas order or an explicit call only
 * marks a group dirty. Update first looks for changed canvas orders and then refreshes the dirty
 * groups, so several changes within a frame cost one refresh. A refresh lists the members through
 * the node tree and walks them with a running order, which moves on by as many orders as each
 * member reports.
 */
#include "ui/ordering/override_order_group_mgr.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "core/scheduling/scheduler.h"
#include "engine/base/containers.h"
#include "render/utility/object_names.h"
#include "ui/toolkit/base/canvas_scaler.h"

namespace tavrine {
namespace {

/// A target's path up to the group canvas is followed this far at most.
constexpr int kMaxPathSteps = 500;

/// Where a member that shares its start order with its namesakes finds it: its object's name under its nearest canvas.
std::optional<String_Int_Key> NamesakeKey(IOverrideOrder& member) {
  if (!member.SharesOrderWithNamesakes()) return std::nullopt;
  const Ref<SceneObject> target = member.GetTarget();
  const Ref<Canvas> nearest = target ? target->GetComponentInParent<Canvas>(true) : nullptr;
  if (!nearest) return std::nullopt;
  // The canvas id keeps equal names apart: two objects of one name share an order only when their
  // nearest canvas is the same.
  return String_Int_Key{ObjectNames::Instance().GetObjectName(*target), nearest->GetInstanceId()};
}

}  // namespace

// The node tree.

OverrideOrderNodeTree::Node* OverrideOrderNodeTree::NodeOf(const Ref<Transform>& transform) {
  if (const auto found = nodeDic_.find(transform.GetId()); found != nodeDic_.end()) return found->second;
  // The first `inUse_.size()` nodes of the pool are the taken ones, so the next free node sits at
  // that index. The pool owns its nodes by pointer, so growing it leaves the `Node*` values in the
  // tree valid.
  if (inUse_.size() == nodePool_.size()) nodePool_.push_back(std::make_unique<Node>());
  Node* node = nodePool_[inUse_.size()].get();
  inUse_.push_back(node);
  node->transform = transform;
  node->sublingIndex = transform->GetSiblingIndex();
  nodeDic_.emplace(transform.GetId(), node);
  return node;
}

void OverrideOrderNodeTree::ReturnAll() {
  for (Node* node : inUse_) {
    node->transform = nullptr;
    node->overrideOrder = nullptr;
    node->childs.clear();
    node->childSet.clear();
    node->sublingIndex = 0;
    node->isSorted = false;
  }
  inUse_.clear();
  nodeDic_.clear();
}

void OverrideOrderNodeTree::Clear() {
  ReturnAll();
  recursionCost_ = 0;
}

// Builds just the part of the hierarchy that leads to members. With members at canvas/A/B and
// canvas/A/C, the first path makes nodes for B and A; the second makes C, finds A again by its
// transform id and adds C to it. Walk then lists what can be reached from the canvas node.
void OverrideOrderNodeTree::SortOrderSet(const OverrideOrderGroupItem& group, std::vector<Ref<IOverrideOrder>>& list) {
  if (group.orderSet.empty()) return;
  ReturnAll();
  const Ref<Transform> rootTransform = group.groupCanvas->GetTransform();
  Node* root = NodeOf(rootTransform);
  for (const Ref<IOverrideOrder>& member : group.orderSet) {
    const Ref<SceneObject> target = member ? member->GetTarget() : nullptr;
    if (!target) continue;
    Node* node = NodeOf(target->GetTransform());
    node->overrideOrder = member;
    Ref<Transform> at = target->GetTransform();
    for (int step = 0; step < kMaxPathSteps && at != rootTransform; ++step) {
      const Ref<Transform> parent = at->GetParent();
      // A member on the group canvas itself, or one that has left its tree, has no path to follow.
      if (!parent) break;
      Node* parentNode = NodeOf(parent);
      // Paths that share a stretch link the same pair again; the set keeps a child from being
      // listed twice.
      if (parentNode->childSet.insert(node).second) parentNode->childs.push_back(node);
      node = parentNode;
      at = parent;
    }
  }
  recursionCost_ = 0;
  Walk(*root, list);
}

// A member is listed before the members below it, so a parent gets a lower start order than its
// children. Nodes without a member are still walked, since they may lead to one.
void OverrideOrderNodeTree::Walk(Node& node, std::vector<Ref<IOverrideOrder>>& list) {
  ++recursionCost_;
  if (!node.isSorted) {
    std::ranges::stable_sort(node.childs, {}, &Node::sublingIndex);
    node.isSorted = true;
  }
  for (Node* child : node.childs) {
    if (child->overrideOrder) list.push_back(child->overrideOrder);
    if (!child->childs.empty()) Walk(*child, list);
  }
}

// The manager.

void OverrideOrderGroupMgr::OnGameStartup() {
  state_.updateHandler = Scheduler::AddFrameListener([this] { Update(); });
}

void OverrideOrderGroupMgr::OnGameStop() {
  // Taken out first, because the exchange below leaves an empty handle in the state. The old
  // groups are destroyed when the function returns, by which time the state is already fresh.
  const ListHandle handler = state_.updateHandler;
  // The interval and the bloom window are set by scripts, which set them again in the next run.
  State old = std::exchange(state_, {});
  if (handler) Scheduler::RemoveFrameListener(handler);
}

void OverrideOrderGroupMgr::Update() {
  // Runs before the refresh, so a canvas whose order has changed gets its members reordered in the
  // same pass.
  ObserveGroupCanvasOrderChange();
  RefreshAllOrder();
}

OverrideOrderGroupItem* OverrideOrderGroupMgr::Find(const Ref<Canvas>& canvas) {
  for (const auto& group : state_.overrideOrderDic) {
    if (group->groupCanvas == canvas) return group.get();
  }
  return nullptr;
}

const OverrideOrderGroupItem* OverrideOrderGroupMgr::FindGroup(const Ref<Canvas>& canvas) const {
  return const_cast<OverrideOrderGroupMgr*>(this)->Find(canvas);
}

Ref<Canvas> OverrideOrderGroupMgr::AddToGroup(const Ref<IOverrideOrder>& member) {
  const Ref<SceneObject> target = member ? member->GetTarget() : nullptr;
  if (!target) return nullptr;
  const Ref<CanvasScaler> scaler = target->GetComponentInParent<CanvasScaler>(true);
  if (!scaler) return nullptr;
  const Ref<Canvas> canvas = scaler->GetComponent<Canvas>();
  if (!canvas) return nullptr;
  OverrideOrderGroupItem* group = Find(canvas);
  if (!group) {
    auto made = std::make_unique<OverrideOrderGroupItem>();
    made->groupCanvas = canvas;
    made->groupOverrideOrder = canvas->sortingOrder;
    group = state_.overrideOrderDic.emplace_back(std::move(made)).get();
  }
  // Joining twice keeps one entry, but still asks for a refresh.
  if (std::ranges::find(group->orderSet, member) == group->orderSet.end()) group->orderSet.push_back(member);
  group->isDirtry = true;
  return canvas;
}

void OverrideOrderGroupMgr::RemoveFromGroup(const Ref<Canvas>& groupCanvas, const Ref<IOverrideOrder>& member) {
  if (!groupCanvas || !member) return;
  OverrideOrderGroupItem* group = Find(groupCanvas);
  if (!group) return;
  std::erase(group->orderSet, member);
  group->isDirtry = true;
  if (!group->orderSet.empty()) return;
  // The bloom set holds bare pointers, so the entry has to go before the group is freed; a later
  // group could otherwise be made at the same address and count as marked.
  state_.bloomEnabledMap.erase(group);
  std::erase_if(state_.overrideOrderDic, [&](const auto& entry) { return entry.get() == group; });
}

void OverrideOrderGroupMgr::SetGroupCanvasDirty(const Ref<Canvas>& groupCanvas) {
  if (!groupCanvas) return;
  if (OverrideOrderGroupItem* group = Find(groupCanvas)) group->isDirtry = true;
}

void OverrideOrderGroupMgr::SetGroupCanvasOrderInterval(int interval) {
  if (interval > 0) state_.groupCanvasOrderInterval = interval;
}

// Compares the members' range, not the canvas's own order. With order 100 and interval 60 the
// range is 101 to 159: a window of 101 to 159 fits, one of 101 to 158 does not. The sum is made in
// 64 bits, so the largest int does not overflow.
bool OverrideOrderGroupMgr::FitsBloomWindow(int sortingOrder) const {
  return int64_t{sortingOrder} + 1 >= state_.orderLowerBound &&
         GetLastOrder(sortingOrder, state_.groupCanvasOrderInterval) <= state_.orderUpperBound;
}

int OverrideOrderGroupMgr::GetLastOrder(int groupOrder, int interval) {
  // A script may make the interval as long as an int: the range then ends at the top of the orders.
  return static_cast<int>(std::min<int64_t>(int64_t{groupOrder} + interval - 1, std::numeric_limits<int>::max()));
}

void OverrideOrderGroupMgr::SetUIBloomOrder(int lowerBound, int upperBound) {
  state_.orderLowerBound = static_cast<int16_t>(lowerBound);
  state_.orderUpperBound = static_cast<int16_t>(upperBound);
  // Groups marked under the old window are refreshed, so their members are told again whether
  // bloom applies.
  for (const auto& group : state_.overrideOrderDic) {
    if (state_.bloomEnabledMap.contains(group.get())) group->isDirtry = true;
  }
  state_.bloomEnabledMap.clear();
  for (const auto& group : state_.overrideOrderDic) {
    if (group->groupCanvas && FitsBloomWindow(group->groupCanvas->sortingOrder)) {
      group->isDirtry = true;
      break;
    }
  }
}

void OverrideOrderGroupMgr::ObserveGroupCanvasOrderChange() {
  for (const auto& group : state_.overrideOrderDic) {
    if (!group->groupCanvas || group->groupCanvas->sortingOrder == group->groupOverrideOrder) continue;
    group->groupOverrideOrder = group->groupCanvas->sortingOrder;
    group->isDirtry = true;
  }
}

void OverrideOrderGroupMgr::RefreshAllOrder() {
  // A member may join or leave a group while it takes its orders, so the walk goes by index over a table that only
  // grows at its end here.
  for (size_t i = 0; i < state_.overrideOrderDic.size(); ++i) {
    OverrideOrderGroupItem& group = *state_.overrideOrderDic[i];
    if (!group.groupCanvas) {
      // The rest wait for the next frame.
      state_.bloomEnabledMap.erase(&group);
      state_.overrideOrderDic.erase(state_.overrideOrderDic.begin() + static_cast<ptrdiff_t>(i));
      return;
    }
    if (!group.isDirtry) continue;
    // Cleared before the members run, so a mark that one of them sets from inside is kept for a
    // later pass.
    group.isDirtry = false;
    RefreshOrder(group);
  }
}

void OverrideOrderGroupMgr::RefreshOrder(OverrideOrderGroupItem& group) {
  ++state_.refreshCount;
  // Shared start orders hold for one refresh only, since the orders behind them may move.
  state_.uiEffectDic.clear();
  const Ref<Canvas> canvas = group.groupCanvas;
  canvas->SetOverrideSorting(true);
  const int first = canvas->sortingOrder, interval = state_.groupCanvasOrderInterval;
  const int maxOrder = GetLastOrder(first, interval);

  // The list is taken out while members run, since a member may refresh again from inside.
  std::vector<Ref<IOverrideOrder>> members = std::exchange(state_.members, {});
  members.clear();
  state_.nodeTree.SortOrderSet(group, members);
  const bool bloom = FitsBloomWindow(first);
  if (bloom) state_.bloomEnabledMap.insert(&group);

  // The canvas keeps its own order, so members start one above it.
  int cur = first + 1;
  for (const Ref<IOverrideOrder>& member : members) {
    if (!member) continue;
    const std::optional<String_Int_Key> key = NamesakeKey(*member);
    // Copied, since a member that refreshes from inside empties the table.
    std::optional<int> shared;
    if (const int* found = key ? FindValue(state_.uiEffectDic, *key) : nullptr) shared = *found;
    int inc = 0;
    member->SetOverrideOrder(shared.value_or(cur), interval, maxOrder, bloom, inc);
    // With `cur` at 101, a member that reports 2 further orders has used 101 to 103, and the next
    // starts at 104. A namesake of an earlier member gets that member's start order and leaves
    // `cur` where it is, whatever it reports.
    if (!shared) {
      if (key) state_.uiEffectDic[*key] = cur;
      cur += inc + 1;
    }
    // When the range runs out, the remaining members start at its last order instead of reaching
    // into orders beyond the group's range.
    cur = std::min(cur, maxOrder);
  }
  // Drops the references to the members but hands the vector back, so the next refresh can reuse
  // its storage.
  members.clear();
  state_.members = std::move(members);
}

void EffectOrderGroup::OnGameStop() {
  curOrder = 0;
  groupOrder.clear();
}

}  // namespace tavrine
