#pragma once

#include <array>
#include <initializer_list>

#include "engine/scene/frame_loop.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene_object.h"

namespace tavrine {

/// A part of a scene object. Made by SceneObject::AddComponent, by cloning or by loading.
class Component : public Object, public ComponentQueries {
  TAVRINE_OBJECT(Component, Object)
 public:
  const Ref<SceneObject>& GetSceneObject() const { return owner_->self_; }
  const Ref<Transform>& GetTransform() const { return owner_->transform_; }
  const std::string& GetName() const override { return owner_->GetName(); }
  void SetName(std::string_view name) override { owner_->SetName(name); }

 protected:
  Component() = default;

  // Notices reach a behaviour once it has woken, enabled or not.
  /// Its object, or an ancestor, has another parent.
  virtual void OnParentChanged() {}
  /// A direct child came, went or changed its place.
  virtual void OnChildrenChanged() {}
  virtual void OnLayerChanged() {}

 private:
  friend class Behaviour;
  friend class SceneObject;
  friend class Transform;
  friend class TreeCloner;

  void TearDown() override;
  /// Brings the component in line with its switches and its object's state.
  virtual void Refresh() {}
  /// Gives the destroy callback, if it is owed.
  void Finish();

  bool isAwake_ = true;
};

/// A component that can be switched off and that the engine calls back. An exception ends only the callback it leaves.
class Behaviour : public Component {
  TAVRINE_OBJECT(Behaviour, Component)
 public:
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// True from the start of OnEnable to just before OnDisable.
  bool IsActiveAndEnabled() const { return isRunning_; }
  bool IsAwake() const { return isAwake_; }

  /// Runs the routine to its first wait now. It ends, silently, when this behaviour is destroyed or its object is
  /// deactivated; switching the behaviour off does not end it. On an inactive object it is refused with an error line.
  RoutineHandle StartRoutine(Routine routine);
  static void StopRoutine(RoutineHandle routine);
  void StopAllRoutines();

  /// Once, when its object is first active, even if the behaviour is switched off.
  virtual void OnWake() {}
  virtual void OnEnable() {}
  /// Once, before its first step of any kind.
  virtual void OnStart() {}
  virtual void OnFixedStep() {}
  virtual void OnFrame() {}
  /// After every frame step and after animation.
  virtual void OnLateFrame() {}
  virtual void OnDisable() {}
  virtual void OnFocus(bool /*hasFocus*/) {}
  virtual void OnPause(bool /*isPaused*/) {}
  virtual void OnQuit() {}

  // The frame's rows (engine/scene/frame_loop.h).
  enum Step { kStart, kFixed, kFrame, kLate, kStepCount };
  /// The steps of one kind of the behaviours at those places, in turn, each place's in the order in which they were
  /// made; first the start steps still owed, also to those enabled since the last row.
  static void RunSteps(Step step, std::initializer_list<StepPlace> places);
  /// Every routine but those of behaviours that run their own, until they wait for the end of the frame.
  static void RunRoutines(bool atEndOfFrame);

 protected:
  Behaviour() { isAwake_ = false; }

  /// Its routines then run when it calls RunOwnRoutines, instead of at the frame's routine row; one that waits for the
  /// end of the frame still resumes at the end of the frame.
  void RunRoutinesItself() { runsOwnRoutines_ = true; }
  void RunOwnRoutines();

 private:
  void Refresh() override;
  void RunStep(Step step);
  void JoinSteps();
  void LeaveSteps();

  bool enabled_ = true;
  bool isWaking_ = false;
  bool isRunning_ = false;
  bool hasStarted_ = false;
  bool hasRoutines_ = false;
  bool runsOwnRoutines_ = false;
  std::array<bool, kStepCount> joined_{};
};

}  // namespace tavrine
