#include "boot/bindings/lua_binder.h"

#include "actors/character_bindings.h"
#include "actors/gpuskin/gpu_skin_bindings.h"
#include "actors/moveable_object_bindings.h"
#include "actors/spring/spring_bone_bindings.h"
#include "assets/materials/materials_bindings.h"
#include "assets/pools_bindings.h"
#include "audio/audio_bindings.h"
#include "content/content_bindings.h"
#include "core/core_bindings.h"
#include "core/webgl_logs.h"
#include "diagnostics/diagnostics_bindings.h"
#include "engine/base/clock.h"
#include "engine/lua/lua_state.h"
#include "features/camera_effects/camera_effects_bindings.h"
#include "features/effects/effects_bindings.h"
#include "features/particles/particles_bindings.h"
#include "features/quality/quality_bindings.h"
#include "features/scene/scene_bindings.h"
#include "features/scene_switches/scene_switches_bindings.h"
#include "features/sky/sky_bindings.h"
#include "host/host_bindings.h"
#include "net/net_bindings.h"
#include "render/render_bindings.h"
#include "scripting/delegate_factory.h"
#include "ui/cutscene/cutscene_bindings.h"
#include "ui/ui_bindings.h"
#include "widgets/widgets_bindings.h"
#include "world/world_bindings.h"

namespace tavrine {

void LuaBinder::Bind(LuaState& lua) {
  const float start = Time::GetRealtimeSinceStartup();
  lua.BindEngine();
  BindCore(lua);
  BindHost(lua);
  BindContent(lua);
  BindNet(lua);
  BindRender(lua);
  BindPools(lua);
  BindMaterials(lua);
  BindEffects(lua);
  BindAudio(lua);
  BindCharacters(lua);
  BindQuality(lua);
  BindSky(lua);
  BindSceneData(lua);
  BindParticles(lua);
  BindCameraEffects(lua);
  BindSceneSwitches(lua);
  BindWorld(lua);
  BindMoveableObject(lua);
  BindSpringBones(lua);
  BindGPUSkin(lua);
  BindUI(lua);
  BindWidgets(lua);
  BindDeveloperTools(lua);
  BindCutscene(lua);
  BindBoot(lua);
  DelegateFactory::Init(lua);
  // Again, since the rename map arrives only after the state is made; last, since these replace the engine's.
  ScriptReRegister::Register(lua);
  WebGLLogs::Log(Format("Register lua type cost time: {0}", Time::GetRealtimeSinceStartup() - start));
}

}  // namespace tavrine
