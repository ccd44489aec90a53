-- The meadow's day and weather. The hours' clocks take turns at setting the time of day, the sunlight and the sky fade
-- at night, and rain comes and goes.
local Weather = {}

local SECONDS_PER_HOUR = 5
local DRY_SECONDS, RAIN_SECONDS = 20, 25
local DAYLIGHT, NIGHTLIGHT = 0.82, 0.12
local OVERCAST = 0.6 -- what is left of the sunlight and the sky's brightness while it rains

local function Find(path) return Engine.SceneObject.Find(path) end

-- The children of an object by name; inactive ones, which Find does not see, included.
local function Children(path)
  local parent, children = Find(path).transform, {}
  for at = 0, parent.childCount - 1 do
    local child = parent:GetChild(at)
    children[child.sceneObject.name] = child.sceneObject
  end
  return children
end

-- How far the day has come, from 0 at night to 1 once the sun stands a little above the horizon; the sky and the
-- ambient light start a little before the sun is up, as in twilight.
local function Share(sun, ahead)
  -- The light points down while the sun is up.
  local up = -sun.transform.forward.y
  return math.min(math.max((up + ahead) * 4, 0), 1)
end

local function Scaled(color, by) return Engine.Color.New(color.r * by, color.g * by, color.b * by, color.a) end

-- The sky's picture is of the day; at night it is tinted towards a deep blue, and the ambient light and fog dim. Rain
-- greys it. The pond mirrors the sky, so its water takes the same tint.
local function Dimmer()
  local settings, sky = Engine.RenderSettings.current, Find("Main/Sky"):GetComponent(BackgroundDome):GetMaterial()
  local ambientSky, ambientGround, fogColor = settings.ambientSky, settings.ambientGround, settings.fogColor
  local pond, pondValues = Find("Main/Models/Pond/Shape"), Engine.PropertyBlock.New()
  pond = pond and pond:GetComponent(require("Engine.MeshRenderer"))
  return function(share, clouds)
    local night, grey = 1 - share, 0.4 + 0.6 * clouds
    local tint = Engine.Color.New((1 - 0.86 * night) * grey, (1 - 0.83 * night) * grey,
                                  (1 - 0.68 * night) * (0.1 + 0.9 * grey), 1)
    sky:SetColor("_Color", tint)
    if pond then
      pondValues:SetColor("_SkyColor", tint)
      pond:SetPropertyBlock(pondValues)
    end
    local ambient = 0.3 + 0.7 * share
    settings.ambientSky, settings.ambientGround = Scaled(ambientSky, ambient), Scaled(ambientGround, ambient)
    settings.fogColor = Scaled(fogColor, 0.25 + 0.75 * share)
  end
end

-- Sets the light for the sun's place and the weather; the rain calls it too, so that clouds come with it.
local Relight = function() end
local clouds = 1

local function RunDay(firstHour)
  local sun, clocks = Find("Main/Directional Light"):GetComponent(Engine.Light), Children("Main/Day")
  local dim = Dimmer()
  Relight = function()
    sun.intensity = (NIGHTLIGHT + (DAYLIGHT - NIGHTLIGHT) * Share(sun, 0)) * clouds
    dim(Share(sun, 0.12), clouds)
  end
  local hour = firstHour
  while true do
    for at = 0, 23 do clocks[("%02d"):format(at)]:SetActive(at == hour) end
    -- The new clock turns the sun in its next frame step.
    Engine.Routine.WaitFrames(2)
    for _ = 1, 10 do
      Relight()
      Engine.Routine.WaitSeconds(SECONDS_PER_HOUR / 10)
    end
    hour = (hour + 1) % 24
  end
end

local function RunRain()
  local weather = Children("Main/Weather")
  local rain, dry = weather.Rain, weather.Dry
  while true do
    Engine.Routine.WaitSeconds(DRY_SECONDS)
    dry:SetActive(false)
    rain:SetActive(true)
    clouds = OVERCAST
    Relight()
    Engine.Routine.WaitSeconds(RAIN_SECONDS)
    rain:SetActive(false)
    dry:SetActive(true)
    clouds = 1
    Relight()
  end
end

function Weather.Start(firstHour)
  Engine.Routine.Start(RunDay, firstHour or 9)
  Engine.Routine.Start(RunRain)
end

return Weather
