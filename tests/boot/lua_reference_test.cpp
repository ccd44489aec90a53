#include <gmock/gmock.h>

#include "boot/bindings/lua_binder.h"
#include "boot/bindings/lua_reference.h"
#include "engine/base/files.h"
#include "engine/base/text.h"
#include "engine/lua/lua_catalog.h"
#include "engine/lua/lua_state.h"
#include "scripting/game_scripts.h"
#include "support/builder/sources.h"
#include "support/engine/bound_members.h"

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
  const std::string expected = PlaceLuaReference(page, WriteLuaReference());
  EXPECT_TRUE(page == expected) << "docs/lua-api.md is not what the bindings give, first at "
                                << FirstDifference(page, expected)
                                << "\nRegenerate it: build/bin/tavrine --write-lua-api docs/lua-api.md";
}

TEST(LuaReference, PlacingKeepsTheGuideAndReplacesTheOldReference) {
  const std::string reference = WriteLuaReference();
  const std::string page = PlaceLuaReference("# Guide\n", reference);
  EXPECT_EQ(page, "# Guide\n\n" + reference);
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
  const std::string reached =
      scripts.GetState().DoString<std::string>(std::string(kBoundMemberHelpers) + kWalk, "walk");
  const std::vector<std::string> listed = catalog.ListMembers();
  std::vector<std::string> missing;
  for (const std::string_view name : Split(reached, ' ')) {
    if (!std::ranges::binary_search(listed, name)) missing.emplace_back(name);
  }
  EXPECT_THAT(missing, testing::IsEmpty());
  EXPECT_GT(listed.size(), 1000u);
}

TEST(LuaReference, GuideExamplesAreTakenFromTheSample) {
  std::string sample;
  for (const Path& file : ListFiles(GetProjectFolder() / "sample/content/lua")) {
    sample += ReadTextFile(GetProjectFolder() / "sample/content/lua" / file).value();
  }
  const std::string page = ReadTextFile(kPage).value();
  int count = 0;
  for (size_t start = page.find("```lua\n"); start != page.npos; start = page.find("```lua\n", start)) {
    start += 7;
    const size_t end = page.find("```", start);
    const std::string_view example = std::string_view(page).substr(start, end - start);
    EXPECT_TRUE(Contains(sample, example)) << "not in the sample:\n" << example;
    ++count;
  }
  EXPECT_GE(count, 10);
}

}  // namespace
}  // namespace tavrine
