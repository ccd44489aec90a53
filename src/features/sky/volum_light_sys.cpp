#include "features/sky/volum_light_sys.h"

#include "features/sky/celestial_object.h"

namespace tavrine {

VolumLightSys& VolumLightSys::Instance() {
  static VolumLightSys instance;
  return instance;
}

}  // namespace tavrine
