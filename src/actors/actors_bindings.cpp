/*
 * Registers the actors' classes with a Lua state by passing it to each group's own binder in turn.
 */
#include "actors/actors_bindings.h"

#include "actors/character_bindings.h"
#include "actors/gpuskin/gpu_skin_bindings.h"
#include "actors/moveable_object_bindings.h"
#include "actors/spring/spring_bone_bindings.h"

namespace tavrine {

void BindActors(LuaState& lua) {
  BindCharacters(lua);
  BindMoveableObject(lua);
  BindSpringBones(lua);
  BindGPUSkin(lua);
}

}  // namespace tavrine
