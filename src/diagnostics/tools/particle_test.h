#pragma once

#include <vector>

#include "engine/math/geometry.h"
#include "engine/math/math.h"
#include "engine/scene/component.h"

namespace tavrine {

class Button;
class RectTransform;
class SceneObject;
class Text;

/// Compares the load of two sets of effect templates: a spawn button per template makes ten instances on a grid in
/// front of the camera; one set is shown at a time, a button switches sets and a button removes the last ten.
class ParticleTestUI final : public Behaviour {
  TAVRINE_OBJECT(ParticleTestUI, Behaviour)

 public:
  void CreateOldObjEvent(const Ref<SceneObject>& original);
  void CreateNewObjEvent(const Ref<SceneObject>& original);
  void UpdateText();
  void SwitchObj();
  void Clear();

  std::vector<Ref<SceneObject>> template_OldArray, template_NewArray;
  Ref<SceneObject> template_CreateBtn;
  Ref<RectTransform> oldButtonLayout, newButtonLayout;
  Ref<Text> labelUI;
  Ref<Button> clearBtn, switchBtn;
  std::vector<Ref<SceneObject>> oldList, newList, oldButtons, newButtons;
  bool isOld = true;

 private:
  void OnWake() override;
  void MakeButtons(const std::vector<Ref<SceneObject>>& templates, bool isOldSet);
  void Spawn(const Ref<SceneObject>& original, std::vector<Ref<SceneObject>>& list, bool active);
};

/// Free flight of its object, normally a camera, while the primary button is held: drag to look, W A S D to move,
/// Left Shift to speed up, Space to keep the height; two fingers fly forward. The view never tips over the vertical,
/// and the object stays inside `area` once that has a size.
class FlyCamera final : public Behaviour {
  TAVRINE_OBJECT(FlyCamera, Behaviour)

 public:
  /// The first finger's position, or else the mouse's, in screen pixels.
  static Vector2 GetInputPosition();
  static Vector3 GetBaseInput();

  /// How far the view may look up or down, in degrees from the horizon.
  static constexpr float kMaxPitch = 89;

  float mainSpeed = 100, shiftAdd = 250, maxShift = 1000, camSens = 0.25f;
  Vector2 lastMouse{255, 255};
  float totalRun = 1;
  /// The box that the object flies in; one without size leaves it free.
  Bounds area;

 private:
  void OnFrame() override;
};

/// Marks an object for the batcher's timings; it has no behaviour.
class SRPBatcherProfiler final : public Behaviour {
  TAVRINE_OBJECT(SRPBatcherProfiler, Behaviour)
};

}  // namespace tavrine
