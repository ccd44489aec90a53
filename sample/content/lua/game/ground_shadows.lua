-- On Low quality, where the pipeline draws no shadow maps, a projector follows each character and lays its shadow on
-- the ground. The projectors are kept on every level and only switched.
local Kit = require("kit")

local LOW = 1

local GroundShadows = {}
-- The projectors' objects, as keys.
local shadows = {}

local function IsWanted()
  return QualityConfig.QualityLevel == LOW
end

-- Waits for the projector, which Release gives back; `template` names a projector of another reach than a
-- character's.
function GroundShadows.Follow(target, parent, template)
  local shadow = Kit.Create("effects2/common_template", template or "ground_shadow", parent)
  shadow:GetComponent(ShadowProjector):SetTarget(target)
  shadow:SetActive(IsWanted())
  shadows[shadow] = true
  return shadow
end

function GroundShadows.Release(shadow)
  shadows[shadow] = nil
  SceneObjects.ReleaseInObj(shadow)
end

QualityConfig.ListenQualityChanged(function()
  for shadow in pairs(shadows) do shadow:SetActive(IsWanted()) end
end)

return GroundShadows
