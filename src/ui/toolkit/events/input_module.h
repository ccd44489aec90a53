#pragma once

#include <map>

#include "engine/scene/component.h"
#include "ui/toolkit/events/event_data.h"

namespace tavrine {

class EventSystem;

/// Turns input into UI events for the event system on its object.
class BaseInputModule : public Behaviour {
  TAVRINE_OBJECT(BaseInputModule, Behaviour)
 public:
  /// Once a frame.
  virtual void Process(EventSystem& system) = 0;
  virtual bool IsPointerOverSceneObject(int pointerId) const = 0;
  /// Whether any raycast target lies under a screen position.
  bool IsRaycastHitAny(const Vector2& position);

 protected:
  /// The engine's input, or the source put in its place.
  const InputSource& GetInput() const { return InputSource::GetCurrent(); }
  /// The front hit; its object is none when there is no hit.
  RaycastResult Raycast(const PointerEventData& event);

 private:
  PointerEventData eventData_;
  std::vector<RaycastResult> raycastResults_;
};

/// The module for fingers, mouse and keyboard. The mouse counts only in frames without a finger.
class StandaloneInputModule : public BaseInputModule {
  TAVRINE_OBJECT(StandaloneInputModule, BaseInputModule)
 public:
  void Process(EventSystem& system) override;
  bool IsPointerOverSceneObject(int pointerId) const override;

 protected:
  void OnDisable() override;

 private:
  using Pointer = std::shared_ptr<PointerEventData>;

  Pointer GetPointer(int id, const Vector2& position);
  void ProcessTouch(EventSystem& system, const Touch& touch);
  void ProcessMouse(EventSystem& system);
  /// Ends, without a click, the pointers that were not reported in this frame.
  void DropLostPointers();

  std::map<int, Pointer> pointers_;
  std::vector<int> reported_;
};

}  // namespace tavrine
