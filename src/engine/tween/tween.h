#pragma once

#include <memory>
#include <optional>

#include "engine/base/callback.h"
#include "engine/math/math.h"
#include "engine/scene/object.h"
#include "engine/tween/ease.h"

namespace tavrine {

/// Changes a value over time, one step a frame after the frame routines, until it completes, is killed or loses its
/// target. It runs whether or not anyone keeps the handle, and every operation on an ended tween is harmless.
///
///     Tween::To(0.f, 1.f, 0.3f, setAlpha)->SetEase(Ease::Linear)->SetTarget(this)->OnComplete(close);
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Handle = std::shared_ptr<Tween>;
  enum class LoopType { Restart, BackAndForth };
  static constexpr int kForever = -1;

  /// Each step calls `apply` with the eased share of the way.
  static Handle Run(float duration, Callback<void(float)> apply);

  /// For numbers, vectors and colours. The last step sets exactly `to`.
  template <class T, class Setter>
  static Handle To(const T& from, const std::type_identity_t<T>& to, float duration, Setter set) {
    return Run(duration, [=](float share) { set(share == 1 ? to : Mix(from, to, share)); });
  }

  /// Takes a property of `target` from its present value to `to`.
  template <class Target, class Getter, class Setter, class T>
  static Handle To(Target* target, Getter get, Setter set, const T& to, float duration) {
    return To<T>((target->*get)(), to, duration, BindMethod(target, set))->SetTarget(target);
  }

  /// Without completing them.
  static void KillAll();

  /// The default is OutQuad.
  Handle SetEase(Ease ease);
  Handle SetDelay(float seconds);
  Handle SetLoops(int count, LoopType type = LoopType::Restart);
  /// Whether to ignore the time scale.
  Handle SetUnscaled(bool isUnscaled = true);
  /// The tween ends, without completing, once `target` is destroyed.
  Handle SetTarget(Ref<Object> target);
  /// Called after each step.
  Handle OnUpdate(Action callback);
  Handle OnComplete(Action callback);

  bool IsActive() const { return isActive_; }
  bool IsUnscaled() const { return isUnscaled_; }
  /// One step. The frame loop calls it.
  void Advance(double seconds);
  /// Leaves the value where it is.
  void Kill();
  /// Jumps to the end and completes. An endless tween goes on.
  void Complete();

 private:
  template <class T>
  static T Mix(const T& from, const T& to, float share) {
    if constexpr (std::is_integral_v<T>) {
      const auto start = static_cast<double>(from);
      return Saturate<T>(std::nearbyint(start + (static_cast<double>(to) - start) * share));
    } else {
      return LerpUnclamped(from, to, share);
    }
  }

  Callback<void(float)> apply_;
  Action onUpdate_, onComplete_;
  std::optional<Ref<Object>> target_;
  double elapsed_ = 0;
  float duration_ = 0, delay_ = 0;
  int loops_ = 1;
  Ease ease_ = Ease::OutQuad;
  LoopType loopType_ = LoopType::Restart;
  bool isUnscaled_ = false, isActive_ = true;
};

}  // namespace tavrine
