/*
 * Checks the tree of Lua tables that the client's bindings give to scripts, against lists of paths
 * kept here by hand. kCheck is the shared checker: it reads six global Lua strings, so a test sets
 * these first and then expects an empty list of faults. The ModuleTreeOrder tests boot no client:
 * one binds a bare Lua state to see the order of registration, the other counts rows in the
 * written Lua reference. The remaining tests boot the client and use callbacks, put-off classes
 * and engine events from scripts, passing values between their Lua chunks as globals.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "boot/bindings/lua_binder.h"
#include "boot/bindings/lua_reference.h"
#include "engine/lua/lua_state.h"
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
    Engine.InputEvents.EventTrigger Engine.Scenes.Scene Engine.Scenes.LoadSceneMode Engine.Audio.MixerGroup
    Engine.Animations.ConstraintSource Engine.ReflectionProbe.Event Engine.PhysicsScene Engine.ContactPair)";

// The generic callback constructors of System, in the order in which they are registered.
constexpr const char* kSystemConstructors = R"(
    Action Predicate_int Action_int Comparison_int Func_int_int Action_float Action_string Action_int_float_float
    Action_string_Engine_AnimatorStateInfo Action_bool_string Action_Engine_Canvas Action_Engine_UI_Text Action_bool
    Action_Engine_Timeline_TimelineDirector Action_double_int Action_float_float Action_bool_int
    Action_Engine_Camera_Engine_Vector3_Engine_Quaternion Action_Engine_SceneObject Action_int_string
    Action_bool_int_string Action_bool_string_string Action_string_string Func_float_bool
    Action_Engine_SceneObject_int Action_Engine_Texture Predicate_string Comparison_string
    Action_Engine_ReflectionProbe_Engine_ReflectionProbe_Event Action_Engine_CubeTexture Action_strings
    Action_bool_bytes Action_bool_SrpEngine_WebGL_WebGLSharedBuffers_SharedBuffer
    Action_Engine_Bundle_SrpEngine_WebGL_WebGLLoadUtility_LoadResult Action_string_bool Action_double
    Action_int_Engine_Object Action_int_Engine_SceneObject Func_bool Action_Engine_PhysicsScene_Engine_ContactPairs
    Action_Engine_AsyncOperation)";

// The engine classes that are registered only when a script requires them, in the order in which they are put off.
constexpr const char* kPutOff =
    "MeshRenderer CharacterController CapsuleCollider SimpleAnimation AnimationClip AnimationState SkinWeights";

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
    BaseNetClient.ConnectDelegate WebGLSocketNetClient.ReceiveMessageDelegate WebGLTouch.TouchStartHandler
    WebGLTouch.TouchDownHandler WebGLTouch.TouchUpHandler WebGLTouch.TouchCancelHandler)";

// The modules of the libraries' and the engine's own callback constructors, whose names are the client's choice.
constexpr const char* kModules =
    "Engine.Events TweenKit.Tweening TweenKit.Tweening.Core TouchKit.Touch.Touch Engine.Timeline";

// The modules that hold only constructors of a nested callback type, beside a root class of the same name, or none. The
// class holds none of them, unless the list of constructors names it there too.
constexpr const char* kCallbackModules =
    "Tavrine.EventTriggerListener SrpEngine.WebGL.BaseNetClient Tavrine.ToggleClickHandler";

// Returns the faults sorted and joined by "; ", or an empty string when there are none. The walk
// goes breadth first and enters a table only at the first place where it is met, so cycles end,
// but it notes the other places too. The top-level package is skipped because package.loaded would
// give a required class a second place. The tree is read with rawget and next, so no metatable can
// supply an absent entry. For System, listed names count down and functions found count up: 41
// names against 42 functions leave 1, a fault. An empty system list turns that count off.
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
  local isConstructor = {}
  for path in constructors:gmatch('%S+') do
    isConstructor[path] = true
    if type(at(path)) ~= 'function' then fault(path .. ' is no function') end
  end
  local extra = 0
  for name in system:gmatch('%S+') do
    extra = extra - 1
    if type(rawget(System, name)) ~= 'function' then fault('System.' .. name .. ' is no function') end
  end
  for _, value in next, System do
    if type(value) == 'function' then extra = extra + 1 end
  end
  if system ~= '' and extra ~= 0 then fault('System holds other functions') end
  for path in namedModules:gmatch('%S+') do
    if type(at(path)) ~= 'table' then fault(path .. ' is missing') end
  end
  for path in callbackModules:gmatch('%S+') do
    local module, class = at(path), rawget(_G, path:match('[^.]+$'))
    for key, value in next, module or {} do
      if type(value) ~= 'function' then fault(path .. '.' .. key .. ' is no constructor') end
      local inClass = path:match('[^.]+$') .. '.' .. key
      if type(class) == 'table' and rawget(class, key) ~= nil and not isConstructor[inClass] then fault(inClass) end
    end
  end
  if rawget(_G, 'ToggleClickHandler') ~= nil then fault('ToggleClickHandler is bound') end
  table.sort(faults)
  return table.concat(faults, '; '))";

// Besides the classes, this covers callback modules whose last name is also a root class.
// SrpEngine.WebGL.BaseNetClient holds ConnectDelegate and ReceiveDelegate; the root BaseNetClient
// may hold the first, because kConstructors names BaseNetClient.ConnectDelegate, but
// ReceiveDelegate there would be a fault. A global ToggleClickHandler is a fault as well.
TEST_F(ModuleTree, HasEveryClassAtItsPlaceAndNowhereElse) {
  Boot();
  // The arguments must stay in the order of the names on the left, as nothing else ties a list to
  // its variable. The names are globals because kCheck runs as a chunk of its own and could not
  // see locals of this one. Long brackets let the lists keep their line breaks, and the check
  // splits them at white space.
  Lua(Format(
      "roots, modules, constructors, system, namedModules, callbackModules = [[{0}]], [[{1}]], [[{2}]], [[{3}]], "
      "[[{4}]], [[{5}]]",
      kRootClasses, kModuleClasses, kConstructors, kSystemConstructors, kModules, kCallbackModules));
  // The faults themselves are compared, so a failure prints the paths that are wrong.
  EXPECT_EQ(Lua(kCheck), "");
  // The tree check only proves that this place holds a table. Here the class is also used: its
  // constructor, a method and a property have to work together for the count to come back as 1.
  EXPECT_EQ(Lua("local names = System.Collections.Generic.List_string.New() names:Add('a') return names.Count"), "1");
}

// Watches the binding through the state's rename hook, because a finished Lua table no longer
// tells in which order its keys were added.
TEST(ModuleTreeOrder, RegistersTheConstructorsOfSystemInTheirOrder) {
  std::vector<std::string> registered;
  // The hook hands each name back unchanged, so the binding goes on as it would without it. The
  // vector is declared before the state and therefore outlives it, as the lambda holds it by
  // reference.
  LuaState lua({.rename = [&](std::string_view name) { return registered.emplace_back(name); }});
  LuaBinder::Bind(lua);
  std::vector<std::string> expected;
  std::istringstream words(kSystemConstructors);
  for (std::string word; words >> word;) expected.push_back(word);
  std::vector<std::string> seen;
  for (const std::string& name : registered) {
    // The hook hears of names from the whole binding, so those outside the list are dropped. A
    // listed name may also come up more than once; only its first appearance sets its position.
    if (std::ranges::find(expected, name) != expected.end() && std::ranges::find(seen, name) == seen.end()) {
      seen.push_back(name);
    }
  }
  // Joining the names makes one comparison cover order and completeness: a name that was never
  // registered is absent from the left side, and a swapped pair shows in the printed text.
  EXPECT_EQ(Join(seen, " "), Join(expected, " "));
}

// How many callback constructors each module or class table holds, the libraries' and the engine's among them.
TEST(ModuleTreeOrder, EveryTableHoldsItsNumberOfCallbackConstructors) {
  // These counts overlap the lists above and have to change with them: System's 41 is the number
  // of names in kSystemConstructors, and the 4 of Tavrine.ListView are its four entries in
  // kConstructors. For library modules such as TweenKit.Tweening.Core, which kModules only
  // requires to exist, the count is the closer check.
  const std::map<std::string, int> expected = {{"Engine.RectTransform", 1},
                                               {"Engine.Canvas", 1},
                                               {"Engine.Camera", 1},
                                               {"Engine.Application", 3},
                                               {"Engine.AudioClip", 2},
                                               {"Engine.UI.InputField", 1},
                                               {"Engine.Events", 10},
                                               {"Tavrine.ToggleClickHandler", 1},
                                               {"Tavrine.EventTriggerListener", 3},
                                               {"Tavrine.ListView", 4},
                                               {"ScrollerKit.Scroller", 8},
                                               {"Skeleton.AnimationState", 2},
                                               {"Skeleton.Engine", 2},
                                               {"Skeleton.Engine.SkeletonGraphic", 1},
                                               {"System", 41},
                                               {"TweenKit.Tweening", 3},
                                               {"TweenKit.Tweening.Core", 28},
                                               {"SrpEngine.WebGL.BaseNetClient", 3},
                                               {"BaseNetClient", 1},
                                               {"TouchKit.Touch.Touch", 39},
                                               {"ClickManager", 1},
                                               {"UIDrag", 1},
                                               {"ListViewDelegate", 3},
                                               {"ListViewCell", 1},
                                               {"ListViewSimpleDelegate", 3},
                                               {"PageViewSimpleDelegate", 3},
                                               {"WebGLSocketNetClient", 1},
                                               {"WebGLTouch", 4}};
  std::map<std::string, int> found;
  std::string table;
  std::istringstream reference(WriteLuaReference());
  for (std::string line; std::getline(reference, line);) {
    // A heading opens a table's section, and the rows below belong to it until the next heading.
    // The prefix is 5 characters long and the closing backtick is one more, so a heading for
    // System of 12 characters yields the 6 from position 5. Text after the closing backtick would
    // break this.
    if (line.starts_with("### `")) table = line.substr(5, line.size() - 6);
    // Tables that are not in the expected map are passed over, so a new table with callbacks has
    // to be added there to be counted.
    if (line.find("| callback type |") != line.npos && expected.contains(table)) ++found[table];
  }
  // A listed table without any callback row gets no entry in found, so it fails here as a missing
  // key and not as a zero.
  EXPECT_EQ(found, expected);
}

// Takes the constructor from the root BaseNetClient and gives the callback to a
// WebGLSocketNetClient, which shows that the one kept in the class table is accepted by a client's
// Connect.
TEST_F(ModuleTree, TheClassHoldsTheConnectCallbackOfItsClients) {
  Boot();
  // The port is whatever follows the last colon of the server's URL, so a URL ending in ":8123"
  // sets the Lua number 8123. This relies on the URL having a port and nothing after it.
  Lua(Format("port = {0}", content->server.GetUrl().substr(content->server.GetUrl().rfind(':') + 1)));
  // The client is a global so that the later chunk can still close it.
  Lua(R"(
    client = WebGLSocketNetClient.CreateNetClient()
    client:Connect('127.0.0.1', port, false,
                   BaseNetClient.ConnectDelegate(function(isCompleted) connected = isCompleted end)))");
  // Waits for an answer of either kind: a failed connection sets false, which ends the wait too
  // and is then reported by the comparison below.
  ASSERT_TRUE(RunUntilLua("connected ~= nil"));
  // The flag is read after Disconnect and Clear, so a callback that closing the connection
  // triggered with false would show here.
  EXPECT_EQ(Lua("client:Disconnect() client:Clear() return connected"), "true");
}

// Follows the seven classes through three states: announced in package.preload but absent from
// Engine, placed there by require, and then usable by scripts.
TEST_F(ModuleTree, PutsOffSevenEngineClassesUntilAScriptRequiresThem) {
  Boot();
  Lua(Format("putOff = [[{0}]]", kPutOff));
  // Both halves matter: the sorted keys before the slash are the loaders waiting in
  // package.preload, and the empty part after it shows that booting has not already required one
  // of the classes. The lookup in Engine is raw so that the test itself cannot bring a class in.
  // Sorting is needed because pairs gives no fixed order.
  EXPECT_EQ(Lua(R"(
    local keys, present = {}, {}
    for key in pairs(package.preload) do
      if key:find('^Engine%.') then keys[#keys + 1] = key end
    end
    for name in putOff:gmatch('%S+') do
      if rawget(Engine, name) ~= nil then present[#present + 1] = name end
    end
    table.sort(keys)
    return table.concat(keys, ' ') .. ' / ' .. table.concat(present, ' '))"),
            "Engine.AnimationClip Engine.AnimationState Engine.CapsuleCollider Engine.CharacterController "
            "Engine.MeshRenderer Engine.SimpleAnimation Engine.SkinWeights / ");
  // The order inside the condition counts: require runs first, and only then must Engine hold the
  // very table that it returned. The second require has to give that same table again, not a new
  // one.
  EXPECT_EQ(Lua(R"(
    local odd = {}
    for name in putOff:gmatch('%S+') do
      local class = require('Engine.' .. name)
      if type(class) ~= 'table' or rawget(Engine, name) ~= class or require('Engine.' .. name) ~= class then
        odd[#odd + 1] = name
      end
    end
    return table.concat(odd, ' '))"),
            "");
  // Each is then at its one place in the tree.
  Lua(Format("roots, modules, constructors, system, namedModules, callbackModules = '', [[{0}]], '', '', '', ''",
             "Engine.MeshRenderer Engine.CharacterController Engine.CapsuleCollider Engine.SimpleAnimation "
             "Engine.AnimationClip Engine.AnimationState Engine.SkinWeights"));
  // The other lists are empty this time, so only the seven places are checked. Without the
  // exception for an empty system list, the 41 functions in System would be counted as extra ones.
  EXPECT_EQ(Lua(kCheck), "");

  // The floor box is 1 high around the origin, so its top is at 0.5. A free move of 5 down from 3
  // would end at -2; the controller stops at 1.5 instead, its position 1 above the floor, and
  // reports that it is grounded. Formatting to two decimals hides small float differences. The
  // last value shows that a member of the put-off SkinWeights survives being stored in a setting
  // and read back.
  EXPECT_EQ(Lua(R"(
    local V = Engine.Vector3.New
    local floor = Engine.SceneObject.New():AddComponent(Engine.BoxCollider)
    floor.size = V(10, 1, 10)
    local walker = Engine.SceneObject.New()
    walker.transform.position = V(0, 3, 0)
    walker:AddComponent(Engine.MeshRenderer)
    local controller = walker:AddComponent(Engine.CharacterController)
    controller:Move(V(0, -5, 0))
    Engine.QualitySettings.skinWeights = Engine.SkinWeights.TwoBones
    return string.format('%.2f', walker.transform.position.y), controller.isGrounded,
           Engine.QualitySettings.skinWeights == Engine.SkinWeights.TwoBones)"),
            "1.50 true true");
}

// Runs the two System constructors with the engine's own argument types, each attached to an
// engine event, and reads what the handlers were given.
TEST_F(ModuleTree, ScriptsHearOfProbesAndContactsAndWeighConstraintSources) {
  Boot();
  // Handlers are added to the event's present value with "+", so those already attached stay. The
  // list and the ball are globals because later chunks read the one and move the other, while the
  // probe and the zone are needed only here.
  Lua(R"(
    local V = Engine.Vector3.New
    told = {}
    Engine.ReflectionProbe.changed = Engine.ReflectionProbe.changed +
        System.Action_Engine_ReflectionProbe_Engine_ReflectionProbe_Event(function(probe, event)
          told[#told + 1] = probe.sceneObject.name .. (event == Engine.ReflectionProbe.Event.Added and '+' or '-')
        end)
    local probe = Engine.SceneObject.New('Probe'):AddComponent(Engine.ReflectionProbe)
    probe.enabled = false

    Engine.Physics.contactEvent = Engine.Physics.contactEvent +
        System.Action_Engine_PhysicsScene_Engine_ContactPairs(function(scene, pairs)
          for _, pair in ipairs(pairs) do
            told[#told + 1] = pair.collider.sceneObject.name .. (pair.isEntered and '+' or '-') ..
                              pair.otherCollider.sceneObject.name
          end
          seen = scene:Raycast(Engine.Ray.New(V(0, 10, 0), V(0, -1, 0))).collider.sceneObject.name
        end)
    local zone = Engine.SceneObject.New('Zone'):AddComponent(Engine.BoxCollider)
    zone.isTrigger = true
    ball = Engine.SceneObject.New('Ball'):AddComponent(Engine.SphereCollider)
    ball.transform.position = V(0, 0.5, 0))");
  // The three entries are the probe being added, the probe being disabled and the ball entering
  // the zone. The ball must not move away before the third has come, or there would be no contact
  // to end.
  ASSERT_TRUE(RunUntilLua("#told == 3"));
  Lua("ball.transform.position = Engine.Vector3.New(5, 0, 0)");
  ASSERT_TRUE(RunUntilLua("#told == 4"));
  // Each contact event overwrites seen, so the value is from the last one. By then the ball is at
  // x = 5 and off the ray going down at x = 0, which leaves the zone to be hit: the scene passed
  // to the handler already has the new position, and the ray finds triggers.
  EXPECT_EQ(Lua("return table.concat(told, ' '), seen"), "Probe+ Probe- Zone+Ball Zone-Ball Zone");

  // A source made without a weight counts as 1, and one without a transform is left out along with
  // its weight. So x is (0 * 1 + 4 * 3) / 4 = 3 and y is (0 * 1 + 8 * 3) / 4 = 6; counting the 5
  // of the empty source would give an x of 12 / 9. When the weights add up to zero there is no
  // mean, and the result is nil.
  EXPECT_EQ(Lua(R"(
    local V, Source = Engine.Vector3.New, Engine.Animations.ConstraintSource
    local near, far = Engine.SceneObject.New().transform, Engine.SceneObject.New().transform
    far.position = V(4, 8, 0)
    local mean = Source.GetWeightedPosition({Source.New(near), Source.New(far, 3), Source.New(nil, 5)})
    local unweighted = Source.New(far)
    unweighted.weight = 0
    return mean.x, mean.y, Source.GetWeightedPosition({unweighted}))"),
            "3 6 nil");
}

}  // namespace
}  // namespace tavrine
