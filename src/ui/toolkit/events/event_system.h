#pragma once

#include <array>

#include "engine/input/gestures.h"
#include "engine/scene/component.h"
#include "ui/toolkit/events/event_data.h"

namespace tavrine {

/// Knows what lies under a point and what is selected. Once a frame the current one, the oldest that is enabled, has
/// the input module on its object turn input into events.
class EventSystem : public Behaviour {
  TAVRINE_OBJECT(EventSystem, Behaviour)
 public:
  static Ref<EventSystem> GetCurrent();

  /// Fills `results` with every drawable under the event's position, the front one first. A forced raycast ignores the
  /// swipe stop.
  static void RaycastAll(const PointerEventData& event, std::vector<RaycastResult>& results,
                         bool isForceRaycast = false);
  bool IsPointerOverSceneObject(int pointerId = PointerEventData::kMouseId) const;

  const Ref<SceneObject>& GetSelected() const { return selected_; }
  /// Sends deselect, then select. A handler of either may select something else, which then holds.
  void SetSelected(Ref<SceneObject> object);

  // The swipe stop: from its second frame on, a swiping finger hits nothing, which saves its raycasts.
  static void UseRycastStopOptimizeInTouchSwipe(int fingerId);
  static void UnUseRycastStopOptimizeInTouchSwipe(int fingerId);
  static void ClearAllUseRycastStopOptimizeInTouchSwipe();
  static void SetIsUseRaycastStopOptimize(bool isOn) { isRaycastIsStopOptimize = isOn; }
  /// Makes every raycast miss.
  static void SetIsUseRaycastStopDebug(bool isOn) { isRaycastIsStopDebug = isOn; }

  /// The frame loop calls it, from the slot that the toolkit's connection claims (UIStartup::Connect).
  static void ProcessCurrent();

  static inline bool isIgnoerMouseEventProcess = false;
  /// How far a pointer moves before its press becomes a drag.
  float pixelDragThreshold = 10;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static bool IsStoppedBySwipe(int fingerId);

  static constexpr std::array kFreeSlots = {-1, -1, -1, -1, -1};
  static inline bool isRaycastIsStopDebug = false, isRaycastIsStopOptimize = false;
  static inline bool s_raycastIsStopInTouchSwipe = false;
  static inline auto s_raycastStopFigerids = kFreeSlots, s_raycastStopFrameCounts = kFreeSlots;
  static inline int s_raycastStopFrameCount = 0;

  Ref<SceneObject> selected_;
  Gestures::Handler markSwipe_, unmarkSwipe_;
};

}  // namespace tavrine
