#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/utility/singleton.h"
#include "engine/base/safe_list.h"
#include "engine/canvas/canvas.h"

namespace tavrine {

/// A component that takes sorting orders from the group of its canvas. The group hands its members orders in hierarchy
/// order, each starting where the one before it left off.
class IOverrideOrder {
 public:
  virtual ~IOverrideOrder() = default;
  /// The member's scene object, or none once the component is destroyed.
  virtual Ref<SceneObject> GetTarget() = 0;
  /// Applies orders from `order` up to at most `maxOrder`, the last of the group's range; `incOrder` says how many
  /// further orders it used, so the next member starts at `order` + `incOrder` + 1.
  virtual void SetOverrideOrder(int order, int orderInterval, int maxOrder, bool enabledBloom, int& incOrder) = 0;
  /// Members of this kind with the same object name under the same nearest canvas start at one order, and only the
  /// first of them uses orders of its own.
  virtual bool SharesOrderWithNamesakes() const { return false; }
};

/// One group: the canvas of the nearest canvas scaler above its members.
struct OverrideOrderGroupItem {
  Ref<Canvas> groupCanvas;
  int groupOverrideOrder = 0;
  /// In the order the members joined.
  std::vector<Ref<IOverrideOrder>> orderSet;
  bool isDirtry = false;
};

/// An effect's object name and the instance id of its nearest canvas: effects with equal keys share one start order.
struct String_Int_Key {
  std::string strValue;
  int intValue = 0;
};

/// Equality and hash of those keys.
struct String_Int_Comparer {
  static const String_Int_Comparer& Default() {
    static const String_Int_Comparer comparer;
    return comparer;
  }
  bool operator()(const String_Int_Key& a, const String_Int_Key& b) const {
    return a.intValue == b.intValue && a.strValue == b.strValue;
  }
  size_t operator()(const String_Int_Key& key) const {
    return std::hash<std::string>()(key.strValue) ^ std::hash<int>()(key.intValue);
  }
};

/// Lists a group's members in the pre-order of the hierarchy below the group canvas, children in sibling order, by
/// walking only the paths from the members up to the canvas. Nodes come from a pool and are kept until the next walk.
class OverrideOrderNodeTree {
 public:
  struct Node {
    Ref<Transform> transform;
    Ref<IOverrideOrder> overrideOrder;
    std::vector<Node*> childs;
    std::unordered_set<Node*> childSet;
    int sublingIndex = 0;
    bool isSorted = false;
  };

  /// Fills `list` with the members in hierarchy order. Members must lie below the canvas; a transform carries one
  /// member, the later of two that share it.
  void SortOrderSet(const OverrideOrderGroupItem& group, std::vector<Ref<IOverrideOrder>>& list);
  void Clear();
  int GetRecursionCost() const { return recursionCost_; }

 private:
  Node* NodeOf(const Ref<Transform>& transform);
  void Walk(Node& node, std::vector<Ref<IOverrideOrder>>& list);
  void ReturnAll();

  std::vector<std::unique_ptr<Node>> nodePool_;
  std::vector<Node*> inUse_;
  std::unordered_map<int, Node*> nodeDic_;
  int recursionCost_ = 0;
};

/// Keeps the sorting-order groups of canvases, and once a frame gives the members of each changed group their orders
/// in hierarchy order. A group canvas at order S owns the orders S+1 to S+interval-1.
class OverrideOrderGroupMgr : public Singleton<OverrideOrderGroupMgr> {
 public:
  /// At game start: steps itself on the framework scheduler's frame listeners.
  void OnGameStartup();
  /// For a soft restart: forgets every group and stops stepping.
  void OnGameStop();
  void Update();

  /// The group canvas that the member joined, or none when there is no canvas scaler with a canvas above it.
  Ref<Canvas> AddToGroup(const Ref<IOverrideOrder>& member);
  void RemoveFromGroup(const Ref<Canvas>& groupCanvas, const Ref<IOverrideOrder>& member);
  void SetGroupCanvasDirty(const Ref<Canvas>& groupCanvas);
  /// Values of 0 or less are ignored.
  void SetGroupCanvasOrderInterval(int interval);
  int GroupCanvasOrderInterval() const { return state_.groupCanvasOrderInterval; }
  /// The last order of a group's range, held at the largest int.
  static int GetLastOrder(int groupOrder, int interval);
  /// Groups whose whole range lies inside the window mark their renderers for bloom. Each bound keeps its low 16 bits.
  void SetUIBloomOrder(int lowerBound, int upperBound);

  /// For tests and the profiler: the group of that canvas, or null.
  const OverrideOrderGroupItem* FindGroup(const Ref<Canvas>& canvas) const;
  int GetGroupCount() const { return static_cast<int>(state_.overrideOrderDic.size()); }
  int GetRefreshCount() const { return state_.refreshCount; }

 private:
  struct State {
    /// In the order the groups were made.
    std::vector<std::unique_ptr<OverrideOrderGroupItem>> overrideOrderDic;
    int groupCanvasOrderInterval = 60;
    std::unordered_map<String_Int_Key, int, String_Int_Comparer, String_Int_Comparer> uiEffectDic;
    ListHandle updateHandler;
    OverrideOrderNodeTree nodeTree;
    std::unordered_set<const OverrideOrderGroupItem*> bloomEnabledMap;
    int16_t orderLowerBound = -1, orderUpperBound = -1;
    std::vector<Ref<IOverrideOrder>> members;
    int refreshCount = 0;
  };

  OverrideOrderGroupItem* Find(const Ref<Canvas>& canvas);
  void ObserveGroupCanvasOrderChange();
  void RefreshAllOrder();
  void RefreshOrder(OverrideOrderGroupItem& group);
  bool FitsBloomWindow(int sortingOrder) const;

  State state_;
};

/// A table of effect orders by group name that nothing reads any more; the soft restart still empties it.
class EffectOrderGroup {
 public:
  static void OnGameStop();

  static inline int curOrder = 0;
  static inline std::unordered_map<std::string, int> groupOrder;
  static inline std::unordered_set<std::string> invalidDic;
};

}  // namespace tavrine
