-- A pony in the meadow: click it to walk over and ride it, click the rider to get down again. The rider keeps to its
-- saddle while the pony walks.
local Character = require("character")
local Kit = require("kit")

local SPEED = 3.5
local REACH = 1.6
local PLACE = {x = -0.6, z = -4.4}
-- Of the rider above the saddle, in metres.
local RIDER_HEIGHT = 1.2

local Pony = {HEIGHT = 1.3}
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
-- (`isPointedAt(object, height)`), and tells whether it was.
function Pony:OnClick(point, isPointedAt)
  local hero, pony = self.hero, self.pony
  local heroAt, ponyAt = hero.object.transform.position, pony.object.transform.position
  local onPony = Near(point, ponyAt) or isPointedAt(pony.object, Pony.HEIGHT)
  if self:IsRidden() then
    if not (onPony or isPointedAt(hero.object, Pony.HEIGHT + RIDER_HEIGHT)) then return false end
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
