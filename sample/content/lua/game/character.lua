-- Someone in the scene: a model that finds its way over the walk grid, and the name over its head.
local Kit = require("kit")

local TURN_SPEED = 12
local PLATE_OFFSET = Engine.Vector3.New(0, 2.45, 0)
local ARRIVED = 1

local Character = {}
Character.__index = Character

-- Waits for the model. `stage` has the `grid`, and the transforms that `characters` and `plates` go under.
function Character.Create(stage, look, name, speed)
  local plate = Kit.Create("uis/view/hud", "plate", stage.plates):GetComponent(Engine.UI.Text)
  local object = Kit.Create("actors/people", look, stage.characters)
  plate.text = name
  object:GetComponent(ActorRender):SetIsCastShadow(true)
  local self = setmetatable({
    grid = stage.grid, object = object, plate = plate, speed = speed, path = {},
    mover = object:GetComponent(MoveableObject), animator = object:GetComponent(Engine.Animator),
  }, Character)
  self.mover:SetMoveCallback(function(outcome) self.hasReachedCorner = outcome == ARRIVED end)
  return self
end

function Character:Destroy()
  SceneObjects.ReleaseInObj(self.plate.sceneObject)
  SceneObjects.ReleaseInObj(self.object)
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

-- False if there is no way.
function Character:WalkTo(x, z)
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
  elseif self.onArrived then
    self.onArrived(self.object.transform.position)
  end
  self.hasReachedCorner = false
end

function Character:Update(camera)
  if self.hasReachedCorner then self:HeadForNextCorner() end
  local point = camera:WorldToViewportPoint(self.object.transform.position + PLATE_OFFSET)
  local rect, anchor = self.plate.rectTransform, Engine.Vector2.New(point.x, point.y)
  self.plate.enabled = point.z > 0
  rect.anchorMin, rect.anchorMax = anchor, anchor
end

return Character
