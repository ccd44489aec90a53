/*
 * Registers with a Lua state the callback types that scripts can construct, each as a module, a
 * name and a C++ signature. Init takes them from three sources: a table of rows for the irregular
 * names, a word list for the gesture handlers, which share one signature, and a template that
 * makes a getter and setter pair for each tweened type. After these it has the state refuse
 * callback types that have no constructor. Nothing is kept here between calls; the registrations
 * live in the state.
 */
#include "scripting/delegate_factory.h"

#include "content/download/webgl_load_utility.h"
#include "engine/gfx/components/light.h"
#include "engine/lua/lua_state.h"
#include "engine/physics/physics.h"

namespace tavrine {

// Only the identity of an argument's class matters here, so the classes of later folders need no header.
class Camera;
// These must stay outside the unnamed namespace below. Declared in there, they would be different
// classes with the same names, and the signatures built from them would not equal those of the
// bound members. A pointer to an incomplete class is enough to form a function type.
class Canvas;
class CellView;
class CubeTexture;
class RectTransform;
class Scroller;
class SpriteRenderer;
class Text;
class Texture;
class TimelineDirector;
struct AnimatorStateInfo;
struct AxisEventData;
struct BaseEventData;
struct Gesture;
struct PointerEventData;
struct RayHit;
struct Padding;

namespace {

using String = std::string;
using Strings = std::vector<String>;

// One constructor as scripts see it: `name` inside the table `module`, making callbacks of
// `signature`.
struct CallbackTypeRow {
  // Not owned. The rows pass string literals, which outlive the list.
  const char* module;
  std::string name;
  // A reference member allows a row to be copied into the vector but not assigned, so the list
  // cannot be sorted or have its rows replaced in place.
  const std::type_info& signature;
};

// Lets the table state the C++ function type next to the script name. The signature cannot be
// deduced from the arguments, so it has to be written out: Row<bool(int)>("System",
// "Predicate_int") gives a row for functions that take an int and return a bool.
template <class Signature>
CallbackTypeRow Row(const char* module, std::string name) {
  return {module, std::move(name), LuaSignatureOf<Signature>()};
}

// Nothing compares a name with its signature, so a new row has to get both right. In the `System`
// names the argument types follow the kind, and `Func` puts the result last: `Func_float_bool` is
// bool(float), and `Comparison_int` is int(int, int) with its result implied. One signature may
// have many names, as void() has `Action`, `Listener` and `LayoutHandler`-like types of its own
// modules, and one name may occur in several modules, as `NumberOfCellsDelegate` does. Value types
// such as Vector2 and Scene are passed by value, engine objects by pointer.
std::vector<CallbackTypeRow> ListCallbackTypes() {
  // Built anew on each call, and the caller drops it once the rows are registered.
  return {
      Row<void()>("System", "Action"),
      Row<bool(int)>("System", "Predicate_int"),
      Row<void(int)>("System", "Action_int"),
      Row<int(int, int)>("System", "Comparison_int"),
      Row<int(int)>("System", "Func_int_int"),
      Row<void(float)>("System", "Action_float"),
      Row<void(String)>("System", "Action_string"),
      Row<void(int, float, float)>("System", "Action_int_float_float"),
      Row<void(String, AnimatorStateInfo*)>("System", "Action_string_Engine_AnimatorStateInfo"),
      Row<void(bool, String)>("System", "Action_bool_string"),
      Row<void(Canvas*)>("System", "Action_Engine_Canvas"),
      Row<void(Text*)>("System", "Action_Engine_UI_Text"),
      Row<void(bool)>("System", "Action_bool"),
      Row<void(TimelineDirector*)>("System", "Action_Engine_Timeline_TimelineDirector"),
      Row<void(double, int)>("System", "Action_double_int"),
      Row<void(float, float)>("System", "Action_float_float"),
      Row<void(bool, int)>("System", "Action_bool_int"),
      Row<void(Camera*, Vector3, Quaternion)>("System", "Action_Engine_Camera_Engine_Vector3_Engine_Quaternion"),
      Row<void(SceneObject*)>("System", "Action_Engine_SceneObject"),
      Row<void(int, String)>("System", "Action_int_string"),
      Row<void(bool, int, String)>("System", "Action_bool_int_string"),
      Row<void(bool, String, String)>("System", "Action_bool_string_string"),
      Row<void(String, String)>("System", "Action_string_string"),
      Row<bool(float)>("System", "Func_float_bool"),
      Row<void(SceneObject*, int)>("System", "Action_Engine_SceneObject_int"),
      Row<void(Texture*)>("System", "Action_Engine_Texture"),
      Row<bool(String)>("System", "Predicate_string"),
      Row<int(String, String)>("System", "Comparison_string"),
      Row<void(ReflectionProbe*, ReflectionProbe::Event)>("System",
                                                          "Action_Engine_ReflectionProbe_Engine_ReflectionProbe_Event"),
      Row<void(CubeTexture*)>("System", "Action_Engine_CubeTexture"),
      Row<void(Strings)>("System", "Action_strings"),
      Row<void(bool, ByteView)>("System", "Action_bool_bytes"),
      Row<void(bool, WebGLSharedBuffers::Buffer)>("System",
                                                  "Action_bool_SrpEngine_WebGL_WebGLSharedBuffers_SharedBuffer"),
      Row<void(Bundle*, WebGLLoadUtility::LoadResult)>(
          "System", "Action_Engine_Bundle_SrpEngine_WebGL_WebGLLoadUtility_LoadResult"),
      Row<void(String, bool)>("System", "Action_string_bool"),
      Row<void(double)>("System", "Action_double"),
      Row<void(int, Object*)>("System", "Action_int_Engine_Object"),
      Row<void(int, SceneObject*)>("System", "Action_int_Engine_SceneObject"),
      Row<bool()>("System", "Func_bool"),
      Row<void(PhysicsScene, std::vector<ContactPair>)>("System", "Action_Engine_PhysicsScene_Engine_ContactPairs"),
      Row<void(AsyncOperation*)>("System", "Action_Engine_AsyncOperation"),

      Row<void()>("Engine.Events", "Listener"),
      Row<void(bool)>("Engine.Events", "Listener_bool"),
      Row<void(int)>("Engine.Events", "Listener_int"),
      Row<void(float)>("Engine.Events", "Listener_float"),
      Row<void(String)>("Engine.Events", "Listener_string"),
      Row<void(Vector2)>("Engine.Events", "Listener_Engine_Vector2"),
      Row<void(SpriteRenderer*)>("Engine.Events", "Listener_Engine_SpriteRenderer"),
      Row<void(Scene)>("Engine.Events", "Listener_Engine_Scenes_Scene"),
      Row<void(Scene, Scene)>("Engine.Events", "Listener_Engine_Scenes_Scene_Engine_Scenes_Scene"),
      Row<void(Scene, LoadSceneMode)>("Engine.Events", "Listener_Engine_Scenes_Scene_Engine_Scenes_LoadSceneMode"),
      Row<void(RectTransform*)>("Engine.RectTransform", "LayoutHandler"),
      Row<void()>("Engine.Canvas", "RenderHandler"),
      Row<void(Camera*)>("Engine.Camera", "CameraHandler"),
      Row<void(String, bool, String)>("Engine.Application", "AdvertisingIdHandler"),
      Row<void()>("Engine.Application", "LowMemoryHandler"),
      Row<void(String, String, LogLevel)>("Engine.Application", "LogHandler"),
      Row<void(std::vector<float>)>("Engine.AudioClip", "SampleReader"),
      Row<void(int)>("Engine.AudioClip", "PositionSetter"),
      Row<int(String, int, int)>("Engine.UI.InputField", "InputValidator"),

      Row<void()>("TweenKit.Tweening", "Handler"),
      Row<void(int)>("TweenKit.Tweening", "Handler_int"),
      Row<float(float, float, float, float)>("TweenKit.Tweening", "EaseFunction"),

      Row<void(PointerEventData*)>("Tavrine.ToggleClickHandler", "PointerEventDelegate"),
      Row<void(PointerEventData*)>("Tavrine.EventTriggerListener", "PointerEventDelegate"),
      Row<void(BaseEventData*)>("Tavrine.EventTriggerListener", "BaseEventDelegate"),
      Row<void(AxisEventData*)>("Tavrine.EventTriggerListener", "AxisEventDelegate"),
      Row<SceneObject*(int)>("Tavrine.ListView", "GetCellDelegate"),
      Row<int()>("Tavrine.ListView", "CellCountDelegate"),
      Row<Vector2(int)>("Tavrine.ListView", "GetCellSizeDelegate"),
      Row<void(int, SceneObject*)>("Tavrine.ListView", "RecycleCellDelegate"),
      Row<void(RayHit*)>("ClickManager", "ClickGroundDelegate"),
      Row<void(std::any, SceneObject*)>("UIDrag", "DropCallBackAction"),
      Row<int()>("ListViewDelegate", "NumberOfCellsDelegate"),
      Row<int(int)>("ListViewDelegate", "CellViewSizeDelegate"),
      Row<CellView*(Scroller*, int, int)>("ListViewDelegate", "CellViewDelegate"),
      Row<void()>("ListViewCell", "RefreshCell"),
      Row<int()>("ListViewSimpleDelegate", "NumberOfCellsDelegate"),
      Row<int(int)>("ListViewSimpleDelegate", "CellSizeDelegate"),
      Row<int()>("PageViewSimpleDelegate", "NumberOfCellsDelegate"),
      Row<void(int, SceneObject*)>("PageViewSimpleDelegate", "CellRefreshDelegate"),
      Row<void(int, SceneObject*)>("PageViewSimpleDelegate", "CellRecycleDelegate"),
      Row<void(ByteView, int)>("WebGLSocketNetClient", "ReceiveMessageDelegate"),
      Row<void(ByteView, int)>("SrpEngine.WebGL.BaseNetClient", "ReceiveDelegate"),
      Row<void()>("SrpEngine.WebGL.BaseNetClient", "DisconnectDelegate"),
      Row<void(bool)>("SrpEngine.WebGL.BaseNetClient", "ConnectDelegate"),
      Row<void(int, Vector2)>("WebGLTouch", "TouchStartHandler"),
      Row<void(int, Vector2)>("WebGLTouch", "TouchDownHandler"),
      Row<void(int, Vector2)>("WebGLTouch", "TouchUpHandler"),
      Row<void(int, Vector2)>("WebGLTouch", "TouchCancelHandler"),
  };
}

/// Each is the name of a gesture handler without its "Handler".
constexpr std::string_view kGestures =
    "TouchCancel Cancel2Fingers TouchStart TouchDown TouchUp SimpleTap DoubleTap LongTapStart LongTap LongTapEnd "
    "DragStart Drag DragEnd SwipeStart Swipe SwipeEnd TouchStart2Fingers TouchDown2Fingers TouchUp2Fingers "
    "SimpleTap2Fingers DoubleTap2Fingers LongTapStart2Fingers LongTap2Fingers LongTapEnd2Fingers DragStart2Fingers "
    "Drag2Fingers DragEnd2Fingers SwipeStart2Fingers Swipe2Fingers SwipeEnd2Fingers Twist TwistEnd Pinch PinchIn "
    "PinchOut PinchEnd Ready OverUIElement UIElementTouchUp";

// Adds the two callback types with which a tween reads and writes a value. For `float` these are
// `Getter_float`, a float(), and `Setter_float`, a void(float).
template <class T>
void AddTweenAccessors(LuaModule module, std::string_view type) {
  // `type` is the script's name for T and is not checked against it. The `template` keyword is
  // required because the first call's result depends on T; without it the `<` would be parsed as a
  // comparison.
  module.CallbackType<T()>(Format("Getter_{0}", type)).template CallbackType<void(T)>(Format("Setter_{0}", type));
}

}  // namespace

void DelegateFactory::Init(LuaState& lua) {
  // The module is asked for again for each row, so rows of one module need not stand together. The
  // temporary list lives until the loop ends.
  for (const CallbackTypeRow& row : ListCallbackTypes()) lua.Module(row.module).CallbackType(row.name, row.signature);

  LuaModule touch = lua.Module("TouchKit.Touch.Touch");
  // The words are divided by single spaces, also where the literal continues on a new line. If the
  // space at the end of a line were dropped, `LongTapEnd` and `DragStart` would merge into one
  // wrong name.
  for (const std::string_view gesture : Split(kGestures, ' ')) {
    // `SwipeEnd` becomes `SwipeEndHandler`. All gestures take the same argument, so a new one
    // needs only its word in the list.
    touch.CallbackType<void(Gesture*)>(Format("{0}Handler", gesture));
  }

  // These share one module, and AddTweenAccessors takes it by value, which is why a const one will
  // do.
  const LuaModule tweens = lua.Module("TweenKit.Tweening.Core");
  AddTweenAccessors<float>(tweens, "float");
  AddTweenAccessors<double>(tweens, "double");
  AddTweenAccessors<int>(tweens, "int");
  // From here the script names differ from the C++ ones: `uint`, `long` and `ulong` stand for the
  // fixed-width 32-bit unsigned and 64-bit types. The C++ type `long` would not do, since its
  // width depends on the platform.
  AddTweenAccessors<uint32_t>(tweens, "uint");
  AddTweenAccessors<int64_t>(tweens, "long");
  AddTweenAccessors<uint64_t>(tweens, "ulong");
  AddTweenAccessors<String>(tweens, "string");
  // The script names carry the engine prefix with an underscore, as in the rows above, while the
  // C++ types are passed by value.
  AddTweenAccessors<Vector2>(tweens, "Engine_Vector2");
  AddTweenAccessors<Vector3>(tweens, "Engine_Vector3");
  AddTweenAccessors<Vector4>(tweens, "Engine_Vector4");
  AddTweenAccessors<Quaternion>(tweens, "Engine_Quaternion");
  AddTweenAccessors<Color>(tweens, "Engine_Color");
  AddTweenAccessors<Rect>(tweens, "Engine_Rect");
  // The one accessor pair that passes a pointer, so its getter returns a Padding object and not a
  // copy of its fields.
  AddTweenAccessors<Padding*>(tweens, "Engine_UI_Padding");

  // Comes after this method's own registrations. Class bindings that run later may still add
  // constructors, so this does not close the list.
  lua.RefuseUnconstructedCallbacks();
}

}  // namespace tavrine
