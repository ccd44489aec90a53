-- A villager's words in a box: a round portrait, a title, and a paragraph of rich text with an inline button.
local Kit = require("kit")

local Dialogue = {}

function Dialogue.Open(name)
  Engine.Routine.Start(function()
    -- The scholar speaks a moment after the hero arrives, once the downloaded font is there to measure the words.
    Engine.Routine.WaitSeconds(2)
    local view = Kit.OpenView("dialogue")
    Kit.Find(view, "Window/Title", Engine.UI.Text).text = "Ysolde the Scholar"
    Kit.Find(view, "Window/Portrait", ImageAttach):LoadSprite("uis/icons/portraits", "scholar", nil)
    local words = Kit.Find(view, "Window/Body", RichTextGroup2)
    -- The layout cuts a row at any character, so the lines are broken by hand where the words allow.
    words:AddText("Welcome to the meadow, <color=#F3D36B>" .. name .. "</color>!\nThe villagers throw ")
    local ask = view.transform:Find("Window/Templates/Ask").sceneObject
    words:AddObject(ask)
    words:AddText(" at newcomers for luck.\n<i>Mind the pony</i>: <b>ask</b> before you ride it.")
    ask:GetComponent(Engine.UI.Button):AddClickListener(function()
      Kit.Say("Sparks of light: they sting a little, and they bring luck.")
    end)
    Kit.OnClick(view, "Window/Close", function() SceneObjects.ReleaseInObj(view) end)
  end)
end

return Dialogue
