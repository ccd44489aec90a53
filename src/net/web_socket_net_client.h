#pragma once

#include "engine/base/safe_list.h"
#include "net/message_dispatcher.h"

namespace tavrine {

class WebSocket;

/// The game-server client over WebSocket. It differs from NetClient in these points:
/// - It receives without StartReceive, and drops what is sent while it is not open.
/// - The connect callback hears only of success. A failure, at any time, raises the disconnect event twice: for the
///   error and for the close.
/// - Messages that still wait when the connection ends are dropped.
class WebSocketNetClient final : public BaseNetClient, public std::enable_shared_from_this<WebSocketNetClient> {
 public:
  WebSocketNetClient();
  ~WebSocketNetClient() override;

  void SetStopProcess(bool isStop) override;
  void Connect(const std::string& host, int port, bool isWss, ConnectDelegate completeDelegate) override;
  /// Returns at once; the disconnect event follows the server's answer.
  void Disconnect() override;
  void Clear() override;
  void SetReadMsgMaxCount(int msgId, int maxCount) override { dispatcher_.SetReadMsgMaxCount(msgId, maxCount); }
  void SendMsg(ByteView data) override;

  int64_t ReadMessageCount() const { return dispatcher_.queue.MessageCount(); }

 private:
  void OnSocketOpen();
  void OnSocketError(const std::string& message);
  void OnSocketClose();
  void StopDispatch();
  void Update();
  void Inspect(ByteView message);

  /// Empty until Connect.
  std::string address_;
  MessageDispatcher dispatcher_;
  size_t longestMessage_;
  std::shared_ptr<WebSocket> socket_;
  ListHandle handle_;
};

}  // namespace tavrine
