/*
 * Drives the gallery with mouse clicks, fingers and the host's touches and checks which objects
 * hear which events, in which order. Tests lay covers over named controls and hang listeners on
 * them; what these hear goes as text into one list, which is compared with the expected order and,
 * between steps, emptied by TakeHeard. A cover stands in the way of the control beneath it, so
 * silence from the button is a result too.
 */
#include "engine/gfx/components/camera.h"
#include "host/webgl_touch.h"
#include "ui/gallery.h"
#include "ui/input/event_trigger_listener.h"
#include "ui/input/pass_event.h"
#include "ui/input/ui_block.h"
#include "ui/toolkit/controls/slider.h"
#include "ui/toolkit/events/event_system.h"
#include "ui/toolkit/events/graphic_raycaster.h"
#include "ui/toolkit/events/input_module.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class EventsTest : public GalleryTest {
 protected:
  EventsTest() { ui.Get<Button>("Button")->onClick.AddListener(Note("button")); }
  // These switches are static and would carry over into the next test. The click tracker must go
  // as well, as the function set in a test refers to that test's own list.
  ~EventsTest() override {
    EventSystem::SetIsUseRaycastStopOptimize(false);
    EventSystem::SetIsUseRaycastStopDebug(false);
    EventSystem::ClearAllUseRycastStopOptimizeInTouchSwipe();
    ExecuteEvents::trackClickAction = nullptr;
  }

  // A cover made later lies over the earlier ones, so calling this twice for one name builds a
  // stack. The frames let the new blocker take part before the first input.
  template <class Blocker = UIBlock>
  Ref<SceneObject> Block(std::string_view name) {
    const auto cover = ui.Cover(name);
    cover->AddComponent<Blocker>();
    RunFrames();
    return cover;
  }
  void Listen(const Ref<SceneObject>& object, const std::string& name) {
    EventTriggerListener& listener = *object->AddComponent<EventTriggerListener>();
    const std::pair<EventTriggerListener::PointerEventDelegate&, const char*> events[] = {
        {listener.PointerEnterEvent, "enter"}, {listener.PointerExitEvent, "exit"},
        {listener.PointerDownEvent, "down"},   {listener.PointerUpEvent, "up"},
        {listener.PointerClickEvent, "click"}, {listener.BeginDragEvent, "begin"},
        {listener.DragEvent, "drag"},          {listener.EndDragEvent, "end"},
        {listener.DropEvent, "drop"}};
    // The pairs hold references, so this adds to the listener's own events and not to copies. The
    // generic parameter lets one function serve events of different types.
    for (const auto& event : events) event.first += [note = Note(name + " " + event.second)](const auto&) { note(); };
  }
};

TEST_F(EventsTest, AFingerRaisesItsEventsInOrder) {
  Listen(Block("Button"), "a");
  Listen(Block("Name"), "b");
  ui.Finger(3, TouchPhase::Began, ui.At("Button"));
  EXPECT_TRUE(EventSystem::GetCurrent()->IsPointerOverSceneObject(3));
  EXPECT_FALSE(EventSystem::GetCurrent()->IsPointerOverSceneObject(0));
  // Three units off the press point is still a click, not a drag.
  ui.Finger(3, TouchPhase::Ended, ui.At("Button") + 3.f);
  EXPECT_THAT(TakeHeard(), ElementsAre("a enter", "a down", "a up", "a click", "a exit"));

  // A drag from one cover to the other: a keeps the drag and gets no click, b gets the drop, and
  // the drop comes between a's up and a's end.
  ui.Finger(3, TouchPhase::Began, ui.At("Button"));
  ui.Finger(3, TouchPhase::Moved, ui.At("Name"));
  ui.Finger(3, TouchPhase::Ended, ui.At("Name"));
  EXPECT_THAT(TakeHeard(), ElementsAre("a enter", "a down", "a exit", "b enter", "a begin", "a drag", "a up", "b drop",
                                       "a end", "b exit"));

  // A cancelled touch still sends exit and up, so that a pressed look can end, but no click.
  ui.Finger(3, TouchPhase::Began, ui.At("Button"));
  ui.Finger(3, TouchPhase::Canceled, ui.At("Button"));
  EXPECT_THAT(heard, ElementsAre("a enter", "a down", "a exit", "a up"));
}

TEST_F(EventsTest, TwoFingersWorkTwoControlsThroughACamera) {
  const auto canvas = ui.names->GetComponent<Canvas>();
  canvas->SetWorldCamera(SceneObject::Create("Camera")->AddComponent<Camera>());
  canvas->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
  RunFrames();
  ExecuteEvents::trackClickAction = [&](const Ref<SceneObject>& object) {
    heard.push_back("track " + object->GetName());
  };
  ui.Finger(0, TouchPhase::Began, ui.At("Slider"));
  ui.Finger(1, TouchPhase::Began, ui.At("Button"));
  ui.Finger(0, TouchPhase::Moved, ui.At("Slider", {0.8f, 0.5f}));
  ui.Finger(1, TouchPhase::Ended, ui.At("Button"));
  // The slider follows finger 0 to 0.8 of its length, a value of 8, while finger 1 is down
  // elsewhere. Dragging it is not tracked as a click.
  EXPECT_NEAR(ui.Get<Slider>("Slider")->GetValue(), 8, 0.01f);
  EXPECT_THAT(heard, ElementsAre("track Button", "button"));
}

TEST_F(EventsTest, TheHostsTouchesReplaceTheEnginesWhileTheirSourceIsEnabled) {
  const auto source = EventSystem::GetCurrent()->GetSceneObject()->AddComponent<WebGLTouchInputOverride>();
  const auto tapBothWays = [&] {
    for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
      // OnTouch runs no frame here; the Finger call after it does, so both sources have their
      // touch waiting in the same frame and one must win.
      source->OnTouch(phase, 7, ui.At("Button"));
      ui.Finger(0, phase, ui.At("Name"));
    }
  };
  Listen(Block("Name"), "engine");
  tapBothWays();
  EXPECT_THAT(TakeHeard(), ElementsAre("button"));
  source->SetEnabled(false);
  tapBothWays();
  EXPECT_THAT(heard, testing::Each(testing::StartsWith("engine")));
  // Enter, down, up, click and exit.
  EXPECT_EQ(heard.size(), 5u);
}

TEST_F(EventsTest, SortingOrderOutranksHierarchyAndHiddenDrawablesCatchNothing) {
  const auto cover = Block("Button");
  const auto clicksButton = [&] {
    RunFrames();
    ui.Click("Button");
    return !TakeHeard().empty();
  };
  EXPECT_FALSE(clicksButton());
  cover->GetComponent<Graphic>()->SetIsForceRenderingOff(true);
  EXPECT_TRUE(clicksButton());
  cover->GetComponent<Graphic>()->SetIsForceRenderingOff(false);
  cover->AddComponent<GraphicRaycaster>();
  cover->GetComponent<Canvas>()->SetOverrideSorting(true);
  // The cover still comes last in the hierarchy, yet order -1 puts it under the button. Further
  // down it is moved to the front of the siblings with order 1, and blocks again: in both cases
  // the order decides.
  cover->GetComponent<Canvas>()->sortingOrder = -1;
  EXPECT_TRUE(clicksButton());
  cover->GetComponent<Canvas>()->sortingOrder = 1;
  cover->GetTransform()->SetSiblingIndex(0);
  EXPECT_FALSE(clicksButton());
}

TEST_F(EventsTest, APolygonBlocksOnlyInsideItsOutline) {
  // A triangle over the lower left half: its long side runs from (90, -25) to (-90, 25) through
  // the middle. The share (0.2, 0.2) lies below that side and is blocked; (0.8, 0.8) lies above it
  // and falls through to the button.
  Block<UIBlockPolygon>("Button")->GetComponent<PolygonCollider>()->points = {{-90, -25}, {90, -25}, {-90, 25}};
  ui.Click(ui.At("Button", {0.2f, 0.2f}));
  EXPECT_THAT(heard, IsEmpty());
  ui.Click(ui.At("Button", {0.8f, 0.8f}));
  EXPECT_THAT(heard, ElementsAre("button"));
}

TEST_F(EventsTest, RelaysReachOneObjectBelowAndStackedOnesDoNotRecurse) {
  const auto below = Block("Name");
  Listen(below, "below");
  const auto relay = Block("Name");
  // The relay passes on just the two kinds it has components for, so the object below hears no
  // enter and no click.
  relay->AddComponent<PassPointerDownEvent>();
  relay->AddComponent<PassPointerUpEvent>();
  ui.Click("Name");
  EXPECT_THAT(TakeHeard(), ElementsAre("below down", "below up"));

  // The button's label lies between, and relays do not bubble.
  ui.Find("Button")->GetTransform()->Find("Label")->GetComponent<Graphic>()->raycastTarget = false;
  Block("Button")->AddComponent<PassPointerClickEvent>();
  ui.Click("Button");
  EXPECT_THAT(TakeHeard(), ElementsAre("button", "button")) << "a submit, then the click";
  // Now the upper relay reaches the lower one, which does not pass the event on, and the button
  // stays silent.
  Block("Button")->AddComponent<PassPointerClickEvent>();
  ui.Click("Button");
  EXPECT_THAT(heard, IsEmpty());
}

TEST_F(EventsTest, ASwipingFingerStopsHittingFromItsSecondFrame) {
  const auto module = ui.names->GetComponentInChildren<BaseInputModule>();
  PointerEventData event;
  event.position = ui.At("Button");
  event.fingerId = 2;
  const auto hits = [&] {
    std::vector<RaycastResult> results;
    EventSystem::RaycastAll(event, results);
    return !results.empty();
  };
  EventSystem::SetIsUseRaycastStopOptimize(true);
  EventSystem::UseRycastStopOptimizeInTouchSwipe(0);
  EventSystem::UseRycastStopOptimizeInTouchSwipe(2);
  RunFrames();
  // Finger 2 was marked as swiping before this frame, which still hits; the frame after it no
  // longer does. The module's own query by position is not affected until the debug switch is set.
  EXPECT_TRUE(hits());
  RunFrames();
  EXPECT_FALSE(hits());
  EXPECT_TRUE(module->IsRaycastHitAny(event.position));
  // Ending the swipe of finger 0 is enough for the event of finger 2 to hit again.
  EventSystem::UnUseRycastStopOptimizeInTouchSwipe(0);
  EXPECT_TRUE(hits());
  EventSystem::SetIsUseRaycastStopDebug(true);
  EXPECT_FALSE(module->IsRaycastHitAny(event.position));
}

}  // namespace
}  // namespace tavrine
