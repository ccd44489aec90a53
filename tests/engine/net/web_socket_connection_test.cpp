#include "engine/net/web_socket_connection.h"

#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/base/format.h"

namespace tavrine {
namespace {

/// Leaves with the network thread in the midst of many secure handshakes, to a server that never answers.
[[noreturn]] void ExitWhileHandshaking() {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t size = sizeof at;
  auto* const name = reinterpret_cast<sockaddr*>(&at);
  if (bind(listener, name, size) != 0 || listen(listener, SOMAXCONN) != 0 || getsockname(listener, name, &size) != 0)
    std::_Exit(2);
  const std::string address = Format("wss://127.0.0.1:{0}", ntohs(at.sin_port));
  std::vector<std::unique_ptr<WebSocketConnection>> connections;
  for (int i = 0; i < 200; ++i) connections.push_back(std::make_unique<WebSocketConnection>(address, [](auto) {}));
  // The first greeting shows that the handshakes have begun.
  char byte = 0;
  if (read(accept(listener, nullptr, nullptr), &byte, 1) != 1) std::_Exit(3);
  std::exit(0);
}

TEST(WebSocketConnectionDeathTest, TheProgramMayEndWhileSecureConnectionsAreBeingMade) {
  // A process of its own, in which the network thread has not started yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // An end that finds the thread between two calls into the TLS library proves nothing, so it is tried a few times.
  for (int attempt = 0; attempt < 5; ++attempt)
    EXPECT_EXIT(ExitWhileHandshaking(), testing::ExitedWithCode(0), "") << attempt;
}

}  // namespace
}  // namespace tavrine
