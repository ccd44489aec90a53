#pragma once

namespace tavrine {

/// How a tween speeds up and slows down. Each curve comes in three forms: slow start, slow end, and both.
// clang-format off
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
// clang-format on

/// The share of the way covered after a share of the time: exactly 0 at the start and 1 at the end.
float Evaluate(Ease ease, float time);

}  // namespace tavrine
