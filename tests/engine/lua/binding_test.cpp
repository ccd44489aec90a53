/*
 * Binds a few small C++ types into a Lua state and checks how calls, values, errors and object
 * lifetimes cross between the two languages. The fixture registers Bell and publishes one instance
 * as the global bell, which tests change from a script and inspect from C++, or the other way
 * round. Snippets that should fail go through GetLuaError, which yields the message to compare.
 * Several tests reopen classes, install hooks or close the state, relying on each test having its
 * own fixture. Loading of files, routines and the bundled libraries are covered at the end.
 */
#include "engine/base/application.h"
#include "engine/lua/lua_list.h"
#include "engine/scene/declaration.h"
#include "support/builder/sources.h"
#include "support/engine/lua_fixture.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The gap between the values leaves 3 as a number without a name, which must be refused.
enum class Tone { Low, High = 4 };

class Bell : public Behaviour {
  TAVRINE_OBJECT(Bell, Behaviour)
 public:
  void Ring(int times) { rung(times); }

  float pitch = 1;
  Tone tone = Tone::Low;
  Callback<void(int)> rung;
  // Takes a string_view while the constructor bound as Bell.Count is declared for const
  // std::string&. Scripts assign one to the other, so both must count as the same signature.
  Callback<int(std::string_view)> count;
  /// Of a type that has no constructor.
  Callback<void(bool)> swung;
  // Static, so scripts reach it as Bell.made on the class and not through an object.
  static inline int made = 0;
};

// Makes pitch loadable from template data under the name Test.Bell. This is separate from the
// binding that scripts use.
TAVRINE_DEFINE(Bell, "Test.Bell") { type.Field("pitch", &Bell::pitch); }

// Is not bound to Lua itself. Scripts use it through the members of Bell, while errors about
// missing members still name HandBell.
class HandBell : public Bell {
  TAVRINE_OBJECT(HandBell, Bell)
};

TAVRINE_DEFINE(HandBell, "Test.HandBell") {}

class Frame : public Transform {
  TAVRINE_OBJECT(Frame, Transform)
};

TAVRINE_DEFINE(Frame, "Test.Frame") {}

// A plain record that scripts receive as a copy.
struct Note {
  std::string text;
};

struct Peer {
  virtual ~Peer() = default;
  int port = 80;
};

// Comes before Peer among the bases of SecurePeer, so the Peer part does not start at the object's
// own address. A binding that skipped the pointer adjustment would read port or host from the
// wrong place.
struct Filler {
  virtual ~Filler() = default;
  int unused = 0;
};

struct SecurePeer : Filler, Peer {
  std::string host = "a";
};

class BindingTest : public LuaTest {
 protected:
  // The member bell is initialised before this body runs, so it can be handed to the state here.
  // The callback swung gets no constructor on purpose; a later test depends on that.
  BindingTest() {
    lua->Enum<Tone>("Tone");
    lua->Class<Bell>("Bell")
        .Function("Ring", &Bell::Ring)
        .Variable("pitch", &Bell::pitch)
        .Variable("tone", &Bell::tone)
        .Variable("count", &Bell::count)
        .Variable("made", &Bell::made)
        .Event("rung", &Bell::rung)
        .Event("swung", &Bell::swung)
        .CallbackType<void(int)>("Rung")
        .CallbackType<int(const std::string&)>("Count");
    lua->SetGlobal("bell", bell);
  }

  Ref<Bell> bell = SceneObject::Create("Tower")->AddComponent<HandBell>();
};

TEST_F(BindingTest, ScriptInstantiatesMovesSubscribesAndDestroys) {
  // The template has one child with a Bell whose pitch of 3 differs from the default 1, so the
  // script can tell that the data was applied.
  auto bundles = LoadBundles({{"town/tower.template", R"({"children": [
      {"name": "Top", "position": [0, 5, 0], "components": [{"type": "Test.Bell", "pitch": 3}]}]})"}});
  lua->SetGlobal("bundle", bundles["town"]);
  // The child starts at (0, 5, 0), and adding forward * 2 gives (0, 5, 2). Reaching the same
  // component by two ways must give the identical userdata. Destroy is deferred, so the object
  // still exists at the end of the script.
  RunLua(R"(
    tower = Engine.Object.Instantiate(bundle:LoadAsset("tower.template", Engine.SceneObject))
    top = tower.transform:Find("Top")
    top.localPosition = top.localPosition + Engine.Vector3.forward * 2
    assert(top.position == Engine.Vector3.New(0, 5, 2))
    own = top:GetComponent(Bell)
    assert(own.pitch == 3 and rawequal(own, tower:GetComponentInChildren(Engine.Behaviour)))
    own.rung = own.rung + function(times) heard = times end
    own:Ring(7)
    assert(heard == 7)
    Engine.Object.Destroy(tower)
    assert(Engine.Object.Exists(top)))");
  // Carries out the pending destruction; from here on the script's references are dead.
  RunFrames();
  EXPECT_THAT(GetLuaError("own:Ring(1)"),
              HasSubstr("bad argument #1 to 'Bell.Ring' (Bell expected, got destroyed Bell)"));
  // A dead engine object behaves like nil when a member is read, so the script gets the usual
  // message with its line.
  EXPECT_THAT(GetLuaError("return top.position"), HasSubstr("chunk:1: attempt to index position on a nil value"));
  // Destroying something that is already destroyed is no error.
  RunLua("assert(not Engine.Object.Exists(top) and Engine.SceneObject.Find('Top') == nil) Engine.Object.Destroy(top)");
}

TEST_F(BindingTest, WrongUseIsAnErrorThatNamesTheMember) {
  // Arguments are numbered as Lua passes them: with a colon the object is #1 and 'often' is #2,
  // and a call without further arguments counts as one. The last cases put the metatable on a
  // foreign userdata and finalise bell by hand. The latter must stay last, since bell is unusable
  // for scripts afterwards.
  const std::pair<const char*, const char*> cases[] = {
      {"bell:Ring('often')", "bad argument #2 to 'Bell.Ring' (number expected, got string)"},
      {"bell.Ring(bell.transform, 1)", "(Bell expected, got Transform)"},
      {"bell.Ring(io.stdout, 1)", "(Bell expected, got userdata)"},
      {"bell.Ring(nil, 1)", "(Bell expected, got nil)"},
      {"bell:Ring()", "Bell.Ring: no overload takes 1 arguments"},
      {"bell.pitch = {}", "bad value for 'Bell.pitch' (number expected, got table)"},
      {"bell.tone = 3", "Tone has no value 3"},
      {"bell.volume = 3", "'volume' is no member of HandBell"},
      {"bell.transform = nil", "'transform' of HandBell is read-only"},
      {"Engine.Time.time = 1", "'time' is read-only"},
      {"bell.transform.position = {x = 1}", "Vector3 expected, got table"},
      {"bell:GetComponent({})", "type expected, got table"},
      {"bell.transform:GetChild(5)", "Transform.GetChild: "},
      {"bell.rung = 5", "callback void (int) expected, got number"},
      {"bell.rung = Bell.Count(function() end)", "callback void (int) expected"},
      {"Bell.Rung()", "bad argument #1 to 'Bell.Rung' (function expected, got no value)"},
      {"Bell.Rung(print, 1)", "bad argument #2 to 'Bell.Rung' (table expected, got number)"},
      {"local fake = newproxy() debug.setmetatable(fake, debug.getmetatable(bell)) fake:Ring(1)", "Bell expected"},
      {"debug.getmetatable(bell).__gc(bell) bell:Ring(1)", "Bell expected"}};
  for (const auto& [code, message] : cases) EXPECT_THAT(GetLuaError(code), HasSubstr(message)) << code;
}

TEST_F(BindingTest, AFastMemberThatWouldCallAScriptFailsAndLeavesTheStateWhole) {
  // Reopens the bound class to add a second name for Ring, marked as fast.
  lua->Class<Bell>("Bell").Function("FastRing", Fast(&Bell::Ring));
  RunLua("bell.rung = function(n) rang = n end");
  // The handler is a script, which a fast call must not enter. The error has to come before any of
  // it runs, so rang stays nil, and the ordinary Ring must work right afterwards.
  EXPECT_THAT(GetLuaError("bell:FastRing(1)"), HasSubstr("cannot call a script"));
  RunLua("assert(rang == nil) bell:Ring(3)");
  EXPECT_EQ(RunLua<int>("return rang"), 3);
}

// Each case runs through a member's fast path and through its ordinary function, which must agree in results, in
// object identity and in error messages.
TEST_F(BindingTest, FastPathAgreesWithTheOrdinaryFunction) {
  // The helper check takes a fast function, finds the ordinary one in its upvalue named slow and
  // calls both with the same arguments. Results are compared as text, except for userdata, which
  // must be the identical object. The tables get and set look up accessors through the upvalue
  // named info of the class's __index. All of this depends on those upvalue names, so renaming
  // them in the binding breaks the test and not the feature.
  RunLua(R"(
    local function slowOf(f)
      for i = 1, 16 do
        local name, value = debug.getupvalue(f, i)
        if name == 'slow' then return value end
      end
    end
    local function outcome(f, ...)
      local results = { pcall(f, ...) }
      for i, value in ipairs(results) do
        results[i] = type(value) == 'userdata' and value or tostring(value)
      end
      return results
    end
    local function same(a, b)
      if #a ~= #b then return false end
      for i = 1, #a do if not rawequal(a[i], b[i]) then return false end end
      return true
    end
    function check(f, ...)
      local slow = assert(slowOf(f), 'not on the fast path')
      local fast, reference = outcome(f, ...), outcome(slow, ...)
      if not same(fast, reference) then
        local describe = function(results) return tostring(results[2]) .. ' ' .. tostring(results[3]) end
        error(describe(fast) .. ' | ' .. describe(reference), 2)
      end
      return fast[1]
    end
    local function section(name)
      return setmetatable({}, { __index = function(_, key)
        for i = 1, 8 do
          local upvalue, info = debug.getupvalue(getmetatable(Engine.Transform).__index, i)
          if upvalue == 'info' then return info[name][key] end
        end
      end })
    end
    get, set = section('get'), section('set'))");
  const Ref<Transform> parent = SceneObject::Create("Parent")->GetTransform();
  SceneObject::Create("Child", parent);
  lua->SetGlobal("parent", parent);
  lua->SetGlobal("child", parent->GetChild(0));
  lua->SetGlobal("dead", SceneObject::Create("Dead")->GetTransform());
  // The script keeps its reference to the transform, which now points to a destroyed object.
  RunLua("Engine.Object.DestroyImmediate(dead.sceneObject)");
  // Takes the slots that the destroyed objects left.
  SceneObject::Create("Reborn");
  const char* cases[] = {
      // Methods: numbers, vectors and objects as arguments and results; each wrong, dead, missing or extra argument.
      "Engine.Transform.GetChild, parent, 0", "Engine.Transform.GetChild, parent, '0'",
      "Engine.Transform.GetChild, parent, 5", "Engine.Transform.GetChild, parent, 0 / 0",
      "Engine.Transform.GetChild, parent", "Engine.Transform.GetChild, parent, 0, 1",
      "Engine.Transform.GetChild, dead, 0", "Engine.Transform.GetChild, bell, 0",
      "Engine.Transform.GetChild, io.stdout, 0", "Engine.Transform.GetChild, nil, 0",
      "Engine.Transform.GetChild, {}, 0", "Engine.Transform.IsChildOf, child, parent",
      "Engine.Transform.IsChildOf, child, dead", "Engine.Transform.IsChildOf, child, nil",
      "Engine.Transform.IsChildOf, child, parent.sceneObject", "Engine.Transform.TransformPoint, child, {x = 1, y = 2}",
      "Engine.Transform.TransformPoint, child, {x = 1}",
      "Engine.Transform.TransformPoint, child, {x = 1, y = 2, z = 'a'}",
      "Engine.Transform.TransformPoint, child, Engine.Vector3.New(1, 2, 3)",
      // Variables: the getters and setters as the class's lookup calls them.
      "get.position, child", "get.position, dead", "get.parent, child", "get.parent, parent", "get.root, child",
      "get.childCount, parent", "get.childCount, bell.transform", "get.localRotation, child",
      "set.localPosition, child, {x = 1, y = 2, z = 3}", "set.localPosition, child, {x = 1, y = true}",
      "set.localRotation, child, {x = 0, y = 0, z = 0}", "set.localRotation, child, {x = 0, y = 0, z = 1, w = 1}",
      "set.localPosition, dead, {x = 1, y = 2}", "set.localPosition, child, 5"};
  // A disagreement is raised as a Lua error that shows both outcomes, so any exception here is a
  // failure. Setters run twice with the same value, once on each path.
  for (const char* arguments : cases) EXPECT_NO_THROW(RunLua(Format("check({0})", arguments))) << arguments;
  // Results keep their identity, and a finalised userdata is no object even though its object lives.
  EXPECT_EQ(RunLua<std::string>("return tostring(rawequal(child.sceneObject.transform.parent, parent))"), "true");
  // The finaliser is called by hand on a live object. The first read, before it, succeeds; the
  // second must fail although the C++ object is still there.
  EXPECT_THAT(GetLuaError("local p = child.position debug.getmetatable(child).__gc(child) return child.position"),
              HasSubstr("bad value for 'Transform.position' (Transform expected, got userdata)"));
}

TEST_F(BindingTest, OverloadsDefaultsAndSeveralResults) {
  // Overloads are told apart by the script's own types: the string "1" selects the text version
  // although it could be read as a number, and an explicit nil as second argument counts as an
  // empty callback.
  lua->Function(
         "Pick", [](int) { return "int"; }, [](Tone) { return "tone"; }, [](std::string_view) { return "text"; },
         [](Vector2) { return "flat"; }, [](Vector3) { return "deep"; }, [](int, Action) { return "callback"; },
         [](int, int) { return "two"; })
      .Function("Sum", WithDefaults([](int a, int b, int c) { return a + b + c; }, 10, 100))
      .Function("Halve", [](int& rest, int value, std::optional<int> by) {
        // The reference parameter is an output: scripts do not pass it and receive it after the
        // returned values. The pair is spread into two results, so Halve(7) gives true, 3 and 1.
        rest = value % by.value_or(2);
        return std::pair(true, value / by.value_or(2));
      });
  // The defaults 10 and 100 belong to the last two parameters: Sum(1) is 1 + 10 + 100 = 111, and
  // Sum(1, 2) is 1 + 2 + 100 = 103.
  RunLua(R"(
    assert(Pick(1) == "int" and Pick(Tone.High) == "tone" and Pick("1") == "text")
    assert(Pick(Engine.Vector2.New()) == "flat" and Pick(Engine.Vector3.New()) == "deep")
    assert(Pick(1, function() end) == "callback" and Pick(1, nil) == "callback" and Pick(1, 2) == "two")
    assert(Sum(1) == 111 and Sum(1, 2) == 103 and Sum(1, 2, 3) == 6)
    local ok, half, rest = Halve(7)
    assert(ok and half == 3 and rest == 1))");
  EXPECT_THAT(GetLuaError("Pick(true)"), HasSubstr("Pick: invalid arguments"));
}

TEST_F(BindingTest, ValuesCrossBothWays) {
  // Returns its argument unchanged, as the next three do, so a script sees what the conversion in
  // both directions does to a value.
  lua->Function("Int", [](int value) { return value; })
      .Function("Long", [](int64_t value) { return value; })
      .Function("Text", [](std::optional<std::string> text) { return text; })
      .Function("Names", [](std::vector<std::string> names) { return names; })
      .Function("Ages", [] {
        return std::map<std::string, int>{{"ann", 3}};
      });
  // Numbers are cut towards zero and clamped to the range of int, and NaN becomes 0. The long
  // value is 2^53 + 1, which a Lua number cannot hold, so it goes in as a string and comes out as
  // an int64. Its parts are given low word first: 2097152 * 2^32 is 2^53, plus 1. Strings keep an
  // embedded zero byte, and a number in a list of strings turns into text.
  RunLua(R"(
    assert(Int(3.9) == 3 and Int(-2.5) == -2 and Int(1e300) == 2147483647 and Int(0 / 0) == 0)
    local big = Long("9007199254740993")
    assert(tostring(big + 2) == "9007199254740995" and big > Long(1) and big == int64.New(1, 2097152))
    assert(Text(nil) == nil and Text("") == "" and Text("a\0b") == "a\0b")
    assert(Names({"a", 2})[2] == "2" and Ages().ann == 3)
    bell.tone = Tone.IntToEnum(4)
    assert(bell.tone == Tone.High and bell.tone:ToInt() == 4 and tostring(Tone.Low) == "Low")
    Bell.made = 5
    local turned = Engine.Quaternion.Euler(0, 90, 0) * Engine.Vector3.forward
    assert(turned == Engine.Vector3.right and (turned * 3).magnitude > 2.999))");
  EXPECT_EQ(bell->tone, Tone::High);
  EXPECT_EQ(Bell::made, 5);
  EXPECT_THAT(GetLuaError("Names({'a', {}})"), HasSubstr("#1 to 'Names' (element 2: string expected, got table)"));
  // Division of 64-bit integers by zero must become a script error, as in C++ it would be
  // undefined.
  EXPECT_THAT(GetLuaError("return Long(1) / 0"), HasSubstr("division by zero"));
}

TEST_F(BindingTest, RecordsAreCopiedAndSharedObjectsKeepTheirIdentity) {
  const Note note{"original"};
  std::shared_ptr<Peer> peer = std::make_shared<SecurePeer>();
  // Observes the lifetime without prolonging it.
  const std::weak_ptr<Peer> watcher = peer;
  const auto list = std::make_shared<std::vector<std::string>>();
  lua->Class<Note>("Note").Variable("text", &Note::text).Function("Get", [&] { return note; });
  // The derived class is bound before its base, an order that must work too. An object returned as
  // Peer still offers host, so its actual type decides which members a script sees.
  lua->Class<SecurePeer, Peer>("SecurePeer").Variable("host", &SecurePeer::host);
  lua->Class<Peer>("Peer").Variable("port", &Peer::port).Function("Get", [&] { return peer; });
  BindList<std::string>(*lua, "List_string");
  lua->SetGlobal("list", list);
  // The list counts from 0. Removing "b" leaves "z" and "c". Find, FindLast and TrueForAll each
  // stop at their first answer, which makes three calls in total.
  RunLua(R"(
    local copy = Note.Get()
    copy.text = "changed"
    assert(copy.text == "changed" and Note.Get().text == "original")
    held = Peer.Get()
    assert(rawequal(held, Peer.Get()) and held.host == "a")
    held.port = 443
    list:Add("a") list:Add("b") list:Add("c") list[0] = "z"
    assert(list:RemoveAll(function(s) return s == "b" end) == 1 and list.Count == 2 and list[1] == "c")
    local calls = 0
    local function counted(answer) return function() calls = calls + 1 return answer end end
    assert(list:Find(counted(true)) == "z" and list:FindLast(counted(true)) == "c")
    assert(not list:TrueForAll(counted(false)) and calls == 3))");
  // The script wrote to the shared object itself and not to a copy.
  EXPECT_EQ(peer->port, 443);
  EXPECT_THAT(*list, ElementsAre("z", "c"));
  EXPECT_THAT(GetLuaError("return list[2]"), HasSubstr("out of range"));

  // The lambda bound as Peer.Get refers to this same variable, so after the reset just the
  // script's global held keeps the object alive.
  peer.reset();
  lua->CollectGarbage();
  EXPECT_FALSE(watcher.expired());
  // Without this reference the next collection must release the C++ object as well.
  RunLua("held = nil");
  lua->CollectGarbage();
  EXPECT_TRUE(watcher.expired());
}

TEST_F(BindingTest, ClassesReopenInAnyOrderAndRenameOnlyTheirMembers) {
  // Reads both members before the classes are reopened, so that anything remembered from these
  // lookups would show as a stale value below.
  RunLua("assert(bell.pitch == 1) before = bell.transform");
  // Would map the name Frame to m as well. The class must keep its name regardless, since the hook
  // applies to members.
  lua->GetHooks().rename = [](std::string_view name) {
    return std::string(name == "Mute" || name == "Frame" ? "m" : name);
  };
  // The name exists as a plain module before the class is bound; the class must keep what is
  // already in it.
  lua->Module("Frame").Constant("nested", 1);
  lua->Class<Frame>("Frame").Function("Mute", [](Frame&) { return true; });
  // Replaces the variable pitch by a getter that returns 9, while the other members of Bell stay.
  lua->Class<Bell>("Bell").ReadOnly("pitch", [](Bell&) { return 9; });
  // Frame is itself a transform. The handle that the script took earlier must remain the same
  // value and now answer the Frame's method.
  bell->GetSceneObject()->AddComponent<Frame>();
  // A method that a script adds to the base class Component is found on bell too: 9 * 2 = 18.
  RunLua(R"(
    assert(bell.pitch == 9 and Bell.Ring and Frame.nested == 1 and Frame.Mute == nil)
    assert(rawequal(bell.transform, before) and before:m())
    function Engine.Component:Double() return self.pitch * 2 end
    assert(bell:Double() == 18))");
}

TEST_F(BindingTest, PreloadedClassIsBoundOnRequireOrOnSight) {
  // Counts how often the class is bound. Being static, it can be used by a lambda without
  // captures, but it has to be set back to 0 on each run.
  static int binds;
  binds = 0;
  const auto bind = [](LuaModule& engine) { engine.Class<Frame>("Frame").Constant("order", ++binds); };
  lua->Module("Engine").Preload<Frame>("Frame", bind);
  // The class is absent until it is required, and requiring it twice binds it once.
  RunLua(
      "assert(Engine.Frame == nil) assert(require('Engine.Frame') == Engine.Frame and require('Engine.Frame').order == "
      "1)");

  // A second state binds the class for itself, so the count goes to 2.
  LuaState second;
  second.Module("Engine").Preload<Frame>("Frame", bind);
  // Handing over an object of the class binds it without any require, and the require that follows
  // does not bind it again.
  second.SetGlobal("frame", bell->GetSceneObject()->AddComponent<Frame>());
  second.DoString("assert(frame.order == 2 and require('Engine.Frame').order == 2)");
}

TEST_F(BindingTest, CallbacksCombineSplitAndTakeASelfTable) {
  // The first Ring calls a, the owner's method and a again, giving a1b1a1. Subtracting a takes
  // away one of its two entries, and the method is removed through a newly made callback with the
  // same function and self, so callbacks compare by content. One a is left for the second Ring. An
  // explicit nil as self is still passed, which shifts n to the second parameter.
  RunLua(R"(
    log = ""
    function a(n) log = log .. "a" .. n end
    owner = {name = "b"}
    function owner:b(n) log = log .. self.name .. n end
    bell.rung = bell.rung + a + Bell.Rung(owner.b, owner) + a
    bell:Ring(1)
    bell.rung = bell.rung - a - Bell.Rung(owner.b, owner)
    bell:Ring(2)
    assert(bell.rung == Bell.Rung(a) and Bell.Rung(nil) == Bell.Rung(nil))
    bell.rung = Bell.Rung(function(self, n) log = log .. tostring(self) .. n end, nil)
    bell:Ring(3))");
  EXPECT_EQ(RunLua<std::string>("return log"), "a1b1a1a2nil3");

  EXPECT_TRUE(RunLua<bool>("return bell.count == nil"));
  RunLua("bell.count = Bell.Count(function(text) return #text + 0.9 end)");
  // The script returns 4.9, which is cut to 4 as an int result.
  EXPECT_EQ(bell->count("four"), 4);
  RunLua("bell.count = Bell.Count(nil)");
  // A callback made from nil is set, unlike one that was not assigned, but calls nothing and
  // returns 0.
  EXPECT_TRUE(bell->count);
  EXPECT_EQ(bell->count("four"), 0);
}

TEST_F(BindingTest, AStateOfConstructedTypesTakesAFunctionOnlyForThem) {
  // Before the restriction a function is accepted for any callback type, even one without a
  // constructor.
  RunLua("bell.swung = function() end");
  lua->RefuseUnconstructedCallbacks();
  RunLua("bell.rung = function(n) rang = n end bell:Ring(2)");
  EXPECT_EQ(RunLua<int>("return rang"), 2);
  EXPECT_THAT(GetLuaError("bell.swung = function() end"), HasSubstr("Delegate void (bool) not register"));
  // Clearing the callback needs no constructor, so it stays possible.
  RunLua("bell.swung = nil");
  EXPECT_FALSE(bell->swung);
}

TEST_F(BindingTest, FunctionServesOneSignatureAtATime) {
  // The function is now tied to the signature void (int) for as long as a callback made from it
  // exists.
  RunLua("function f() return 1 end bell.rung = f");
  EXPECT_THAT(GetLuaError("bell.count = f"), HasSubstr("in use as a callback of type void (int)"));
  // Releasing the callback from C++ frees the function for another signature.
  bell->rung = nullptr;
  RunLua("bell.count = f");
  EXPECT_EQ(bell->count(""), 1);
}

TEST_F(BindingTest, FailedCallThrowsOrGivesZeroAndUnwindsBothWays) {
  RunLua("bell.count = function() error('cracked') end");
  // Without a callFailed hook the script's error reaches the C++ caller as an exception with its
  // traceback.
  EXPECT_THAT([&] { bell->count(""); }, testing::ThrowsMessage<LuaError>(HasSubstr("cracked\nstack traceback")));

  const auto token = std::make_shared<int>();
  // The temporary shared_ptr lives until the call returns or throws. If an error jumped past C++
  // frames without unwinding them, the use count checked below would stay above 1.
  lua->Function("Nest", [&] { return bell->count(std::to_string(*std::shared_ptr(token))); });
  // The error passes from script through C++ to script twice, under pcall and inside a coroutine.
  RunLua("assert(not pcall(Nest)) assert(not coroutine.resume(coroutine.create(function() Nest() end)))");
  EXPECT_EQ(token.use_count(), 1);

  std::string reported;
  // With the hook set, a failing callback is reported and returns a zero value instead of
  // throwing.
  lua->GetHooks().callFailed = [&](const LuaError& error) { reported = error.what(); };
  EXPECT_EQ(bell->count(""), 0);
  EXPECT_THAT(reported, HasSubstr("cracked"));
  // The zero value has all four components 0; it is not the identity rotation.
  EXPECT_EQ(RunLua<LuaFunction>("return error").Call<Quaternion>(), Quaternion(0, 0, 0, 0));
  lua->GetHooks().callFailed = nullptr;

  RunLua("bell.count = function() return {} end");
  EXPECT_THAT(GetLuaError("Nest()"), HasSubstr("Nest: bad result of a script function (number expected, got table)"));
  // Nest calls count, which calls Nest again without end. The nesting has to be stopped by an
  // error before the native stack runs out.
  RunLua("bell.count = function() return (Nest()) end");
  EXPECT_THAT(GetLuaError("Nest()"), HasSubstr("nest too deeply"));
}

TEST_F(BindingTest, WhatOutlivesItsStateIsHarmless) {
  std::vector<std::any> kept;
  // Close destroys the state from within one of its own calls, while the script that called it
  // still has statements to run.
  lua->Function("Keep", [&](std::any value) { kept.push_back(value); }).Function("Close", [&] { lua.reset(); });
  RunLua(R"(
    Keep("text") Keep(Engine.Vector3.up) Keep(bell) Keep({})
    bell.count = function() return 5 end
    bell.rung = function() Close() local after = bell.pitch end)");
  // A handle held by C++ that will outlive its state and must then test as empty.
  const LuaFunction function = lua->GetFunction("Engine.Vector3.New");
  EXPECT_GT(Memory::GetManagedHeap(), 0);
  bell->Ring(1);
  EXPECT_EQ(lua, nullptr);
  EXPECT_FALSE(function);
  // The callback still belongs to bell, but its state is gone, so it does nothing and gives 0.
  EXPECT_EQ(bell->count(""), 0);
  bell->Ring(1);

  lua = std::make_unique<LuaState>();
  // Text, vector and engine object can move to a new state. The table belonged to the closed one
  // and arrives as nil.
  lua->SetGlobal("kept", kept);
  RunLua("assert(kept[1] == 'text' and kept[2].y == 1 and kept[3].name == 'Tower' and kept[4] == nil)");
}

TEST_F(BindingTest, FilesComeFromTheHookOnceEach) {
  std::map<std::string, std::string, std::less<>> files = {
      {"lib/startup.lua", "value = require('game.rules') + require('game.rules')"},
      {"game/rules.lua", "return 21"},
      {"broken.lua", "return +"}};
  std::vector<std::string> asked;
  // Records each request, so the list below shows that a module is read once however often it is
  // required, and that dots in its name become slashes.
  lua->GetHooks().readFile = [&](std::string_view name) {
    const auto file = files.find(asked.emplace_back(name));
    return file == files.end() ? std::nullopt : std::optional(AsBytes(file->second));
  };
  lua->DoFile("lib/startup.lua");
  EXPECT_EQ(RunLua<int>("return value"), 42);
  EXPECT_THAT(GetLuaError("require('absent')"), HasSubstr("module 'absent' not found"));
  EXPECT_THAT(GetLuaError("require('broken')"), HasSubstr("broken.lua:1:"));
  EXPECT_THAT(asked, ElementsAre("lib/startup.lua", "game/rules.lua", "absent.lua", "broken.lua"));
  // DoFile asks the hook too, so this comes after the list has been checked.
  EXPECT_THROW(lua->DoFile("absent.lua"), LuaError);
}

TEST_F(BindingTest, BeatRunsOnlyIfCallable) {
  // Idle has no __call, so its Beat must do nothing. Busy receives itself and the step, and 1 + 1
  // gives 2.
  RunLua("Idle = {} Busy = setmetatable({}, {__call = function(self, dt) self.sum = dt + 1 end})");
  lua->GetTable("Idle").Beat(1);
  lua->GetTable("Busy").Beat(1);
  EXPECT_EQ(RunLua<int>("return Busy.sum"), 2);
  lua->GetHooks().callFailed = [](const LuaError&) {};
  // Unlike a callback, Beat throws even when the callFailed hook is set.
  EXPECT_THROW(lua->GetTable("Busy").Beat("x"), LuaError);
}

TEST_F(BindingTest, RoutinesWaitStopAndEndWithTheirHost) {
  // Makes bell the host of the routines, so they end when it is destroyed.
  lua->OpenRoutines(bell);
  // A routine runs at once up to its first wait, so the stopped one has already added its 100. The
  // last routine raises its error in a later frame, where it is logged and leaves the others
  // running.
  RunLua(R"(
    steps = 0
    local function count(by) while true do steps = steps + by Engine.Routine.WaitSeconds(0.25) end end
    Engine.Routine.Stop(Engine.Routine.Start(count, 100))
    Engine.Routine.Start(count, 1)
    Engine.Routine.Start(function() Engine.Routine.WaitFrames() error("late") end))");
  RunFrames(7, 0.1);
  // In 0.7 seconds the wait of 0.25 ends twice, in the frames at 0.3 and 0.6, so the count is 100
  // + 1 + 2.
  EXPECT_EQ(RunLua<int>("return steps"), 103);
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("late")));
  DestroyImmediate(bell);
  RunFrames(7, 0.1);
  EXPECT_EQ(RunLua<int>("return steps"), 103);
}

TEST_F(BindingTest, LibrariesAreThere) {
  lua->OpenStruct();
  lua->OpenLuaSocket();
  lua->OpenCJson();
  // The format switches from big to little endian in the middle: -2 becomes 255 254, and 1.5
  // becomes 0 0 192 63. When unpacking, c0 takes its length from the number before it, here 3.
  // With an alignment of 4, one byte and an int take 1 + 3 + 4 = 8 bytes. Each format in the loop
  // asks for more than the two given bytes hold or is invalid, and must raise an error instead of
  // reading past the end.
  RunLua(R"(
    assert(require("cjson").decode('{"a": [1]}').a[1] == 1 and require("cjson.safe").decode("{") == nil)
    assert(require("mime.core").b64("abc") == "YWJj" and require("socket.core").gettime() > 0)
    assert(require("bit").band(6, 3) == 2 and require("struct") == struct)

    local packed = struct.pack(">hI3<fsBc0", -2, 0x010203, 1.5, "hi", 3, "abc")
    assert(packed == "\255\254\1\2\3\0\0\192\63hi\0\3abc")
    local h, i, f, s, c, after = struct.unpack(">hI3<fsBc0", packed)
    assert(h == -2 and i == 0x010203 and f == 1.5 and s == "hi" and c == "abc" and after == #packed + 1)
    assert(struct.size("!4bi") == 8 and struct.unpack("l", struct.pack("xl", -5), 2) == -5)
    for _, format in ipairs({"i", "s", "c9", "bc0", "c0", "i9", "q", "c99999999999"}) do
      assert(not pcall(struct.unpack, format, "\127a"), format)
    end
    assert(not pcall(struct.unpack, "b", "a", 0) and not pcall(struct.pack, "c3", "a")))");
}

}  // namespace
}  // namespace tavrine
