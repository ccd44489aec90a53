#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/backends/webgl_wx_audio_source.h"
#include "engine/math/color.h"
#include "engine/scene/transform.h"

namespace tavrine {

class ActorAnimController;
class AttachTransform;
class Button;
class Tween;
class TimelineDirector;
class TimelineTrack;

/// Plays a cutscene: a timeline on this object or a child, into whose tracks scripts put the game's characters by track
/// name. While it plays it applies the template's timed operations, offers a skip button, fades the screen out before
/// the end and, at the very end, hands the view to the follow camera at the cutscene camera's last angle. Its end, by
/// itself, by Skip or by Stop, is told once: the end callback runs for the first two and is forgotten by Stop.
class CGController : public Behaviour, public ICutsceneClock {
  TAVRINE_OBJECT(CGController, Behaviour)
 public:
  enum class FrameOperaType { Time = 0, CallBack = 1, ButtonTime = 2, ActiveChange = 3, ControlSize = 4 };

  /// One operation of the template, applied when the timeline reaches `frame` seconds.
  struct FrameOpera {
    double frame = 0;
    FrameOperaType operaType = FrameOperaType::Time;
    float value = 0, param1 = 0;
    std::string param2;
    float param3 = 0, param4 = 0;
    /// How long a button's "ClickEff" shows; 0 means 0.7 seconds.
    float btnEffTime = 0;
    Ref<SceneObject> obj;

    static void Declare(Declaration<FrameOpera>& type);
  };

  /// Nothing without a director.
  void Play();
  /// Forgets the end callback without calling it.
  void Stop();
  /// Only while playing: stops and ends as if at the end.
  void Skip();
  void OnPlayEnd();
  void SetPlayEndCallback(Action callback) { endCallback_ = std::move(callback); }
  void AddFrameOperaCallBack(Callback<void(double, int)> action) { frameOperaAction_ = std::move(action); }
  void SetTimeLineSpeed(float value);
  /// Calls `callback(btnIndex)` when that button of `operaBtns` is clicked; an index without a button does nothing.
  void SetOperaBtnCallback(int btnIndex, Callback<void(int)> callback);
  /// Puts a character into the animation track of that name, in place of the placeholder bound to it.
  bool AddActor(Ref<SceneObject> newActor, const std::string& trackName);
  /// Of every track of that name.
  void SetTrackMute(const std::string& trackName, bool isMute);
  void GetTrackAssetList(const std::string& trackName, std::vector<Ref<TimelineTrack>>& trackList) const;
  /// Restores the added characters and forgets them.
  void Clear();
  /// Turns the effects bound to the placeholders' bones to the bones of the same names on `actor`.
  void ChangeAttachTranform(const Ref<SceneObject>& actor);
  static void SetLODGroupEnabeld(const Ref<SceneObject>& object, bool enabled);
  const Ref<TimelineDirector>& GetPlayableDirector() const { return director_; }
  double CurDirectorTime() const override;
  void SetHdModel() {}

  const Ref<Transform>& GetCamera() const { return camera_; }
  void SetCamera(Ref<Transform> camera) { camera_ = std::move(camera); }
  const Ref<Button>& GetSkinBtn() const { return skinBtn; }

  Ref<Button> skinBtn;
  std::vector<Ref<Button>> operaBtns;
  std::vector<int> operaBtnCallbackList;
  std::vector<FrameOpera> frameOperaList;
  std::vector<Ref<ActorAnimController>> animList;
  /// Effects that follow bones of the placeholders.
  std::vector<Ref<AttachTransform>> roleEffcts;
  bool needFadeOut = false, synCameraPos = false;
  /// Placed on the follow camera's focal spot for the hand-back.
  Ref<SceneObject> synCameraTarget;

 protected:
  void OnWake() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void WireButton(size_t index);
  void ApplyFrameOperas(double time);
  void Apply(const FrameOpera& opera, double time, size_t index);
  void ControlSize(const FrameOpera& opera, double time, size_t index);
  void HandCameraBack();

  Ref<Transform> camera_;
  Ref<TimelineDirector> director_;
  Action endCallback_;
  std::vector<Ref<SceneObject>> newActorList_;
  bool lasIsPlaying_ = false;
  Callback<void(double, int)> frameOperaAction_;
  std::vector<bool> frameOperaActiveList_;
  std::vector<Ref<SceneObject>> addClickBtnList_;
  /// The timers of the click effects, which end with the cutscene.
  std::vector<std::shared_ptr<Tween>> timers_;
};

/// Puts its own global fog in force while it is enabled.
class CGCameraFog : public Behaviour {
  TAVRINE_OBJECT(CGCameraFog, Behaviour)
 public:
  Color color;
  int mode = 1;
  float start = 0, end = 300;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Color oldColor_;
  int oldFogMode_ = 1;
  float oldStart_ = 0, oldEnd_ = 0;
};

/// Plays `next` once `current` stands at its end.
class CGNext : public Behaviour {
  TAVRINE_OBJECT(CGNext, Behaviour)
 public:
  Ref<TimelineDirector> current, next;

 protected:
  void OnFrame() override;
};

}  // namespace tavrine
