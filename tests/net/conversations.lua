-- Conversations with peer.py, each run as a coroutine that is resumed once a frame. The test sets `isTcp`, `isWss`,
-- `host`, `port`, `deadPort`, `NewClient`, `CountQueued` and `SetBudget`.
local client, received, disconnects

local function frame(payload)
  local size = #payload
  return string.char(size % 256, bit.rshift(size, 8) % 256, bit.rshift(size, 16) % 256, 0) .. payload
end

local function expect(actual, wanted)
  if type(actual) == "table" then actual = table.concat(actual, ",") end
  if actual ~= wanted then error(("got %s, wanted %s"):format(tostring(actual):sub(1, 200), tostring(wanted)), 2) end
end

local function await(condition)
  while not condition() do coroutine.yield() end
end

local function idle()
  for _ = 1, 20 do coroutine.yield() end
end

local function create()
  client, received, disconnects = NewClient(), {}, 0
  WebGLSocketNetClient.ListenMessage(client, function(message, length)
    assert(#message == length)
    received[#received + 1] = message
  end)
  WebGLSocketNetClient.ListenDisconnect(client, function() disconnects = disconnects + 1 end)
end

local function open()
  create()
  local answer
  client:Connect(host, port, isWss, function(isCompleted) answer = isCompleted end)
  expect(answer, nil)
  await(function() return answer ~= nil end)
  expect(answer, true)
  client:StartReceive()
  client:StartReceive()
end

local function take(count)
  await(function() return #received >= count end)
  local taken = received
  received = {}
  return taken
end

-- Leaves dispatch stopped, with the payloads waiting.
local function queue(payloads)
  local frames = {}
  for i, payload in ipairs(payloads) do frames[i] = frame(payload) end
  local total = CountQueued(client) + #payloads
  client:SetStopProcess(true)
  client:SendMsg("!raw " .. table.concat(frames))
  await(function() return CountQueued(client) == total end)
end

local function numbers(count)
  local list = {}
  for i = 1, count do list[i] = tostring(i) end
  return list
end

-- What one frame's dispatch delivers.
local function resume()
  client:SetStopProcess(false)
  client:SetStopProcess(true)
  return take(0)
end

local function expectDisconnects(count)
  await(function() return disconnects >= count end)
  idle()
  expect(disconnects, count)
end

-- A WebSocket tells of the error and then of the close.
local afterFailure = isTcp and 1 or 2

Conversations = {}

function Conversations.SplitAndJoinedFrames()
  open()
  local wire = frame("one") .. frame("") .. frame("two") .. frame("three")
  for _, part in ipairs { wire:sub(1, 2), wire:sub(3, 6), wire:sub(7, 20), wire:sub(21) } do
    client:SendMsg("!raw " .. part)
    idle()
  end
  expect(take(4), "one,,two,three")
end

function Conversations.EmptyAndLargePayloads()
  open()
  local large = ("0123456789\0\255"):rep(250000)
  local payloads = { "", "x", large, "\5\0\170", large .. "!" }
  for _, payload in ipairs(payloads) do client:SendMsg(payload) end
  for i, message in ipairs(take(#payloads)) do assert(message == payloads[i], i) end
end

function Conversations.NothingIsLostDoubledOrReordered()
  open()
  local payloads = numbers(3000)
  for i, payload in ipairs(payloads) do
    client:SendMsg(payload)
    if i % 97 == 0 then coroutine.yield() end
  end
  await(function() return #received >= #payloads end)
  idle()
  expect(received, table.concat(payloads, ","))
end

function Conversations.DispatchBudget()
  open()
  for _, case in ipairs { { 3, 3 }, { 49, 10 }, { 55, 11 }, { 999, 199 }, { 1500, 200 } } do
    queue(numbers(case[1]))
    expect(#resume(), case[2])
    SetBudget(false)
    expect(#resume(), case[1] - case[2])
    SetBudget(true)
  end

  queue(numbers(25))
  client:SetStopProcess(false)
  for _, count in ipairs { 10, 10, 5 } do expect(#take(1), count) end
end

function Conversations.PerIdLimits()
  open()
  client:SetReadMsgMaxCount(0x6161, 3)
  client:SetReadMsgMaxCount(0x6161, 100)
  client:SetReadMsgMaxCount(0x6262, 1)
  client:SetReadMsgMaxCount(0x8080, 1)
  queue { "aa1", "aa2", "aa3", "a", "", "aa4", "bb1", "bb2", "\128\128", "\128\128", "end" }
  expect(resume(), "aa1,aa2,aa3")
  expect(resume(), "a,,aa4")
  expect(resume(), "bb1,bb2")
  expect(#resume(), 3)
  queue { "aa5", "aa6" }
  SetBudget(false)
  expect(resume(), "aa5,aa6")
end

function Conversations.HandlersMayStopResumeAndClear()
  open()
  local actions = {
    stop = function() client:SetStopProcess(true) end,
    nest = function() client:SetStopProcess(false) end,
    clear = function() client:Clear() end,
  }
  local late = {}
  WebGLSocketNetClient.ListenMessage(client, function(message) (actions[message] or tostring)(0) end)
  WebGLSocketNetClient.ListenMessage(client, function(message) late[#late + 1] = message end)

  queue { "stop", "nest", ("long"):rep(200000), "last" }
  expect(resume(), "stop")
  expect(#resume(), 3)
  expect(late[#late], "nest")

  local flood = {}
  for i = 1, 50000 do flood[i] = "nest" end
  queue(flood)
  SetBudget(false)
  expect(#resume(), #flood)

  queue { "clear", "unheard" }
  expect(resume(), "clear")
end

function Conversations.RefusedPort()
  create()
  local answers = {}
  client:Connect(host, deadPort, isWss, function(isCompleted) answers[#answers + 1] = tostring(isCompleted) end)
  await(function() return #answers + disconnects > 0 end)
  expectDisconnects(isTcp and 0 or 2)
  expect(answers, isTcp and "false" or "")
end

function Conversations.ASecondConnectIsRefusedAtOnce()
  create()
  local answers = {}
  for _, name in ipairs { "first", "second" } do
    client:Connect(host, port, isWss, function(isCompleted) answers[#answers + 1] = name .. " " .. tostring(isCompleted) end)
  end
  expect(answers, "second false")
  await(function() return #answers == 2 end)
  expect(answers[2], "first true")
end

function Conversations.UseWithoutAConnection()
  create()
  client:Disconnect()
  expect(disconnects, 0)
  client:SendMsg("lost")
  client:StartReceive()
  expectDisconnects(isTcp and 2 or 0)

  open()
  client:Disconnect()
  client:Disconnect()
  expectDisconnects(1)
  client:SendMsg("lost")
  expectDisconnects(isTcp and 2 or 1)
  expect(received, "")
end

function Conversations.PeerEndsMidFrame()
  for command, count in pairs { ["!close"] = 1, ["!reset"] = afterFailure } do
    open()
    client:SendMsg("!raw " .. frame("whole") .. frame("never finished"):sub(1, 9))
    expect(take(1), "whole")
    client:SendMsg(command)
    expectDisconnects(count)
    expect(received, "")
  end
end

function Conversations.MessagesOutlastOnlyATcpConnection()
  open()
  queue { "goodbye" }
  client:SendMsg("!close")
  expectDisconnects(1)
  expect(resume(), isTcp and "goodbye" or "")
end

function Conversations.HostileLength()
  for _, length in ipairs { "\255\255\255\255", "\252\255\255\127" } do
    open()
    client:SendMsg("!raw " .. length .. frame("smuggled"))
    expectDisconnects(1)
    expect(received, "")
  end
end

-- Ends with a connect, a send and a receive in flight on clients that nothing holds.
function Conversations.DropEverything()
  for _, isCleared in ipairs { true, false } do
    open()
    client:SendMsg(("x"):rep(3000000))
    client:SendMsg("queued")
    if isCleared then client:Clear() end
    create()
    client:Connect(host, port, isWss)
    if isCleared then client:Clear() end
    client = nil
    collectgarbage()
  end
end
