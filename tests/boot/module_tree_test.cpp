#include <gmock/gmock.h>

#include "support/client/client_test.h"

namespace tavrine {
namespace {

using ModuleTree = ClientTest;

// Where the scripts find each class of the client. A class is one table, which the test looks for everywhere in the
// tree: a class that is missing from its place, or that turns up anywhere else, fails. A path with "=" names a second
// place of the same table.
constexpr const char* kRootClasses = R"(
    Projectile DropdownEx UtilEngine MoveableObject CameraFollow ClickManager ClickableObject ActorAttachment
    AttachObject FollowTarget CGController CameraFollow2 Fazhen MipmapControl UIJoystick FPSSampler ActorFadeout
    ActorAttachEffect GameLayers CameraShake Scheduler UINameTable BindPair SignalHandle AccordionElement
    EventTriggerListener UIGrayscale MinimapCamera RichTextGroup2 NodeTemplateList NodeTemplateElement
    SceneOptimizeMgr OverrideOrderGroupMgr TrailRendererController LuaUInt64 EffectControl DeviceTool NetWorkState
    WebView AudioRecorder AudioGVoice AudioPlayer ImagePicker PageView QualityConfig QualityControlActive
    ChannelAgent ChannelUserInfo LocalNotification CalendarUnit UIGradient AudioItem AudioSourcePool ClipboardTool
    ImageTool MD5 MD52 StringUtil UIDrag ListViewDelegate ListViewCell ListViewPageScroll ListViewPageScroll2
    ListViewSimpleDelegate PageViewSimpleDelegate LoopScrollView GameRoot GridFindWay Touch Gesture
    ApplicationBrightness RuntimeAssetHelper EditorResourceMgr CharacterGhost StreamingAssets UIEffect ActorRender
    UIOverrideOrder UI3DModel MeshSprite BackgroundDome UIGrey RuntimeGUIMgr ShadowProjector CameraSnapshot
    UI3DShadow WriteHandle CullingMode=Engine.Animator.CullingMode SafeAreaAdpater FloatTween Bones BindBones
    MaterialMgr WebGLChannelAgent WebGLLoadUtility LoadPriority LoadResult WebGLPlatSetting WebGLDevice SRPEffect
    WebGLAnalyzeAdapter WebGLWXAudio WebGLWXAudioSetting AudioSourceItem WebGLWebAudio WebGLHWQuickAudio
    WebGLOPPOAudio WebGLByteGameAudio WebGLBundleCache WXKeyboardInput WXRewardedVideo PCPlatform RawImageAttach
    ImageAttach WebGLSocketNetClient BaseNetClient ActorAnimController WebGLTouch AssetLoadPools WebGLMemory
    SceneObjects SceneLoads ShaderWarmup TextWarmup StringPool ScriptCall WebGLGameEngineEvent WebGLPreLoad
    WebGLStealLoad WebGLLocalPrefs WebGLJSUtility RenderTextures WebGLProfileServer DeviceInfo EncryptMgr
    ActorGPUSkinPlayer ShowFPS CameraFadeInAndOut AttachTransform UIAttachName UIFollowTarget QVWaveEffect
    OptimizeShaderKeywordAsset WebGLEmbedLuaProfile ReportMgr MainCameraCullUI PostEffectHelper WXGameClub
    UIFollowDistance AreaGradientSetting AreaGradientObjSetting UIBaseView AnimatorUtility=SrpEngine.AnimatorUtility
    PostEffectBase)";

// The classes of the named modules, nested types in their class's table among them; of the engine's modules, those
// of the classes that the client offers.
constexpr const char* kModuleClasses = R"(
    Tavrine.CircleImage Tavrine.ListView Tavrine.LoadRawImageURL Tavrine.Singleton_OverrideOrderGroupMgr
    Tavrine.Singleton_RuntimeGUIMgr UIJoystick.JoystickMode ScrollerKit.Scroller ScrollerKit.CellView
    ScrollerKit.Scroller.TweenType Touch.SwipeDirection EmojiTextSpace.EmojiText Skeleton.AnimationState
    Skeleton.Engine.SkeletonGraphic System.Collections.Generic.List_string WebGLWXAudio.ClipItem
    WebGLHWQuickAudio.ClipItem WebGLOPPOAudio.ClipItem WebGLByteGameAudio.ClipItem QVSDK.QVSDKManagerHandler
    Game.SceneObjectAttach SrpEngine.Singleton_MaterialMgr SrpEngine.WebGL.ActorAnimControllerSetting
    SrpEngine.WebGL.SpriteAttach WxHost.ClientRect
    Engine.SceneObject Engine.Component Engine.Behaviour Engine.Transform Engine.RectTransform Engine.Canvas
    Engine.CanvasGroup Engine.Camera Engine.Renderer Engine.SkinnedRenderer Engine.LineRenderer Engine.SpriteRenderer
    Engine.Material Engine.Texture Engine.Sprite Engine.TextAsset Engine.Animator Engine.AnimatorController
    Engine.ParticleSystem Engine.Collider Engine.ReflectionProbe Engine.AudioClip Engine.WebRequest Engine.WebForm
    Engine.AsyncOperation Engine.SettingsAsset Engine.Rect Engine.AnimatorStateInfo Engine.Log Engine.Device
    Engine.Application Engine.Physics Engine.Time Engine.Screen Engine.Input Engine.RenderSettings Engine.Resources
    Engine.UI.Graphic Engine.UI.Image Engine.UI.RawImage Engine.UI.Text Engine.UI.Button Engine.UI.Toggle
    Engine.UI.ToggleGroup Engine.UI.Slider Engine.UI.ScrollRect Engine.UI.InputField Engine.UI.Dropdown Engine.UI.Mask
    Engine.UI.Outline Engine.UI.Shadow Engine.UI.LayoutGroup Engine.UI.LayoutElement Engine.UI.GraphicRaycaster
    Engine.UI.LayoutRebuilder Engine.Events.UIEvent Engine.Events.UIEvent_bool Engine.Events.UIEvent_int
    Engine.Events.UIEvent_float Engine.Events.UIEvent_string Engine.Events.UIEvent_Vector2
    Engine.InputEvents.BaseEventData Engine.InputEvents.PointerEventData Engine.InputEvents.AxisEventData
    Engine.InputEvents.EventTrigger Engine.Scenes.Scene Engine.Scenes.LoadSceneMode Engine.Audio.MixerGroup)";

// The callback constructors that the scripts find by a name of the client's, in the module or class table that each
// belongs to.
constexpr const char* kConstructors = R"(
    Tavrine.ToggleClickHandler.PointerEventDelegate Tavrine.EventTriggerListener.PointerEventDelegate
    Tavrine.EventTriggerListener.BaseEventDelegate Tavrine.EventTriggerListener.AxisEventDelegate
    Tavrine.ListView.GetCellDelegate Tavrine.ListView.CellCountDelegate Tavrine.ListView.GetCellSizeDelegate
    Tavrine.ListView.RecycleCellDelegate SrpEngine.WebGL.BaseNetClient.ReceiveDelegate
    SrpEngine.WebGL.BaseNetClient.DisconnectDelegate SrpEngine.WebGL.BaseNetClient.ConnectDelegate
    ClickManager.ClickGroundDelegate UIDrag.DropCallBackAction ListViewDelegate.NumberOfCellsDelegate
    ListViewDelegate.CellViewSizeDelegate ListViewDelegate.CellViewDelegate ListViewCell.RefreshCell
    ListViewSimpleDelegate.NumberOfCellsDelegate ListViewSimpleDelegate.CellSizeDelegate
    ListViewSimpleDelegate.CellRefreshDelegate PageViewSimpleDelegate.NumberOfCellsDelegate
    PageViewSimpleDelegate.CellRefreshDelegate PageViewSimpleDelegate.CellRecycleDelegate
    WebGLSocketNetClient.ReceiveMessageDelegate WebGLTouch.TouchStartHandler WebGLTouch.TouchDownHandler
    WebGLTouch.TouchUpHandler WebGLTouch.TouchCancelHandler System.Action System.Predicate_int System.Action_int
    System.Comparison_int System.Func_int_int System.Action_float System.Action_string System.Action_int_float_float
    System.Action_bool_string System.Action_bool System.Action_double_int System.Action_float_float
    System.Action_bool_int System.Action_int_string System.Action_bool_int_string System.Action_bool_string_string
    System.Action_string_string System.Func_float_bool System.Predicate_string System.Comparison_string
    System.Action_strings System.Action_bool_SrpEngine_WebGL_WebGLSharedBuffers_SharedBuffer
    System.Action_string_bool System.Action_double System.Action_int_Engine_Object
    System.Action_int_Engine_SceneObject System.Func_bool)";

// The modules of the libraries' and the engine's own callback constructors, whose names are the client's choice.
constexpr const char* kModules =
    "Engine.Events TweenKit.Tweening TweenKit.Tweening.Core TouchKit.Touch.Touch Engine.Timeline";

// The modules that hold only constructors of a nested callback type, beside a root class of the same name, or none.
constexpr const char* kCallbackModules =
    "Tavrine.EventTriggerListener SrpEngine.WebGL.BaseNetClient Tavrine.ToggleClickHandler";

constexpr const char* kCheck = R"(
  local function at(path)
    local value = _G
    for key in path:gmatch('[^.]+') do value = type(value) == 'table' and rawget(value, key) or nil end
    return value
  end

  -- Every place of every table, by a walk of the whole tree.
  local homes, queue = {}, {{_G, ''}}
  while #queue > 0 do
    local table_, path = unpack(table.remove(queue, 1))
    for key, value in next, table_ do
      if type(key) == 'string' and type(value) == 'table' and not (path == '' and (key == '_G' or key == 'package')) then
        local place = path == '' and key or path .. '.' .. key
        if not homes[value] then
          homes[value] = {}
          queue[#queue + 1] = {value, place}
        end
        table.insert(homes[value], place)
      end
    end
  end

  local faults = {}
  local function fault(text) faults[#faults + 1] = text end
  local function checkClasses(list)
    for entry in list:gmatch('%S+') do
      local places = {}
      for place in entry:gmatch('[^=]+') do places[#places + 1] = place end
      local class = at(places[1])
      if type(class) ~= 'table' then
        fault(places[1] .. ' is missing')
      else
        for i = 2, #places do
          if at(places[i]) ~= class then fault(places[i] .. ' is not ' .. places[1]) end
        end
        local found = homes[class] or {}
        if #found ~= #places then fault(places[1] .. ' is also at ' .. table.concat(found, ', ')) end
      end
    end
  end
  checkClasses(roots)
  checkClasses(modules)
  for path in constructors:gmatch('%S+') do
    if type(at(path)) ~= 'function' then fault(path .. ' is no function') end
  end
  for path in namedModules:gmatch('%S+') do
    if type(at(path)) ~= 'table' then fault(path .. ' is missing') end
  end
  for path in callbackModules:gmatch('%S+') do
    local module, class = at(path), rawget(_G, path:match('[^.]+$'))
    for key, value in next, module or {} do
      if type(value) ~= 'function' then fault(path .. '.' .. key .. ' is no constructor') end
      if type(class) == 'table' and rawget(class, key) ~= nil then fault(path:match('[^.]+$') .. '.' .. key) end
    end
  end
  if rawget(_G, 'ToggleClickHandler') ~= nil then fault('ToggleClickHandler is bound') end
  table.sort(faults)
  return table.concat(faults, '; '))";

TEST_F(ModuleTree, HasEveryClassAtItsPlaceAndNowhereElse) {
  Boot();
  Lua(Format(
      "roots, modules, constructors, namedModules, callbackModules = [[{0}]], [[{1}]], [[{2}]], [[{3}]], [[{4}]]",
      kRootClasses, kModuleClasses, kConstructors, kModules, kCallbackModules));
  EXPECT_EQ(Lua(kCheck), "");
  EXPECT_EQ(Lua("local names = System.Collections.Generic.List_string.New() names:Add('a') return names.Count"), "1");
}

}  // namespace
}  // namespace tavrine
