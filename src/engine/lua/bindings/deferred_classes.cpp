#include "engine/lua/bindings/deferred_classes.h"

#include "engine/animation/clips/simple_animation.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/lua/lua_state.h"
#include "engine/physics/character_controller.h"

namespace tavrine {
namespace {

const EngineBinding binding([](LuaModule& lua) {
  lua.Module("Engine")
      .Preload<MeshRenderer>("MeshRenderer", &BindMeshRenderer)
      .Preload<CharacterController>("CharacterController", &BindCharacterController)
      .Preload<CapsuleCollider>("CapsuleCollider", &BindCapsuleCollider)
      .Preload<SimpleAnimation>("SimpleAnimation", &BindSimpleAnimation)
      .Preload<AnimationClip>("AnimationClip", &BindAnimationClip)
      // Neither a state nor an enumeration value is an engine object: only a require binds them.
      .Preload<void>("AnimationState", &BindAnimationState)
      .Preload<void>("SkinWeights", &BindSkinWeights);
});

}  // namespace
}  // namespace tavrine
