-- The login screen, which also shows the progress of what is loaded after it.
local Kit = require("kit")
local UI, Routine = Engine.UI, Engine.Routine

-- Left alone for this long, the screen goes on by itself, so that a run without a display reaches the scene too.
local IDLE_SECONDS = 6
local DEFAULT_NAME = "Wanderer"
-- The name last entered on this device, which a restart and the next start offer again.
local NAME_KEY = "login.name"

local Login = {}
Login.__index = Login

function Login.Open()
  local view = Kit.OpenView("login")
  GameRoot.Instance:DestoryLoaderView()
  Engine.Object.Destroy(Engine.SceneObject.Find("GameRoot/UILayer/LoadingView"))
  WebGLGameEngineEvent.OnExcute("LoginStep_OpenLoginView")
  WebGLWebAudio.PlayBgm("audio/meadow")
  return setmetatable({view = view, status = Kit.Find(view, "Status", UI.Text)}, Login)
end

function Login:AwaitName()
  local field = Kit.Find(self.view, "Form/Name", UI.InputField)
  local offered = WebGLLocalPrefs.GetString(NAME_KEY, DEFAULT_NAME)
  local isDone, isIdle, deadline = false, true, Engine.Time.time + IDLE_SECONDS
  Kit.OnClick(self.view, "Form/Enter", function() isDone = true end)
  Routine.WaitFrames(2)
  Kit.Say("Waiting for a name")
  repeat
    Routine.WaitFrames()
    local left = deadline - Engine.Time.time
    isIdle = isIdle and not field.isFocused
    self.status.text = isIdle and ("Entering as %s in %d"):format(offered, math.ceil(left)) or ""
  until isDone or (isIdle and left <= 0) or Engine.Input.WasKeyPressed(Engine.KeyCode.Return)
  self.view.transform:Find("Form").sceneObject:SetActive(false)
  local name = field.text:match("%S") and field.text or offered
  WebGLLocalPrefs.SetString(NAME_KEY, name)
  WebGLLocalPrefs.Save()
  return name
end

-- Waits for `step(progress, done)` while the bar moves between two marks. A failed step restarts the game.
function Login:Load(caption, from, to, step)
  local bar = Kit.Find(self.view, "Progress", UI.Slider)
  bar.sceneObject:SetActive(true)
  self.status.text = caption
  local function Progress(share) bar.value = from + (to - from) * share end
  if Kit.Await(function(done) step(Progress, done) end) then return end

  self.status.text = caption .. " failed. Starting over..."
  Routine.WaitSeconds(3)
  GameRoot.Instance:Restart()
  Routine.WaitUntil(function() return false end)
end

function Login:Close()
  SceneObjects.ReleaseInObj(self.view)
  WebGLGameEngineEvent.OnExcute("LoginStep_EnterGameScene")
end

return Login
