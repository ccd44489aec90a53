-- A look under the pond. A click on its water takes the camera down below the surface, where bubbles rise from the
-- bed while it is there, and gives it back to the follow camera a few seconds later.
local Kit = require("kit")

local Pond = {}

local CENTER_X, CENTER_Z = 15, 9 -- the water's middle
local WATER_Y, WATER_RADIUS = -0.5, 7.5 -- the drawn water's height and size; the banks rise through its edge
local SURFACE = -0.05 -- the height of "Pond water", below which its pass draws
local UNDER_Y, UNDER_AWAY, LOOK_Y = -0.9, 3.4, -0.7 -- where the camera looks from, and at, under the surface
local ABOVE_Y = 3 -- the height from which it sinks
local GLIDE_SECONDS, STAY_SECONDS = 1.8, 6

local diving = false
local underWater = false -- whether the camera is below the surface

local function Lerp(from, to, t)
  return Engine.Vector3.New(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t)
end

-- Moves the camera to `to` while it turns to look at `look`, and lets bubbles rise while it is under the water.
local function Glide(camera, bubbles, to, look, seconds)
  local from, elapsed = camera.transform.position, 0
  while elapsed < seconds do
    elapsed = math.min(elapsed + Engine.Time.deltaTime, seconds)
    local t = elapsed / seconds
    local at = Lerp(from, to, t * t * (3 - 2 * t))
    camera.transform.position = at
    camera.transform:LookAt(look)
    underWater = at.y < SURFACE
    bubbles:SetActive(underWater)
    Engine.Routine.WaitFrames(1)
  end
end

local function Dive(camera, rig, bubbles)
  diving = true
  -- The rig puts its camera elsewhere when it is switched off; the camera goes back to its place in the rig at the end.
  local view = camera.transform
  local place, turn = view.localPosition, view.localRotation
  rig.enabled = false
  view.localPosition, view.localRotation = place, turn
  -- Where it comes back to, and a point of what it saw, so that it ends the way that it looked.
  local back, target = view.position, view.position + view.forward * 10
  -- From the side of the pond that the camera is on, looking across it.
  local dx, dz = back.x - CENTER_X, back.z - CENTER_Z
  local length = math.max(math.sqrt(dx * dx + dz * dz), 0.01)
  local under = Engine.Vector3.New(CENTER_X + dx / length * UNDER_AWAY, UNDER_Y, CENTER_Z + dz / length * UNDER_AWAY)
  local across = Engine.Vector3.New(CENTER_X - dx / length * 2, LOOK_Y, CENTER_Z - dz / length * 2)
  -- Over the ground to above that place first, then down through the surface, and back the same way.
  local above = Engine.Vector3.New(under.x, ABOVE_Y, under.z)
  Glide(camera, bubbles, above, across, GLIDE_SECONDS)
  Glide(camera, bubbles, under, across, GLIDE_SECONDS)
  Engine.Routine.WaitSeconds(STAY_SECONDS)
  Glide(camera, bubbles, above, across, GLIDE_SECONDS)
  Glide(camera, bubbles, back, target, GLIDE_SECONDS)
  view.localPosition, view.localRotation = place, turn
  rig.enabled = true
  diving = false
  Kit.Say("The camera is back from the pond")
end

-- Whether the view is of the pond from under its surface, where what happens on the meadow above cannot be seen.
function Pond.IsViewUnderWater()
  return underWater
end

-- True when the click was on the pond's water, which starts a dive unless one is under way. The click finds the ground,
-- so it was on the water when that ground lies under it.
function Pond.OnClick(point, camera, rig)
  local dx, dz = point.x - CENTER_X, point.z - CENTER_Z
  if point.y >= WATER_Y or dx * dx + dz * dz > WATER_RADIUS * WATER_RADIUS then return false end
  if not diving then
    Kit.Say("The camera dives into the pond")
    local bubbles = Engine.SceneObject.Find("Main/Pond water").transform:Find("Bubbles").sceneObject
    Engine.Routine.Start(Dive, camera, rig, bubbles)
  end
  return true
end

return Pond
