#include "actors/effects/effects_bindings.h"

#include "actors/effects/effect_control.h"
#include "engine/lua/lua_state.h"

namespace tavrine {

void BindActorEffects(LuaState& lua) {
  using Control = EffectControl;
  lua.Module("Tavrine")
      .Class<Control>("EffectControl")
      .Function("Play", &Control::Play)
      .Function("Stop", &Control::Stop)
      .Function("Pause", &Control::Pause)
      .Function("Resume", &Control::Resume)
      .Function("Reset", &Control::Reset)
      .Function("WaitFinsh", &Control::WaitFinsh)
      .Variable("PlaybackSpeed", &Control::GetPlaybackSpeed, &Control::SetPlaybackSpeed);
}

}  // namespace tavrine
