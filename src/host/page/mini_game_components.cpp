#include "host/page/mini_game_components.h"

#include "engine/scene/declaration.h"
#include "ui/toolkit/controls/input_field.h"

namespace tavrine {

TAVRINE_DEFINE(WxInputField, "WxInputField") { type.Field("input", &WxInputField::input); }

void WxInputField::OnEnable() { input = GetComponent<InputField>(); }

TAVRINE_DEFINE(RTSystemInfoGet, "DNWASM.RTSystemInfoGet") {}

}  // namespace tavrine
