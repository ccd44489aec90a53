/*
 * Makes a short row of child instances look endless by moving children from one end of the row to
 * the other as the content scrolls. Waking sets up the scroll view and builds the row; after that
 * each frame compares the hidden lengths on both sides and shifts children until they are nearly
 * even, passing each moved child and its new index to a listener. The list order, the sibling
 * order, the root's position and firstGoIndex_ describe the same row and must change together.
 * Drags and scripted moves hold back snapping through needSnap_, and the frame step snaps once the
 * content is slow.
 */
#include "ui/lists/loop_scroll_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/clock.h"
#include "engine/math/math.h"
#include "engine/scene/declaration.h"
#include "ui/toolkit/layout/layout_element.h"
#include "ui/ui_extensions.h"

namespace tavrine {
namespace {

/// How often the content's speed is measured, in unscaled seconds.
constexpr float kSpeedSampleSeconds = 0.05f;

}  // namespace

TAVRINE_DEFINE(LoopScrollView, "LoopScrollView") {
  type.Field("isVertical", &LoopScrollView::isVertical)
      .Field("isPage", &LoopScrollView::isPage)
      .Field("snapTweenTime", &LoopScrollView::snapTweenTime)
      .Field("startSnapSpeed", &LoopScrollView::startSnapSpeed)
      .Field("childItemTemplate", &LoopScrollView::childItemTemplate)
      .Field("loopRoot", &LoopScrollView::loopRoot);
}

void LoopScrollView::OnWake() {
  scrollRect_ = GetComponent<ScrollRect>();
  if (!scrollRect_) return Log::Error(Format("[LoopScrollView] {0} has no scroll view", GetName()));
  // The content has to travel without end both ways, so the scroll view must not hold it at its
  // bounds.
  scrollRect_->movementType = ScrollRect::MovementType::Unrestricted;
  scrollRect_->vertical = isVertical;
  scrollRect_->horizontal = !isVertical;
  if (!scrollRect_->content) {
    const Ref<RectTransform> content = RectTransform::Create("content");
    content->SetAnchors({0, 1}, {0, 1});
    content->SetParent(scrollRect_->GetViewRect(), false);
    scrollRect_->content = content;
  }
  // With the pivot at the top left, a new size extends the content right and down and leaves its
  // start in place.
  scrollRect_->content->SetPivot({0, 1});
  if (!loopRoot) loopRoot = RectTransform::Create("loopRoot(auto)", scrollRect_->content)->GetSceneObject();
  loopRootRect_ = loopRoot->GetTransform().As<RectTransform>();
  if (isVertical) {
    contentGroup_ = loopRoot->GetOrAddComponent<VerticalLayoutGroup>();
  } else {
    contentGroup_ = loopRoot->GetOrAddComponent<HorizontalLayoutGroup>();
  }
  // The children keep the template's size. InitContnet counts childSize_ for each one, so a group
  // that stretched them would make its length wrong.
  contentGroup_->SetChildForceExpandWidth(false);
  contentGroup_->SetChildForceExpandHeight(false);
  contentGroup_->SetChildControlWidth(false);
  contentGroup_->SetChildControlHeight(false);
  InitContnet();
}

void LoopScrollView::InitContnet() {
  const int axis = Axis();
  const Ref<RectTransform> templateRect =
      childItemTemplate ? childItemTemplate->GetTransform().As<RectTransform>() : nullptr;
  childSize_ = templateRect ? templateRect->GetRect().GetSize()[axis] : 0;
  viewSize_ = scrollRect_->GetViewRect()->GetRect().GetSize()[axis];
  // Written as a negation so that NaN is turned down too. The size is a divisor here and in
  // OnFrame, and returning now leaves the list empty, which keeps OnFrame from running.
  if (!(childSize_ > 0) || !loopRootRect_) {
    return Log::Error(Format("[LoopScrollView] {0}: the child template has no size along the scroll axis", GetName()));
  }
  // The four extra children are the hidden stock that shifting draws on. A view of 500 with
  // children of 120 shows ceil(4.17) = 5, so 9 are made.
  showChildCount_ = static_cast<int>(std::ceil(viewSize_ / childSize_));
  childCount = showChildCount_ + 4;
  for (int i = 0; i < childCount; ++i) {
    const Ref<SceneObject> child = Instantiate(childItemTemplate);
    child->GetOrAddComponent<LayoutElement>();
    child->SetName(child->GetName() + std::to_string(i));
    child->GetTransform()->SetParent(loopRoot->GetTransform(), false);
    goLinkedList_.push_back(child);
  }
  const Padding& padding = contentGroup_->GetPadding();
  const float margins = isVertical ? padding.top + padding.bottom : padding.left + padding.right;
  const float length = childSize_ * static_cast<float>(childCount) +
                       contentGroup_->GetSpacing() * static_cast<float>(childCount - 1) + margins;
  // The length of the row that does not fit the view. Without spacing or margins, 9 children of
  // 120 make 1080, and a view of 500 leaves 580.
  moveDistance_ = length - viewSize_;
  loopRootRect_->SetSize(axis, length);
  scrollRect_->content->SetSize(axis, length);
}

void LoopScrollView::OnFrame() {
  if (!scrollRect_ || !loopRootRect_ || goLinkedList_.empty()) return;
  const Vector2 content = scrollRect_->content->GetAnchoredPosition(), root = loopRootRect_->GetAnchoredPosition();
  // How much of the row is hidden before the view; rest is what is hidden after it. The signs
  // differ because scrolling on moves the content up, to greater y, but left, to smaller x.
  const float along = isVertical ? content.y + root.y : -(content.x + root.x);
  const float rest = moveDistance_ - along;
  // Each moved child takes childSize_ from one side and gives it to the other, so the difference
  // shrinks by twice that. With children of 120 and moveDistance_ 580, along 420 leaves rest 160:
  // the difference of 260 exceeds 240, one child moves, and the sides become 300 and 280.
  if (along - rest > 2 * childSize_) Shift(FloorToInt((along - rest) / (2.0 * childSize_)));
  if (rest - along > 2 * childSize_) Shift(-FloorToInt((rest - along) / (2.0 * childSize_)));
  // Between samples speed_ keeps its last value, and the snap test below reads that.
  if (Time::GetUnscaledTime() - lastCalSpeedTime_ > kSpeedSampleSeconds) {
    const float position = scrollRect_->content->GetAnchoredPosition()[Axis()];
    speed_ = (lastPos_ - position) / kSpeedSampleSeconds;
    lastPos_ = position;
    lastCalSpeedTime_ = Time::GetUnscaledTime();
  }
  // The flag is cleared first, so each release or finished move leads to one snap, not one in
  // every slow frame.
  if (std::abs(speed_) < startSnapSpeed && needSnap_ && !drapping_) {
    needSnap_ = false;
    Snap();
  }
}

void LoopScrollView::Shift(int children) {
  // Widened because the absolute value of the least int does not fit an int. A short shift refills
  // only the children that move.
  if (std::abs(static_cast<int64_t>(children)) < childCount) {
    for (int n = children; n > 0; --n) MoveFrontToBack();
    for (int n = children; n < 0; ++n) MoveBackToFront();
    return;
  }
  // A jump of a whole row or more, as from a script's far move, leaves every child once with its new index: the row
  // turns at once and is filled afresh, so that the work stays that of one row however far the content went.
  const int turn = static_cast<int>(((children % childCount) + childCount) % childCount);
  // The child at turn becomes the first. With 9 children a shift of 10 gives turn 1, and a shift
  // of -10 gives 8, which brings the last child to the front.
  std::rotate(goLinkedList_.begin(), std::next(goLinkedList_.begin(), turn), goLinkedList_.end());
  int sibling = 0;
  // The layout group places children by sibling order, so it has to match the list again.
  for (const Ref<SceneObject>& child : goLinkedList_) child->GetTransform()->SetSiblingIndex(sibling++);
  Vector2 root = loopRootRect_->GetAnchoredPosition();
  root[Axis()] += static_cast<float>((isVertical ? -1.0 : 1.0) * childSize_ * children);
  loopRootRect_->SetAnchoredPosition(root);
  // Must come before the refill, which counts up from firstGoIndex_.
  SetFirstIndex(static_cast<int64_t>(firstGoIndex_) + children);
  FlushAllChild();
}

// Takes 64 bits so that the callers' sums cannot overflow before the clamp. With 9 children the
// greatest first index is 2147483639, which gives the last child 2147483647.
void LoopScrollView::SetFirstIndex(int64_t index) {
  // Held where the last child's index still fits.
  firstGoIndex_ = static_cast<int>(
      Clamp<int64_t>(index, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() - childCount + 1));
}

// Without the front child the layout would slide the others back by one place, so the root moves
// on by childSize_ to keep them still. In a row of 9 showing 3 to 11, the first index becomes 4
// and the moved child gets 9 + 4 - 1 = 12.
void LoopScrollView::MoveFrontToBack() {
  const Ref<SceneObject> child = goLinkedList_.front();
  goLinkedList_.pop_front();
  goLinkedList_.push_back(child);
  child->GetTransform()->SetSiblingIndex(loopRoot->GetTransform()->GetChildCount() - 1);
  Vector2 root = loopRootRect_->GetAnchoredPosition();
  root[Axis()] += isVertical ? -childSize_ : childSize_;
  loopRootRect_->SetAnchoredPosition(root);
  SetFirstIndex(static_cast<int64_t>(firstGoIndex_) + 1);
  FlushItem(child, childCount + firstGoIndex_ - 1);
}

// The mirror of MoveFrontToBack: in a row showing 3 to 11, the child that had 11 goes to the front
// and gets 2.
void LoopScrollView::MoveBackToFront() {
  const Ref<SceneObject> child = goLinkedList_.back();
  goLinkedList_.pop_back();
  goLinkedList_.push_front(child);
  child->GetTransform()->SetSiblingIndex(0);
  Vector2 root = loopRootRect_->GetAnchoredPosition();
  root[Axis()] += isVertical ? childSize_ : -childSize_;
  loopRootRect_->SetAnchoredPosition(root);
  SetFirstIndex(static_cast<int64_t>(firstGoIndex_) - 1);
  FlushItem(child, firstGoIndex_);
}

void LoopScrollView::FlushItem(const Ref<SceneObject>& child, int index) {
  // A copy, since the listener may replace itself.
  if (const FlushAction flush = flushAction_) Guarded([&] { flush(child.Get(), index); });
}

void LoopScrollView::FlushAllChild() {
  // Counted wide, since the last index may be the greatest int.
  int64_t index = firstGoIndex_;
  // Walks a copy of the list, so a listener that causes a shift does not disturb the loop.
  for (const Ref<SceneObject>& child : std::list(goLinkedList_)) FlushItem(child, static_cast<int>(index++));
}

// One child's length as a share of the scroll range: 120 of 580 is about 0.207. It is 0 without a
// range, which callers must not divide by.
float LoopScrollView::GetSingleChildNormalizePos() const { return moveDistance_ > 0 ? childSize_ / moveDistance_ : 0; }

// Needs scrollRect_, which its callers test first.
float LoopScrollView::NormalizedPosition() const {
  const Vector2 position = scrollRect_->GetNormalizedPosition();
  return isVertical ? position.y : position.x;
}

float LoopScrollView::GetNearestPagePos() {
  const float unit = GetSingleChildNormalizePos();
  if (!scrollRect_ || unit <= 0) return 0;
  // Rounds to a whole number of children: at 0.5 with a unit of 0.207 the quotient is 2.42, so the
  // result is 2 units, about 0.414.
  return unit * std::nearbyint(NormalizedPosition() / unit);
}

Tween::Handle LoopScrollView::TweenTo(float to, float duration) {
  const float from = NormalizedPosition();
  return isVertical ? ScrollRectExtensions::DoVerticalPosition(*scrollRect_, from, to, duration, nullptr)
                    : ScrollRectExtensions::DoHorizontalPosition(*scrollRect_, from, to, duration, nullptr);
}

// Does nothing unless isPage is set, though OnFrame calls it either way.
void LoopScrollView::Snap() {
  if (isPage && scrollRect_) TweenTo(GetNearestPagePos(), snapTweenTime)->SetTarget(this);
}

// Steps are counted in children from the present position, and a negative count goes back.
// Snapping is off from here, so that it does not pull against the tween.
void LoopScrollView::Move(float stepCount, float duration, Action callback) {
  if (!scrollRect_) return;
  needSnap_ = false;
  const Tween::Handle tween = TweenTo(NormalizedPosition() + GetSingleChildNormalizePos() * stepCount, duration);
  moveTweenerSet_.insert(tween);
  // Weakly, since the tween keeps its completion.
  tween->SetTarget(this)->OnComplete([this, weak = std::weak_ptr(tween), callback = std::move(callback)] {
    // Moves may overlap, so snapping is armed again only when the last one in the set completes.
    // The callback runs after that, so a Move it starts can switch snapping off again.
    moveTweenerSet_.erase(weak.lock());
    if (moveTweenerSet_.empty()) needSnap_ = true;
    if (callback) callback();
  });
}

// While drapping_ is set OnFrame does not snap, even if the pointer holds the content still.
void LoopScrollView::OnBeginDrag(PointerEventData& /*event*/) {
  needSnap_ = false;
  drapping_ = true;
}

// Only arms the snap; OnFrame makes it once the speed falls below startSnapSpeed, so a flick can
// run out first.
void LoopScrollView::OnEndDrag(PointerEventData& /*event*/) {
  needSnap_ = true;
  drapping_ = false;
}

}  // namespace tavrine
