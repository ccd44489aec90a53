#include <benchmark/benchmark.h>

#include <ctime>

#include "core/scheduling/srp_scheduler.h"
#include "engine/lua/lua_state.h"
#include "net/net_bindings.h"
#include "net/net_client.h"
#include "support/engine/allocations.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <thread>

namespace tavrine {
namespace {

using boost::asio::ip::tcp;

constexpr int kMessageCount = 1'000'000, kMessageSize = 32;

constexpr char kScript[] = R"(
  count = 0
  function OnMessage(message, length) count = count + 1 end
  function Open(port)
    count, client = 0, WebGLSocketNetClient.CreateNetClient()
    WebGLSocketNetClient.ListenMessage(client, OnMessage)
    client:Connect("127.0.0.1", port, false, function() client:StartReceive() end)
  end
)";

/// Every payload differs, so that Lua has to make a new string for each.
Bytes MakeStream() {
  Bytes stream, payload(kMessageSize);
  for (int i = 0; i < kMessageCount; ++i) {
    std::memcpy(payload.data() + 2, &i, sizeof i);
    WriteMessage(stream, payload);
  }
  return stream;
}

double GetThreadNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e9 + now.tv_nsec;
}

/// From a loopback socket to a Lua handler with the budget off. The goal is under 500 ns of the main thread's time for
/// each, and allocations only for each receive. The floor is a bare call of the handler with the same strings.
void MessagesReachLua(benchmark::State& state) {
  const Bytes stream = MakeStream();
  boost::asio::io_context context;
  tcp::acceptor acceptor(context, {boost::asio::ip::address_v4::loopback(), 0});
  Log::SetEnabled(false);
  BaseNetClient::SetUseProcessBudgetLimit(false);
  LuaState lua;
  BindNet(lua);
  lua.DoString(kScript + std::string("function IsDone() return count == ") + ToText(kMessageCount) + " end");
  const LuaFunction isDone = lua.GetFunction("IsDone"), onMessage = lua.GetFunction("OnMessage");

  double spent = 0, floor = 0;
  int64_t allocations = 0;
  for (auto _ : state) {
    const std::jthread server([&] {
      tcp::socket peer = acceptor.accept();
      boost::asio::write(peer, boost::asio::buffer(stream));
    });
    lua.GetFunction("Open").Call(static_cast<int>(acceptor.local_endpoint().port()));
    allocations -= AllocationCount();
    spent -= GetThreadNanoseconds();
    while (!isDone.Call<bool>()) {
      SRPScheduler::Instance().Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    spent += GetThreadNanoseconds();
    allocations += AllocationCount();
    lua.DoString("client:Disconnect() client:Clear()");

    floor -= GetThreadNanoseconds();
    for (size_t at = 4; at < stream.size(); at += 4 + kMessageSize) {
      onMessage.Call(ByteView(stream).subspan(at, kMessageSize), kMessageSize);
    }
    floor += GetThreadNanoseconds();
  }
  const double messages = static_cast<double>(state.iterations()) * kMessageCount;
  state.counters["ns_each"] = spent / messages;
  state.counters["ratio"] = spent / floor;
  state.counters["allocations_each"] = allocations / messages;
  SRPScheduler::Instance().Clear();
}
BENCHMARK(MessagesReachLua)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tavrine
