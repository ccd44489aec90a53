-- The meadow's day and weather. The hours' clocks take turns at setting the time of day, the sunlight fades at night,
-- and rain comes and goes.
local Weather = {}

local SECONDS_PER_HOUR = 5
local DRY_SECONDS, RAIN_SECONDS = 20, 25
local DAYLIGHT, NIGHTLIGHT = 0.82, 0.12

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

local function Daylight(sun)
  -- The light points down while the sun is up.
  local up = -sun.transform.forward.y
  return NIGHTLIGHT + (DAYLIGHT - NIGHTLIGHT) * math.min(math.max(up * 4, 0), 1)
end

local function RunDay(firstHour)
  local sun, clocks = Find("Main/Sun"):GetComponent(Engine.Light), Children("Main/Day")
  local hour = firstHour
  while true do
    for at = 0, 23 do clocks[("%02d"):format(at)]:SetActive(at == hour) end
    for _ = 1, 10 do
      Engine.Routine.WaitSeconds(SECONDS_PER_HOUR / 10)
      sun.intensity = Daylight(sun)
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
    Engine.Routine.WaitSeconds(RAIN_SECONDS)
    rain:SetActive(false)
    dry:SetActive(true)
  end
end

function Weather.Start(firstHour)
  Engine.Routine.Start(RunDay, firstHour or 9)
  Engine.Routine.Start(RunRain)
end

return Weather
