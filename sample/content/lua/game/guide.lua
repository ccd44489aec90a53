-- The first visit's guide: the HUD darkens but for a hole that shrinks onto the bag button, until the bag is opened or
-- a few seconds have passed. Clicks go through it, so that the player may also walk on first. It shows again on the
-- next visit until the bag has been opened once.
local Kit = require("kit")

local SEEN = "hud.guide.bag"
local SHOW_SECONDS = 6

local Guide = {}

function Guide.Show(view)
  if WebGLLocalPrefs.GetInt(SEEN, 0) == 1 then return end
  local guide = view.transform:Find("Guide").sceneObject
  guide:SetActive(true)
  local mask = guide:GetComponent(GuideMask)
  mask.cam = view:GetComponent(Engine.Canvas).worldCamera
  mask:DoChangeEffect()
  Engine.Routine.Start(function()
    Engine.Routine.WaitSeconds(SHOW_SECONDS)
    if Engine.Object.Exists(guide) then guide:SetActive(false) end
  end)
  Kit.OnClick(view, "Safe/Bag", function()
    guide:SetActive(false)
    WebGLLocalPrefs.SetInt(SEEN, 1)
    WebGLLocalPrefs.Save()
  end)
end

return Guide
