/*
 * Starts the development server as a child process, takes its address from what it prints, asks it
 * over HTTP for the game server's port and then speaks to that port through plain sockets. One
 * player logs in and is answered, while another announces a message much longer than what it sends
 * and has to lose its connection.
 */
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/base/format.h"
#include "engine/base/text.h"
#include "engine/net/web_request.h"
#include "net/framing.h"
#include "support/client/served_content.h"
#include "support/engine/process.h"

namespace tavrine {
namespace {

/// The development server, which also runs the sample's game server, on a tree of its own.
class GameServer : public EngineTest {
 protected:
  ServedContent content;
};

/// A connection to the game server that gives up waiting after a few seconds.
class GamePlayer {
 public:
  explicit GamePlayer(int port) {
    const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}, {}};
    const timeval patience{5, 0};
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    EXPECT_EQ(connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }
  ~GamePlayer() { close(socket_); }

  void Send(ByteView bytes) const {
    // Without MSG_NOSIGNAL, writing to a connection the server has already closed would raise
    // SIGPIPE and end the whole test process.
    EXPECT_EQ(send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL), std::ssize(bytes));
  }
  bool Hears() const {
    uint8_t bytes[256];
    return recv(socket_, bytes, sizeof bytes, 0) > 0;
  }
  bool IsCutOff() const {
    uint8_t bytes[256];
    const ssize_t size = recv(socket_, bytes, sizeof bytes, 0);
    // A receive that times out fails with EAGAIN, which means the server still holds the
    // connection. Zero is an orderly close, and another error, such as a reset, counts as cut off
    // too.
    return size == 0 || (size < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  }

 private:
  const int socket_ = socket(AF_INET, SOCK_STREAM, 0);
};

TEST_F(GameServer, TheGameServerCutsOffAPlayerWhoAnnouncesAnOversizedMessage) {
  Process serve(Format("exec {0} serve {1} --port 0", GetProgram("tavrine-content"), content.GetFolder().native()));
  const std::string output = serve.ReadUntil("/query");
  const auto query = WebRequest::Get(std::string(Trim(output.substr(output.rfind("http://")))));
  ASSERT_TRUE(RunUntil([&] { return query->IsDone(); }));
  const int port = static_cast<int>(Value::FromJson(query->GetText())["game_server"]["port"].AsInteger());

  const GamePlayer hero(port), greedy(port);
  Bytes login;
  WriteMessage(login, ToBytes(std::string{'\1', '\0'} + R"({"name": "Hero", "x": 0, "z": 0})"));
  hero.Send(login);
  EXPECT_TRUE(hero.Hears());

  // The prefix promises 1 << 30 bytes, a gibibyte, but 100 follow, so the server has to judge by
  // the announced length instead of waiting for the rest.
  Bytes announced = ByteWriter().Write<uint32_t>(1 << 30).Take();
  announced.resize(announced.size() + 100, '{');
  greedy.Send(announced);
  EXPECT_TRUE(greedy.IsCutOff());
}

}  // namespace
}  // namespace tavrine
