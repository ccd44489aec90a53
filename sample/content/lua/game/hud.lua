-- What lies over the scene: the player's card, the chat line, the quality switch, the bag, the stick and the
-- restart button.
local Bag = require("bag")
local Guide = require("guide")
local Kit = require("kit")
local Portrait = require("portrait")
local UI = Engine.UI

-- In the order of misc/bundle/qualityconfig.asset, and of the switch's toggles.
local QUALITY_NAMES = {[0] = "High", "Low"}

local Hud = {}

-- How long the answer of a linked word stays under the chat line, and the chat box's height with it and without.
local ANSWER_SECONDS = 6
local ONE_ROW, TWO_ROWS = 44, 78
-- How long the bag's view stays loaded for its first opening, from when it has arrived.
local BAG_KEEP_SECONDS = 3600

-- Says `line` on the console and under the chat line, where it stays a few seconds; a later answer takes its place.
local function Answerer(view)
  local box, text = Kit.Find(view, "Safe/ChatBox", Engine.RectTransform), Kit.Find(view, "Safe/ChatBox/Reply", UI.Text)
  local shownUntil = 0
  local function Show(isShown)
    text.sceneObject:SetActive(isShown)
    box.sizeDelta = Engine.Vector2.New(box.sizeDelta.x, isShown and TWO_ROWS or ONE_ROW)
  end
  return function(line)
    Kit.Say(line)
    text.text = line
    local isShowing = shownUntil > Engine.Time.time
    shownUntil = Engine.Time.time + ANSWER_SECONDS
    if isShowing then return end
    Show(true)
    Engine.Routine.Start(function()
      Engine.Routine.WaitUntil(function() return Engine.Time.time >= shownUntil end)
      Show(false)
    end)
  end
end

function Hud.Open(name)
  local view = Kit.OpenView("hud")
  SafeAreaAdpater.Bind(view.transform:Find("Safe").sceneObject)
  Kit.Find(view, "Safe/Player/Name", UI.Text).text = name
  Kit.Find(view, "Safe/Player/Portrait", ImageAttach):LoadSprite("uis/icons/portraits", "hero", nil)
  Portrait.Load(view)

  for level, levelName in pairs(QUALITY_NAMES) do
    local toggle = Kit.Find(view, "Safe/Quality/" .. levelName, UI.Toggle)
    toggle.isOn = QualityConfig.QualityLevel == level
    toggle:AddValueChangedListener(function(isOn)
      if not isOn or QualityConfig.QualityLevel == level then return end
      QualityConfig.QualityLevel = level
      Kit.Say("The quality is " .. levelName)
    end)
  end
  Kit.OnClick(view, "Safe/Restart", function() GameRoot.Instance:Restart() end)
  -- The bag's view loads while the meadow is played, so that its first opening need not wait for the download; the
  -- preview of the hero still takes a few frames, and the button's label says that the bag is coming meanwhile.
  WebGLPreLoad.LoadAsset("uis/view/bag", "bag.template", Engine.SceneObject, nil, LoadPriority.Low, BAG_KEEP_SECONDS,
    true)
  local bagLabel = Kit.Find(view, "Safe/Bag/Label", UI.Text)
  Kit.OnClick(view, "Safe/Bag", function()
    Guide.BagOpened()
    Engine.Routine.Start(Bag.Open, bagLabel)
  end)

  -- The chat line: a clickable name and a link, each a button span with its own index.
  local chat = Kit.Find(view, "Safe/ChatBox/Chat", EmojiTextSpace.EmojiText)
  chat.text = "[smile] <color=#F3D36B>Server</color>: welcome, <button><1><line>" .. name ..
    "</line></button>! [heart] <button><2><line>help</line></button> [star]"
  local answer = Answerer(view)
  chat:AddClickListener(function() answer("Hello, " .. name .. "!") end, 1)
  chat:AddClickListener(function() answer("Click to walk, right-drag to look around, scroll to zoom.") end, 2)

  local link = Kit.Find(view, "Safe/Player/Link", UI.Text)
  link.text = "Offline"
  -- The panels that name plates keep clear of.
  local covers = {}
  for _, path in ipairs({"Player", "Quality", "Restart", "Bag", "Joystick/Stick", "ChatBox", "Help"}) do
    covers[#covers + 1] = Kit.Find(view, "Safe/" .. path, Engine.RectTransform)
  end
  return {plates = view.transform:Find("Plates"), link = link, joystick = Kit.Find(view, "Safe/Joystick", UIJoystick),
          covers = covers, camera = view:GetComponent(Engine.Canvas).worldCamera,
          -- For when the HUD is in plain view.
          ShowGuide = function() Guide.Show(view) end}
end

return Hud
