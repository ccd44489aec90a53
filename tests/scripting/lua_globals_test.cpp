/*
 * Runs short Lua scripts against the global print functions and the callback constructors, and
 * checks what reaches the log or comes back to C++. The fixture opens both libraries on the Lua
 * state, while each logging test first calls StartLog to choose between a debug and a release
 * build. Callbacks are made in Lua, converted to a C++ signature by RunLua, and then called from
 * C++.
 */
#include "core/webgl_logs.h"
#include "engine/base/application.h"
#include "engine/input/gestures.h"
#include "engine/scene/scene_object.h"
#include "scripting/delegate_factory.h"
#include "scripting/lua_log.h"
#include "support/engine/lua_fixture.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;

class LuaGlobalsTest : public LuaTest {
 protected:
  LuaGlobalsTest() {
    LuaLog::OpenLibs(*lua);
    DelegateFactory::Init(*lua);
  }
  // The build flag is static, so it is put back for the tests that follow.
  ~LuaGlobalsTest() override {
    Application::isDebugBuild = false;
    WebGLLogs::OnGameStop();
  }

  // The flag is set first so that the log starts up with the chosen kind of build.
  static void StartLog(bool isDebugBuild) {
    Application::isDebugBuild = isDebugBuild;
    WebGLLogs::Initialize();
  }
};

TEST_F(LuaGlobalsTest, PrintShowsValuesAndTablesToFourLevels) {
  StartLog(true);
  RunLua(R"(
    print_log(1.5, "a", nil, true)
    c_print({10, 20, 30})
    print_warning({{{{{1}}}}})
    print_log(print))");
  // Values are joined by four spaces. The third script line nests five tables: four are written
  // out and the fifth becomes {...}. A function shows its address, which differs from run to run,
  // hence the pattern.
  EXPECT_THAT(TakeLog(), ElementsAre("1.5    a    nil    true", "{1 = 10, 2 = 20, 3 = 30}",
                                     "{1 = {1 = {1 = {1 = {...}}}}}", MatchesRegex("function:0x[0-9A-F]+")));
}

TEST_F(LuaGlobalsTest, ReleaseBuildPrintsOnlyErrorsAndLimitsThose) {
  StartLog(false);
  RunLua("print_log('quiet') for i = 1, 4 do print_error('loud') end");
  const auto lines = TakeLog();
  EXPECT_THAT(lines, testing::Each(testing::Not(HasSubstr("quiet"))));
  // Four errors are printed and three get through. Only the end of a line is compared, which
  // leaves room for text in front of the message.
  EXPECT_EQ(std::ranges::count_if(lines, [](const std::string& line) { return line.ends_with("loud"); }), 3);
}

TEST_F(LuaGlobalsTest, ConstructedCallbacksSuitTheHostsSignatures) {
  const auto cell = SceneObject::Create("Cell");
  lua->SetGlobal("cell", cell);
  // The fraction is cut toward zero, so -2.5 arrives as -2 and not -3.
  EXPECT_EQ(RunLua<Callback<int()>>("return Tavrine.ListView.CellCountDelegate(function() return -2.5 end)")(), -2);
  EXPECT_EQ(
      RunLua<Callback<Ref<SceneObject>(int)>>("return Tavrine.ListView.GetCellDelegate(function() return cell end)")(0),
      cell);
  EXPECT_EQ(RunLua<Callback<Quaternion()>>("return TweenKit.Tweening.Core.Getter_Engine_Quaternion(nil)")(),
            Quaternion(0, 0, 0, 0));

  RunLua("seen = {} function seen:Note(...) self.last = {...} end");
  // The table after the function becomes self, so the bytes and the length arrive as the first two
  // arguments. The explicit length of 3 keeps the zero byte, which would otherwise end the text.
  RunLua<Callback<void(ByteView, int)>>("return SrpEngine.WebGL.BaseNetClient.ReceiveDelegate(seen.Note, seen, 5)")(
      AsBytes(std::string_view("a\0b", 3)), 3);
  RunLua("assert(seen.last[1] == 'a\\0b' and seen.last[2] == 3)");
  RunLua<Gestures::Handler>("return TouchKit.Touch.Touch.SimpleTapHandler(function(...) seen:Note(...) end)")({});
  RunLua("assert(type(seen.last[1]) == 'userdata')");
  EXPECT_THROW(RunLua<Action>("return System.Action_int(print)"), LuaError);
}

}  // namespace
}  // namespace tavrine
