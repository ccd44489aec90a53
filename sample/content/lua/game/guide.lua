-- The first visit's guide: the HUD darkens but for a hole that shrinks onto the bag button, until the bag is opened.
-- Clicks go through it, so that the player may also walk on first.
local Kit = require("kit")

local SEEN = "hud.guide.bag"

local Guide = {}

function Guide.Show(view)
  if WebGLLocalPrefs.GetInt(SEEN, 0) == 1 then return end
  local guide = view.transform:Find("Guide").sceneObject
  guide:SetActive(true)
  local mask = guide:GetComponent(GuideMask)
  mask.cam = view:GetComponent(Engine.Canvas).worldCamera
  mask:DoChangeEffect()
  Kit.OnClick(view, "Safe/Bag", function()
    if not guide.activeSelf then return end
    guide:SetActive(false)
    WebGLLocalPrefs.SetInt(SEEN, 1)
    WebGLLocalPrefs.Save()
  end)
end

return Guide
