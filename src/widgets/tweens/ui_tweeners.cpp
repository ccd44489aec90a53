/*
 * Drives two kinds of UI motion. UITweener plays one-off slides: enabling raises a flag, the late
 * step consumes it and starts the tweens for its items, and a list holds them so that destruction
 * can kill them. The looping behaviours share static state: the first enabled instance starts one
 * endless tween, the last disabled one kills it, and OnFrame adds an offset to the pose saved in
 * OnStart.
 */
#include "widgets/tweens/ui_tweeners.h"

#include "engine/canvas/canvas_group.h"
#include "engine/scene/declaration.h"

namespace tavrine {

void UITweenerItem::Declare(Declaration<UITweenerItem>& type) {
  type.Field("targetRect", &UITweenerItem::targetRect)
      .Field("moveType", &UITweenerItem::moveType)
      .Field("distance", &UITweenerItem::distance)
      .Field("ease", &UITweenerItem::ease)
      .Field("isAlpha", &UITweenerItem::isAlpha)
      .Field("alphaEase", &UITweenerItem::alphaEase)
      .Field("moveTime", &UITweenerItem::moveTime)
      .Field("copyEase", &UITweenerItem::copyEase);
}

TAVRINE_DEFINE(UITweener, "Tavrine.UITweener") { type.Field("rect", &Self::rect).Field("itemList", &Self::itemList); }
TAVRINE_DEFINE(FloatTween, "Tavrine.FloatTween") {
  type.Field("distance", &Self::distance).Field("is_hor", &Self::is_hor);
}
TAVRINE_DEFINE(RotateFloatTween, "Tavrine.RotateFloatTween") {}

FloatTween::Shared FloatTween::shared;
RotateFloatTween::Shared RotateFloatTween::shared;

void UITweener::OnWake() {
  if (!rect) rect = GetSceneObject()->GetComponent<RectTransform>();
}

void UITweener::OnLateFrame() {
  if (std::exchange(play, false)) Play();
}

void UITweener::Play() {
  for (const UITweenerItem& item : itemList) StartTween(item);
}

// The completion callback holds the tween weakly, because a tween owning a callback that owns the
// tween would never be freed. The local strong handle keeps it alive while its list entry is
// erased.
void UITweener::Track(Tween::Handle tween) {
  tween->OnComplete([this, weak = std::weak_ptr<Tween>(tween)] {
    const Tween::Handle done = weak.lock();
    if (done) done->Kill();
    std::erase(tweenerList, done);
  });
  tweenerList.push_back(std::move(tween));
}

void UITweener::StartTween(const UITweenerItem& item) {
  const Ref<RectTransform> target = item.targetRect;
  if (!target) return;
  // The current position is the goal, so it must be read before the start is written. With an end
  // of (300, 50) and a distance of 100, LeftToRight starts at (200, 50) and TopToDown at (300,
  // 150).
  const Vector2 end = target->GetAnchoredPosition();
  const auto distance = static_cast<float>(item.distance);
  Vector2 start{0, 0};
  switch (item.moveType) {
    case UITweenerItem::MoveTypeEnum::LeftToRight:
      start = end - Vector2(distance, 0);
      break;
    case UITweenerItem::MoveTypeEnum::RightToLeft:
      start = end + Vector2(distance, 0);
      break;
    case UITweenerItem::MoveTypeEnum::TopToDown:
      start = end + Vector2(0, distance);
      break;
    case UITweenerItem::MoveTypeEnum::DownToTop:
      start = end - Vector2(0, distance);
      break;
  }
  target->SetAnchoredPosition(start);
  if (item.isAlpha) {
    const Ref<CanvasGroup> group = target->GetSceneObject()->GetOrAddComponent<CanvasGroup>();
    group->SetAlpha(0);
    Track(Tween::To(group.Get(), &CanvasGroup::GetAlpha, &CanvasGroup::SetAlpha, 1.f, item.moveTime)
              ->SetEase(item.alphaEase));
  }
  Track(Tween::To(target.Get(), &RectTransform::GetAnchoredPosition, &RectTransform::SetAnchoredPosition, end,
                  item.moveTime)
            ->SetEase(item.ease));
}

void UITweener::OnDestroy() {
  for (const Tween::Handle& tween : std::exchange(tweenerList, {})) tween->Kill();
}

void FloatTween::OnEnable() {
  // The speed is read only here, so a new one waits until no instance is enabled and the next
  // starts the loop. Speeds of 4 and -4 both give 0.25 seconds for one pass from -1 to 1.
  if (shared.behaviourCount == 0) {
    if (shared.speed == 0) shared.speed = 1;
    // One second over the speed's size, taken as a float, which holds the most negative speed's size too; a loop of
    // no length would end every step at once, so it lasts at least a frame.
    const float seconds = std::max(1.f / std::abs(static_cast<float>(shared.speed)), 1e-3f);
    shared.tween = Tween::To(-1.f, 1.f, seconds, [](float value) { shared.floatValue = value; })
                       ->SetEase(Ease::Linear)
                       ->SetLoops(Tween::kForever, Tween::LoopType::BackAndForth);
  }
  shared.behaviourCount += 1;
}

void FloatTween::OnDisable() {
  shared.behaviourCount -= 1;
  if (shared.behaviourCount == 0 && shared.tween) std::exchange(shared.tween, nullptr)->Kill();
}

void FloatTween::OnFrame() {
  const float lift = shared.floatValue * distance;
  GetTransform()->SetLocalPosition(originalPos + (is_hor ? Vector3(lift, 0, 0) : Vector3(0, lift, 0)));
}

void FloatTween::Reset() {
  if (shared.tween) shared.tween->Kill();
  shared = {};
}

void RotateFloatTween::OnEnable() {
  if (shared.rotateBehaviourCount == 0) {
    // The tween's own value is ignored: it serves as a ticker whose updates advance the counter,
    // so the wobble's pace follows the updates and not `speed`.
    shared.calcVal = Tween::Run(shared.speed, [](float) {})
                         ->SetEase(Ease::Linear)
                         ->SetLoops(Tween::kForever, Tween::LoopType::BackAndForth)
                         ->OnUpdate([] { shared.rotateFloatValue += 1; });
    shared.rotateTabCount = static_cast<int>(rotateVal.size());
  }
  shared.rotateBehaviourCount += 1;
}

void RotateFloatTween::OnDisable() {
  shared.rotateBehaviourCount -= 1;
  if (shared.rotateBehaviourCount == 0 && shared.calcVal) std::exchange(shared.calcVal, nullptr)->Kill();
}

void RotateFloatTween::OnFrame() {
  const int n = shared.rotateTabCount;
  int& v = shared.rotateFloatValue;
  if (n == 0) return;
  // With 17 angles, counts 0 to 33 run through the table twice, 34 to 68 rest, and 69 goes back to
  // 0. Count 20 takes index 3, which is 13.8 degrees. Count 33 takes index 16, an angle of 0, so
  // the rest begins at the object's own rotation.
  if (v > 4 * n) {
    v = 0;
  } else if (v >= 2 * n) {
    return;  // The rest between wobbles.
  }
  GetTransform()->SetLocalEulerAngles(
      {originalRotate.x, originalRotate.y, originalRotate.z + rotateVal[static_cast<size_t>(v % n)]});
}

void RotateFloatTween::Reset() {
  if (shared.calcVal) shared.calcVal->Kill();
  shared = {};
}

}  // namespace tavrine
