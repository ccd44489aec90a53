#include "boot/bindings/lua_binder.h"

#include "actors/actors_bindings.h"
#include "assets/assets_bindings.h"
#include "audio/audio_bindings.h"
#include "content/content_bindings.h"
#include "core/core_bindings.h"
#include "core/webgl_logs.h"
#include "diagnostics/diagnostics_bindings.h"
#include "engine/base/clock.h"
#include "engine/lua/lua_state.h"
#include "features/features_bindings.h"
#include "host/host_bindings.h"
#include "net/net_bindings.h"
#include "render/render_bindings.h"
#include "scripting/delegate_factory.h"
#include "ui/ui_bindings.h"
#include "widgets/widgets_bindings.h"
#include "world/world_bindings.h"

namespace tavrine {

void LuaBinder::Bind(LuaState& lua) {
  const float start = Time::GetRealtimeSinceStartup();
  lua.BindEngine();
  // One call for each folder, in the folders' order; each folder binds its subfolders.
  BindCore(lua);
  BindHost(lua);
  BindContent(lua);
  BindNet(lua);
  BindAssets(lua);
  BindRender(lua);
  BindAudio(lua);
  BindFeatures(lua);
  BindActors(lua);
  BindWorld(lua);
  BindUI(lua);
  BindWidgets(lua);
  BindDiagnostics(lua);
  BindBoot(lua);
  DelegateFactory::Init(lua);
  // Again, since the rename map arrives only after the state is made; last, since these replace the engine's.
  ScriptReRegister::Register(lua);
  WebGLLogs::Log(Format("Register lua type cost time: {0}", Time::GetRealtimeSinceStartup() - start));
}

}  // namespace tavrine
