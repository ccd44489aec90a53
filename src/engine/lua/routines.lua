-- Frame routines for scripts. `run(step)` calls `step` now and again after each wait that it returns.
local run, getTime, getRealTime = ...
local NEXT_FRAME, END_OF_FRAME = 0, 1
local Routine = {}

function Routine.Start(body, ...)
  local routine = { thread = coroutine.create(body) }
  local count, arguments = select("#", ...), { ... }
  run(function()
    if routine.isStopped then return nil end
    local isAlive, wait = coroutine.resume(routine.thread, unpack(arguments, 1, count))
    count = 0
    if not isAlive then error(debug.traceback(routine.thread, tostring(wait)), 0) end
    if coroutine.status(routine.thread) == "dead" then return nil end
    return wait == END_OF_FRAME and END_OF_FRAME or NEXT_FRAME
  end)
  return routine
end

function Routine.Stop(routine) routine.isStopped = true end
function Routine.WaitEndOfFrame() coroutine.yield(END_OF_FRAME) end

function Routine.WaitUntil(isOver)
  repeat coroutine.yield(NEXT_FRAME) until isOver()
end

function Routine.WaitFrames(count)
  for _ = 1, count or 1 do coroutine.yield(NEXT_FRAME) end
end

local function waitOn(clock)
  return function(seconds)
    local due = clock() + seconds
    Routine.WaitUntil(function() return clock() >= due end)
  end
end

Routine.WaitSeconds, Routine.WaitRealSeconds = waitOn(getTime), waitOn(getRealTime)
Engine.Routine = Routine
