/*
 * Registers the cutscene controller with Lua as CGController, so that scripts can put characters
 * in, set callbacks and start or stop playback. `Camera` goes through its getter and setter, while
 * `animList` is bound to the field itself. Skip, Clear and SetTimeLineSpeed are not registered
 * here.
 */
#include "ui/cutscene/cutscene_bindings.h"

#include "actors/animation/actor_anim_controller.h"
#include "engine/animation/timeline/timeline_director.h"
#include "engine/lua/lua_state.h"
#include "ui/cutscene/cg_controller.h"
#include "ui/toolkit/controls/selectable.h"

namespace tavrine {

void BindCutscene(LuaState& lua) {
  lua.Class<CGController>("CGController")
      .Function("SetOperaBtnCallback", &CGController::SetOperaBtnCallback)
      .Function("AddActor", &CGController::AddActor)
      .Function("SetTrackMute", &CGController::SetTrackMute)
      .Function("SetPlayEndCallback", &CGController::SetPlayEndCallback)
      .Function("Play", &CGController::Play)
      .Function("Stop", &CGController::Stop)
      .Function("GetPlayableDirector", &CGController::GetPlayableDirector)
      .Variable("Camera", &CGController::GetCamera, &CGController::SetCamera)
      .Variable("animList", &CGController::animList);
}

}  // namespace tavrine
