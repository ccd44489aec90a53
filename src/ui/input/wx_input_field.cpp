/*
 * Fills `input` from the same object at each enabling, replacing any value the template stored.
 */
#include "ui/input/wx_input_field.h"

#include "engine/scene/declaration.h"
#include "ui/toolkit/controls/input_field.h"

namespace tavrine {

TAVRINE_DEFINE(WxInputField, "WxInputField") { type.Field("input", &WxInputField::input); }

void WxInputField::OnEnable() { input = GetComponent<InputField>(); }

}  // namespace tavrine
