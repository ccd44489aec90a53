-- Damage numbers: a number in the art font rises from a character's head and fades.
local Kit = require("kit")
local Pond = require("pond")

local RISE, SECONDS = 50, 1.6
local HEAD = Engine.Vector3.New(0, 1.9, 0)

local Damage = {}

-- `character` has its `object` and its name `plate`, under whose parent the number goes.
function Damage.Show(character, amount)
  Engine.Routine.Start(function()
    -- Numbers come often, so each goes back to the pool for the next.
    -- A character that leaves while its number loads takes the number with it.
    local object = Kit.TryCreate("uis/fonts_bundle", "number", character.plate.transform.parent, true)
    if not object then return end
    local number = object:GetComponent(Engine.UI.Text)
    number.text = "-" .. amount
    local rect, camera, start = number.rectTransform, Engine.Camera.main, Engine.Time.time
    while Engine.Object.Exists(character.object) do
      local t = (Engine.Time.time - start) / SECONDS
      if t >= 1 then break end
      local point = camera:WorldToViewportPoint(character.object.transform.position + HEAD)
      local anchor = Engine.Vector2.New(point.x, point.y)
      rect.anchorMin, rect.anchorMax = anchor, anchor
      -- A head behind the camera has no place on the screen, and one on the meadow is out of sight from under the pond.
      number.enabled = point.z > 0 and not Pond.IsViewUnderWater()
      rect.anchoredPosition = Engine.Vector2.New(0, RISE * t)
      number.color = Engine.Color.New(1, 1, 1, math.min(1, (1 - t) * 3))
      Engine.Routine.WaitFrames()
    end
    SceneObjects.ReleaseInObj(number.sceneObject)
  end)
end

return Damage
