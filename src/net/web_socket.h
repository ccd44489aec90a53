#pragma once

#include <memory>
#include <string>

#include "engine/net/web_socket_connection.h"
#include "engine/scene/component.h"
#include "net/framing.h"

namespace tavrine {

/// The close statuses of RFC 6455.
enum class CloseStatusCode : uint16_t {
  Normal = 1000,
  Away = 1001,
  ProtocolError = 1002,
  UnsupportedData = 1003,
  Undefined = 1004,
  NoStatus = 1005,
  Abnormal = 1006,
  InvalidData = 1007,
  PolicyViolation = 1008,
  TooBig = 1009,
  MandatoryExtension = 1010,
  ServerError = 1011,
  TlsHandshakeFailure = 1015,
  Unknown = 65534,
};

struct CloseEventArgs {
  /// Unknown for a code without a name.
  CloseStatusCode StatusCode() const;

  uint16_t Code;
  std::string Reason;
};

/// Carries the game server's frames over a WebSocket connection: each goes out as one binary message, and the binary
/// messages that come in are joined and cut into frames. What happens on the network thread is queued, and raised in
/// order by WebSocketManager's frame step. Dropping it closes the connection, after what was sent. Main thread only.
class WebSocket : public std::enable_shared_from_this<WebSocket> {
 public:
  /// Frames are cut into `messages`, which must last until Dispose.
  WebSocket(std::string address, ReadMessage& messages);

  const std::string& GetAddress() const { return address_; }
  bool IsOpening() const { return connection_ && connection_->IsOpen(); }

  void ConnectAsync();
  /// Dropped without notice unless the connection is open.
  void SendAsync(ByteView data);
  /// After everything sent before.
  void CloseAsync();
  /// No event is raised from now on.
  void Dispose();

  /// Raises the queued events.
  void Update();

  Action OnOpen;
  /// The end is announced exactly once. A failure raises OnError first, and the code is then Abnormal.
  Callback<void(const CloseEventArgs&)> OnClose;
  Callback<void(const std::string& message)> OnError;

 private:
  class EventQueue;

  void Receive(ByteView data);
  void End(const CloseEventArgs& args);

  std::string address_;
  ReadMessage& messages_;
  /// The bytes of a frame that is not complete yet.
  NetBuffer receiveBuffer_;
  std::shared_ptr<EventQueue> eventQueue_;
  std::unique_ptr<WebSocketConnection> connection_;
};

/// Gives every connecting or open WebSocket its update, once a frame. It does not keep them alive.
class WebSocketManager : public Behaviour {
  TAVRINE_OBJECT(WebSocketManager, Behaviour)

 public:
  /// Made on first use, on a persistent object.
  static Ref<WebSocketManager> Instance();

  void Add(const std::shared_ptr<WebSocket>& socket);
  /// Never makes the manager.
  static void Remove(const WebSocket& socket);

 protected:
  void OnWake() override;
  void OnFrame() override;

 private:
  std::vector<std::weak_ptr<WebSocket>> sockets_;
};

}  // namespace tavrine
