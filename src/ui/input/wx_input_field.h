#pragma once

#include "engine/scene/component.h"

namespace tavrine {

class InputField;

/// Marks an input field for the keyboards of page and mini-game hosts. Templates are shared with those hosts; here the
/// field takes its text from the engine as any other does.
class WxInputField : public Behaviour {
  TAVRINE_OBJECT(WxInputField, Behaviour)

 public:
  Ref<InputField> input;

 protected:
  void OnEnable() override;
};

}  // namespace tavrine
