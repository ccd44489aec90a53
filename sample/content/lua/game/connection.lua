-- The link to the game server that the query answer names. A message is a 16-bit id and a JSON object.
local json = require("cjson")
local Kit = require("kit")

local RETRY_SECONDS = 3

local Connection = {Message = {Login = 1, Walk = 2, Moved = 3, Left = 4}}
local client

-- Does nothing while there is no link.
function Connection.Send(id, body)
  if client then client:SendMsg(struct.pack("<H", id) .. json.encode(body)) end
end

-- Keeps the link up from now on. `handlers` has `Connected`, `Disconnected`, and a function for each message id.
function Connection.Keep(handlers)
  local server = json.decode(GameRoot.GetQueryContent()).game_server
  if not server then return end
  Engine.Routine.Start(function()
    while true do
      local attempt = WebGLSocketNetClient.CreateNetClient()
      WebGLSocketNetClient.ListenMessage(attempt, function(message)
        local handler = handlers[struct.unpack("<H", message)]
        if handler then handler(json.decode(message:sub(3))) end
      end)
      if Kit.Await(function(done) attempt:Connect(server.host, server.port, false, done) end) then
        Kit.Await(function(lost)
          client = attempt
          WebGLSocketNetClient.ListenDisconnect(client, lost)
          client:StartReceive()
          handlers.Connected()
        end)
        client = nil
        handlers.Disconnected()
      end
      attempt:Clear()
      Engine.Routine.WaitSeconds(RETRY_SECONDS)
    end
  end)
end

return Connection
