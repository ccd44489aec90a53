#pragma once

#include "engine/scene/component.h"

namespace tavrine {

/// What the Huawei host sends its system information to. It does nothing here.
class RTSystemInfoGet : public Behaviour {
  TAVRINE_OBJECT(RTSystemInfoGet, Behaviour)
};

}  // namespace tavrine
