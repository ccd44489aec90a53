#pragma once

#include "audio/backends/host_audio.h"
#include "engine/scene/component.h"

namespace tavrine {

/// A component that knows how far the cutscene on its object has played.
class ICutsceneClock {
 public:
  virtual double CurDirectorTime() const = 0;

 protected:
  ~ICutsceneClock() = default;
};

/// Plays one clip of a cutscene, once each time it is enabled, through the host's back end.
class WebGLWXAudioSource : public Behaviour {
  TAVRINE_OBJECT(WebGLWXAudioSource, Behaviour)

 public:
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override { Stop(); }

  std::string path;
  bool isLoop = false;
  /// Seconds after enabling. At zero or less it starts at once, or has no end.
  float startTime = 0, endTime = 0;
  /// A clip that starts with the cutscene catches up with it once it has loaded.
  bool autoSeek = false;

 private:
  void OnPlayStart();
  void Stop();

  HostAudio::Handle clipItem_;
  bool isPlaying_ = false, hasRun_ = false, hasClipStarted_ = false;
  float cgEnableTime_ = 0;
};

}  // namespace tavrine
