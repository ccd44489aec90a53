-- The first visit's guide: the HUD darkens but for a hole that shrinks onto the bag button, until the bag is opened or
-- a few seconds have passed. Clicks go through it, so that the player may also walk on first. It shows again on the
-- next visit until the bag has been opened once.
local Kit = require("kit")

local SEEN = "hud.guide.bag"
local SHOW_SECONDS = 6
local START_RADIUS = 2 -- where the hole starts, in shares of the screen

local Guide = {}
local shown -- the guide's object while it may be showing

local function Hide()
  if Engine.Object.Exists(shown) then shown:SetActive(false) end
  shown = nil
end

function Guide.Show(view)
  if WebGLLocalPrefs.GetInt(SEEN, 0) == 1 then return end
  shown = view.transform:Find("Guide").sceneObject
  shown:SetActive(true)
  local mask = shown:GetComponent(GuideMask)
  mask.cam = view:GetComponent(Engine.Canvas).worldCamera
  mask:DoChangeEffect()
  Engine.Routine.Start(function()
    -- The hole closes by a step a frame, so a slow frame rate slows it: the seconds count from when it has closed.
    local spotlight, radius = shown:GetComponent(Engine.UI.Image).material, START_RADIUS
    repeat
      local last = radius
      Engine.Routine.WaitFrames(1)
      if not Engine.Object.Exists(shown) then return end
      radius = spotlight:GetFloat("_Radius")
    until radius == last and radius < START_RADIUS
    Kit.Say("The guide points at the bag")
    Engine.Routine.WaitSeconds(SHOW_SECONDS)
    Hide()
  end)
end

-- The bag has been opened: the guide has done its work for good. A button keeps only one click listener, so the bag's
-- own calls this.
function Guide.BagOpened()
  Hide()
  if WebGLLocalPrefs.GetInt(SEEN, 0) == 1 then return end
  WebGLLocalPrefs.SetInt(SEEN, 1)
  WebGLLocalPrefs.Save()
end

return Guide
