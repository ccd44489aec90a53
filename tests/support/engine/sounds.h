#pragma once

#include <string>
#include <vector>

#include "engine/math/math.h"

namespace tavrine {

struct Tone {
  float hertz = 440, seconds = 1, amplitude = 0.5f;
  int channels = 2;
};

/// The bytes of a sound file.
std::string MakeWav(const Tone& tone = {});
std::string MakeMp3(const Tone& tone = {});

/// Records the mix for as long as it lives.
class MixRecorder {
 public:
  struct Heard {
    float seconds = 0, hertz = 0;
    /// The amplitude of a sine of the same power, left and right.
    Vector2 amplitude;
  };

  MixRecorder();
  ~MixRecorder();

  /// What sounded since the last call, without the silence before and after it.
  Heard Take();

 private:
  std::vector<Vector2> frames_;
};

}  // namespace tavrine
