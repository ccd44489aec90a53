-- Someone in the scene: a model that finds its way over the walk grid, and the name over its head.
local GroundShadows = require("ground_shadows")
local Kit = require("kit")

local TURN_SPEED = 12
-- Long enough to be seen at a few frames a second.
local FLASH_SECONDS = 0.6
local PLATE_OFFSET = Engine.Vector3.New(0, 2.45, 0)
local ARRIVED = 1

local Character = {}
Character.__index = Character

-- Waits for the model. `stage` has the `grid`, and the transforms that `characters` and `plates` go under.
function Character.Create(stage, look, name, speed)
  local plate = Kit.Create("uis/view/hud", "plate", stage.plates):GetComponent(Engine.UI.Text)
  local object = Kit.Create("actors/people_template", look, stage.characters)
  plate.text = name
  plate:GetComponent(UIFollowDistance).TargetTransform = object.transform
  local render = object:GetComponent(ActorRender)
  render:SetIsCastShadow(true)
  render:SetIsShowWaterReflection(true)
  local self = setmetatable({
    grid = stage.grid, object = object, plate = plate, name = name, speed = speed, path = {},
    shadow = GroundShadows.Follow(object.transform, stage.characters),
    mover = object:GetComponent(MoveableObject), animator = object:GetComponent(Engine.Animator),
  }, Character)
  self.mover:SetMoveCallback(function(outcome) self.hasReachedCorner = outcome == ARRIVED end)
  return self
end

function Character:Destroy()
  SceneObjects.ReleaseInObj(self.plate.sceneObject)
  GroundShadows.Release(self.shadow)
  SceneObjects.ReleaseInObj(self.object)
end

-- Lights the model up for a moment. Its render effect is brief, so it is started again after each frame's steps,
-- which would otherwise end it before it is drawn.
function Character:Flash()
  local render, ends = self.object:GetComponent(ActorRender), Engine.Time.time + FLASH_SECONDS
  Engine.Routine.Start(function()
    while Engine.Object.Exists(render) and Engine.Time.time < ends do
      render:PlayBlinkEffect()
      Engine.Routine.WaitFrames(1)
    end
  end)
end

-- The grid has a cell for each metre, and the origin in its middle.
function Character:GetGridOrigin()
  return (self.grid.Width - 1) / 2
end

function Character:FindFreeCell(x, z)
  local origin = self:GetGridOrigin()
  local column, row = math.floor(x + origin + 0.5), math.floor(z + origin + 0.5)
  if not self.grid:IsBlock(column, row, false, false) then return column, row end
  return self.grid:FindNearestValidPoint(column, row, 8)
end

-- False if there is no way. A walk that is cut short forgets what was to happen at its end.
function Character:WalkTo(x, z)
  self.onArrivedOnce = nil
  local grid, origin, here = self.grid, self:GetGridOrigin(), self.object.transform.position
  local fromColumn, fromRow = self:FindFreeCell(here.x, here.z)
  local toColumn, toRow = self:FindFreeCell(x, z)
  if not grid:FindWay(fromColumn, fromRow, toColumn, toRow, false, true) then return false end
  grid:GenerateInflexPoints(0)
  self.path = {}
  for index = 1, grid:GetPathLenth() - 1 do
    local column, row = grid:GetPathPoint(index)
    self.path[index] = {x = column - origin, z = row - origin}
  end
  self:HeadForNextCorner()
  return true
end

function Character:HeadForNextCorner()
  local corner = table.remove(self.path, 1)
  self.animator:SetBool("walking", corner ~= nil)
  if corner then
    self.mover:MoveTo(corner.x, 0, corner.z, self.speed)
    self.mover:RotateTo(corner.x, 0, corner.z, TURN_SPEED)
  else
    local once = self.onArrivedOnce
    self.onArrivedOnce = nil
    if once then once() end
    if self.onArrived then self.onArrived(self.object.transform.position) end
  end
  self.hasReachedCorner = false
end

-- Puts the name over the head, and returns its distance from the camera (negative behind it).
function Character:Update(camera)
  if self.hasReachedCorner then self:HeadForNextCorner() end
  local point = camera:WorldToViewportPoint(self.object.transform.position + PLATE_OFFSET)
  local rect, anchor = self.plate.rectTransform, Engine.Vector2.New(point.x, point.y)
  rect.anchorMin, rect.anchorMax = anchor, anchor
  self.plateX, self.plateY = point.x * Engine.Screen.width, point.y * Engine.Screen.height
  return point.z
end

local function Overlaps(character, halfWidth, halfHeight, box)
  return math.abs(box.x - character.plateX) < halfWidth + box.halfWidth
    and math.abs(box.y - character.plateY) < halfHeight + box.halfHeight
end

-- Shows the names of `nearestFirst` characters, leaving out each that would cover a nearer one or one of the HUD's
-- `boxes` (screen centres and half sizes).
function Character.ShowPlates(nearestFirst, scale, boxes)
  for index, character in ipairs(nearestFirst) do
    local plate = character.plate
    -- The plate shrinks with distance, and a plate shrunk to nothing covers nothing.
    local size = scale * plate.transform.localScale.x / 2
    local halfWidth, halfHeight = plate.preferredWidth * size, plate.preferredHeight * size
    local isFree = true
    for nearer = 1, index - 1 do
      local other = nearestFirst[nearer]
      isFree = isFree and not (other.plate.enabled
        and math.abs(other.plateX - character.plateX) < halfWidth + other.plateHalfWidth
        and math.abs(other.plateY - character.plateY) < halfHeight + other.plateHalfHeight)
    end
    for _, box in ipairs(boxes) do isFree = isFree and not Overlaps(character, halfWidth, halfHeight, box) end
    plate.enabled, character.plateHalfWidth, character.plateHalfHeight = isFree, halfWidth, halfHeight
  end
end

return Character
