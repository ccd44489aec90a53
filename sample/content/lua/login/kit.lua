-- Small helpers for all of the sample's scripts. Those that wait must be called inside a routine.
local Kit = {}

-- Writes a line to the console. Unlike `print`, it also shows without --verbose.
function Kit.Say(line)
  io.stdout:write(line, "\n")
  io.stdout:flush()
end

-- Calls `start` with a callback, waits until that has been called, and returns its arguments.
function Kit.Await(start)
  local results
  start(function(...) results = {n = select("#", ...), ...} end)
  if not results then Engine.Routine.WaitUntil(function() return results ~= nil end) end
  return unpack(results, 1, results.n)
end

-- Waits for an instance of a template, with its pictures, meshes and clips. A pooled one goes back to its template's
-- pool when it is released, and a later call may be given it again. Gives nil when there is none, as when its parent
-- went while it loaded.
function Kit.TryCreate(bundle, name, parent, isPooled)
  local id = StringPool.LuaStringToId
  local _, object = Kit.Await(function(done)
    SceneObjects.CreateAndAttachInId(id(bundle), id(name .. ".template"), isPooled == true, done, LoadPriority.High,
      parent)
  end)
  return object
end

-- The same for an instance that must come.
function Kit.Create(bundle, name, parent, isPooled)
  return assert(Kit.TryCreate(bundle, name, parent, isPooled), "cannot load " .. name)
end

function Kit.OpenView(name)
  local view = Kit.Create("uis/view/" .. name, name, Engine.SceneObject.Find("GameRoot/UILayer").transform)
  view:GetComponent(Engine.Canvas).worldCamera = Engine.SceneObject.Find("GameRoot/UICamera"):GetComponent(Engine.Camera)
  return view
end

function Kit.Find(object, path, type)
  return object.transform:Find(path):GetComponent(type)
end

function Kit.PlayClick()
  WebGLWebAudio.PlayAudioClipInId(StringPool.LuaStringToId("audio/click"), false, nil)
end

-- A button's own click sound plays through PlayAudio.
function Kit.OnClick(view, path, action)
  Kit.Find(view, path, Engine.UI.Button):AddClickListener(action)
end

return Kit
