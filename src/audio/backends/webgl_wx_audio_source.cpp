/*
 * Drives one play from a cutscene object: enabling starts the clock and, if it is due, the clip;
 * each frame may start a delayed one and stops it at its end time.
 */
#include "audio/backends/webgl_wx_audio_source.h"

#include "core/srp_time.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(WebGLWXAudioSource, "SrpEngine.WebGL.WebGLWXAudioSource") {
  type.Field("path", &Self::path).Field("isLoop", &Self::isLoop).Field("startTime", &Self::startTime);
  type.Field("endTime", &Self::endTime).Field("autoSeek", &Self::autoSeek);
}

void WebGLWXAudioSource::OnEnable() {
  cgEnableTime_ = SRPTime::GetFrameTime();
  isPlaying_ = hasRun_ = startTime <= 0;
  if (!isPlaying_) return;
  // Cleared before the call, during which OnPlayStart may already set it.
  hasClipStarted_ = false;
  clipItem_ = HostAudio::PlayAudioClip(path, isLoop, {}, BindMethod(this, &Self::OnPlayStart));
  // A clip that was loaded already has started before its handle was known.
  if (hasClipStarted_) OnPlayStart();
}

void WebGLWXAudioSource::OnFrame() {
  const float elapsed = SRPTime::GetFrameTime() - cgEnableTime_;
  if (!hasRun_ && elapsed >= startTime) {
    isPlaying_ = hasRun_ = true;
    // Passes no start callback, so a delayed clip does not seek to the cutscene's time.
    clipItem_ = HostAudio::PlayAudioClip(path, isLoop);
  }
  if (isPlaying_ && endTime > 0 && elapsed >= endTime) Stop();
}

void WebGLWXAudioSource::OnPlayStart() {
  hasClipStarted_ = true;
  if (!autoSeek || !clipItem_) return;
  if (const auto cutscene = GetComponent<ICutsceneClock>()) clipItem_->Seek(cutscene->CurDirectorTime());
}

void WebGLWXAudioSource::Stop() {
  isPlaying_ = false;
  // Emptied first, so a second Stop, as when disabling follows the end time, does nothing.
  if (const auto handle = std::exchange(clipItem_, {})) HostAudio::StopAudioClip(handle);
}

}  // namespace tavrine
