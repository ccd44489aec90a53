-- What lies over the scene: the player's card, the chat line, the quality switch and the restart button.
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

  -- The chat line: a clickable name and a link, each a button span with its own index.
  local chat = Kit.Find(view, "Chat", EmojiTextSpace.EmojiText)
  chat.text = "[smile] <color=#F3D36B>Server</color>: welcome, <button><1><line>" .. name ..
    "</line></button>! [heart] <button><2><line>help</line></button> [star]"
  chat:AddClickListener(function() Kit.Say("Hello, " .. name .. "!") end, 1)
  chat:AddClickListener(function() Kit.Say("Click to walk, right-drag to look around, scroll to zoom.") end, 2)

  local link = Kit.Find(view, "Player/Link", UI.Text)
  link.text = "Offline"
  return {plates = view.transform:Find("Plates"), link = link}
end

return Hud
