-- Who else is in the meadow: a crowd at its edge, drawn by GPU skinning, that idles and waves by itself, and a
-- villager whose cape sways on spring bones as it walks to and fro with a sword in its hand.
local GroundShadows = require("ground_shadows")
local Kit = require("kit")

local CROWD_AT, ROWS, COLUMNS, SPACING = {x = -9, z = 11}, 5, 10, 1.3
local PATH = {{x = -6.5, z = -4}, {x = -3.5, z = -2.5}}
local VILLAGER_SPEED, ARRIVED = 1.6, 1

local Crowd = {}

local function StartVillager(stage)
  local villager = Kit.Create("actors/people_template", "villager", stage.characters)
  villager.transform.position = Engine.Vector3.New(PATH[1].x, 0, PATH[1].z)
  -- A man's chains, at 60 steps a second: some damping, a little pull back to the pose, and most of the walk felt.
  villager:GetComponent(SpringBone):InitSpringBone(SpringBone.RoleType.Man, 60, 0.1, 0.02, 0.1, 0.2, 0.02,
    0, -0.004, 0, 0, 0, 0)
  local sword = Kit.Create("actors/props_template", "sword", villager.transform)
  villager:GetComponent(Game.AttachSkin):AttachMesh(sword)

  local mover, animator, next = villager:GetComponent(MoveableObject), villager:GetComponent(Engine.Animator), 2
  local function Walk()
    local to = PATH[next]
    next = 3 - next
    animator:SetBool("walking", true)
    mover:MoveTo(to.x, 0, to.z, VILLAGER_SPEED)
  end
  mover:SetMoveCallback(function(outcome) if outcome == ARRIVED then Walk() end end)
  Walk()
end

-- The crowd comes in the background, after what the player needs.
local function AddPerson(stage, row, column)
  local id = StringPool.LuaStringToId
  SceneObjects.CreateAndAttachInId(id("actors/people_template"), id("crowd.template"), false, function(_, person)
    if not person then return end
    person.transform.position = Engine.Vector3.New(CROWD_AT.x + column * SPACING, 0, CROWD_AT.z + row * SPACING)
    person.transform.rotation = Engine.Quaternion.Euler(0, 180, 0)
    person:GetComponent(ActorRender):SetIsCastShadow(true)
    -- Each at a moment of its own, so that they do not wave as one.
    person:GetComponent(Engine.Animator):Play("idle", 0, math.random())
  end, LoadPriority.Low, stage.characters)
end

-- On Low, one projector wide enough for the whole crowd lays its shadows, from the middle of it.
local function ShadeCrowd(stage)
  local middle = Engine.SceneObject.New("Crowd's middle").transform
  middle:SetParent(stage.characters)
  local across, deep = (COLUMNS - 1) * SPACING / 2, (ROWS - 1) * SPACING / 2
  middle.position = Engine.Vector3.New(CROWD_AT.x + across, 0, CROWD_AT.z + deep)
  Engine.Routine.Start(GroundShadows.Follow, middle, stage.characters, "crowd_shadow")
end

function Crowd.Start(stage)
  for row = 0, ROWS - 1 do
    for column = 0, COLUMNS - 1 do AddPerson(stage, row, column) end
  end
  ShadeCrowd(stage)
  StartVillager(stage)
end

return Crowd
