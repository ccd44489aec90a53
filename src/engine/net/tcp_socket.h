#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/bytes.h"

namespace tavrine {

/// One outgoing TCP connection, worked by the network thread.
///
/// Every operation completes exactly once, on that thread and never inside the starting call. The bytes that it was
/// given must stay valid until then, so its completion should own them.
class TcpSocket {
 public:
  enum class Status {
    Done,
    /// By Close, or by dropping the socket.
    ClosedLocally,
    NotResolved,
    NoAddress,
    /// The connect could not be started.
    NotStarted,
    Failed,
  };
  struct Result {
    Status status = Status::Done;
    std::string error;
    /// Of a receive; zero is the end of the stream.
    size_t size = 0;
  };
  using Completion = std::function<void(Result)>;

  TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  ~TcpSocket() { Close(); }

  /// To the host's first address only.
  void Connect(std::string host, int port, int receiveBufferSize, Completion done);
  /// Sends all of the bytes, after those of earlier calls.
  void Send(ByteView bytes, Completion done);
  /// Takes what there is, once there is anything. One at a time. The completion is shared, so that a caller that
  /// receives again and again makes it once.
  void Receive(std::span<uint8_t> into, std::shared_ptr<const Completion> done);

  /// Blocks until the system has taken the bytes of every Send so far, for at most that many real seconds.
  Result WaitUntilSent(double seconds);
  /// Ends the operations in flight. What the system has taken already still reaches a peer that reads it.
  void Close();

 private:
  class Connection;

  std::shared_ptr<Connection> connection_;
};

}  // namespace tavrine
