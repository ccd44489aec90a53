#pragma once

#include "net/base_net_client.h"
#include "support/engine/engine_test.h"
#include "support/engine/process.h"

namespace tavrine {

enum class Transport { Tcp, Ws, Wss };

/// A running peer.py, which says what it does. Its certificate is trusted for as long as it lives.
class Peer {
 public:
  Peer();
  Peer(const Peer&) = delete;
  ~Peer();

  static const char* GetHost(Transport transport) { return transport == Transport::Wss ? "localhost" : "127.0.0.1"; }
  int GetPort(Transport transport) const { return ports_[static_cast<int>(transport)]; }
  /// Where connections are refused.
  static int GetDeadPort();
  /// Waits for what it says of the next connection to end.
  std::string ReadLine();

 private:
  TempFolder folder_;
  Process process_;
  int linesRead_ = 0;
  int ports_[3] = {};
};

std::shared_ptr<BaseNetClient> MakeClient(Transport transport);

}  // namespace tavrine
