#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace tavrine {

class AnimationClip;
class SimpleAnimation;

/// Plays the clips of an animation one after another, the next chosen at random by weight. The animation's clips
/// are named by their indexes: "0", "1" and so on.
class AnimationSwitcher : public Behaviour {
  TAVRINE_OBJECT(AnimationSwitcher, Behaviour)

 public:
  /// Cross-fades to the clip and, once it has played, to a next one. Animation events may call it.
  void Play(int index);
  /// The index whose running sum of weights first exceeds `draw`, a value in [0, sum of weights). -1 without
  /// weights that add up to more than 0.
  int Choose(float draw) const;

  std::vector<Ref<AnimationClip>> clips;
  std::vector<float> weights;
  Ref<SimpleAnimation> animationCom;

 private:
  Routine PlayNext(float seconds);
};

/// Turns its object towards the target in every late step.
class LookTarget : public Behaviour {
  TAVRINE_OBJECT(LookTarget, Behaviour)

 public:
  void OnLateFrame() override;

  Ref<Transform> target;
};

class RectTransform;

struct RectTransformExtensions {
  /// Scale 1 and no rotation.
  static void Reset(const Ref<RectTransform>& transform);
};

}  // namespace tavrine
