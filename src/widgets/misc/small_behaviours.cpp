/*
 * Gives behaviour to several small components that do not call one another: tap effects, greying,
 * timed hiding, trigger notices and a dropdown with an open state. The definitions register names
 * and fields, and some components are nothing more than that. The tap effect has the longest path:
 * a click requests an instance, the completion places it, and the animator's exit event, the next
 * click or destruction releases it. Timed hiding and trigger listening start afresh on each
 * enable.
 */
#include "widgets/misc/small_behaviours.h"

#include "actors/animation/animator_events.h"
#include "assets/loading/scene_objects.h"
#include "core/game_layers.h"
#include "core/utility/object_pool.h"
#include "engine/base/clock.h"
#include "engine/canvas/screen_points.h"
#include "engine/input/input.h"
#include "engine/scene/declaration.h"
#include "host/webgl_touch.h"
#include "ui/toolkit/drawables/graphic.h"
#include "ui/toolkit/events/event_system.h"

namespace tavrine {

TAVRINE_DEFINE(UIMouseClick, "Tavrine.UIMouseClick") {
  type.Field("effects", &Self::effects)
      .Field("normal_scale", &Self::normal_scale)
      .Operation("ShowClickEffect", &Self::ShowClickEffect);
}
TAVRINE_DEFINE(UIGrey, "Tavrine.UIGrey") { type.Field("isGrey", &Self::isGrey); }
TAVRINE_DEFINE(DelaySetDisactive, "Tavrine.DelaySetDisactive") { type.Field("delayTime", &Self::delayTime); }
TAVRINE_DEFINE(DropdownEx, "Tavrine.DropdownEx") {
  type.Field("activeSceneObject", &Self::activeSceneObject).Field("inactiveSceneObject", &Self::inactiveSceneObject);
}
TAVRINE_DEFINE(ListenTrigger, "Tavrine.ListenTrigger") {}
TAVRINE_DEFINE(UITemplatePanel, "Tavrine.UITemplatePanel") { type.Field("panel", &Self::panel); }
TAVRINE_DEFINE(UIReAdjustLocalPosToInt, "Tavrine.UIReAdjustLocalPosToInt") {}
TAVRINE_DEFINE(BaseCellNodeList, "Tavrine.BaseCellNodeList") {}
void UIBundleDependChecker::UIDependItem::Declare(Declaration<UIDependItem>& type) {
  type.Field("templateFloder", &UIDependItem::templateFloder).Field("atlasFloder", &UIDependItem::atlasFloder);
}
TAVRINE_DEFINE(UIBundleDependChecker, "Tavrine.UIBundleDependChecker") { type.Field("list", &Self::list); }

void UIMouseClick::OnStart() {
  canvas = GetSceneObject()->GetComponent<Canvas>();
  // Asset names count from 1 while `index` counts from 0, so index 0 loads
  // "clickeffect1.template".
  for (size_t i = 0; i < effectNames.size(); ++i) effectNames[i] = Format("clickeffect{0}.template", i + 1);
}

// `effectObj` is emptied before the object is handed back, so a repeated call finds nothing to
// release.
void UIMouseClick::ReleaseEffect() {
  exitListener_.reset();
  if (const Ref<SceneObject> effect = std::exchange(effectObj, nullptr)) SceneObjects::ReleaseInObj(effect);
}

// The index moves on when the effect is requested, not when it arrives, so quick clicks still run
// through 0, 1, 2 and back to 0. Placement waits for OnCreateEffectComplete.
void UIMouseClick::ShowClickEffect() {
  ReleaseEffect();
  const std::string name = effectNames[static_cast<size_t>(index)];
  index = (index + 1) % static_cast<int>(effectNames.size());
  SceneObjects::Create(kBundle, name, true, BindMethod(this, &Self::OnCreateEffectComplete),
                       WebGLLoadUtility::LoadPriority::Normal, GetTransform());
}

void UIMouseClick::OnCreateEffectComplete(int, Ref<SceneObject> instance) {
  if (!instance) return;
  // A later click may already have released the one before; this one is the current effect from now on.
  ReleaseEffect();
  effectObj = instance;
  instance->GetTransform()->SetLocalScale(normal_scale);
  const auto rect = GetSceneObject()->GetComponent<RectTransform>();
  // Without a canvas the conversion below gets a null camera.
  const Ref<Camera> camera = canvas ? canvas->GetWorldCamera() : nullptr;
  if (rect) {
    // The pointer is read when the instance arrives, not when the click was made. If the
    // conversion gives no point, the effect sits at the local origin.
    const std::optional<Vector2> local = ScreenPoints::ToLocal(*rect, Input::GetMousePosition(), camera);
    instance->GetTransform()->SetLocalPosition({local.value_or(Vector2(0)), 0});
  }
  const auto animator = instance->GetComponentInChildren<Animator>();
  if (!animator) return;
  // The comparison keeps an instance that ReleaseEffect has already given back from being released
  // a second time. The listener handle stays held until the next ReleaseEffect.
  exitListener_ = AnimatorExtensions::ListenEvent(*animator, "exit", [this, instance](const auto&...) {
    if (effectObj != instance) return;
    effectObj = nullptr;
    SceneObjects::ReleaseInObj(instance);
  });
}

// Looks only at the first touch, from the page or from the engine, whichever is in use; a second
// finger going down does not count.
bool UIMouseClick::IsTouchBegan() {
  if (WebGLTouch::IsUseWebGLTouch())
    return WebGLTouch::GetTouchCount() > 0 && WebGLTouch::GetTouchPhase(0) == TouchPhase::Began;
  const std::span<const Touch> touches = Input::GetTouches();
  return !touches.empty() && touches[0].phase == TouchPhase::Began;
}

bool UIMouseClick::IsPointerOverSceneObject() {
  const bool host = WebGLTouch::IsUseWebGLTouch();
  const std::span<const Touch> touches = Input::GetTouches();
  if (host ? WebGLTouch::GetTouchCount() == 0 : touches.empty()) return false;
  // The page's touches can be down while the engine has none; then no finger can be asked about.
  if (touches.empty()) return false;
  const Ref<EventSystem> events = EventSystem::GetCurrent();
  return events && events->IsPointerOverSceneObject(touches[0].fingerId);
}

void UIGrey::SetIsGrey(bool grey, Ref<Material> greyMaterial) {
  // Greying without a material is refused and leaves `isGrey` as it was; ungreying needs no
  // material.
  if (grey == isGrey || (grey && !greyMaterial)) return;
  isGrey = grey;
  const ContainerPool<std::vector<Ref<Graphic>>>::Lease graphics;
  *graphics = GetSceneObject()->GetComponentsInChildren<Graphic>(true);
  for (const Ref<Graphic>& graphic : *graphics) {
    const Ref<SceneObject> object = graphic->GetSceneObject();
    // Skipped in both directions, so a graphic marked by tag or by layer never has its material
    // changed here.
    if (object->GetTag() == "UIEffect") continue;
    if (object->GetLayer() == GameLayers::UIEffect1() || object->GetLayer() == GameLayers::UI3DEffect()) continue;
    graphic->SetMaterial(grey ? greyMaterial : nullptr);
  }
}

void DelaySetDisactive::OnEnable() {
  // Ends the earlier wait, so each showing gets its full delay: with a delay of 5, shown at 10 and
  // again at 13, the object goes off at 18, not 15.
  StopRoutine(running_);
  running_ = StartRoutine(DelayDisEnable());
}

Routine DelaySetDisactive::DelayDisEnable() {
  // The end time is fixed when the routine runs this line; changing `delayTime` later affects only
  // the next showing.
  const float until = Time::GetTime() + delayTime;
  co_await Until([until] { return Time::GetTime() >= until; });
  GetSceneObject()->SetActive(false);
}

void ListenTrigger::OnEnable() {
  trigger_ = GetComponent<Collider2D>();
  if (trigger_) trigger_->entered += BindMethod(this, &ListenTrigger::OnTriggerEnter2D);
}

void ListenTrigger::OnDisable() {
  // Removes the handler from the very collider that OnEnable subscribed to, which is why that one
  // is kept instead of looked up again.
  if (trigger_) trigger_->entered -= BindMethod(this, &ListenTrigger::OnTriggerEnter2D);
  trigger_ = nullptr;
}

void ListenTrigger::OnTriggerEnter2D(Ref<Collider2D> other) {
  if (other && triggerenter) triggerenter(other->GetSceneObject());
}

void DropdownEx::SetListShowStatus(bool open) {
  if (open == listShowStatus) return;
  // Listeners run before `listShowStatus` changes, so one that calls GetListShowStatus still reads
  // the former state.
  OnShowStatusChange(open);
  ShowSceneObject(open);
  listShowStatus = open;
}

// Called directly, this switches the objects without telling listeners or changing the recorded
// status.
void DropdownEx::ShowSceneObject(bool open) {
  for (const Ref<SceneObject>& object : activeSceneObject) {
    if (object) object->SetActive(open);
  }
  for (const Ref<SceneObject>& object : inactiveSceneObject) {
    if (object) object->SetActive(!open);
  }
}

Ref<SceneObject> DropdownEx::CreateDropdownList(const Ref<SceneObject>& original) {
  const Ref<SceneObject> list = Dropdown::CreateDropdownList(original);
  SetListShowStatus(true);
  return list;
}

void DropdownEx::DestroyDropdownList(const Ref<SceneObject>& list) {
  // Closing is announced before the base class destroys the list, the mirror of
  // CreateDropdownList, which announces opening once the list has been made.
  SetListShowStatus(false);
  Dropdown::DestroyDropdownList(list);
}

}  // namespace tavrine
