-- The developer's keys, while the settings switch debugging or profiling on: F3 shows or hides the statistics panel,
-- F5 reloads the scripts edited below the Lua folder that the command line names (--lua-dir).
local Kit = require("kit")

local DevTools = {}

local shown = false

-- A script of the running game is reloaded in place: its module's table takes the new functions, so that whoever
-- holds the table runs them from now on.
function ExecuteHotUpdate(moduleName)
  local path = DeveloperHotupdate.luaDir .. "/" .. moduleName:gsub("%.", "/") .. ".lua"
  local file = assert(io.open(path))
  local source = file:read("*a")
  file:close()
  local fresh = assert(loadstring(source, moduleName))()
  local name = moduleName:match("([^.]+)$")
  local loaded = package.loaded[name]
  if type(loaded) == "table" and type(fresh) == "table" then
    for key, value in pairs(fresh) do loaded[key] = value end
  else
    package.loaded[name] = fresh
  end
  Kit.Say("Reloaded " .. moduleName)
end

local function Update()
  if Engine.Input.WasKeyPressed(Engine.KeyCode.F3) then
    shown = not shown
    ShowFPS.SetSwich(tostring(shown))
  end
  if Engine.Input.WasKeyPressed(Engine.KeyCode.F5) then DeveloperHotupdate.StartHotupdate() end
end

function DevTools.Start()
  if not SystemInfos.GetIsDebugMode() then return end
  Kit.OpenView("stats")
  -- Only files edited from now on count as changed.
  DeveloperHotupdate.CacheAllFileModifyTime()
  setmetatable(UpdateBeat, {__call = Update})
  Kit.Say("Developer keys: F3 statistics, F5 reload scripts")
end

return DevTools
