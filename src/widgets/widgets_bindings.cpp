/*
 * Registers the widgets' classes with the Lua module, so that scripts can call their methods and
 * reach their fields. BindWidgets is the single way in: it passes the module to one helper per
 * widget family, and the helpers share nothing else. The quoted strings are the names scripts use,
 * so a C++ member can be renamed here without touching scripts, while a changed string breaks
 * them.
 */
#include "widgets/widgets_bindings.h"

#include "widgets/effects/guide_mask.h"
#include "widgets/follow/ui_follow.h"
#include "widgets/images/image_sources.h"
#include "widgets/input/ui_drag.h"
#include "widgets/input/ui_joystick.h"
#include "widgets/layout/safe_area.h"
#include "widgets/misc/small_behaviours.h"
#include "widgets/toggles/accordion.h"
#include "widgets/toggles/toggle_followers.h"
#include "widgets/tweens/ui_tweeners.h"

namespace tavrine {
namespace {

void BindJoystick(const LuaModule& lua) {
  using Mode = UIJoystick::JoystickMode;
  // The class binding is kept because the mode constants go into a module opened on it, not on the
  // top one.
  const auto joystick = lua.Class<UIJoystick>("UIJoystick")
                            .Function("AddDragBeginListener", &UIJoystick::AddDragBeginListener)
                            .Function("AddDragUpdateListener", &UIJoystick::AddDragUpdateListener)
                            .Function("AddDragEndListener", &UIJoystick::AddDragEndListener)
                            .Function("AddIsTouchedListener", &UIJoystick::AddIsTouchedListener)
                            .Function("SetDynamicRange", &UIJoystick::SetDynamicRange);
  // The local mode is the template's alone.
  joystick.Module("JoystickMode").Constant("Fixed", Mode::Fixed).Constant("Dynamic", Mode::Dynamic);
}

void BindDrag(const LuaModule& lua) {
  // The callback type gives the signature of a drop callback: a Lua value and a scene object.
  lua.Class<UIDrag>("UIDrag")
      .Function("ListenDropCallback", &UIDrag::ListenDropCallback)
      .Function("OnBeginDrag", &UIDrag::OnBeginDrag)
      .Function("OnDrag", &UIDrag::OnDrag)
      .Function("OnEndDrag", &UIDrag::OnEndDrag)
      .Function("OnDrop", &UIDrag::OnDrop)
      .Function("Resume", &UIDrag::Resume)
      .CallbackType<void(LuaRef, Ref<SceneObject>)>("DropCallBackAction");
}

// Scripts call RefreshState under the shorter name Refresh.
void BindToggles(const LuaModule& lua) {
  // The click handler's callback type has a module of its own, and the class itself offers scripts nothing.
  lua.Class<AccordionElement>("AccordionElement").Function("Refresh", &AccordionElement::RefreshState);
}

void BindTweens(const LuaModule& lua) {
  // The speed belongs to all instances, so both functions ignore the object they are given:
  // setting it through one component changes it for the others too, though a loop already running
  // keeps its pace. The distance and the direction are per instance.
  lua.Class<FloatTween>("FloatTween")
      .Variable(
          "speed", [](FloatTween&) { return FloatTween::GetSpeed(); },
          [](FloatTween&, int speed) { FloatTween::SetSpeed(speed); })
      .Variable("distance", &FloatTween::distance)
      .Variable("is_hor", &FloatTween::is_hor);
}

void BindLayout(const LuaModule& lua) {
  lua.Class<SafeAreaAdpater>("SafeAreaAdpater")
      .Function("Bind", &SafeAreaAdpater::Bind)
      .Function("SetSafeAreaChangeCallBack", &SafeAreaAdpater::SetSafeAreaChangeCallBack);
}

void BindImages(const LuaModule& lua) {
  // This class is registered in a submodule, while MeshSprite below goes straight on the module
  // given. `URL` and `url` differ by more than case: the first goes through GetURL and SetURL, the
  // second reaches the member itself, so writing it does not call SetURL.
  lua.Module("Tavrine")
      .Class<LoadRawImageURL>("LoadRawImageURL")
      .Variable("URL", &LoadRawImageURL::GetURL, &LoadRawImageURL::SetURL)
      .Variable("url", &LoadRawImageURL::url);
  lua.Class<MeshSprite>("MeshSprite").Variable("sprite", &MeshSprite::GetSprite, &MeshSprite::SetSprite);
}

void BindEffects(const LuaModule& lua) {
  // The camera and the rectangles too, since a guide's target often lies outside its own template.
  lua.Class<GuideMask>("GuideMask")
      .Function("DoChangeEffect", &GuideMask::DoChangeEffect)
      .Variable("Instance", &GuideMask::Instance)
      .Variable("uiRect", &GuideMask::uiRect)
      .Variable("rootRect", &GuideMask::rootRect)
      .Variable("cam", &GuideMask::cam);
}

void BindMisc(const LuaModule& lua) {
  lua.Class<UIGrey>("UIGrey").Function("SetIsGrey", &UIGrey::SetIsGrey).Function("GetIsGrey", &UIGrey::GetIsGrey);
  lua.Class<DropdownEx>("DropdownEx")
      .Variable("ListShowStatus", &DropdownEx::GetListShowStatus, &DropdownEx::SetListShowStatus)
      .Function("AddListChangeListener", &DropdownEx::AddListChangeListener)
      .Function("RemoveListChangeListener", &DropdownEx::RemoveListChangeListener);
  lua.Class<ListenTrigger>("ListenTrigger")
      .FunctionVariable("triggerenter", &ListenTrigger::triggerenter)
      .CallbackType<void(Ref<SceneObject>)>("TriggerEnterDelegate");
}

void BindFollow(const LuaModule& lua) {
  lua.Class<UIFollowDistance>("UIFollowDistance")
      .Variable("MaxDistance", &UIFollowDistance::GetMaxDistance, &UIFollowDistance::SetMaxDistance)
      .Variable("TargetTransform", &UIFollowDistance::GetTargetTransform, &UIFollowDistance::SetTargetTransform);
  // Script names and member names part here: `Camera` is gameCamera. These variables are bound
  // directly, while those of UIFollowDistance above go through getters and setters, so whatever
  // its setters do also happens for scripts.
  lua.Class<UIFollowTarget>("UIFollowTarget")
      .Function("CalculateScreenPosition", &UIFollowTarget::CalculateScreenPosition)
      .Variable("Target", &UIFollowTarget::target)
      .Variable("Canvas", &UIFollowTarget::canvas)
      .Variable("Camera", &UIFollowTarget::gameCamera);
  lua.Class<UIAttachName>("UIAttachName")
      .Variable("target", &UIAttachName::target)
      .Variable("parent", &UIAttachName::parent);
}

}  // namespace

void BindWidgets(LuaModule& lua) {
  BindJoystick(lua);
  BindDrag(lua);
  BindToggles(lua);
  BindTweens(lua);
  BindLayout(lua);
  BindImages(lua);
  BindEffects(lua);
  BindMisc(lua);
  BindFollow(lua);
}

}  // namespace tavrine
