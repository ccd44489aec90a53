#pragma once

#include <list>
#include <set>

#include "engine/tween/tween.h"
#include "ui/toolkit/controls/scroll_rect.h"
#include "ui/toolkit/layout/layout_group.h"

namespace tavrine {

/// An endless scroll view: it makes enough children from one template to fill the view plus four, moves children
/// from one end of the row to the other as the content scrolls, and reports each moved child with its new data index;
/// indices run without bound both ways. It steps by whole children with a tween, and snaps to the nearest after a
/// drag.
class LoopScrollView : public Behaviour, public IBeginDragHandler, public IEndDragHandler {
  TAVRINE_OBJECT(LoopScrollView, Behaviour)
 public:
  using FlushAction = Callback<void(SceneObject*, int)>;

  /// Tweens by `stepCount` children over `duration`; once no move is running, a snap is due.
  void Move(float stepCount, float duration, Action callback);
  /// Tweens to the nearest whole child, when `isPage`.
  void Snap();
  void OnBeginDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;
  void AddFlushListener(FlushAction callback) { flushAction_ = std::move(callback); }
  void FlushItem(const Ref<SceneObject>& child, int index);
  void FlushAllChild();
  /// The share of the scroll range that one child covers.
  float GetSingleChildNormalizePos() const;
  float GetNearestPagePos();
  /// In row order.
  const std::list<Ref<SceneObject>>& GetChildren() const { return goLinkedList_; }
  int GetFirstIndex() const { return firstGoIndex_; }

  bool isVertical = false;
  bool isPage = false;
  float snapTweenTime = 0.2f;
  float startSnapSpeed = 400;
  Ref<SceneObject> childItemTemplate;
  Ref<SceneObject> loopRoot;
  /// As made when it woke.
  int childCount = 0;

 protected:
  void OnWake() override;
  void OnFrame() override;

 private:
  int Axis() const { return isVertical ? 1 : 0; }
  void InitContnet();
  /// Moves that many children from the front to the back, or from the back to the front when negative.
  void Shift(int children);
  void SetFirstIndex(int64_t index);
  void MoveFrontToBack();
  void MoveBackToFront();
  float NormalizedPosition() const;
  Tween::Handle TweenTo(float to, float duration);

  FlushAction flushAction_;
  int showChildCount_ = 0;
  float moveDistance_ = 0, childSize_ = 0, viewSize_ = 0;
  float lastPos_ = 0, speed_ = 0, lastCalSpeedTime_ = 0;
  int firstGoIndex_ = 0;
  bool needSnap_ = false, drapping_ = false;
  Ref<RectTransform> loopRootRect_;
  Ref<ScrollRect> scrollRect_;
  std::list<Ref<SceneObject>> goLinkedList_;
  Ref<LinearLayoutGroup> contentGroup_;
  std::set<Tween::Handle> moveTweenerSet_;
};

}  // namespace tavrine
