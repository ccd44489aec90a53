#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/bytes.h"

namespace tavrine {

/// One WebSocket connection ("ws://" or "wss://"), worked by the network thread. A server's certificate and host name
/// are verified, against WebRequest::trustedCertificates when that is set.
class WebSocketConnection {
 public:
  struct Event {
    enum class Kind { Open, Message, Error, Close };

    Kind kind;
    /// A whole binary message. Text messages are dropped.
    Bytes data;
    /// The error, or the reason for the close.
    std::string text;
    /// The peer's close status, or 1006 after a failure.
    uint16_t code = 0;
  };
  /// Called on the network thread. The last event is the one Close; a failure gives an Error first.
  using Listener = std::function<void(Event)>;

  /// Starts connecting.
  WebSocketConnection(std::string address, Listener listener);
  WebSocketConnection(const WebSocketConnection&) = delete;
  /// An open connection gets a short while to send what is queued and to close in good order.
  ~WebSocketConnection();

  bool IsOpen() const;
  /// One binary message, after those of earlier calls. A failure ends the connection: an Error, then the Close.
  void Send(Bytes message);
  /// After the messages sent so far; later ones are dropped. The peer's answer ends the connection.
  void Close(uint16_t status, std::string description);

 private:
  class Connection;

  std::shared_ptr<Connection> connection_;
};

}  // namespace tavrine
