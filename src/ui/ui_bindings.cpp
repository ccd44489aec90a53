/*
 * Registers the UI's native classes and functions with Lua, under the names that scripts use.
 * BindUI runs the binders of this namespace and those of the other UI folders one after another.
 * Most of them receive the Lua state itself, while the extension shortcuts go to classes in the
 * Engine module and its UI submodule. The strings are the contract with the scripts: changing one
 * breaks the scripts that use it, even when the C++ still compiles.
 */
#include "ui/ui_bindings.h"

#include "core/utility/scene_extensions.h"
#include "engine/canvas/canvas_group.h"
#include "engine/lua/lua_state.h"
#include "ui/binding/ui_name_table.h"
#include "ui/cutscene/cutscene_bindings.h"
#include "ui/emoji/emoji_bindings.h"
#include "ui/fonts/text_warmup.h"
#include "ui/lists/lists_bindings.h"
#include "ui/ordering/ordering_bindings.h"
#include "ui/pictures/image_attach.h"
#include "ui/skeleton/skeleton_bindings.h"
#include "ui/toolkit/controls/input_field.h"
#include "ui/toolkit/controls/scroll_rect.h"
#include "ui/toolkit/controls/slider.h"
#include "ui/toolkit/controls/toggle.h"
#include "ui/toolkit/drawables/text.h"
#include "ui/ui_extensions.h"
#include "ui/views/ui_base_view.h"

namespace tavrine {
namespace {

void BindNameTable(const LuaModule& lua) {
  lua.Class<UINameTable>("UINameTable")
      .ReadOnly("Lookup", &UINameTable::GetLookup)
      .Function("Find", &UINameTable::Find)
      .Function("Add", &UINameTable::Add)
      .Function("GetCount", &UINameTable::GetCount)
      .Function("GetBindPair", &UINameTable::GetBindPair);
  // The pair is a Lua class of its own. Its fields are bound as variables, while the table's
  // Lookup is read-only.
  lua.Class<UINameTable::BindPair>("BindPair")
      .Variable("Name", &UINameTable::BindPair::Name)
      .Variable("Widget", &UINameTable::BindPair::Widget);
}

void BindListener(const LuaModule& lua) {
  using Listener = EventTriggerListener;
  using Extensions = EventTriggerListenerExtensions;
  // The Add functions are static and take the listener as their first parameter, which lets Lua
  // call them as methods. Each appends to one event and keeps the listeners already there:
  // AddDragListener does DragEvent += callback. The Event entries expose the events themselves,
  // including CancelEvent, SelectEvent, DeselectEvent and UpdateSelectedEvent, which have no Add
  // function here.
  lua.Class<Listener>("EventTriggerListener")
      .Function("AddBeginDragListener", Extensions::AddBeginDragListener)
      .Function("AddDragListener", Extensions::AddDragListener)
      .Function("AddDropListener", Extensions::AddDropListener)
      .Function("AddEndDragListener", Extensions::AddEndDragListener)
      .Function("AddMoveListener", Extensions::AddMoveListener)
      .Function("AddPointerClickListener", Extensions::AddPointerClickListener)
      .Function("AddPointerDownListener", Extensions::AddPointerDownListener)
      .Function("AddPointerEnterListener", Extensions::AddPointerEnterListener)
      .Function("AddPointerExitListener", Extensions::AddPointerExitListener)
      .Function("AddPointerUpListener", Extensions::AddPointerUpListener)
      .Function("OnBeginDrag", &Listener::OnBeginDrag)
      .Function("OnCancel", &Listener::OnCancel)
      .Function("OnDrag", &Listener::OnDrag)
      .Function("OnDrop", &Listener::OnDrop)
      .Function("OnEndDrag", &Listener::OnEndDrag)
      .Event("BeginDragEvent", &Listener::BeginDragEvent)
      .Event("CancelEvent", &Listener::CancelEvent)
      .Event("DragEvent", &Listener::DragEvent)
      .Event("DropEvent", &Listener::DropEvent)
      .Event("EndDragEvent", &Listener::EndDragEvent)
      .Event("PointerClickEvent", &Listener::PointerClickEvent)
      .Event("PointerDownEvent", &Listener::PointerDownEvent)
      .Event("PointerEnterEvent", &Listener::PointerEnterEvent)
      .Event("PointerExitEvent", &Listener::PointerExitEvent)
      .Event("PointerUpEvent", &Listener::PointerUpEvent)
      .Event("SelectEvent", &Listener::SelectEvent)
      .Event("DeselectEvent", &Listener::DeselectEvent)
      .Event("UpdateSelectedEvent", &Listener::UpdateSelectedEvent)
      .Event("MoveEvent", &Listener::MoveEvent);
}

void BindViews(const LuaModule& lua) {
  // The empty Clear must stay in this list, because calling a method that does not exist is an
  // error in Lua.
  lua.Class<ImageAttach>("ImageAttach")
      .Function("LoadSprite", &ImageAttach::LoadSprite)
      .Function("LoadSpriteInId", &ImageAttach::LoadSpriteInId)
      .Function("LoadNativeSizeSpriteInId", &ImageAttach::LoadNativeSizeSpriteInId)
      .Function("SetImageEnabled", &ImageAttach::SetImageEnabled)
      // Scripts call it when they recycle a cell; disabling the object is what gives the sprite back.
      .Function("Clear", [](ImageAttach&) {});
  lua.Class<RawImageAttach>("RawImageAttach").Function("LoadTextureInId", &RawImageAttach::LoadTextureInId);
  lua.Class<UIBaseView>("UIBaseView")
      .Function("OnOpen", &UIBaseView::OnOpen)
      .Function("OnClose", &UIBaseView::OnClose)
      .Function("SetBgType", &UIBaseView::SetBgType)
      .Function("SetMaskBgActive", &UIBaseView::SetMaskBgActive)
      .Function("SetMaskBgAlpha", &UIBaseView::SetMaskBgAlpha);
  lua.Class<MainCameraCullUI>("MainCameraCullUI")
      .Function("SetAllForceRenderingOff", &MainCameraCullUI::SetAllForceRenderingOff);
}

void BindExtensions(const LuaModule& engine) {
  // A script has no C++ template argument to give, so the lambda takes the wanted type as a
  // TypeInfo value, after the component itself.
  engine.Class<Component>("Component").Function("GetOrAddComponent", [](Component& self, const TypeInfo& type) {
    return ComponentExtensions::GetOrAddComponent(self, type);
  });
  engine.Class<CanvasGroup>("CanvasGroup").Function("DoAlpha", &CanvasGroupExtensions::DoAlpha);

  // The classes below belong to the submodule, so scripts find the first one as Engine.UI.Button.
  const LuaModule ui = engine.Module("UI");
  // Both names do the same: the button is left with the new listener alone.
  ui.Class<Button>("Button")
      .Function("AddClickListener", &ButtonExtensions::AddClickListener)
      .Function("SetClickListener", &ButtonExtensions::SetClickListener);
  // These two differ. AddValueChangedListener adds to the listeners there are, while
  // AddClickListener removes them first, so calling it second drops what the other added.
  ui.Class<Toggle>("Toggle")
      .Function("AddValueChangedListener", &ToggleExtensions::AddValueChangedListener)
      .Function("AddClickListener", &ToggleExtensions::AddClickListener);
  // The defaults stand for the last parameters, in order. A script that gives only from, to and
  // duration gets an empty callback and `fromNow` false, so the tween starts at `from`.
  ui.Class<Slider>("Slider")
      .Function("AddValueChangedListener", &SliderExtensions::AddValueChangedListener)
      .Function("DoValueLiner", WithDefaults(&SliderExtensions::DoValueLiner, nullptr, false));
  ui.Class<InputField>("InputField").Function("AddEndEditListener", &InputFieldExtensions::AddEndEditListener);
  ui.Class<ScrollRect>("ScrollRect")
      .Function("DoVerticalPosition", WithDefaults(&ScrollRectExtensions::DoVerticalPosition, nullptr))
      .Function("DoHorizontalPosition", WithDefaults(&ScrollRectExtensions::DoHorizontalPosition, nullptr));
  // The two defaults of DoFloatNumberTo are the completion callback and then `onStep`. A script
  // that wants only `onStep` must still pass nil before it, and without `onStep` the text does not
  // change.
  ui.Class<Text>("Text")
      .Function("DoNumberTo", WithDefaults(&TextExtensions::DoNumberTo, nullptr))
      .Function("DoFloatNumberTo", WithDefaults(&TextExtensions::DoFloatNumberTo, nullptr, nullptr));
}

void BindTextWarmup(const LuaModule& lua) {
  // Bound to a module instead of a class, so scripts call these as plain functions, as in
  // TextWarmup.Update(), with no object in front.
  lua.Module("TextWarmup")
      .Function("Initialize", &TextWarmup::Initialize)
      .Function("Clear", &TextWarmup::Clear)
      .Function("WamrupAll", &TextWarmup::WamrupAll)
      .Function("Update", &TextWarmup::Update);
}

}  // namespace

void BindUI(LuaState& lua) {
  BindNameTable(lua);
  BindListener(lua);
  BindViews(lua);
  BindEmojiTexts(lua);
  BindOrdering(lua);
  BindLists(lua);
  BindSkeletons(lua);
  BindTextWarmup(lua);
  // The only binder here that gets the Engine module; passing the state would put the shortcuts on
  // classes outside it.
  BindExtensions(lua.Module("Engine"));
  BindCutscene(lua);
}

}  // namespace tavrine
