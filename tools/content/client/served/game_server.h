#pragma once

#include <memory>

namespace tavrine {

/// The sample's game server, on loopback only. It strolls a few villagers about, and tells each player where they and
/// the other players are going. The messages are listed in docs/content-formats.md.
class GameServer {
 public:
  /// Port 0 takes a free one. Throws Error.
  explicit GameServer(int port);
  ~GameServer();

  int GetPort() const;
  /// Serves on the calling thread until the process is ended.
  [[noreturn]] void Run();

 private:
  class State;

  std::unique_ptr<State> state_;
};

}  // namespace tavrine
