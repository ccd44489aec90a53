#include "actors/gpuskin/gpu_skin_bindings.h"

#include "actors/gpuskin/gpu_skin_player.h"
#include "engine/lua/lua_state.h"

namespace tavrine {

void BindGPUSkin(LuaState& lua) {
  using Self = ActorGPUSkinPlayer;
  // Scripts ask for a state's clips and bone texture before it plays; the state machine does the rest.
  lua.Class<Self>("ActorGPUSkinPlayer")
      .Function("PreLoadState", static_cast<bool (Self::*)(std::string_view)>(&Self::PreLoadState),
                static_cast<bool (Self::*)(int)>(&Self::PreLoadState));
  lua.Class<GPUSkinRenderers>("GPUSkinRenderers");
}

}  // namespace tavrine
