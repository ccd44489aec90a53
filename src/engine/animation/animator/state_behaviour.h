#pragma once

#include "engine/scene/object.h"

namespace tavrine {

class Animator;

/// A state as an animator plays it at one moment. All zero where there is no state.
struct AnimatorStateInfo {
  /// NameHash of "idle" and of "Base.idle".
  int shortNameHash = 0, fullPathHash = 0;
  /// Seconds that one pass of the clip takes at the state's speed.
  float length = 0;
  float speed = 0;
  /// Passes played. It keeps growing past 1, also when the clip does not loop.
  float normalizedTime = 0;
  bool loop = false;
};

/// Code that content places on a state. Every animator has copies of its own. The calls come in the frame's animation
/// step and may do anything to the animator.
class StateBehaviour : public Object {
  TAVRINE_OBJECT(StateBehaviour, Object)

 public:
  /// When the state starts to play, which is at the start of a fade into it.
  virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
  /// In every frame in which it plays, the first included.
  virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
  /// When it is cut off or has faded out; not when the animator is disabled.
  virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
};

}  // namespace tavrine
