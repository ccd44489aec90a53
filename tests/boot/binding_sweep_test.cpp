/*
 * Calls the members that the game binds to Lua with arguments they were never meant for, and
 * expects an answer or a Lua error every time. The sweep is one Lua chunk: it collects the members
 * reachable from the globals, finds or makes live and destroyed values of their classes, probes
 * each member by following its refusals, and hands back counts and complaints for the C++ side to
 * judge. The tests boot a client and work on GameRoot::Instance, which may be restarted on the
 * way. Two further tests pin page numbers at the limits of an int and fast-path members across a
 * restart.
 */
#include <gmock/gmock.h>

#include "engine/lua/lua_state.h"
#include "support/client/client_test.h"
#include "support/engine/bound_members.h"

namespace tavrine {
namespace {

using BoundMembers = ClientTest;

// Calls every bound function, getter and setter that the game's scripts can reach with hostile arguments: none, nil,
// the wrong kind, huge and negative numbers and destroyed objects, as arguments and as `self`. Each call must return
// or raise a Lua error; a crash or a sanitizer report ends the test. A refused argument names what it wanted, which
// the sweep then gives, so that it reaches the later arguments and the member's body too.
constexpr const char* kSweep = R"(
local getinfo, getupvalue, pcall, select, tostring, type, unpack = debug.getinfo, debug.getupvalue, pcall, select,
  tostring, type, unpack

-- A member on the fast path is a Lua function that holds its ordinary function as `slow`. Both are swept.
local function slowOf(f)
  if type(f) ~= 'function' or getinfo(f, 'S').what ~= 'Lua' then return nil end
  for i = 1, 16 do
    local name, value = getupvalue(f, i)
    if name == nil then return nil end
    if name == 'slow' and isBound(value) then return value end
  end
end
local fastCount = 0
local function add(members, member)
  local slow = slowOf(member.call)
  if slow then
    fastCount = fastCount + 1
    local fast = {}
    for key, value in next, member do fast[key] = value end
    fast.name = member.name .. ':fast'
    members[#members + 1] = fast
    member.call = slow
  end
  members[#members + 1] = member
end

for key in pairs(package.preload) do pcall(require, key) end

local members, classesByName, seen = {}, {}, {}
local standard = { string = true, table = true, math = true, io = true, os = true, debug = true, coroutine = true,
  package = true, jit = true, ffi = true, bit = true, _G = true }
local function walk(table, path)
  if seen[table] then return end
  seen[table] = true
  local info = infoOf(table)
  if info then classesByName[path:match('[^.]+$')] = classesByName[path:match('[^.]+$')] or table end
  for key, value in next, table do
    if type(key) == 'string' and not standard[key] then
      local name = path == '' and key or path .. '.' .. key
      if isBound(value) or slowOf(value) then
        add(members, { name = name, key = key, call = value, class = info and table })
      elseif type(value) == 'table' and getmetatable(value) == nil or infoOf(value) then
        walk(value, name)
      end
    end
  end
  if not info then return end
  for _, section in ipairs({ 'get', 'set', 'staticGet', 'staticSet', 'meta' }) do
    for key, value in next, info[section] do
      -- The finaliser is no member: it would leave the sweep's own values empty.
      if (isBound(value) or slowOf(value)) and key ~= '__gc' then
        add(members, { name = path .. '.' .. key .. ':' .. section, key = key, call = value, class = table,
          section = section })
      end
    end
  end
end
walk(_G, '')
table.sort(members, function(a, b) return a.name < b.name end)

local function isDestroyed(value)
  if type(value) ~= 'userdata' then return false end
  local ok, text = pcall(tostring, value)
  return not ok or text == 'null'
end

-- A live and a destroyed value of each class, as far as one can be had.
local live, dead = {}, {}
local strange = {}
local holder = Engine.SceneObject.New('sweep')
local function liveOf(class)
  local value = live[class]
  if value ~= nil and not isDestroyed(value) then return value end
  value = nil
  if class == Engine.SceneObject then value = Engine.SceneObject.New('sweep live') end
  if value == nil and rawget(class, 'New') then
    local ok, made = pcall(class.New)
    if ok and type(made) == 'userdata' then value = made end
  end
  if value == nil then
    if isDestroyed(holder) then holder = Engine.SceneObject.New('sweep') end
    local ok, made = pcall(holder.AddComponent, holder, class)
    if not ok or type(made) ~= 'userdata' then ok, made = pcall(holder.GetComponent, holder, class) end
    if ok and type(made) == 'userdata' then value = made end
  end
  live[class] = value
  return value
end
local function deadOf(class)
  if dead[class] ~= nil then return dead[class] or nil end
  dead[class] = false
  local value
  if class == Engine.SceneObject or class == Engine.Transform then
    local object = Engine.SceneObject.New('sweep dead')
    value = class == Engine.Transform and object.transform or object
    Engine.Object.DestroyImmediate(object)
  else
    local object = Engine.SceneObject.New('sweep dead')
    local ok, made = pcall(object.AddComponent, object, class)
    if not (ok and type(made) == 'userdata') and rawget(class, 'New') then ok, made = pcall(class.New) end
    if ok and type(made) == 'userdata' then
      pcall(Engine.Object.DestroyImmediate, made)
      value = made
    end
    pcall(Engine.Object.DestroyImmediate, object)
  end
  if isDestroyed(value) then dead[class] = value end
  return dead[class] or nil
end

local shapes = {
  Vector2 = { x = 1, y = 1 }, Vector3 = { x = 1, y = 1, z = 1 }, Vector4 = { x = 1, y = 1, z = 1, w = 1 },
  Quaternion = { x = 0, y = 0, z = 0, w = 1 }, Color = { r = 1, g = 1, b = 1, a = 1 },
  Rect = { x = 0, y = 0, width = 1, height = 1 },
}
-- A value of the kind that a refusal named.
local function sampleOf(expected)
  if expected == 'number' then return 1 end
  if expected == 'string' then return 'sweep' end
  if expected == 'boolean' then return true end
  if expected == 'table' then return {} end
  if expected == 'function' or expected:find('^callback ') then return function() end end
  if expected == 'type' then return Engine.SceneObject end
  if shapes[expected] then return shapes[expected] end
  local class = classesByName[expected]
  if not class then return nil end
  for _, value in next, class do
    if type(value) == 'userdata' and getmetatable(value) == class then return value end
  end
  return liveOf(class)
end

-- A callback that destroys what it is given, and the object whose member took it.
local currentSelf
local function destroyer(...)
  for i = 1, select('#', ...) do pcall(Engine.Object.DestroyImmediate, (select(i, ...))) end
  pcall(Engine.Object.DestroyImmediate, currentSelf)
end
local hostile = { 0 / 0, 1e300, -1e300, -1, -2147483649, 4294967296, 'sweep', '', '\255\0{0}%s%n', {}, true,
  function() error('x') end, destroyer, liveOf(Engine.SceneObject), deadOf(Engine.SceneObject),
  deadOf(Engine.Transform), int64.New(-1) }

-- What a call gives back serves as a live value of its class later on.
local function keep(ok, ...)
  for i = 1, select('#', ...) do
    local value = select(i, ...)
    local class = type(value) == 'userdata' and getmetatable(value)
    if type(class) == 'table' and live[class] == nil and not isDestroyed(value) then live[class] = value end
  end
  return ok, ...
end

local function call(member, args, count)
  local started = os.clock()
  local ok, message = keep(pcall(member.call, unpack(args, 1, count)))
  if os.clock() - started > 1 then strange[#strange + 1] = member.name .. ' runs for seconds' end
  if ok then
    member.ok = true
    return nil
  end
  message = tostring(message)
  if not message:find(member.key, 1, true) then strange[#strange + 1] = member.name .. ': ' .. message end
  return message
end

-- Follows the refusals: each names an argument and what it wanted, which the next call gives. Once the arguments
-- suit, the numbers among them go to their extremes together, as sizes and counts would.
local extremes = { 1e300, -1e300, -1, 2147483648, 0 / 0 }
local function probe(member, args, count, depth, numbers)
  local message = call(member, args, count)
  local index, expected
  if message then index, expected = message:match("bad argument #(%d+) to '[^']*' %((.-) expected") end
  if message and not index then
    -- A variable's refusal names no argument: that of a setter is its value.
    expected = message:match("bad value for '[^']*' %((.-) expected")
    index = expected and (member.section == 'set' and 2 or 1)
  end
  index = tonumber(index)
  local sample = index and index <= 10 and depth <= 9 and sampleOf(expected)
  if sample == nil or sample == false or args[index] == sample then
    if next(numbers) == nil then return end
    local extreme = { unpack(args, 1, count) }
    for _, value in ipairs(extremes) do
      for position in next, numbers do extreme[position] = value end
      call(member, extreme, count)
    end
    return
  end
  local class = classesByName[expected]
  count = math.max(count, index)
  local given = { unpack(args, 1, count) }
  given[index] = nil
  call(member, given, count)
  local tried = { class and deadOf(class) or nil, unpack(hostile) }
  for i = class and deadOf(class) and 1 or 2, #hostile + 1 do
    given[index] = tried[i]
    call(member, given, count)
  end
  given[index] = sample
  if expected == 'number' then numbers[index] = true end
  probe(member, given, count, depth + 1, numbers)
  numbers[index] = nil
end

local firstArguments = { 'sweep', 1, {} }
local function sweep(member)
  local selves = { false }
  if member.class then
    selves[#selves + 1] = liveOf(member.class)
    selves[#selves + 1] = deadOf(member.class)
  end
  for _, self in ipairs(selves) do
    currentSelf = self or nil
    local args, count = {}, 0
    if self then args, count = { self }, 1 end
    probe(member, args, count, 0, {})
    for _, value in ipairs(hostile) do
      for extra = 1, 3 do
        for i = 1, extra do args[count + i] = value end
        call(member, args, count + extra)
      end
    end
    for _, value in ipairs(firstArguments) do
      args[count + 1] = value
      probe(member, args, count + 1, 0, {})
    end
  end
end
for _, member in ipairs(members) do
  if not skipped[member.key] then sweep(member) end
end
-- By now other members have given values of more classes.
for _, member in ipairs(members) do
  if not skipped[member.key] and not member.ok then sweep(member) end
end
local reached = 0
for _, member in ipairs(members) do reached = reached + (member.ok and 1 or 0) end
return #members, reached, fastCount, table.concat(strange, '\n')
)";

// A probe learns a member's arguments from its refusals. If the message says that argument #2
// wanted a number, the call is repeated with nothing there, then with each hostile value, led by a
// destroyed one of the wanted class if there is any, and last with a sample, here 1, which stays
// while the next refusal is followed. This goes on for up to ten steps. Once no refusal can be
// followed, the number arguments found go to their extremes together. Members of a class are
// probed without a self, with a live one and with a destroyed one.
TEST_F(BoundMembers, RaiseLuaErrorsForAnyArgumentsAndNeverCrash) {
  Boot();
  LuaState& lua = *GameRoot::Instance->GetLuaState();
  // Requests to the made-up hosts then fail at once instead of waiting on name lookups.
  for (const char* name : {"http_proxy", "https_proxy"}) setenv(name, "http://127.0.0.1:9", 1);
  // These end or restart the process or the client.
  const std::string skipped = "local skipped = {Quit = true, Restart = true}\n";
  // The three parts form one chunk, and their order matters: the sweep reads the local `skipped`
  // and the helpers, which must be declared above it. Members run sorted by name, since the order
  // of a table walk is not fixed. Values that calls return are kept as live values of their class,
  // so members that never succeeded get a second sweep at the end, when more classes can be
  // supplied. The tuple takes the results in the order of the chunk's return statement.
  const auto [members, reached, fast, strange] =
      lua.DoString<std::tuple<int, int, int, std::string>>(skipped + kBoundMemberHelpers + kSweep, "sweep");
  // A lower bound on what the walk found: with few or no members the list of complaints would be
  // empty and the test would pass for nothing.
  EXPECT_GT(members, 1500);
  // Fast members are recognised by an upvalue named `slow` that holds a bound function. If that
  // name changed, they would no longer be swept in both forms, and this count would show it.
  EXPECT_GT(fast, 40);
  // The rest want values that the sweep cannot make, such as event data or loaded assets.
  EXPECT_GT(reached, members * 4 / 5);
  // A member gets a line here if one call takes more than a second of processor time, or if its
  // error does not contain the member's own name. That also brings out errors that are proper Lua
  // errors but come from somewhere inside the member instead of from its argument checks.
  EXPECT_EQ(strange, "");
  // What the sweep left with the host, callbacks above all, must outlive the state harmlessly.
  RunFrames(3);
  // The sweep may have destroyed the boot object itself; then only a new start is left.
  GameRoot::Instance ? GameRoot::Instance->Restart() : Launch();
  // No error means that the client still starts after everything that the sweep broke.
  EXPECT_EQ(AwaitBoot(), std::nullopt);
  // The environment belongs to the process, so the tests after this one would otherwise keep the
  // proxies.
  for (const char* name : {"http_proxy", "https_proxy"}) unsetenv(name);
  // Members that were given nonsense say so in the log, as they should.
  TakeLog(LogLevel::Exception);
}

// Page -2147483648 is accepted by both kinds of jump. With 2147483647 pages the last index is
// 2147483646: the first jump goes there, and the second, one past it, is refused and leaves the
// page as it was.
TEST_F(BoundMembers, PagersTakeEveryPageThatTheirGuardLetsThroughAtTheLimitsOfAnInt) {
  Boot();
  // Pages past the last are refused and those below 0 taken; the first cell of neither may overflow.
  const char* pages = R"(
    local now = {}
    for list, kind in pairs({[ScrollerKit.Scroller] = ListViewPageScroll, [PageView] = ListViewPageScroll2}) do
      local object = Engine.SceneObject.New('pager')
      object:AddComponent(Engine.UI.ScrollRect)
      object:AddComponent(list)
      local pager = object:AddComponent(kind)
      pager:JumpToPage(-2147483648)
      pager:JumpToPageImmidate(-2147483648)
      now[#now + 1] = pager:GetNowPage()
      pager:SetPageCount(2147483647)
      pager:JumpToPage(2147483646)
      pager:JumpToPageImmidate(2147483647)
      now[#now + 1] = pager:GetNowPage()
    end
    return table.concat(now, ' '))";
  // The same pair twice, once for each list class, so the order in which `pairs` visits the two
  // does not matter.
  EXPECT_EQ(Lua(pages), "-2147483648 2147483646 -2147483648 2147483646");
  // Frames after the jumps let the pagers update at these extreme pages too.
  RunFrames(2);
}

// The restart is asked for in the 150th of 300 turns, while the script still holds the transform.
// Each turn adds timeScale, here 1, to x and counts 1 if the transform reached through its object
// is the very same userdata, so both totals must be 300. After the object is destroyed, a write
// must raise the error of a nil index, and Exists must say false.
TEST_F(BoundMembers, OnTheFastPathOutliveASoftRestartInTheirMidst) {
  Boot();
  // Restarts half-way, then destroys its object and keeps calling.
  const char* moves = R"(
    local moved, calls = Engine.SceneObject.New('moved').transform, 0
    for i = 1, 300 do
      if i == 150 then GameRoot.Instance:Restart() end
      local p = moved.localPosition
      p.x = p.x + Engine.Time.timeScale
      moved.localPosition = p
      calls = calls + (rawequal(moved.sceneObject.transform, moved) and 1 or 0)
    end
    local x = moved.localPosition.x
    Engine.Object.DestroyImmediate(moved.sceneObject)
    local isMoved, message = pcall(function() moved.localPosition = Engine.Vector3.one end)
    return x, calls, isMoved, message:match('attempt to index %w+ on a nil value'), Engine.Object.Exists(moved))";
  // The values are x, calls, the failed pcall, the matched part of its message and Exists, joined
  // by spaces.
  const std::string done = "300 300 false attempt to index localPosition on a nil value false";
  // The script must run to its end although it asked for a restart: its state may not be taken
  // away while it runs.
  EXPECT_EQ(Lua(moves), done);
  EXPECT_EQ(AwaitBoot(), std::nullopt);
  // Once more after the restart, to show that the fast path works there as well.
  EXPECT_EQ(Lua(moves), done);
}

}  // namespace
}  // namespace tavrine
