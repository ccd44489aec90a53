
-- A test's probe, appended to the entry script. In each frame it runs the chunk that the test last left in "probe.lua"
-- in the working folder, until the chunk returns something other than nil or false; it then writes one line to the
-- console, "probe <the tag on the chunk's first line>: <what it returned>", and forgets the chunk. A chunk that fails
-- is forgotten too, after "probe <tag>: error: <why>".
do
  local FILE = "probe.lua"
  local pending, tag

  local function Say(line)
    io.stdout:write(line, "\n")
    io.stdout:flush()
  end

  local function Text(value)
    if type(value) == "boolean" then return value and "1" or "0" end
    return tostring(value)
  end

  local function Run()
    local file = io.open(FILE)
    if file then
      local source = file:read("*a")
      file:close()
      os.remove(FILE)
      tag = source:match("^%-%- (%S+)") or "?"
      local chunk, problem = loadstring(source, "probe")
      pending, Probe.state = chunk, {}
      if not chunk then return Say(("probe %s: error: %s"):format(tag, (problem:gsub("\n", " ")))) end
    end
    if not pending then return end
    local answer = {pcall(pending)}
    if not answer[1] then
      pending = nil
      return Say(("probe %s: error: %s"):format(tag, (tostring(answer[2]):gsub("\n", " "))))
    end
    if not answer[2] then return end
    pending = nil
    local values = {}
    for index = 2, #answer do values[#values + 1] = Text(answer[index]) end
    Say(("probe %s: %s"):format(tag, table.concat(values, " ")))
  end

  -- What chunks use. `Probe.state` is the chunk's own table, for what it keeps from one frame to the next. Places on
  -- the screen are pixels from the top left, as the test's pointer takes them.
  Probe = {state = {}}

  -- The place of a point of the world on the screen, and its distance in front of the main camera.
  function Probe.Screen(point)
    local at = Engine.Camera.main:WorldToScreenPoint(point)
    return at.x, Engine.Screen.height - at.y, at.z
  end

  -- The object of the player's character, which the follow camera follows.
  function Probe.Hero()
    local rig = Engine.SceneObject.Find("CameraFollow(Clone)")
    local target = rig and rig:GetComponent(CameraFollow).Target
    return target and target.sceneObject
  end

  -- The first of the scene's characters whose object's name begins with `name`.
  function Probe.Character(name)
    local characters = Engine.SceneObject.Find("Characters")
    if not characters then return nil end
    for index = 0, characters.transform.childCount - 1 do
      local child = characters.transform:GetChild(index).sceneObject
      if child.name:sub(1, #name) == name then return child end
    end
  end

  -- Whether a place of the screen is clear of the characters, each taken as a line from its feet to its head with a
  -- third of its height and some pixels either side, so that a click there is on none of them. Those that the near
  -- plane cuts are left out. `only`, when given, lists the transforms of the characters that count.
  function Probe.IsClear(x, y, only)
    local list = only
    if not list then
      local characters = Engine.SceneObject.Find("Characters").transform
      list = {}
      for index = 0, characters.childCount - 1 do list[#list + 1] = characters:GetChild(index) end
    end
    for _, child in ipairs(list) do
      if child.sceneObject:GetComponent(ActorRender) then
        local fx, fy, feetDepth = Probe.Screen(child.position)
        local tx, ty, topDepth = Probe.Screen(child.position + Engine.Vector3.New(0, 1.8, 0))
        -- One that reaches in front of the near plane is cut there, and no longer a line on the screen.
        local depth = math.min(feetDepth, topDepth) - Engine.Camera.main.nearClip
        local dx, dy = tx - fx, ty - fy
        local length = math.max(math.sqrt(dx * dx + dy * dy), 1)
        local along = math.min(math.max(((x - fx) * dx + (y - fy) * dy) / (length * length), 0), 1)
        local ox, oy = x - fx - dx * along, y - fy - dy * along
        if depth > 0 and math.sqrt(ox * ox + oy * oy) < length / 3 + 20 then return false end
      end
    end
    return true
  end

  -- Whether a click on the ground at a point walks the hero there: the sample takes a click within the pony's reach
  -- for a click on the pony, and the hero then walks to its side and up into its saddle. Some room is left for a click
  -- that lands a little off the point.
  function Probe.IsBeyondPony(point)
    local pony = Probe.Character("pony")
    return pony ~= nil and Engine.Vector3.Distance(point, pony.transform.position) > 2.5
  end

  local function Walkable()
    return bit.lshift(1, Engine.Layers.NameToLayer("Walkable"))
  end

  -- The walkable ground at a place, or nil.
  function Probe.Ground(x, z)
    local down = Engine.Ray.New(Engine.Vector3.New(x, 100, z), Engine.Vector3.New(0, -1, 0))
    local hit = Engine.Physics.Raycast(down, 200, Walkable())
    return hit and hit.point
  end

  -- The walkable ground that a click at a place of the screen finds, as the click manager looks for it, or nil.
  function Probe.Tap(x, y)
    local ray = Engine.Camera.main:ScreenPointToRay(Engine.Vector2.New(x, Engine.Screen.height - y))
    local hit = Engine.Physics.Raycast(ray, math.huge, Walkable())
    return hit and hit.point
  end

  -- The meadow's walk grid, as the characters walk on it, once it has loaded; nil until then.
  local grid, isGridAsked
  function Probe.Grid()
    if grid or isGridAsked then return grid end
    isGridAsked = true
    AssetLoadPools.LoadAsset("scenes/grids", "meadow.walkgrid", Engine.TextAsset, function(_, text)
      local map = require("cjson").decode(text.text)
      grid = GridFindWay.New(map.width, map.height, map.width * map.height)
      grid:LoadData(map.width, map.height, map.mask, map.valuedCount)
    end, LoadPriority.High, true)
  end

  -- Whether every cell of the walk grid within `reach` cells of a place is free, so that a walk there ends at the
  -- place itself and leaves room to walk on. Needs the grid.
  function Probe.IsRoomy(x, z, reach)
    local origin = (grid.Width - 1) / 2
    local column, row = math.floor(x + origin + 0.5), math.floor(z + origin + 0.5)
    for c = column - reach, column + reach do
      for r = row - reach, row + reach do
        if grid:IsBlock(c, r, false, false) then return false end
      end
    end
    return true
  end

  -- Whether the main camera has stood still, within a centimetre and a hundredth of a degree, for the last `frames`
  -- calls of the chunk, which calls this once a frame.
  function Probe.IsSettled(frames)
    local view = Engine.Camera.main.transform
    local at, ahead, state = view.position, view.forward, Probe.state
    local isStill = state.at and Engine.Vector3.Distance(at, state.at) < 0.01
      and Engine.Vector3.Distance(ahead, state.ahead) < 0.0002
    state.at, state.ahead, state.still = at, ahead, isStill and (state.still or 0) + 1 or 0
    return state.still >= frames
  end

  -- Whether this is the chunk's `frames`th frame, from 1.
  function Probe.After(frames)
    Probe.state.frames = (Probe.state.frames or 0) + 1
    return Probe.state.frames >= frames
  end

  local gameUpdate = GameUpdate
  function GameUpdate(...)
    local isFine, problem = pcall(Run)
    if not isFine then
      pending = nil
      Say(("probe %s: error: %s"):format(tostring(tag), tostring(problem)))
    end
    return gameUpdate(...)
  end
end
