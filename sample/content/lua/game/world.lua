-- The meadow: streams the scene in, walks the hero to where the player clicks, and shows whom the server tells of.
local Bolts = require("bolts")
local Character = require("character")
local Connection = require("connection")
local Crowd = require("crowd")
local Dialogue = require("dialogue")
local Footprints = require("footprints")
local Hud = require("hud")
local Kit = require("kit")
local Pond = require("pond")
local Pony = require("pony")
local Weather = require("weather")
local Input, Message = Engine.Input, Connection.Message

-- A map scene's bundle is named after the scene in it.
local SCENE_NAME = "map_meadow_main"
local SCENE = "scenes/" .. SCENE_NAME
local START = {x = -2, z = -6}
local PLAYER_SPEED, VILLAGER_SPEED = 4.5, 2.2
local ZOOM_PER_NOTCH = 40
-- A click this close to the player's feet is a click on them.
local TOUCH = 0.8
local HERO_HEIGHT = 1.7

local World = {}
local stage, hud, hero, pony, rig, camera, lastPointer
-- By the server's id: its latest message, and the `character` once that has loaded.
local others = {}

local function LoadGrid()
  local _, text = Kit.Await(function(done)
    AssetLoadPools.LoadAsset("scenes/grids", "meadow.walkgrid", Engine.TextAsset, done, LoadPriority.High, true)
  end)
  local map = require("cjson").decode(text.text)
  local grid = GridFindWay.New(map.width, map.height, map.width * map.height)
  grid:LoadData(map.width, map.height, map.mask, map.valuedCount)
  return grid
end

local function OnMoved(message)
  local other = others[message.id]
  if other then
    other.latest = message
    return other.character and other.character:WalkTo(message.x, message.z)
  end
  other = {latest = message}
  others[message.id] = other
  Engine.Routine.Start(function()
    local speed = message.look == "hero" and PLAYER_SPEED or VILLAGER_SPEED
    local character = Character.Create(stage, message.look, message.name, speed)
    if others[message.id] ~= other then return character:Destroy() end
    character.mover:SetPosition(other.latest.x, 0, other.latest.z)
    character.mover:RotateTo(START.x, 0, START.z, 5)
    other.character = character
    Kit.Say(message.name .. " is here")
  end)
end

local function OnLeft(message)
  local other = others[message.id]
  others[message.id] = nil
  if other and other.character then other.character:Destroy() end
end

local function GoOnline(name, link)
  Connection.Keep({
    [Message.Moved] = OnMoved,
    [Message.Left] = OnLeft,
    Connected = function()
      local here = hero.object.transform.position
      Connection.Send(Message.Login, {name = name, x = here.x, z = here.z})
      link.text = "Online"
    end,
    Disconnected = function()
      for id in pairs(others) do OnLeft({id = id}) end
      link.text = "Reconnecting..."
      Kit.Say("The server has gone")
    end,
  })
end

-- Whether the pointer is on a character standing `height` tall: the ground behind it is what the click hits, so the
-- pointer is measured on the screen, against the line from its feet to its head, a third of its height either side.
-- Gives the feet's distance from the camera, or false.
local function IsPointedAt(object, height)
  local feet = object.transform.position
  local low = camera:WorldToScreenPoint(feet)
  local high = camera:WorldToScreenPoint(feet + Engine.Vector3.New(0, height, 0))
  if low.z <= 0 then return false end
  local pointer = Input.mousePosition
  local dx, dy = high.x - low.x, high.y - low.y
  local along = ((pointer.x - low.x) * dx + (pointer.y - low.y) * dy) / math.max(dx * dx + dy * dy, 1)
  along = math.min(math.max(along, 0), 1)
  local ox, oy = pointer.x - (low.x + dx * along), pointer.y - (low.y + dy * along)
  return ox * ox + oy * oy <= (dx * dx + dy * dy) / 9 and low.z
end

-- Whether a click is on the hero on foot: near its feet, or with the pointer on it and not on the pony in front of
-- it. This comes before the pony, whose reach on the ground takes in where the hero often stands.
local function IsOnHero(point)
  if pony:IsRidden() then return false end
  if Engine.Vector3.Distance(point, hero.object.transform.position) < TOUCH then return true end
  local depth, ponyDepth = IsPointedAt(hero.object, HERO_HEIGHT), IsPointedAt(pony.pony.object, Pony.HEIGHT)
  return depth and not (ponyDepth and ponyDepth < depth)
end

local function OnClickGround(hit)
  local point = hit.point
  if IsOnHero(point) then
    hero:Flash()
    return Kit.PlayClick()
  end
  if pony:OnClick(point, IsPointedAt) then return Kit.PlayClick() end
  if Pond.OnClick(point, camera, rig) then return Kit.PlayClick() end
  -- A rider goes where the pony takes it.
  if pony:IsRidden() then return pony.pony:WalkTo(point.x, point.z) and Kit.PlayClick() end
  if not hero:WalkTo(point.x, point.z) then return end
  Kit.PlayClick()
  Connection.Send(Message.Walk, {x = point.x, z = point.z})
end

-- The stick walks the hero a few metres ahead, the way it points as the camera sees it.
local STICK_RADIUS, STICK_REACH = 70, 3
local function OnStick(x, y)
  if x == 0 and y == 0 then return end
  local view = camera.transform
  local forward, right = view.forward, view.right
  local ahead = Engine.Vector3.New(forward.x, 0, forward.z).normalized
  local side = Engine.Vector3.New(right.x, 0, right.z).normalized
  local here = hero.object.transform.position
  local reach = STICK_REACH / STICK_RADIUS
  local to = here + (side * x + ahead * y) * reach
  if hero:WalkTo(to.x, to.z) then Connection.Send(Message.Walk, {x = to.x, z = to.z}) end
end

local function Update()
  local pointer = Input.mousePosition
  if lastPointer then rig:Swipe(pointer.x - lastPointer.x, pointer.y - lastPointer.y) end
  lastPointer = Input.IsButtonHeld(Engine.MouseButton.Right) and pointer
  if Input.scrollDelta.y ~= 0 then rig:Pinch(Input.scrollDelta.y * ZOOM_PER_NOTCH) end

  local seen, distances = {}, {}
  local function Place(character)
    local distance = character:Update(camera)
    if distance > 0 then
      seen[#seen + 1], distances[character] = character, distance
    else
      character.plate.enabled = false
    end
  end
  -- The hero's name is on the card above, and its plate would only stand over those ahead.
  hero:Update(camera)
  hero.plate.enabled = false
  Footprints.Step(hero, pony:IsRidden())
  Place(pony.pony)
  Footprints.Step(pony.pony)
  for _, other in pairs(others) do
    if other.character then
      Place(other.character)
      Footprints.Step(other.character)
    end
  end
  table.sort(seen, function(a, b) return distances[a] < distances[b] end)
  local boxes = {}
  for _, cover in ipairs(stage.covers) do
    local corners = cover:GetWorldCorners()
    local low, high = stage.uiCamera:WorldToScreenPoint(corners[1]), stage.uiCamera:WorldToScreenPoint(corners[3])
    boxes[#boxes + 1] = {x = (low.x + high.x) / 2, y = (low.y + high.y) / 2,
                         halfWidth = math.abs(high.x - low.x) / 2, halfHeight = math.abs(high.y - low.y) / 2}
  end
  Character.ShowPlates(seen, stage.canvas.scaleFactor, boxes)
end

-- The opening shot, with the hero in it. It fades out at its end, and the follow camera goes on from its last view;
-- then `ended` is called, also when the player skips it.
local function PlayIntro(ended)
  -- In the scene, so that it goes with it.
  local cut = Kit.Create("cutscenes/intro", "intro", stage.characters)
  cut.transform.position = hero.object.transform.position
  local ui = Engine.SceneObject.Find("GameRoot/UICamera"):GetComponent(Engine.Camera)
  cut.transform:Find("Overlay"):GetComponent(Engine.Canvas).worldCamera = ui
  local player = cut:GetComponent(CGController)
  player:AddActor(hero.object, "Hero")
  player:SetPlayEndCallback(function()
    SceneObjects.ReleaseInObj(cut)
    ended()
  end)
  player:Play()
end

-- Waits until the scene can be played, and tells whether it could be loaded.
function World.Enter(name, progress)
  local mode = Engine.Scenes.LoadSceneMode.Single
  if not Kit.Await(function(done) SceneLoads.LoadScene(SCENE, SCENE_NAME, mode, done) end) then return false end
  progress(0.3)
  hud = Hud.Open(name)
  stage = {grid = LoadGrid(), characters = Engine.SceneObject.Find("Characters").transform, plates = hud.plates,
           canvas = hud.plates:GetComponentInParent(Engine.Canvas), covers = hud.covers, uiCamera = hud.camera}
  hero = Character.Create(stage, "hero", name, PLAYER_SPEED)
  hero.object:GetComponent(ActorRender):SetIsMainRole(true)
  hero.onArrived = function(at) Kit.Say(("%s has walked to %.0f, %.0f"):format(name, at.x, at.z)) end
  progress(0.6)

  SceneOptimizeMgr.SetCenterPoint(hero.object.transform)
  if not Kit.Await(function(done) SceneOptimizeMgr.StartLoadEngineMeshs(SCENE, done) end) then return false end
  progress(1)
  hero.mover:SetPosition(START.x, 0, START.z)
  pony = Pony.Create(stage, hero)
  Footprints.Start(stage.characters)
  Bolts.Start(hero, others)
  camera, rig = Engine.Camera.main, Engine.SceneObject.Find("CameraFollow(Clone)"):GetComponent(CameraFollow)
  rig.Target = hero.object.transform
  ClickManager.Instance:ListenClickGround(OnClickGround)
  hud.joystick:AddDragUpdateListener(OnStick)
  setmetatable(LateUpdateBeat, {__call = Update})
  GoOnline(name, hud.link)
  Weather.Start()
  Crowd.Start(stage)
  return true
end

-- Once the loading screen has gone: the hero fades in, the scholar's words, the opening shot on the first visit that
-- anyone makes here on this device, and then the HUD's guide, whose time starts only when nothing covers it.
function World.Begin(name)
  hero.object:GetComponent(ActorRender):PlayFadeEffect(true, 0.8, nil)
  Dialogue.Open(name)
  local seen = "meadow.intro"
  if WebGLLocalPrefs.GetInt(seen, 0) == 1 then return hud.ShowGuide() end
  WebGLLocalPrefs.SetInt(seen, 1)
  WebGLLocalPrefs.Save()
  PlayIntro(hud.ShowGuide)
end

return World
