/*
 * Registers the effect classes with Lua, so that scripts can control effects, start flights and
 * receive the dispatcher's events. The quoted names are what scripts use, odd spellings such as
 * WaitFinsh included, so changing one breaks its callers. Calls go from scripts into the bound
 * methods, while the function variables of EventDispatcher carry calls the other way.
 */
#include "actors/effects/effects_bindings.h"

#include "actors/effects/effect_control.h"
#include "actors/effects/effect_motions.h"
#include "actors/effects/event_dispatcher.h"
#include "actors/effects/projectile.h"
#include "actors/render/scene_object_attach.h"
#include "engine/canvas/canvas.h"
#include "engine/lua/lua_list.h"
#include "engine/lua/lua_state.h"

namespace tavrine {

void BindActorEffects(LuaState& lua) {
  using Control = EffectControl;
  lua.Class<Control>("EffectControl")
      .Function("Play", &Control::Play)
      .Function("Stop", &Control::Stop)
      .Function("Pause", &Control::Pause)
      .Function("Resume", &Control::Resume)
      .Function("Reset", &Control::Reset)
      .Function("WaitFinsh", &Control::WaitFinsh)
      .Variable("PlaybackSpeed", &Control::GetPlaybackSpeed, &Control::SetPlaybackSpeed);

  // Bound on the base class: Play is virtual, so one entry serves both ProjectileSingle and
  // ProjectileMulitiply.
  lua.Class<Projectile>("Projectile").Function("Play", &Projectile::Play);

  lua.Class<Fazhen>("Fazhen")
      .Function("SetSize", &Fazhen::SetSize)
      .Function("SetRotateY", &Fazhen::SetRotateY)
      .Function("Play", &Fazhen::Play);
  lua.Class<FollowTarget>("FollowTarget").Function("Follow", &FollowTarget::Follow);
  // Registers the type by name alone, with no members for scripts to call.
  lua.Class<TrailRendererController>("TrailRendererController");

  // Scripts register their functions here; the lists they get are the dispatcher's own.
  using Dispatcher = EventDispatcher;
  lua.Class<Dispatcher>("EventDispatcher")
      .ReadOnly("Instance", &Dispatcher::Instance)
      .FunctionVariable("EnableSceneObjAttachFunc", &Dispatcher::EnableSceneObjAttachFunc)
      .FunctionVariable("DisableSceneObjAttachFunc", &Dispatcher::DisableSceneObjAttachFunc)
      .FunctionVariable("DestroySceneObjAttachFunc", &Dispatcher::DestroySceneObjAttachFunc)
      .FunctionVariable("ProjectileSingleEffectFunc", &Dispatcher::ProjectileSingleEffectFunc)
      .FunctionVariable("UIMouseClickEffectFunc", &Dispatcher::UIMouseClickEffectFunc);
  // These element types must match EventDispatcher::Attaches and EventDispatcher::Ids, the lists
  // that its batched callbacks pass.
  BindList<Ref<SceneObjectAttach>>(lua.Module("EventDispatcher"), "Attaches");
  BindList<int>(lua.Module("EventDispatcher"), "Ids");
}

}  // namespace tavrine
