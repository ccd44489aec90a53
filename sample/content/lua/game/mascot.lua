-- The bag's mascot, a 2D skeleton in a corner of the window: it bobs and waves on the first track, and the second
-- track blinks its eyes every few seconds.
local Mascot = {}

local BLINK_EVERY = 2.6

function Mascot.Show(graphic)
  local state = graphic.AnimationState
  if not state then return end
  state:Play(1, "blink", false)
  state.Completed = function(entry)
    -- Queued behind the blink that just finished, counted from its start.
    if entry.Animation == "blink" then state:Queue(1, "blink", false, BLINK_EVERY) end
  end
end

return Mascot
