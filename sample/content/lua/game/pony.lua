-- A pony in the meadow: click it to walk over and ride it, click the rider to get down again. While riding, the pony
-- walks where the player clicks, and the rider keeps to its saddle.
local Character = require("character")
local Kit = require("kit")

local SPEED = 3.5
local REACH = 1.6
local PLACE = {x = -0.6, z = -4.4}
-- Standing, and of the rider above the saddle, in metres.
local HEIGHT, RIDER_HEIGHT = 1.3, 1.2

local Pony = {}
Pony.__index = Pony

function Pony.Create(stage, hero)
  local pony = Character.Create(stage, "pony", "Pony", SPEED)
  pony.mover:SetPosition(PLACE.x, 0, PLACE.z)
  pony.mover:RotateTo(PLACE.x + 1, 0, PLACE.z, 50)
  return setmetatable({pony = pony, hero = hero, attachment = hero.object:GetComponent(ActorAttachment)}, Pony)
end

local function Near(a, b) return Engine.Vector3.Distance(a, b) < REACH end

function Pony:IsRidden() return self.attachment:GetMount() ~= nil end

-- Takes a click on the ground that was meant for the pony or its rider, near its feet or with the pointer on it
-- (`isPointedAt(object, height)`); false when the player walks on foot.
function Pony:OnClick(point, isPointedAt)
  local hero, pony = self.hero, self.pony
  local heroAt, ponyAt = hero.object.transform.position, pony.object.transform.position
  local onPony = Near(point, ponyAt) or isPointedAt(pony.object, HEIGHT)
  if self:IsRidden() then
    if not (onPony or isPointedAt(hero.object, HEIGHT + RIDER_HEIGHT)) then return pony:WalkTo(point.x, point.z) end
    self.attachment:RemoveMount()
    local side = ponyAt + pony.object.transform.right * 0.9
    hero.mover:SetPosition(side.x, 0, side.z)
    Kit.Say(hero.name .. " gets down")
    return true
  end
  if not onPony then return false end
  local function Mount()
    self.attachment:AddMount(pony.object, false, "Saddle")
    Kit.Say(hero.name .. " rides the pony")
  end
  if Near(heroAt, ponyAt) then
    Mount()
  elseif hero:WalkTo(ponyAt.x, ponyAt.z - 1) then
    hero.onArrivedOnce = Mount
  end
  return true
end

return Pony
