#pragma once

#include "engine/scene/component.h"

namespace tavrine {

class QVSmallBubbleBehaviour;

/// A bubble that rises until it reaches the water level, and lets two small ones go in its first frames.
class QVBubbleBehaviour : public Behaviour {
  TAVRINE_OBJECT(QVBubbleBehaviour, Behaviour)

 public:
  void OnStart() override;
  void OnFrame() override;

  float averageUpdrift = 0, waterLevel = 0;
  Ref<SceneObject> smallBubble;
  int smallBubbleCount = 0, maxSmallBubbleCount = 0;
  Ref<QVSmallBubbleBehaviour> smallBubbleBehaviour;

 private:
  void ReleaseSmallBubble();
};

/// A small bubble that rises at its own speed until it reaches the water level.
class QVSmallBubbleBehaviour : public Behaviour {
  TAVRINE_OBJECT(QVSmallBubbleBehaviour, Behaviour)

 public:
  void OnStart() override;
  void OnFrame() override;

  float averageUpdrift = 0, waterLevel = 0, updriftFactor = 0;
};

}  // namespace tavrine
