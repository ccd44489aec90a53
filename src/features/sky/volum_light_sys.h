#pragma once

#include "engine/scene/ref.h"

namespace tavrine {

class QVSunObject;

/// The process's one holder of the scene's sun, which the day-night cycle turns and places and the fog and light
/// passes read. The volume-light start-up component writes it when it wakes; a later one overwrites it.
class VolumLightSys {
 public:
  static VolumLightSys& Instance();
  void Init(Ref<QVSunObject> sun) { sunObject = std::move(sun); }
  /// At process end.
  static void Reset() { Instance() = {}; }

  Ref<QVSunObject> sunObject;
};

}  // namespace tavrine
