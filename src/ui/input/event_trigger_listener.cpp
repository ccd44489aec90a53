/*
 * Registers the listener's type; its callbacks are not declared as fields.
 */
#include "ui/input/event_trigger_listener.h"

#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(EventTriggerListener, "Tavrine.EventTriggerListener") {}

}  // namespace tavrine
