/*
 * Pairs two floats, both 0 until set, as a range that other settings embed.
 */
#pragma once

#include "engine/scene/type_info.h"

namespace tavrine {

struct MinMaxFloat {
  float min = 0, max = 0;

  static void Declare(Declaration<MinMaxFloat>& type);
};

}  // namespace tavrine
