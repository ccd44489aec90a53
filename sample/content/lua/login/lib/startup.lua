-- The entry script: the client runs it once the login pack has arrived, and then calls the global functions below.
local Kit = require("kit")
local Login = require("login")

-- The client calls these three every frame if they are callable, and needs them either way.
UpdateBeat, LateUpdateBeat, FixedUpdateBeat = {}, {}, {}

-- With --scene, the scene test driver shows that scene on its own.
local function TryScene()
  local root = GameRoot.Instance
  Kit.Await(function(done) root:DownloadLuaBundles(nil, done) end)
  Kit.Await(function(done) root:DownloadGameLuaBundles(nil, done) end)
  require("scene_test").Run(GameRoot.sceneTest)
  require("devtools").Start()
end

local function Play()
  Kit.Say("The sample is running on content version " .. GameRoot.GetAssetVersion())
  if GameRoot.sceneTest ~= "" then return TryScene() end
  local login = Login.Open()
  local name = login:AwaitName()

  -- The scripts below lua/game are not on the device until their pack has been fetched.
  local root = GameRoot.Instance
  login:Load("Fetching the scripts", 0, 0.2, function(progress, done) root:DownloadLuaBundles(progress, done) end)
  login:Load("Fetching the scripts", 0.2, 0.5, function(progress, done) root:DownloadGameLuaBundles(progress, done) end)
  local World = require("world")
  login:Load("Walking to the meadow", 0.5, 1, function(progress, done) done(World.Enter(name, progress)) end)
  login:Close()
  World.Begin(name)
  Kit.Say(name .. " is in the meadow")
  require("devtools").Start()
end

-- The statistics panel shows the Lua heap, in KiB, from here.
function GetLuaMemoryInfo()
  local heap = collectgarbage("count")
  return heap, heap
end

-- The client's buttons ask for their click sounds here.
function PlayAudio(bundleName, assetName)
  WebGLWebAudio.PlayAudioClipInId(StringPool.LuaStringToId(bundleName .. "/" .. assetName), false, nil)
end

-- The profilers read the Lua heap's size here, in KiB.
function Collectgarbage(option)
  return collectgarbage(option)
end

local hasStarted = false

function GameUpdate()
  if hasStarted then return end
  hasStarted = true
  Engine.Routine.Start(Play)
end
