-- The player's portrait from a web address of the content's server, over the packaged one once it has arrived.
local Portrait = {}

function Portrait.Load(view)
  local picture = view.transform:Find("Safe/Player/WebPortrait"):GetComponent(Tavrine.LoadRawImageURL)
  picture.URL = GameRoot.GetUpdateUrl() .. "/web/portraits/hero.png"
end

return Portrait
