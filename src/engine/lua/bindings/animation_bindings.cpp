/*
 * Makes the animation, timeline and particle classes usable from Lua. An EngineBinding built with
 * the program's statics holds the function that fills the Engine module and its Animations
 * submodule. AnimationClip, AnimationState and SimpleAnimation are left out of it and have binding
 * functions of their own, which other code can call with a module. Plain fields are bound by
 * member pointer, while properties with a getter and setter go through those methods on each
 * access.
 */
#include "engine/animation/animator/animator.h"
#include "engine/animation/clips/simple_animation.h"
#include "engine/animation/constraint_source.h"
#include "engine/animation/skeleton_data.h"
#include "engine/animation/timeline/timeline_director.h"
#include "engine/lua/bindings/deferred_classes.h"
#include "engine/lua/lua_state.h"
#include "engine/particles/particle_renderer.h"
#include "engine/particles/particle_system.h"

namespace tavrine {

/// A name or its hash.
template <>
struct LuaValue<Animator::Id> : LuaValue<std::string_view> {
  // The kind is tested first because Lua readily turns numbers into text: 123 is taken as a hash,
  // while the string "123" is a name. This specialization must stand ahead of the bindings below,
  // which use it wherever a method takes an Animator::Id.
  static Animator::Id Get(LuaStack& stack, int index) {
    if (stack.GetKind(index) == LuaKind::Number) return stack.Get<int>(index);
    return stack.ToText(index);
  }
};

namespace {

/// A script's hold on one clip of a SimpleAnimation, whose states move when a clip is added.
struct AnimationState {
  // Looks the state up by name on each call, since a stored pointer would dangle once a clip is
  // added. For the same reason the returned reference should be used at once and not kept.
  SimpleAnimation::State& Get() const {
    SimpleAnimation::State* state = animation->FindState(name);
    if (!state) throw Error("there is no clip \"{0}\"", name);
    return *state;
  }

  Ref<SimpleAnimation> animation;
  std::string name;
};

void BindAnimator(LuaModule& engine) {
  // WithDefaults supplies the last parameters when a script leaves them out: Play with just a
  // state uses kAnyLayer and nullptr, and CrossFade falls back to kAnyLayer alone. Assigning
  // controller or avatar runs the setter, whereas speed and cullingMode are written straight into
  // the field.
  engine.Class<Animator>("Animator")
      .Function("NameHash", &NameHash)
      .Variable("speed", &Animator::speed)
      .Variable("cullingMode", &Animator::cullingMode)
      .Variable("controller", &Animator::GetController, &Animator::SetController)
      .Variable("avatar", &Animator::GetAvatar, &Animator::SetAvatar)
      .ReadOnly("isInitialized", &Animator::IsInitialized)
      .ReadOnly("layerCount", &Animator::GetLayerCount)
      .Function("HasState", &Animator::HasState)
      .Function("Play", WithDefaults(&Animator::Play, Animator::kAnyLayer, nullptr))
      .Function("CrossFade", WithDefaults(&Animator::CrossFade, Animator::kAnyLayer))
      .Function("GetCurrentState", &Animator::GetCurrentState)
      .Function("GetNextState", &Animator::GetNextState)
      .Function("GetCurrentClip", &Animator::GetCurrentClip)
      .Function("IsInTransition", &Animator::IsInTransition)
      .Function("GetLayerWeight", &Animator::GetLayerWeight)
      .Function("SetLayerWeight", &Animator::SetLayerWeight)
      .Function("GetFloat", &Animator::GetFloat)
      .Function("GetInteger", &Animator::GetInteger)
      .Function("GetBool", &Animator::GetBool)
      .Function("SetFloat", &Animator::SetFloat)
      .Function("SetInteger", &Animator::SetInteger)
      .Function("SetBool", &Animator::SetBool)
      .Function("SetTrigger", &Animator::SetTrigger)
      .Function("ResetTrigger", &Animator::ResetTrigger)
      .Enum<Animator::CullingMode>("CullingMode");
  engine.Class<AnimatorStateInfo>("AnimatorStateInfo")
      .ReadOnly("shortNameHash", &AnimatorStateInfo::shortNameHash)
      .ReadOnly("fullPathHash", &AnimatorStateInfo::fullPathHash)
      .ReadOnly("length", &AnimatorStateInfo::length)
      .ReadOnly("speed", &AnimatorStateInfo::speed)
      .ReadOnly("normalizedTime", &AnimatorStateInfo::normalizedTime)
      .ReadOnly("loop", &AnimatorStateInfo::loop);
  engine.Class<AnimatorController>("AnimatorController").ReadOnly("clips", &AnimatorController::GetClips);
  engine.Class<OverrideController>("OverrideController")
      .Function("New",
                [](AnimatorController& base) {
                  // The override is built on the state machine of the given controller, not on the
                  // AnimatorController itself. Replacement clips are put in afterwards with
                  // SetClip.
                  const auto controller = New<OverrideController>();
                  controller->base = base.GetStateMachine();
                  return controller;
                })
      .Function("GetClip", &OverrideController::GetClip)
      .Function("SetClip", &OverrideController::SetClip);
  // Registered without members: a script can hold an Avatar and assign it to an Animator, but
  // cannot look inside. The same goes for SkeletonData.
  engine.Class<Avatar>("Avatar");
  engine.Class<SkeletonData>("SkeletonData");
}

void BindTimelines(LuaModule& engine) {
  engine.Class<Timeline>("Timeline")
      .ReadOnly("duration", &Timeline::GetDuration)
      .ReadOnly("outputs", &Timeline::GetOutputs);
  engine.Class<TimelineTrack>("TimelineTrack").Variable("muted", &TimelineTrack::muted);
  // Writing time goes through SetTime, while speed, endMode and the timeline are bare fields, so
  // assigning them does nothing more than store the value.
  engine.Class<TimelineDirector>("TimelineDirector")
      .Variable("timeline", &TimelineDirector::timeline)
      .Variable("playOnAwake", &TimelineDirector::playOnAwake)
      .Variable("endMode", &TimelineDirector::endMode)
      .Variable("speed", &TimelineDirector::speed)
      .Variable("time", &TimelineDirector::GetTime, &TimelineDirector::SetTime)
      .ReadOnly("duration", &TimelineDirector::GetDuration)
      .ReadOnly("isPlaying", &TimelineDirector::IsPlaying)
      .Function("Play", &TimelineDirector::Play)
      .Function("Stop", &TimelineDirector::Stop)
      .Function("Rebuild", &TimelineDirector::Rebuild)
      .Function("GetBinding", &TimelineDirector::GetBinding)
      .Function("SetBinding", &TimelineDirector::SetBinding)
      .Enum<TimelineDirector::EndMode>("EndMode");
}

void BindParticles(LuaModule& engine) {
  // Play, Pause, Stop and Clear take true for their last parameter when it is left out; Simulate
  // has no such default. The duration is a field that scripts may read but not set.
  engine.Class<ParticleSystem>("ParticleSystem")
      .Variable("loop", &ParticleSystem::loop)
      .Variable("rate", &ParticleSystem::rate)
      .Variable("simulationSpeed", &ParticleSystem::simulationSpeed)
      .Variable("startColor", &ParticleSystem::startColor)
      .ReadOnly("duration", &ParticleSystem::duration)
      .ReadOnly("isPlaying", &ParticleSystem::IsPlaying)
      .ReadOnly("isPaused", &ParticleSystem::IsPaused)
      .ReadOnly("particleCount", &ParticleSystem::GetParticleCount)
      .Function("Play", WithDefaults(&ParticleSystem::Play, true))
      .Function("Pause", WithDefaults(&ParticleSystem::Pause, true))
      .Function("Stop", WithDefaults(&ParticleSystem::Stop, true))
      .Function("Clear", WithDefaults(&ParticleSystem::Clear, true))
      .Function("Simulate", &ParticleSystem::Simulate);
  engine.Class<ParticleRenderer>("ParticleRenderer").Variable("mesh", &ParticleRenderer::mesh);
  engine.Class<TrailRenderer>("TrailRenderer")
      .Variable("seconds", &TrailRenderer::seconds)
      .Variable("startWidth", &TrailRenderer::startWidth)
      .Variable("endWidth", &TrailRenderer::endWidth)
      .Function("Clear", &TrailRenderer::Clear);
}

// Nothing refers to this object by name; constructing it is what hands the function over. The
// three helpers add to the same Engine module, so their class names must not clash.
const EngineBinding binding([](LuaModule& lua) {
  LuaModule engine = lua.Module("Engine");
  BindAnimator(engine);
  BindTimelines(engine);
  BindParticles(engine);
  engine.Module("Animations")
      .Class<ConstraintSource>("ConstraintSource")
      .Function("New", WithDefaults(
                           [](Ref<Transform> source, float weight) {
                             // New(transform) gives the same source as New(transform, 1).
                             return ConstraintSource{source, weight};
                           },
                           1.f))
      .Variable("sourceTransform", &ConstraintSource::sourceTransform)
      .Variable("weight", &ConstraintSource::weight)
      .Function("GetWeightedPosition",
                [](std::vector<ConstraintSource> sources) { return ConstraintSource::GetWeightedPosition(sources); });
});

}  // namespace

void BindAnimationClip(LuaModule& engine) {
  engine.Class<AnimationClip>("AnimationClip")
      .ReadOnly("length", &AnimationClip::length)
      .ReadOnly("loop", &AnimationClip::loop);
}

void BindAnimationState(LuaModule& engine) {
  using State = const AnimationState&;
  // Reading or writing length, speed or time finds the clip again, so state.speed = 2 reaches the
  // live state even if others were added since, and throws if the clip is gone. The name comes
  // from the handle itself and needs no lookup. Setters work on a const handle because Get returns
  // a mutable state.
  engine.Class<AnimationState>("AnimationState")
      .ReadOnly("name", &AnimationState::name)
      .ReadOnly("length", [](State self) { return self.Get().GetLength(); })
      .Variable(
          "speed", [](State self) { return self.Get().speed; }, [](State self, float to) { self.Get().speed = to; })
      .Variable(
          "time", [](State self) { return self.Get().time; }, [](State self, double to) { self.Get().time = to; });
}

void BindSimpleAnimation(LuaModule& engine) {
  // GetState hands out states, which scripts must be able to use without a require of their own.
  BindAnimationState(engine);
  // Play without a name calls the overload that takes none, instead of passing an empty name.
  // CrossFade uses kUsualFadeSeconds when no duration is given.
  engine.Class<SimpleAnimation>("SimpleAnimation")
      .Variable("playOnEnable", &SimpleAnimation::playOnEnable)
      .Variable("defaultClip", &SimpleAnimation::defaultClip)
      .ReadOnly("isPlaying", &SimpleAnimation::IsPlaying)
      .Function("AddClip", &SimpleAnimation::AddClip)
      .Function("GetClip", &SimpleAnimation::GetClip)
      .Function("GetState",
                [](SimpleAnimation& self, std::string name) {
                  // An unknown name yields no value rather than an error, so a script can test for
                  // a clip. The handle stores the name and not the state found here, so it can
                  // still fail later if the clip goes away.
                  return self.FindState(name) ? std::optional(AnimationState{&self, name}) : std::nullopt;
                })
      .Function("Play", [](SimpleAnimation& self,
                           std::optional<std::string> name) { return name ? self.Play(*name) : self.Play(); })
      .Function("CrossFade", WithDefaults(&SimpleAnimation::CrossFade, SimpleAnimation::kUsualFadeSeconds))
      .Function("Stop", &SimpleAnimation::Stop);
}

}  // namespace tavrine
