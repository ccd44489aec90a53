#pragma once

#include "engine/lua/lua_ref.h"
#include "ui/input/pass_event.h"
#include "ui/toolkit/events/event_handlers.h"

namespace tavrine {

class Canvas;

/// Lets a UI item be dragged with the finger and dropped on another item that has one too. While dragged the item
/// draws above all other UI and its pivot follows the pointer; when the drag ends it goes back to where it started, and
/// the item under the pointer hands the dragged item's payload and object to its drop callbacks.
class UIDrag : public Behaviour,
               public IDragHandler,
               public IBeginDragHandler,
               public IEndDragHandler,
               public IDropHandler {
  TAVRINE_OBJECT(UIDrag, Behaviour)
 public:
  using DropCallBackAction = Callback<void(LuaRef dragData, Ref<SceneObject> dragGo)>;
  /// Above every other sorting order of the UI.
  static constexpr int kDragSortingOrder = 999999;

  void SetDragData(LuaRef data) { dragData = std::move(data); }
  const LuaRef& GetDragData() const { return dragData; }
  void SetIsCanDrag(bool value) { isCanDrag = value; }
  void SetIsCanDrop(bool value) { isCanDrop = value; }
  void SetIsResumePos(bool value) { isResumePos = value; }

  void ListenBeginDragCallback(const Action& callback) { beginDragCallback += callback; }
  void UnListenBeginDragCallback(const Action& callback) { beginDragCallback -= callback; }
  void ListenEndDragCallback(const Action& callback) { endDragCallback += callback; }
  void UnListenEndDragCallback(const Action& callback) { endDragCallback -= callback; }
  void ListenDropCallback(const DropCallBackAction& callback) { dropCallback += callback; }
  void UnListenDropCallback(const DropCallBackAction& callback) { dropCallback -= callback; }

  void OnDrag(PointerEventData& event) override;
  void OnBeginDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;
  /// A drop that names no dragged object is ignored.
  void OnDrop(PointerEventData& event) override;
  /// Puts the item back, and takes away the drawing order that the drag gave it: a canvas that the drag added is
  /// destroyed, one that the item had before gets its own sorting back.
  void Resume();

  bool isCanDrag = false;
  bool isCanDrop = false;
  bool isResumePos = true;
  LuaRef dragData;
  Action beginDragCallback, endDragCallback;
  DropCallBackAction dropCallback;
  Vector3 orginalPos{0, 0, 0};

 private:
  /// The sorting of the item's own canvas before the drag, when it had one.
  struct Sorting {
    bool overrideSorting = false;
    int sortingOrder = 0;
  };

  Ref<Canvas> dragCanvas_;
  std::optional<Sorting> sortingBefore_;
};

/// Takes part in a drag and hands each of its events to the object below, such as a scroll view.
class PassDragEvent : public PassEvent,
                      public IBeginDragHandler,
                      public IEndDragHandler,
                      public IDragHandler,
                      public IInitializePotentialDragHandler {
  TAVRINE_OBJECT(PassDragEvent, PassEvent)
 public:
  void OnBeginDrag(PointerEventData& event) override { PassEventDown(event, &IBeginDragHandler::OnBeginDrag); }
  void OnEndDrag(PointerEventData& event) override { PassEventDown(event, &IEndDragHandler::OnEndDrag); }
  void OnDrag(PointerEventData& event) override { PassEventDown(event, &IDragHandler::OnDrag); }
  void OnInitializePotentialDrag(PointerEventData& event) override {
    PassEventDown(event, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
  }
};

/// Hands a click to the object below.
class PassPointerClickEventK4 : public PassEvent, public IPointerClickHandler {
  TAVRINE_OBJECT(PassPointerClickEventK4, PassEvent)
 public:
  void OnPointerClick(PointerEventData& event) override { PassEventDown(event, &IPointerClickHandler::OnPointerClick); }
};

/// Lets a click fall through: the object below gets a submit and then the click. Two of them stacked would hand the
/// click to each other without end, so one that is already passing ignores the call.
class PenetratEvent : public PassEvent, public IPointerClickHandler {
  TAVRINE_OBJECT(PenetratEvent, PassEvent)
 public:
  void OnPointerClick(PointerEventData& event) override;
};

}  // namespace tavrine
