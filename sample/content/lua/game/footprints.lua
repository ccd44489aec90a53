-- The prints that walkers leave on the sand path, which fade a few seconds later. They are laid a stride apart, left
-- and right in turn, into one mesh that keeps the newest of them; the ground's shader fades each by its end time.
local Kit = require("kit")

local SLOTS = 96
local STRIDE, SPREAD = 0.6, 0.13
-- Across the foot and along it.
local WIDTH, LENGTH = 0.24, 0.4
local LASTS, FADES, LIFT = 8, 2, 0.02
-- A walker that moves further than this in a frame was put there, and leaves no trail between.
local JUMP = 3

local Footprints = {}
local object, mesh, slot
local positions, normals, uv0, uv1, indices = {}, {}, {}, {}, {}
-- By walker: where its last print lies, and which foot it was.
local steps = setmetatable({}, {__mode = "k"})

-- The sand of the meadow's ground, as its generator paints it: a path that winds from north to south, and a round
-- square in the middle.
local function IsOnSand(x, z)
  return math.min(math.abs(x - 4 * math.sin(z / 9)), math.sqrt(x * x + z * z) - 4.5) < 1.8
end

function Footprints.Start(parent)
  object = Kit.Create("effects2/common_template", "footprints", parent)
  mesh, slot = Engine.Mesh.New(), 0
  local zero, none = Engine.Vector3.zero, Engine.Vector4.New(0, 0, 0, 0)
  for vertex = 1, SLOTS * 4 do
    positions[vertex], normals[vertex], uv0[vertex], uv1[vertex] = zero, Engine.Vector3.up, none, none
  end
  for index = 1, SLOTS * 6 do indices[index] = 0 end
  -- The normals never change, so only the other lists are written again as prints are laid.
  mesh.positions, mesh.normals, mesh.uv0, mesh.uv1, mesh.indices = positions, normals, uv0, uv1, indices
  object:GetComponent(Engine.MeshFilter).mesh = mesh
end

local function Lay(at, forward, right)
  local base, ends = slot * 4, Engine.Time.timeSinceLevelLoad + LASTS
  local along, across, up = forward * (LENGTH / 2), right * (WIDTH / 2), Engine.Vector3.up * LIFT
  local corners = {at + along - across + up, at + along + across + up, at - along - across + up, at - along + across + up}
  local coordinates = {{0, 0}, {1, 0}, {0, 1}, {1, 1}}
  for corner = 1, 4 do
    positions[base + corner] = corners[corner]
    uv0[base + corner] = Engine.Vector4.New(coordinates[corner][1], coordinates[corner][2], 0, 0)
    uv1[base + corner] = Engine.Vector4.New(ends, FADES, 0, 0)
  end
  for offset, corner in ipairs({0, 1, 2, 2, 1, 3}) do indices[slot * 6 + offset] = base + corner end
  slot = (slot + 1) % SLOTS
  mesh.positions, mesh.uv0, mesh.uv1, mesh.indices = positions, uv0, uv1, indices
end

-- Called each frame for a `character` that may have walked; a rider leaves the prints to its mount.
function Footprints.Step(character, isRiding)
  if not mesh then return end
  local here = character.object.transform.position
  local step = steps[character]
  if not step or isRiding or Engine.Vector3.Distance(here, step.at) > JUMP then
    steps[character] = {at = here, foot = 1}
    return
  end
  local way = Engine.Vector3.New(here.x - step.at.x, 0, here.z - step.at.z)
  if way.magnitude < STRIDE then return end
  local forward = way.normalized
  local right = Engine.Vector3.New(forward.z, 0, -forward.x)
  local at = here + right * (SPREAD * step.foot)
  if IsOnSand(at.x, at.z) then Lay(at, forward, right) end
  step.at, step.foot = here, -step.foot
end

return Footprints
