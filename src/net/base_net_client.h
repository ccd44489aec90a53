#pragma once

#include <memory>
#include <string>

#include "engine/base/bytes.h"
#include "engine/base/callback.h"

namespace tavrine {

/// The connection to the game server as the scripts see it, whatever carries it. A client connects at most once; every
/// notification comes on the main thread, the only one that may use it.
///
/// The usual course: subscribe, Connect, StartReceive once that reports true, SendMsg, and at the end Disconnect and
/// Clear. Until Clear or a soft restart, the engine scheduler keeps a dispatching client alive.
class BaseNetClient {
 public:
  using ConnectDelegate = Callback<void(bool isCompleted)>;
  /// The whole payload, id included. Its bytes are valid during the call.
  using ReceiveDelegate = Callback<void(ByteView message, int length)>;
  using DisconnectDelegate = Action;

  BaseNetClient() = default;
  BaseNetClient(const BaseNetClient&) = delete;
  virtual ~BaseNetClient() = default;

  /// While stopped, messages queue up. Resuming dispatches a frame's worth inside the call.
  virtual void SetStopProcess(bool isStop) { stopProcess_ = isStop; }
  /// A second attempt is refused with false inside the call, and leaves the first alone.
  virtual void Connect(const std::string& /*host*/, int /*port*/, bool /*isWss*/, ConnectDelegate connectDelegate) {
    connectDelegate_ = std::move(connectDelegate);
  }
  /// What was sent before still goes out.
  virtual void Disconnect() {}
  /// Ends the client's use: no subscriber hears from it again.
  virtual void Clear() {
    DisconnectEvent = {};
    ReceiveEvent = {};
  }
  virtual void StartReceive() {}
  /// See MessageDispatcher::SetReadMsgMaxCount.
  virtual void SetReadMsgMaxCount(int /*msgId*/, int /*maxCount*/) {}
  /// `data` begins with the message id.
  virtual void SendMsg(ByteView /*data*/) {}

  bool IsStopProcess() const { return stopProcess_; }
  static void SetUseProcessBudgetLimit(bool value) { isUseProcessBudgetLimit = value; }
  /// For the transports' dispatch, on the main thread. No payload is longer than an int can tell.
  void ExecuteReceiveEvent(ByteView message) { ReceiveEvent(message, static_cast<int>(message.size())); }

  ReceiveDelegate ReceiveEvent;
  DisconnectDelegate DisconnectEvent;

  /// The payload bytes that WebSocket clients have moved, for the statistics overlay.
  static inline int64_t totalTransportSize = 0;
  /// When false, as behind a loading view, a frame dispatches every queued message.
  static inline bool isUseProcessBudgetLimit = true;

 protected:
  /// The callback is let go of, since a script's usually holds the client.
  void ExecuteConnectEvent(bool isCompleted) { std::exchange(connectDelegate_, {})(isCompleted); }
  void ExecuteDisconnectEvent() {
    GiveUpConnect();
    DisconnectEvent();
  }
  void GiveUpConnect() { connectDelegate_ = {}; }

 private:
  ConnectDelegate connectDelegate_;
  bool stopProcess_ = false;
};

}  // namespace tavrine
