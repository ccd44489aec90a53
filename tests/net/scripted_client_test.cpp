/*
 * Runs conversations written in Lua against the Python peer, once for each transport. The fixture
 * gives the script its host, ports and a function that makes clients, and a conversation is a
 * coroutine that is resumed until it ends. The last test then takes the script engine away while
 * work is still in flight and checks that no client survives.
 */
#include "core/srp_engine.h"
#include "net/net_bindings.h"
#include "net/net_client.h"
#include "net/net_test.h"
#include "net/web_socket_net_client.h"
#include "support/client/connected_client.h"
#include "support/engine/lua_fixture.h"

namespace tavrine {
namespace {

using testing::Contains;
using testing::HasSubstr;

// The included file has to be a string literal, which becomes the source of the script.
constexpr char kConversations[] =
#include "net/conversations.lua.inc"
    ;

/// Runs the cases of conversations.lua over each transport.
class ScriptedClientTest : public LuaTest, public testing::WithParamInterface<Transport> {
 protected:
  ScriptedClientTest() {
    SRPEngine::OnFirstSceneLoaded();
    BindNet(*lua);
    lua->SetGlobal("isTcp", GetParam() == Transport::Tcp);
    lua->SetGlobal("isWss", GetParam() == Transport::Wss);
    lua->SetGlobal("host", Peer::GetHost(GetParam()));
    lua->SetGlobal("port", peer.GetPort(GetParam()));
    lua->SetGlobal("deadPort", Peer::GetDeadPort());
    lua->Function("NewClient", [this] {
      const auto client = MakeClient(GetParam());
      // Held weakly, so that this list does not keep a client alive and expiry shows that the
      // script and the engine have both let go.
      clients.push_back(client);
      return client;
    });
    lua->Function("SetBudget", &BaseNetClient::SetUseProcessBudgetLimit);
    lua->Function("CountQueued", [](BaseNetClient& client) -> int {
      const auto* tcp = dynamic_cast<NetClient*>(&client);
      // The cast is sound because NewClient gives the script clients of just two kinds, and the
      // dynamic cast above has ruled out the TCP one.
      return tcp ? tcp->ReadMessageCount() : static_cast<WebSocketNetClient&>(client).ReadMessageCount();
    });
    RunLua(kConversations);
  }
  // The budget limit is static and a conversation may have changed it through SetBudget.
  ~ScriptedClientTest() override { BaseNetClient::SetUseProcessBudgetLimit(true); }

  void Converse(std::string_view name) {
    RunLua(Format("conversation = coroutine.create(Conversations.{0})", name));
    // Each check resumes the coroutine once, so a conversation waits by yielding. An error inside
    // it is raised by the assert instead of looking like a normal end, and a conversation that
    // never finishes is reported with the place where it hangs.
    EXPECT_TRUE(RunUntil([&] {
      return RunLua<bool>("assert(coroutine.resume(conversation)) return coroutine.status(conversation) == 'dead'");
    })) << RunLua<std::string>("return debug.traceback(conversation)");
  }

  ConnectedClient connected;
  Peer peer;
  std::vector<std::weak_ptr<BaseNetClient>> clients;
};

INSTANTIATE_TEST_SUITE_P(, ScriptedClientTest, testing::Values(Transport::Tcp, Transport::Ws, Transport::Wss),
                         [](const auto& info) { return ToText(info.param); });

TEST_P(ScriptedClientTest, KeepsFramesWholeAndInOrder) {
  for (const char* name : {"SplitAndJoinedFrames", "EmptyAndLargePayloads", "NothingIsLostDoubledOrReordered"})
    Converse(name);
}

TEST_P(ScriptedClientTest, DispatchesWithinTheBudgetAndLimits) {
  for (const char* name : {"DispatchBudget", "PerIdLimits"}) Converse(name);
}

TEST_P(ScriptedClientTest, HandlersMayStopResumeAndClear) { Converse("HandlersMayStopResumeAndClear"); }

TEST_P(ScriptedClientTest, ConnectsAtMostOnce) {
  for (const char* name : {"RefusedPort", "ASecondConnectIsRefusedAtOnce", "UseWithoutAConnection"}) Converse(name);
}

TEST_P(ScriptedClientTest, TellsOfThePeersEnd) {
  for (const char* name : {"PeerEndsMidFrame", "MessagesOutlastOnlyATcpConnection"}) Converse(name);
}

TEST_P(ScriptedClientTest, ClosesOnAHostileLength) {
  Converse("HostileLength");
  EXPECT_THAT(TakeErrors(), Contains(HasSubstr("announced a message of")).Times(2));
}

TEST_P(ScriptedClientTest, ASoftRestartWithOperationsInFlightLeavesNoClientBehind) {
  Converse("DropEverything");
  // The order matters: the scripts go first while operations are pending, then frames let the
  // completions run, and then the engine is restarted.
  lua = nullptr;
  // The completions meet clients whose scripts are gone, and then the scheduler lets go too.
  RunFrames(2);
  SRPEngine::DisposeEngine();
  SRPEngine::StartUpEngine();
  EXPECT_TRUE(RunUntil([&] { return std::ranges::all_of(clients, &std::weak_ptr<BaseNetClient>::expired); }));
}

}  // namespace
}  // namespace tavrine
