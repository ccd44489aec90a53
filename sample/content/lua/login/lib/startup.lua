-- The entry script: the client runs it once the login pack has arrived, and then calls the global functions below.

-- The client calls these three every frame if they are callable, and needs them either way.
UpdateBeat, LateUpdateBeat, FixedUpdateBeat = {}, {}, {}

local frames = 0

function GameUpdate()
  frames = frames + 1
  if frames == 1 then
    -- Only errors are logged without --verbose.
    print_error("The sample is running on content version " .. GameRoot.GetAssetVersion())
  end
end
