#pragma once

#include "engine/canvas/canvas.h"
#include "engine/gfx/shading/material.h"
#include "engine/physics/collider_2d.h"
#include "engine/scene/component.h"
#include "ui/toolkit/controls/dropdown.h"

namespace tavrine {

class SignalHandle;

/// Shows a tap effect under the pointer: the three effects of "misc/clickeffect" in turn, one at a time, each given
/// back to the pool when its animator says "exit". A template binds ShowClickEffect to a UI event.
class UIMouseClick : public Behaviour {
  TAVRINE_OBJECT(UIMouseClick, Behaviour)
 public:
  static constexpr const char* kBundle = "misc/clickeffect";

  void ShowClickEffect();
  void OnCreateEffectComplete(int id, Ref<SceneObject> instance);
  static bool IsTouchBegan();
  static bool IsPointerOverSceneObject();

  std::vector<Ref<SceneObject>> effects;
  Vector3 normal_scale{1, 1, 1};

 protected:
  void OnStart() override;
  void OnDestroy() override { ReleaseEffect(); }

 private:
  void ReleaseEffect();

  std::array<std::string, 3> effectNames;
  Ref<SceneObject> effectObj;
  std::shared_ptr<SignalHandle> exitListener_;
  Ref<Canvas> canvas;
  int index = 0;
};

/// Greys a whole UI subtree with one material, and gives it back its own; effect graphics keep theirs.
class UIGrey : public Behaviour {
  TAVRINE_OBJECT(UIGrey, Behaviour)
 public:
  void SetIsGrey(bool grey, Ref<Material> greyMaterial);
  bool GetIsGrey() const { return isGrey; }

  bool isGrey = false;
};

/// Switches its object off `delayTime` seconds of game time after each time it is shown.
class DelaySetDisactive : public Behaviour {
  TAVRINE_OBJECT(DelaySetDisactive, Behaviour)
 public:
  Routine DelayDisEnable();

  float delayTime = 5;

 protected:
  void OnEnable() override;

 private:
  RoutineHandle running_;
};

/// A dropdown that tells when its list opens and closes, and shows objects for each state.
class DropdownEx : public Dropdown {
  TAVRINE_OBJECT(DropdownEx, Dropdown)
 public:
  using StatusDelegate = Callback<void(bool open)>;

  bool GetListShowStatus() const { return listShowStatus; }
  void SetListShowStatus(bool open);
  void ShowSceneObject(bool open);
  void AddListChangeListener(const StatusDelegate& callback) { OnShowStatusChange += callback; }
  void RemoveListChangeListener(const StatusDelegate& callback) { OnShowStatusChange -= callback; }

  std::vector<Ref<SceneObject>> activeSceneObject, inactiveSceneObject;
  StatusDelegate OnShowStatusChange;

 protected:
  Ref<SceneObject> CreateDropdownList(const Ref<SceneObject>& original) override;
  void DestroyDropdownList(const Ref<SceneObject>& list) override;

 private:
  bool listShowStatus = false;
};

/// Tells `triggerenter` of each 2D collider that comes into the 2D trigger on its object, with the collider's object.
class ListenTrigger : public Behaviour {
  TAVRINE_OBJECT(ListenTrigger, Behaviour)
 public:
  using TriggerEnterDelegate = Callback<void(Ref<SceneObject>)>;

  TriggerEnterDelegate triggerenter;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTriggerEnter2D(Ref<Collider2D> other);

  /// The trigger it listens to, found when it is enabled.
  Ref<Collider2D> trigger_;
};

/// Marks the root of a UI panel template.
class UITemplatePanel : public Behaviour {
  TAVRINE_OBJECT(UITemplatePanel, Behaviour)
 public:
  Ref<SceneObject> panel;
};

/// Marks an object whose local position the layout keeps whole.
class UIReAdjustLocalPosToInt : public Behaviour {
  TAVRINE_OBJECT(UIReAdjustLocalPosToInt, Behaviour)
};

/// Marks the root of a list of cells.
class BaseCellNodeList : public Behaviour {
  TAVRINE_OBJECT(BaseCellNodeList, Behaviour)
};

/// For the content tools: which atlas folders each template folder depends on.
class UIBundleDependChecker : public Asset {
  TAVRINE_OBJECT(UIBundleDependChecker, Asset)
 public:
  struct UIDependItem {
    static void Declare(Declaration<UIDependItem>& type);
    std::string templateFloder, atlasFloder;
  };

  std::vector<UIDependItem> list;
};

}  // namespace tavrine
