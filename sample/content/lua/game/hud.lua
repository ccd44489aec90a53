-- What lies over the scene: the player's card, the bag, the quality switch and the restart button.
local Bag = require("bag")
local Kit = require("kit")
local UI = Engine.UI

-- In the order of misc/bundle/qualityconfig.asset.
local QUALITY_NAMES = {[0] = "High", "Low"}

local Hud = {}

function Hud.Open(name)
  local view = Kit.OpenView("hud")
  Kit.Find(view, "Player/Name", UI.Text).text = name
  Kit.Find(view, "Player/Portrait", ImageAttach):LoadSprite("uis/icons/portraits", "hero", nil)

  local function SetQuality(level)
    QualityConfig.QualityLevel = level
    Kit.Find(view, "Quality/Label", UI.Text).text = "Quality: " .. QUALITY_NAMES[level]
  end
  SetQuality(QualityConfig.QualityLevel)
  Kit.OnClick(view, "Quality", function()
    SetQuality(1 - QualityConfig.QualityLevel)
    Kit.Say("The quality is " .. QUALITY_NAMES[QualityConfig.QualityLevel])
  end)
  Kit.OnClick(view, "Restart", function() GameRoot.Instance:Restart() end)
  Kit.OnClick(view, "Bag", function() Engine.Routine.Start(Bag.Open) end)

  local link = Kit.Find(view, "Player/Link", UI.Text)
  link.text = "Offline"
  return {plates = view.transform:Find("Plates"), link = link}
end

return Hud
