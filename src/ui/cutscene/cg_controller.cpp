/*
 * Runs a cutscene on a timeline: it puts real characters in place of placeholders, applies timed
 * operations, and returns the view to the game camera at the end. Callers add actors and start
 * play; OnFrame then compares the director's time with the operation list and notices when playing
 * stops. A natural end and Skip both pass through OnPlayEnd, which tidies up and calls the end
 * callback, while Stop drops that callback uncalled. Two smaller components swap the fog settings
 * while enabled and start one timeline after another.
 */
#include "ui/cutscene/cg_controller.h"

#include <charconv>

#include "actors/animation/actor_anim_controller.h"
#include "actors/attach/actor_attachment.h"
#include "core/utility/scene_extensions.h"
#include "engine/animation/animator/animator.h"
#include "engine/animation/timeline/timeline_director.h"
#include "engine/base/clock.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/components/lod_group.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/scene/declaration.h"
#include "engine/tween/tween.h"
#include "ui/toolkit/controls/selectable.h"
#include "world/camera/camera_fade.h"
#include "world/camera/camera_follow.h"

namespace tavrine {
namespace {

// Used for a button whose `btnEffTime` is 0.
constexpr float kDefaultEffectSeconds = 0.7f;
/// How long before the end the view goes back to the follow camera.
constexpr double kHandBackSeconds = 0.1;

std::optional<float> ParseNumber(std::string_view text) {
  text = Trim(text);
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: " 1.5 " is accepted after trimming, but "2px" and an empty
  // text are not.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Adds every match, parents before children, and looks below a matching track as well.
void CollectByName(const Ref<TimelineTrack>& track, std::string_view name, std::vector<Ref<TimelineTrack>>& found) {
  if (!track) return;
  if (track->GetName() == name) found.push_back(track);
  for (const Ref<TimelineTrack>& child : track->children) CollectByName(child, name, found);
}

}  // namespace

// What the numbers mean depends on `operaType`. `value` is a timeline speed for Time and
// ButtonTime, the callback's argument for CallBack, a switch for ActiveChange and a scale limit
// for ControlSize. The `param` fields serve ControlSize alone.
void CGController::FrameOpera::Declare(Declaration<FrameOpera>& type) {
  type.Field("frame", &FrameOpera::frame).Field("operaType", &FrameOpera::operaType);
  type.Field("value", &FrameOpera::value).Field("param1", &FrameOpera::param1).Field("param2", &FrameOpera::param2);
  type.Field("param3", &FrameOpera::param3).Field("param4", &FrameOpera::param4);
  type.Field("btnEffTime", &FrameOpera::btnEffTime).Field("obj", &FrameOpera::obj);
}

TAVRINE_DEFINE(CGController, "CGController") {
  type.Field("Camera", &Self::camera_).Field("skinBtn", &Self::skinBtn).Field("operaBtns", &Self::operaBtns);
  type.Field("frameOperaList", &Self::frameOperaList).Field("roleEffcts", &Self::roleEffcts);
  type.Field("animList", &Self::animList);
  type.Field("needFadeOut", &Self::needFadeOut).Field("synCameraPos", &Self::synCameraPos);
  type.Field("synCameraTarget", &Self::synCameraTarget);
}

void CGController::OnWake() {
  director_ = GetComponentInChildren<TimelineDirector>(true);
  // The buttons may outlive the cutscene, so their listeners hold it by a handle that dies with it.
  const Ref<CGController> self = this;
  if (skinBtn) {
    skinBtn->onClick.AddListener([self] {
      if (self) self->Skip();
    });
  }
  for (size_t i = 0; i < frameOperaList.size(); ++i) WireButton(i);
  for (const Ref<ActorAnimController>& actor : animList) {
    if (actor) actor->SetIsInUI(true);
  }
  // One flag per operation, true once it has been applied. ApplyFrameOperas does nothing when the
  // two lists differ in length.
  frameOperaActiveList_.assign(frameOperaList.size(), false);
}

void CGController::WireButton(size_t index) {
  const FrameOpera& opera = frameOperaList[index];
  if (opera.operaType != FrameOperaType::ButtonTime || !opera.obj) return;
  const Ref<Button> button = opera.obj->GetComponent<Button>();
  // A button is wired once, so when several operations name the same object, the first one decides
  // its speed and effect time.
  if (!button || std::ranges::find(addClickBtnList_, opera.obj) != addClickBtnList_.end()) return;
  addClickBtnList_.push_back(opera.obj);
  const Ref<CGController> self = this;
  const Ref<SceneObject> object = opera.obj;
  // Copied now, so the listener does not depend on the operation list staying as it is.
  const float speed = opera.value, seconds = opera.btnEffTime == 0 ? kDefaultEffectSeconds : opera.btnEffTime;
  button->onClick.AddListener([self, object, speed, seconds] {
    if (!self || !object) return;
    const Ref<Transform> parent = object->GetTransform()->GetParent();
    const Ref<Transform> effect = parent ? parent->Find("ClickEff") : nullptr;
    // The effect must be a direct child of the button's parent. Being beside the button and not
    // under it, it stays visible when the button is hidden below.
    if (effect && effect->GetParent() == parent) {
      const Ref<SceneObject> shown = effect->GetSceneObject();
      shown->SetActive(true);
      // A tween with an empty step serves as a timer that hides the effect. It is kept in
      // `timers_` so that OnDestroy can kill it.
      self->timers_.push_back(Tween::Run(seconds, [](float) {})->SetTarget(self)->OnComplete([shown] {
        if (shown) shown->SetActive(false);
      }));
    }
    object->SetActive(false);
    // With a Time operation of value 0 at the same moment, the timeline stands still until this
    // click gives it the button's speed.
    self->SetTimeLineSpeed(speed);
  });
}

void CGController::OnStart() {
  if (!camera_) return;
  if (const Ref<Camera> camera = camera_->GetSceneObject()->GetComponent<Camera>()) {
    camera->depthTextureMode = Camera::DepthTextureMode::Depth;
  }
}

void CGController::Play() {
  if (!director_) return;
  director_->Rebuild();
  director_->Play();
}

// Ends the cutscene without telling the caller. If OnFrame later notices the stop and runs
// OnPlayEnd, there is no callback left to call.
void CGController::Stop() {
  if (!director_) return;
  director_->Stop();
  Clear();
  endCallback_ = {};
}

void CGController::Skip() {
  if (!director_ || !director_->IsPlaying()) return;
  director_->Stop();
  // Called directly, so the callback comes at once and not in the next frame. OnFrame may see the
  // same stop and come here again, but the callback has been taken out by then.
  OnPlayEnd();
}

void CGController::OnPlayEnd() {
  Clear();
  // Taken out first: the callback may play the cutscene again with a new one.
  if (const Action callback = std::exchange(endCallback_, {})) callback();
}

void CGController::SetTimeLineSpeed(float value) {
  Log::Info(Format("{0}", value));
  if (director_) director_->speed = value;
}

void CGController::SetOperaBtnCallback(int btnIndex, Callback<void(int)> callback) {
  if (btnIndex < 0 || static_cast<size_t>(btnIndex) >= operaBtns.size() || !operaBtns[btnIndex]) return;
  // Each call adds a listener beside the earlier ones. An index out of range or an empty button
  // slot is ignored.
  operaBtns[btnIndex]->onClick.AddListener([callback = std::move(callback), btnIndex] { callback(btnIndex); });
}

// Puts a character on the named animation track in place of the object bound there. True means
// that it is bound and will be restored by Clear.
bool CGController::AddActor(Ref<SceneObject> newActor, const std::string& trackName) {
  if (!newActor || !director_ || !director_->timeline) return false;
  newActor->GetOrAddComponent<Animator>();
  Ref<TimelineTrack> track;
  for (const Ref<TimelineTrack>& output : director_->timeline->GetOutputs()) {
    // Only the first output of this name is considered: if it is of another kind, a later
    // animation track with the same name is not tried.
    if (output && output->GetName() == trackName) {
      track = output;
      break;
    }
  }
  // Only an animation track poses a character.
  if (!track || track->kind != TimelineTrack::Kind::Animation) return false;
  // The bound object may also be a character from an earlier call for this track, which is then
  // hidden in the same way.
  if (const Ref<SceneObject> placeholder = director_->GetBinding(track)) {
    // The character stands where the placeholder was made to follow.
    const Ref<AttachTransform> follows = placeholder->GetComponent<AttachTransform>();
    // A character that already follows something keeps its own attachment.
    if (follows && !newActor->GetComponent<AttachTransform>()) {
      const Ref<AttachTransform> copy = newActor->AddComponent<AttachTransform>();
      copy->target = follows->target;
      copy->offset = follows->offset;
      copy->rotation = follows->rotation;
    }
    placeholder->SetActive(false);
    newActor->SetActive(true);
  }
  director_->SetBinding(track, newActor);
  // Effects that followed a bone of the placeholder must now follow the same bone of the
  // character.
  ChangeAttachTranform(newActor);
  // Level switching is off during the cutscene; Clear turns it on again.
  SetLODGroupEnabeld(newActor, false);
  newActorList_.push_back(newActor);
  return true;
}

// Affects every track of that name, including nested ones.
void CGController::SetTrackMute(const std::string& trackName, bool isMute) {
  std::vector<Ref<TimelineTrack>> tracks;
  GetTrackAssetList(trackName, tracks);
  for (const Ref<TimelineTrack>& track : tracks) track->muted = isMute;
}

// Matches are appended, so what `trackList` already holds is kept.
void CGController::GetTrackAssetList(const std::string& trackName, std::vector<Ref<TimelineTrack>>& trackList) const {
  if (!director_ || !director_->timeline) return;
  for (const Ref<TimelineTrack>& output : director_->timeline->GetOutputs())
    CollectByName(output, trackName, trackList);
}

void CGController::ChangeAttachTranform(const Ref<SceneObject>& actor) {
  for (const Ref<AttachTransform>& effect : roleEffcts) {
    if (!effect || !effect->target) continue;
    const std::string bone = effect->target->GetName();
    // An effect whose bone name is not found in this actor keeps its target. When two actors share
    // a bone name, the one added later takes the effect.
    if (Ref<Transform> found = TransformExtensions::FindByName(*actor->GetTransform(), {bone})) effect->target = found;
  }
}

void CGController::SetLODGroupEnabeld(const Ref<SceneObject>& object, bool enabled) {
  if (!object) return;
  const Ref<LodGroup> group = object->GetComponent<LodGroup>();
  // The group must be on the object itself: without one, the renderers below are left alone too.
  if (!group) return;
  group->SetEnabled(enabled);
  for (const Ref<SkinnedRenderer>& renderer : object->GetComponentsInChildren<SkinnedRenderer>(true)) {
    // The name test is case-sensitive, so "Body_LOD1" is switched and "body_lod1" is not.
    if (renderer->GetName().find("LOD") != std::string::npos) renderer->SetEnabled(enabled);
  }
}

void CGController::Clear() {
  for (const Ref<SceneObject>& actor : newActorList_) {
    if (!actor) continue;
    // The actor may have been hidden by an operation or by a later AddActor for its track.
    actor->SetActive(true);
    if (const Ref<AttachTransform> follows = actor->GetComponent<AttachTransform>()) DestroyImmediate(follows);
    SetLODGroupEnabeld(actor, true);
    operaBtns.clear();
    operaBtnCallbackList.clear();
  }
  // Emptied so that a second Clear, as after Skip or Stop, finds no actors to restore.
  newActorList_.clear();
  addClickBtnList_.clear();
}

double CGController::CurDirectorTime() const { return director_ ? static_cast<float>(director_->GetTime()) : 0; }

void CGController::OnFrame() {
  const bool isPlaying = director_ && director_->IsPlaying();
  // The end shows as a change from playing to not playing between two frames, so `lasIsPlaying_`
  // must be updated in each frame.
  if (lasIsPlaying_ && !isPlaying) {
    lasIsPlaying_ = false;
    OnPlayEnd();
  }
  // Asked again: the end callback may have played it anew.
  if (!lasIsPlaying_ && director_ && director_->IsPlaying()) lasIsPlaying_ = true;
  if (!director_) return;

  const double left = director_->GetDuration() - director_->GetTime();
  const Ref<CameraFadeInAndOut> fade = CameraFadeInAndOut::Instance;
  // Starts early enough for the fade to be done at the end: with a fade time of 0.5 and a duration
  // of 10, it triggers from 9.5 on. The flag lets it happen once.
  if (needFadeOut && fade && left <= fade->time) {
    needFadeOut = false;
    fade->TriggerFade();
  }
  ApplyFrameOperas(director_->GetTime());
  // A frame longer than that window would step past it to the end: the hand-back then comes in the last frame.
  const double lastStep = isPlaying ? Time::GetDeltaTime() * director_->speed : 0;
  // At speed 2 and a frame of 0.1 seconds the next step covers 0.2, so the hand-back comes with
  // 0.2 seconds left and not 0.1.
  if (synCameraPos && left <= std::max(kHandBackSeconds, lastStep)) {
    synCameraPos = false;
    HandCameraBack();
  }
}

void CGController::ApplyFrameOperas(double time) {
  // A list changed since waking has no flags to go by.
  if (frameOperaList.empty() || frameOperaList.size() != frameOperaActiveList_.size()) return;
  for (size_t i = 0; i < frameOperaList.size(); ++i) {
    // `frame` is measured on the director's clock. An operation at 2.5 is applied in the first
    // frame whose time is 2.5 or later, even if several were stepped over at once.
    if (time < frameOperaList[i].frame) {
      frameOperaActiveList_[i] = false;  // Rewinding re-arms it.
    } else if (!frameOperaActiveList_[i]) {
      // Set before Apply, because ControlSize clears it again to be called in the next frame.
      frameOperaActiveList_[i] = true;
      Apply(frameOperaList[i], time, i);
    }
  }
}

void CGController::Apply(const FrameOpera& opera, double time, size_t index) {
  switch (opera.operaType) {
    case FrameOperaType::Time:
      SetTimeLineSpeed(opera.value);
      break;
    case FrameOperaType::CallBack:
      frameOperaAction_(time, static_cast<int>(opera.value));
      break;
    case FrameOperaType::ButtonTime:
      // Nothing to do at its time: WireButton gave the button its listener on waking.
      break;
    case FrameOperaType::ActiveChange:
      // Exactly 1 shows the object; any other value hides it.
      if (opera.obj) opera.obj->SetActive(opera.value == 1);
      break;
    case FrameOperaType::ControlSize:
      ControlSize(opera, time, index);
      break;
  }
}

// Scales an object up over `param1` seconds while moving it from the position in `param2`, written
// as "x,y,z". A `param2` without exactly three parts is ignored.
void CGController::ControlSize(const FrameOpera& opera, double time, size_t index) {
  if (!opera.obj || opera.param2.empty()) return;
  const std::vector<std::string_view> parts = Split(opera.param2, ',');
  if (parts.size() != 3) return;
  float origin[3];
  for (size_t i = 0; i < 3; ++i) {
    const std::optional<float> number = ParseNumber(parts[i]);
    // Returning here leaves the operation marked as applied, so a bad text is logged once and not
    // in every frame.
    if (!number) return Log::Error(Format("CGController: \"{0}\" is no number in \"{1}\"", parts[i], opera.param2));
    origin[i] = *number;
  }
  const double end = opera.frame + opera.param1;
  // It runs in every frame until its end.
  if (time < end) frameOperaActiveList_[index] = false;
  // The scale grows in step with time, is kept between `param3` and `value`, and becomes 1 at the
  // end. With `frame` 2, `param1` 4, `value` 1 and `param3` 0.2, time 2.4 gives 0.1, raised to
  // 0.2; time 3 gives 0.25; time 6 gives 1. A `param1` of 0 goes straight to 1, so nothing is
  // divided by zero.
  const float m =
      time >= end ? 1
                  : std::max(opera.param3,
                             std::min(opera.value, opera.value * static_cast<float>(1 - (end - time) / opera.param1)));
  const Ref<Transform> transform = opera.obj->GetTransform();
  transform->SetLocalScale(Vector3(m));
  // The starting offset shrinks as the scale grows. For "4,0,8", a scale of 0.25 and `param4` 0
  // the position is (3, 0.25, 6); at scale 1 it is (0, `param4` + 1, 0).
  transform->SetLocalPosition({origin[0] * (1 - m), opera.param4 + m + origin[1] * (1 - m), origin[2] * (1 - m)});
}

// Sets the follow camera to the angle and distance of the cutscene camera, so that the change of
// view does not jump. The caller has cleared `synCameraPos`, so a missing part here means no
// second try.
void CGController::HandCameraBack() {
  const Ref<SceneObject> rig = SceneObject::Find("CameraFollow(Clone)");
  const Ref<Camera> camera = GetComponentInChildren<Camera>(true);
  const Ref<CameraFollow> follow = rig ? rig->GetComponent<CameraFollow>() : nullptr;
  if (!follow || !camera || !synCameraTarget || !follow->GetTarget()) return;
  const Ref<Transform> marker = synCameraTarget->GetTransform(), eye = camera->GetTransform();
  // The marker goes to the point that the follow camera circles; turning the cutscene camera to it
  // yields the angles to copy.
  marker->SetPosition(follow->GetTarget()->GetPosition() + follow->TargetOffset);
  eye->LookAt(marker->GetPosition());
  const Vector3 angles = ToEuler(eye->GetRotation());
  follow->ChangeAngle(angles.x, angles.y);
  if (const Ref<Transform> rigCamera = rig->GetTransform()->Find("Camera")) {
    // The rig's camera has a distance of its own from the rig, which is taken off: 10 to the
    // marker with 2 inside the rig gives 8.
    follow->SetDistance(glm::distance(eye->GetPosition(), marker->GetPosition()) -
                        glm::distance(rig->GetTransform()->GetPosition(), rigCamera->GetPosition()));
  }
  // Both calls come after the angles and the distance are set, so that they apply the new values.
  follow->SyncImmediate();
  follow->SyncRotation();
}

void CGController::OnDestroy() {
  // The list is emptied before the first Kill, so nothing that a Kill sets off can alter it during
  // the loop.
  for (const auto& timer : std::exchange(timers_, {})) timer->Kill();
}

TAVRINE_DEFINE(CGCameraFog, "CGCameraFog") {
  type.Field("color", &Self::color).Field("mode", &Self::mode).Field("start", &Self::start).Field("end", &Self::end);
}

// Saves the current fog before replacing it. If two of these overlap, they must be disabled in
// reverse order for the first settings to come back.
void CGCameraFog::OnEnable() {
  RenderSettings& settings = RenderSettings::Current();
  oldColor_ = settings.fogColor;
  oldFogMode_ = static_cast<int>(settings.fogMode);
  oldStart_ = settings.fogStart;
  oldEnd_ = settings.fogEnd;
  settings.fogColor = color;
  settings.fogMode = static_cast<RenderSettings::FogMode>(mode);
  settings.fogStart = start;
  settings.fogEnd = end;
}

// Puts back what OnEnable saved, undoing any fog change made in between.
void CGCameraFog::OnDisable() {
  RenderSettings& settings = RenderSettings::Current();
  settings.fogColor = oldColor_;
  settings.fogMode = static_cast<RenderSettings::FogMode>(oldFogMode_);
  settings.fogStart = oldStart_;
  settings.fogEnd = oldEnd_;
}

TAVRINE_DEFINE(CGNext, "CGNext") { type.Field("current", &Self::current).Field("next", &Self::next); }

void CGNext::OnFrame() {
  if (!current || !next || !current->IsPlaying()) return;
  // The timeline must still count as playing when it reaches its end; one that has already stopped
  // does not start the next.
  if (std::abs(current->GetTime() - current->GetDuration()) >= 0.0001) return;
  // Stopping it also keeps this step from starting `next` again in the following frame.
  current->Stop();
  next->Play();
  Log::Info("Play: " + next->GetName());
}

}  // namespace tavrine
