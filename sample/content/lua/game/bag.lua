-- The bag: a few hundred items on pages that exist only while in view, a turning preview of the hero, and a sparkle
-- on the chosen item.
local Kit = require("kit")
local Mascot = require("mascot")
local UI = Engine.UI

local ITEM_COUNT = 300
local COLUMNS, ROWS, SLOT_STEP = 6, 4, 96
local PER_PAGE = COLUMNS * ROWS
local TURN_PER_FRAME = 1.5
local COLOURS = {
  Engine.Color.New(0.94, 0.75, 0.36, 1), Engine.Color.New(0.55, 0.78, 0.94, 1),
  Engine.Color.New(0.62, 0.88, 0.55, 1), Engine.Color.New(0.92, 0.58, 0.68, 1),
}

local Bag = {}
local view, chosen, isOpening

local function Choose(slot, item)
  chosen = item
  -- A sparkle of its own for the slot, which leaves with the slot's page.
  if Bag.sparkle and Engine.Object.Exists(Bag.sparkle) then Engine.Object.Destroy(Bag.sparkle) end
  Bag.sparkle = view.transform:Find("Window/Pages/Sparkle").sceneObject:Instantiate(slot.transform)
  Bag.sparkle:SetActive(true)
  Kit.Find(view, "Window/Preview/Caption", UI.Text).text = "Item #" .. item
end

-- Fills a page with its slots the first time it is shown; pages are made afresh for each visit.
local function FillPage(index, page)
  local template = page.transform:Find("Slot").sceneObject
  for n = 0, PER_PAGE - 1 do
    local item = index * PER_PAGE + n
    if item >= ITEM_COUNT then break end
    local slot = template:Instantiate(page.transform)
    slot:SetActive(true)
    slot.transform.anchoredPosition = Engine.Vector2.New(12 + (n % COLUMNS) * SLOT_STEP, -12 - math.floor(n / COLUMNS) * SLOT_STEP)
    slot:GetComponent(UI.Image).color = COLOURS[item % #COLOURS + 1]
    Kit.Find(slot, "Label", UI.Text).text = "#" .. item
    slot:GetComponent(UI.Button):AddClickListener(function()
      Kit.PlayClick()
      Choose(slot, item)
    end)
    -- The page goes under the window only once it is filled, and the sparkle clips by the window's camera.
    if item == chosen then
      Engine.Routine.Start(function()
        Engine.Routine.WaitFrames(1)
        Choose(slot, item)
      end)
    end
  end
  page:SetActive(true)
end

local function ShowHero()
  local model = Kit.Find(view, "Window/Preview/Model", UI3DModel)
  local hero = Kit.Create("actors/people_template", "hero", model.transform)
  hero.transform.localScale = Engine.Vector3.New(150, 150, 150)
  -- Once the hero has put on its own materials, which would take the place of the model's transparent copies.
  Engine.Routine.WaitFrames(2)
  model:OnAddSceneobject(hero)
  Engine.Routine.Start(function()
    local angle = 180
    while view do
      angle = angle + TURN_PER_FRAME
      hero.transform.localRotation = Engine.Quaternion.Euler(0, angle, 0)
      Engine.Routine.WaitFrames(1)
    end
  end)
end

-- Until the bag shows, `sign` (a text) says that it is coming. A click while the view loads does nothing, since it would
-- open a second one.
function Bag.Open(sign)
  if view or isOpening then return end
  isOpening = true
  local caption = sign.text
  sign.text = "Opening..."
  -- A view that cannot be loaded leaves the button as it was, for another try.
  local ok, opened = pcall(Kit.OpenView, "bag")
  isOpening = false
  if not ok then
    sign.text = caption
    error(opened, 0)
  end
  view = opened
  local pages = Kit.Find(view, "Window/Pages", PageView)
  local source = pages.sceneObject:GetComponent(PageViewSimpleDelegate)
  source.NumberOfCellsDel = function() return math.ceil(ITEM_COUNT / PER_PAGE) end
  source.CellRefreshDel = FillPage
  -- At the right edge of its page, so that the page's mask clips the sparkle's outer stars.
  chosen = 5
  local pager, page = pages.sceneObject:GetComponent(ListViewPageScroll2), 0
  -- Called for every jump, also one back to the page that a short drag began on.
  pager.JumpToPageEvent = function()
    if pager:GetNowPage() == page then return end
    page = pager:GetNowPage()
    Kit.Say(("The bag turns to page %d"):format(page + 1))
  end
  pages:Reload(function() pager:JumpToPageImmidate(0) end)
  Kit.OnClick(view, "Window/Close", Bag.Close)
  Mascot.Show(Kit.Find(view, "Window/Preview/Mascot", Skeleton.Engine.SkeletonGraphic))
  ShowHero()
  sign.text = caption
  Kit.Say("The bag is open")
end

function Bag.Close()
  if not view then return end
  SceneObjects.ReleaseInObj(view)
  view, Bag.sparkle = nil, nil
end

return Bag
