-- Now and then a villager near the player throws a spark of light at them, which bursts where it lands, shakes the view
-- and shows the damage it did.
local Damage = require("damage")
local Kit = require("kit")

local EVERY_SECONDS, REACH = 7, 14
local HAND = Engine.Vector3.New(0, 1.3, 0)

local Bolts = {}

-- The burst's own effect tells when it has faded; the bolt that carries it goes back to the pool after it.
local function OnBurst(control)
  control:Reset()
  control:WaitFinsh(function() SceneObjects.ReleaseInObj(control.sceneObject.transform.parent.sceneObject) end)
  control:Play()
end

local function Throw(from, at)
  local id = StringPool.LuaStringToId
  SceneObjects.CreateAndAttachInId(id("effects2/common_template"), id("bolt.template"), true, function(_, bolt)
    if not bolt then return end
    -- The villager may have left while the bolt loaded, as all do when the server goes.
    if not (Engine.Object.Exists(from.object) and Engine.Object.Exists(at.object)) then
      return SceneObjects.ReleaseInObj(bolt)
    end
    bolt.transform.position = from.object.transform.position + HAND
    Kit.Say(("%s throws a spark at %s"):format(from.name, at.name))
    -- At the middle of the body, where a rider sits.
    bolt:GetComponent(Projectile):Play(Engine.Vector3.one, at.object.transform:Find("Seat"), 0, function()
      at:Flash()
      -- The meadow's camera shake has the strength for it.
      CameraShake.Shake()
      Damage.Show(at, math.random(12, 48))
    end, nil)
  end, LoadPriority.Normal, nil)
end

-- `others` holds the villagers by id, each with its `character` once it has come.
function Bolts.Start(hero, others)
  local events = Engine.SceneObject.New("Events"):AddComponent(EventDispatcher)
  events.ProjectileSingleEffectFunc = OnBurst
  Engine.Routine.Start(function()
    while true do
      Engine.Routine.WaitSeconds(EVERY_SECONDS)
      local here = hero.object.transform.position
      for _, other in pairs(others) do
        local villager = other.character
        if villager and villager.name ~= hero.name
            and Engine.Vector3.Distance(villager.object.transform.position, here) < REACH then
          Throw(villager, hero)
          break
        end
      end
    end
  end)
end

return Bolts
