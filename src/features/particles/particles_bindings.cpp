/*
 * Exposes the two mesh particle components to Lua. Both are registered as Behaviour subclasses
 * through chained calls, with playback commands as functions and state as read-only entries, so
 * the string names here are what scripts depend on.
 */
#include "features/particles/particles_bindings.h"

#include "engine/lua/lua_state.h"
#include "features/particles/mesh_particle_renderer.h"

namespace tavrine {

void BindParticles(LuaState& lua) {
  lua.Enum<ParticlePlayState>("ParticlePlayState");
  // `simulationSpeed` is bound as a plain variable, so a script's write goes straight to it and no
  // method of the class runs.
  lua.Class<MeshParticleRenderer, Behaviour>("MeshParticleRenderer")
      .Function("PlayParticle", &MeshParticleRenderer::PlayParticle)
      .Function("PauseParticle", &MeshParticleRenderer::PauseParticle)
      .Function("ResumeParticle", &MeshParticleRenderer::ResumeParticle)
      .Function("StopParticle", &MeshParticleRenderer::StopParticle)
      .Function("UpdateProperty", &MeshParticleRenderer::UpdateProperty)
      .Function("MaterialDirty", &MeshParticleRenderer::MaterialDirty)
      .ReadOnly("GetPlayState", &MeshParticleRenderer::GetPlayState)
      .ReadOnly("GetMeshRenderer", &MeshParticleRenderer::GetMeshRenderer)
      .ReadOnly("Progress", &MeshParticleRenderer::Progress)
      .Variable("simulationSpeed", &MeshParticleRenderer::simulationSpeed);
  // This class has no UpdateProperty, MaterialDirty, Progress or simulationSpeed; a script that
  // handles both kinds can use only the names they share.
  lua.Class<MulParticleRenderer, Behaviour>("MulParticleRenderer")
      .Function("PlayParticle", &MulParticleRenderer::PlayParticle)
      .Function("PauseParticle", &MulParticleRenderer::PauseParticle)
      .Function("ResumeParticle", &MulParticleRenderer::ResumeParticle)
      .Function("StopParticle", &MulParticleRenderer::StopParticle)
      .ReadOnly("GetPlayState", &MulParticleRenderer::GetPlayState)
      .ReadOnly("GetMeshRenderer", &MulParticleRenderer::GetMeshRenderer);
}

}  // namespace tavrine
