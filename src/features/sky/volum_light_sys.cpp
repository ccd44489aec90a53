/*
 * Builds the shared instance on the first call to Instance().
 */
#include "features/sky/volum_light_sys.h"

namespace tavrine {

VolumLightSys& VolumLightSys::Instance() {
  static VolumLightSys instance;
  return instance;
}

}  // namespace tavrine
