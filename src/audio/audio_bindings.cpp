/*
 * Registers the audio back ends, sound items and controllers with Lua. The templates rely on the
 * back ends having static functions of the same names: BindBackend adds the common ones,
 * BindHostBackend the clip item type, and WithLifeCycle the start, update and stop calls. Each
 * returns the class binding, so that BindAudio can chain whatever is special to one back end.
 */
#include "audio/audio_bindings.h"

#include "audio/backends/host_audio.h"
#include "audio/items/audio_controllers.h"
#include "engine/lua/lua_state.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

/// What every back end offers.
template <class Backend>
LuaClass<Backend> BindBackend(LuaState& lua, std::string_view name) {
  // A back end that lacks one of these functions fails to compile here. The nullptr default lets
  // scripts leave out the end callback of PlayAudioClipInId.
  return lua.Class<Backend>(name)
      .Function("SetVolume", &Backend::SetVolume)
      .Function("PlayBgmInId", &Backend::PlayBgmInId)
      .Function("PlayBgm", &Backend::PlayBgm)
      .Function("StopBgm", &Backend::StopBgm)
      .Function("PlayAudioClipInId", WithDefaults(&Backend::PlayAudioClipInId, nullptr))
      .Function("StopAudioClip", &Backend::StopAudioClip);
}

template <class Backend>
LuaClass<Backend> BindHostBackend(LuaState& lua, std::string_view name) {
  LuaClass<Backend> backend = BindBackend<Backend>(lua, name);
  // The item type is registered inside its back end's class, so each back end can use the name
  // "ClipItem". No members are bound: scripts can hold an item and hand it back to StopAudioClip,
  // but not look into it.
  backend.template Class<typename Backend::ClipItem>("ClipItem");
  return backend;
}

// Kept apart from BindBackend because WebGLHWQuickAudio and WebGLOPPOAudio have none of these
// three functions.
template <class Backend>
LuaClass<Backend> WithLifeCycle(LuaClass<Backend> backend) {
  return backend.Function("Initialize", &Backend::Initialize)
      .Function("Update", &Backend::Update)
      .Function("OnGameStop", &Backend::OnGameStop);
}

// Scripts get a sorted copy. Changing it has no effect on playback until it is assigned back
// through SetBadClips.
std::vector<std::string> GetBadClips() {
  return {WebGLWXAudio::state.badErrorAudioClipSet.begin(), WebGLWXAudio::state.badErrorAudioClipSet.end()};
}

// Replaces the whole set instead of adding to it, so paths missing from the list become playable
// again. Duplicates collapse.
void SetBadClips(const std::vector<std::string>& paths) {
  WebGLWXAudio::state.badErrorAudioClipSet = {paths.begin(), paths.end()};
}

}  // namespace

void BindAudio(LuaState& lua) {
  lua.Class<WebGLWXAudioSetting>("WebGLWXAudioSetting");
  lua.Class<WebGLWebAudio::AudioSourceItem>("AudioSourceItem");
  // Of the life cycle, only Initialize is offered to scripts for this back end.
  BindBackend<WebGLWebAudio>(lua, "WebGLWebAudio").Function("Initialize", &WebGLWebAudio::Initialize);
  WithLifeCycle(BindHostBackend<WebGLWXAudio>(lua, "WebGLWXAudio"))
      .Variable("badErrorAudioClipSet", &GetBadClips, &SetBadClips);
  WithLifeCycle(BindHostBackend<WebGLByteGameAudio>(lua, "WebGLByteGameAudio"));
  BindHostBackend<WebGLHWQuickAudio>(lua, "WebGLHWQuickAudio");
  BindHostBackend<WebGLOPPOAudio>(lua, "WebGLOPPOAudio");

  lua.Class<AudioItem>("AudioItem")
      .Function("Reset", &AudioItem::Reset)
      .Function("Play", &AudioItem::Play)
      .Function("IsValid", &AudioItem::IsValid)
      .ReadOnly("Delay", &AudioItem::delay);
  lua.Class<AudioSourcePool>("AudioSourcePool").Constructor<Ref<Transform>, Ref<Transform>>();
  // A script that plays an item has to drive the controller that it is given.
  lua.Class<IAudioController>("IAudioController")
      .ReadOnly("IsPlaying", &IAudioController::IsPlaying)
      .ReadOnly("LeftTime", &IAudioController::LeftTime)
      .Function("SetPosition", &IAudioController::SetPosition)
      .Function("SetTransform", &IAudioController::SetTransform)
      .Function("Play", &IAudioController::Play)
      .Function("Update", &IAudioController::Update)
      .Function("Stop", &IAudioController::Stop)
      .Function("FinshAudio", &IAudioController::FinshAudio);
}

}  // namespace tavrine
