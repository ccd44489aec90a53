#include "engine/net/web_socket_connection.h"

#include <gmock/gmock.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>

#include "engine/base/format.h"

namespace tavrine {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

/// Leaves with the network thread in the midst of many secure handshakes, to a server that never answers.
[[noreturn]] void ExitWhileHandshaking() {
  asio::io_context context;
  tcp::acceptor listener(context, {asio::ip::address_v4::loopback(), 0});
  const std::string address = Format("wss://127.0.0.1:{0}", listener.local_endpoint().port());
  std::vector<std::unique_ptr<WebSocketConnection>> connections;
  for (int i = 0; i < 200; ++i) connections.push_back(std::make_unique<WebSocketConnection>(address, [](auto) {}));
  // The first greeting shows that the handshakes have begun.
  tcp::socket first = listener.accept();
  char byte = 0;
  asio::read(first, asio::buffer(&byte, 1));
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
