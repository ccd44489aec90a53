-- The scene test driver: a scene of the content on its own, without the login, the hero or the server, seen through a
-- camera that flies. Hold the left button and drag to look around, W A S D to fly, Left Shift to speed up, Space to
-- keep the height. The corner shows the Lua heap and the frame rate, with a button that collects the garbage.
local Kit = require("kit")

local SceneTest = {}

-- Where the camera starts: above the meadow's south edge, looking north over it.
local EYE, LOOK = Engine.Vector3.New(0, 9, -24), Engine.Vector3.New(0, 0, 4)
-- It flies at a walk's pace that Left Shift raises to a gallop's, inside the meadow and from its starting height up,
-- above the hills at the rim, whose ground rises to 7.4 m within 60 m of the middle.
local SPEED, SPEED_UP, TOP_SPEED = 10, 15, 40
local AREA = Engine.Bounds.New(Engine.Vector3.New(0, 25, 0), Engine.Vector3.New(120, 32, 120))

-- The map of that name, "meadow" for the scene "map_meadow_main" in the bundle "scenes/map_meadow_main".
function SceneTest.Run(sceneName)
  local scene = "map_" .. sceneName .. "_main"
  local bundle = "scenes/" .. scene
  local mode = Engine.Scenes.LoadSceneMode.Single
  if not Kit.Await(function(done) SceneLoads.LoadScene(bundle, scene, mode, done) end) then
    Kit.Say("There is no scene " .. sceneName)
    return false
  end
  GameRoot.Instance:DestoryLoaderView()
  Engine.Object.Destroy(Engine.SceneObject.Find("GameRoot/UILayer/LoadingView"))
  local camera = Engine.Camera.main
  local rig = camera.sceneObject:GetComponentInParent(CameraFollow)
  if rig then rig.enabled = false end
  camera.transform.position = EYE
  camera.transform:LookAt(LOOK)
  local fly = camera.sceneObject:AddComponent(SrpEngine.Analyze.FlyCamera)
  fly.mainSpeed, fly.shiftAdd, fly.maxShift, fly.area = SPEED, SPEED_UP, TOP_SPEED, AREA
  -- The camera is the streaming's centre, so that what it flies to is loaded.
  SceneOptimizeMgr.SetCenterPoint(camera.transform)
  if not Kit.Await(function(done) SceneOptimizeMgr.StartLoadEngineMeshs(bundle, done) end) then return false end
  Engine.SceneObject.New("Statistics"):AddComponent(Tavrine.Statistics):UseLuaState()
  Kit.Say("The scene test driver shows " .. sceneName)
  return true
end

return SceneTest
