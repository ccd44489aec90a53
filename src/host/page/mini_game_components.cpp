#include "host/page/mini_game_components.h"

#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(RTSystemInfoGet, "DNWASM.RTSystemInfoGet") {}

}  // namespace tavrine
