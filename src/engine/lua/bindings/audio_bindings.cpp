/*
 * Exposes audio clips, sources, the listener and mixer groups to Lua. The lambda given to the
 * EngineBinding object receives the root module and registers the types under `Engine`, tying each
 * script name to a C++ member pointer.
 */
#include "engine/audio/audio_source.h"
#include "engine/lua/lua_state.h"

namespace tavrine {
namespace {

const EngineBinding binding([](LuaModule& lua) {
  LuaModule engine = lua.Module("Engine");
  engine.Class<AudioClip>("AudioClip")
      .ReadOnly("length", &AudioClip::GetLength)
      .ReadOnly("channels", &AudioClip::GetChannels)
      .ReadOnly("frequency", &AudioClip::GetFrequency)
      .Function("UnloadData", &AudioClip::UnloadData);
  // `clip` and `time` go through a getter and setter, so assigning them runs engine code; the
  // fields from `volume` to `outputGroup` are bound directly.
  engine.Class<AudioSource>("AudioSource")
      .Variable("clip", &AudioSource::GetClip, &AudioSource::SetClip)
      .Variable("time", &AudioSource::GetTime, &AudioSource::SetTime)
      .Variable("volume", &AudioSource::volume)
      .Variable("pitch", &AudioSource::pitch)
      .Variable("loop", &AudioSource::loop)
      .Variable("playOnWake", &AudioSource::playOnWake)
      .Variable("spatialBlend", &AudioSource::spatialBlend)
      .Variable("minDistance", &AudioSource::minDistance)
      .Variable("outputGroup", &AudioSource::outputGroup)
      .ReadOnly("isPlaying", &AudioSource::IsPlaying)
      .Function("Play", &AudioSource::Play)
      .Function("PlayDelayed", &AudioSource::PlayDelayed)
      .Function("Stop", &AudioSource::Stop);
  engine.Class<AudioListener>("AudioListener");
  // Registered in the nested module, so scripts find it at `Engine.Audio.MixerGroup`.
  engine.Module("Audio").Class<AudioMixerGroup>("MixerGroup").Variable("volume", &AudioMixerGroup::volume);
});

}  // namespace
}  // namespace tavrine
