/*
 * Holds the Lua reference page, the bindings and the sample to one another. The page must equal
 * what the bindings generate, the catalog behind it must list each bound member that a walk
 * through the script tables finds, and each listed event must accept and release a script
 * function. The examples in the page's guide must occur word for word in the sample's scripts.
 */
#include <gmock/gmock.h>

#include "boot/bindings/lua_binder.h"
#include "boot/bindings/lua_reference.h"
#include "engine/animation/skeleton/skeleton.h"
#include "engine/base/files.h"
#include "engine/base/text.h"
#include "engine/lua/lua_catalog.h"
#include "engine/lua/lua_state.h"
#include "engine/scene/async_operation.h"
#include "scripting/game_scripts.h"
#include "support/builder/sources.h"
#include "support/engine/bound_members.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

const Path kPage = GetProjectFolder() / "docs/lua-api.md";

/// The first line where the two differ, with its number.
std::string FirstDifference(std::string_view a, std::string_view b) {
  const std::vector<std::string_view> linesA = Split(a, '\n'), linesB = Split(b, '\n');
  for (size_t i = 0; i < std::max(linesA.size(), linesB.size()); ++i) {
    const std::string_view lineA = i < linesA.size() ? linesA[i] : "(none)";
    const std::string_view lineB = i < linesB.size() ? linesB[i] : "(none)";
    if (lineA != lineB) return Format("line {0}:\n  checked in: {1}\n  bindings:   {2}", i + 1, lineA, lineB);
  }
  return "none";
}

TEST(LuaReference, CheckedInPageHasTheReferenceThatTheBindingsGive) {
  const std::string page = ReadTextFile(kPage).value();
  // The expected page is built from the checked-in one with only its reference replaced, so edits
  // to the guide around it do not fail the test.
  const std::string expected = PlaceLuaReference(page, WriteLuaReference());
  EXPECT_TRUE(page == expected) << "docs/lua-api.md is not what the bindings give, first at "
                                << FirstDifference(page, expected)
                                << "\nRegenerate it: build/bin/tavrine --write-lua-api docs/lua-api.md";
}

TEST(LuaReference, PlacingKeepsTheGuideAndReplacesTheOldReference) {
  const std::string reference = WriteLuaReference();
  const std::string page = PlaceLuaReference("# Guide\n", reference);
  EXPECT_EQ(page, "# Guide\n\n" + reference);
  // Placing twice changes nothing, so regenerating an up-to-date page leaves no difference. The
  // next check adds a stale row behind the reference and expects it to go, so the old reference is
  // replaced to its end rather than merged.
  EXPECT_EQ(PlaceLuaReference(page, reference), page);
  EXPECT_EQ(PlaceLuaReference(page + "| `Gone` | method | `()` |\n", reference), page);
}

// Every bound function and variable that a script of the game can reach, found by walking its tables, must be in the
// catalog: a binding that went around it would be missing from the reference.
constexpr const char* kWalk = R"(
for key in pairs(package.preload) do require(key) end
local found, seen = {}, {}
-- Lua's own, and its loadfile, which the host answers as it does require.
local standard = { string = true, table = true, math = true, io = true, os = true, debug = true, coroutine = true,
  package = true, jit = true, ffi = true, bit = true, _G = true, loadfile = true }
local function walk(table, path)
  if seen[table] then return end
  seen[table] = true
  for key, value in next, table do
    if type(key) == 'string' and not standard[key] then
      local name = path == '' and key or path .. '.' .. key
      if isBound(value) then
        found[name] = true
      elseif type(value) == 'table' and (getmetatable(value) == nil or infoOf(value)) then
        walk(value, name)
      end
    end
  end
  local info = infoOf(table)
  if not info then return end
  for _, section in ipairs({ 'get', 'set', 'staticGet', 'staticSet', 'meta' }) do
    for key, value in next, info[section] do
      if isBound(value) and key ~= '__gc' then found[path .. '.' .. key] = true end
    end
  end
end
walk(_G, '')
local names = {}
for name in pairs(found) do names[#names + 1] = name end
table.sort(names)
return table.concat(names, ' ')
)";

TEST(LuaReference, HasEveryMemberThatTheGamesScriptsReach) {
  LuaCatalog catalog;
  GameScripts scripts;
  scripts.OpenLibraries();
  LuaBinder::Bind(scripts.GetState());
  // The walk uses isBound and infoOf without defining them, so the helpers are put in front of it
  // in the same chunk, where even their locals stay visible.
  const std::string reached =
      scripts.GetState().DoString<std::string>(std::string(kBoundMemberHelpers) + kWalk, "walk");
  const std::vector<std::string> listed = catalog.ListMembers();
  std::vector<std::string> missing;
  for (const std::string_view name : Split(reached, ' ')) {
    // The binary search relies on ListMembers returning its names sorted; in another order, names
    // that are present would be reported as missing.
    if (!std::ranges::binary_search(listed, name)) missing.emplace_back(name);
  }
  EXPECT_THAT(missing, testing::IsEmpty());
  EXPECT_GT(listed.size(), 1000u);
}

/// The events that the reference lists: "Path name" for an object's, "Path.name" for a class's or a module's.
std::vector<std::string> ListEvents(std::string_view reference) {
  std::vector<std::string> events;
  std::string_view path;
  for (const std::string_view line : Split(reference, '\n')) {
    // Rows belong to the last heading above them. The 5 characters in front and the closing
    // backtick are cut off: a heading for Engine.UI has 15 characters, and 15 - 6 leaves the 9 of
    // the name.
    if (line.starts_with("### `")) path = line.substr(5, line.size() - 6);
    const std::vector<std::string_view> cells = Split(line, '|');
    // A row starts with '|', so its first cell is empty, the name is in cell 1 and the kind in
    // cell 2. The size is checked first because ordinary text lines have fewer cells. Comparing
    // the end also lets through kinds with a word before 'event'.
    if (cells.size() < 4 || !cells[2].ends_with(" event ")) continue;
    const std::string_view name = cells[1].substr(2, cells[1].size() - 4);
    // A kind of just 'event' belongs to an object and is joined with a space; one with a word
    // before it is joined with a dot. Subscribe tells the two apart by that space. Format makes
    // strings of their own, so the result may outlive the reference text it was cut from.
    events.push_back(Format(cells[2] == " event " ? "{0} {1}" : "{0}.{1}", path, name));
  }
  return events;
}

// Adds a function of the script to an event and takes it out again. An object's event is tried on a component that the
// script adds; `given` has one of each class that a script cannot add as itself, as a script would come by it.
constexpr const char* kSubscribe = R"(
local holder = Engine.SceneObject.New('events')
local given = {
  ['Engine.AsyncOperation'] = function() return operation end,
  ['Engine.Collider'] = function() return holder:AddComponent(Engine.BoxCollider) end,
  ['Engine.UI.MaskableGraphic'] = function() return holder:AddComponent(Engine.UI.Image) end,
  ['Skeleton.AnimationState'] = function() return animationState end,
}
local function find(path)
  local found = _G
  for part in path:gmatch('[^.]+') do found = found[part] end
  return found
end
function Subscribe(event)
  local path, name = event:match('^(%S+) (%S+)$')
  local target
  if path then
    target = given[path] and given[path]() or holder:AddComponent(find(path))
  else
    path, name = event:match('^(.+)%.([^.]+)$')
    target = find(path)
  end
  local function heard() end
  local before = target[name]
  target[name] = target[name] + heard
  assert(target[name] ~= before, 'nothing was added')
  target[name] = target[name] - heard
  assert(target[name] == before, 'it was not taken out again')
end
)";

using LuaReferenceEvents = EngineTest;

TEST_F(LuaReferenceEvents, EveryEventThatTheReferenceListsTakesAFunctionOfAScript) {
  GameScripts scripts;
  scripts.OpenLibraries();
  LuaBinder::Bind(scripts.GetState());
  LuaState& lua = scripts.GetState();
  // Scripts cannot add these two as components, so they are handed over as globals, which the
  // table of given objects reads when Subscribe needs them.
  lua.SetGlobal("operation", std::make_shared<AsyncOperation>());
  lua.SetGlobal("animationState", std::make_shared<AnimationState>(nullptr));
  // Modules in package.preload are loaded only on demand, and Subscribe looks classes up by
  // walking from _G, so they are all required beforehand.
  lua.DoString("for key in pairs(package.preload) do require(key) end");
  lua.DoString(kSubscribe, "subscribe");
  const std::vector<std::string> events = ListEvents(WriteLuaReference());
  std::vector<std::string> refused;
  for (const std::string& event : events) {
    // Caught for each event by itself, so one refusal does not hide the rest and the failure lists
    // them together.
    try {
      lua.DoString(Format("Subscribe('{0}')", event), "events");
    } catch (const LuaError& error) {
      refused.push_back(Format("{0}: {1}", event, error.what()));
    }
  }
  EXPECT_THAT(refused, testing::IsEmpty());
  // A change in the page's layout could leave ListEvents with nothing to find, and the test would
  // then pass without trying an event. This floor prevents that.
  EXPECT_GT(events.size(), 40u);
}

TEST(LuaReference, GuideExamplesAreTakenFromTheSample) {
  std::string sample;
  for (const Path& file : ListFiles(GetProjectFolder() / "sample/content/lua")) {
    sample += ReadTextFile(GetProjectFolder() / "sample/content/lua" / file).value();
  }
  const std::string page = ReadTextFile(kPage).value();
  int count = 0;
  for (size_t start = page.find("```lua\n"); start != page.npos; start = page.find("```lua\n", start)) {
    // Skips the opening fence, three backticks, 'lua' and the line break, 7 characters in all. The
    // next search starts from here, so it cannot find the same fence again.
    start += 7;
    const size_t end = page.find("```", start);
    const std::string_view example = std::string_view(page).substr(start, end - start);
    EXPECT_TRUE(Contains(sample, example)) << "not in the sample:\n" << example;
    ++count;
  }
  // Without a minimum, a page whose examples were gone or fenced differently would pass with
  // nothing compared.
  EXPECT_GE(count, 10);
}

}  // namespace
}  // namespace tavrine
