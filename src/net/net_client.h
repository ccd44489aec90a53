#pragma once

#include <deque>

#include "engine/base/safe_list.h"
#include "engine/net/tcp_socket.h"
#include "net/message_dispatcher.h"

namespace tavrine {

/// The game-server client over plain TCP; the secure flag shows only in the log. One send and one receive are
/// outstanding at most, and their results are posted to the engine scheduler, so all of the state is the main thread's.
///
/// A connect or a send in flight keeps the client alive. A receive, which is always in flight, keeps only its buffer:
/// once the client is cleared and dropped, the socket closes.
class NetClient final : public BaseNetClient, public std::enable_shared_from_this<NetClient> {
 public:
  /// Its frame listener runs from now until Clear.
  static std::shared_ptr<NetClient> Create();

  void SetStopProcess(bool isStop) override;
  void Connect(const std::string& host, int port, bool isWss, ConnectDelegate completeDelegate) override;
  /// Blocks, for at most `disconnectWait`, until the system has taken every frame sent so far.
  void Disconnect() override;
  /// The socket stays as it is.
  void Clear() override;
  /// Needed once. Like SendMsg, it closes a client that is not connected and raises the disconnect event.
  void StartReceive() override;
  void SetReadMsgMaxCount(int msgId, int maxCount) override { dispatcher_.SetReadMsgMaxCount(msgId, maxCount); }
  void SendMsg(ByteView data) override;

  /// The frames behind the batch in flight.
  int WriteMessageCount() const;
  int64_t ReadMessageCount() const { return dispatcher_.queue.MessageCount(); }

  /// Told the count when too many frames wait to be sent, or to be dispatched.
  Callback<void(int)> OnWriteCountWarningEvent, OnReadCountWarningEvent;

  /// In real seconds.
  static inline double disconnectWait = 2;

 private:
  enum class State { Idle, Connecting, Connected, Closed };
  using Batch = std::shared_ptr<WriteMessageGroup>;
  using Result = TcpSocket::Result;

  NetClient();

  void OnConnected(const Result& result);
  void Flush();
  void OnSent(Batch batch, const Result& result);
  /// Made once, since a client receives all the time.
  std::shared_ptr<const TcpSocket::Completion> MakeReceiveCompletion();
  void OnReceived(const Result& result);
  void ProcessReadBuffer(size_t size);
  void Update();
  /// Tells a recording socket profile of a failure and of the close that it asks for.
  void ReportFailure(const std::string& error, const std::string& closeReason) const;
  void CloseAndNotify();

  State state_ = State::Idle;
  /// "host:port", which the socket recorder names.
  std::string address_;
  TcpSocket socket_;
  /// Shared with the receive in flight, and then left alone.
  std::shared_ptr<NetBuffer> readBuffer_;
  std::shared_ptr<const TcpSocket::Completion> receiveDone_;
  bool isReceiving_ = false;
  std::deque<Batch> writeQueue_;
  bool writing_ = false;
  MessageDispatcher dispatcher_;
  ListHandle handle_;
};

/// Where the scripts get their client.
struct WebGLSocketNetClient {
  using ReceiveMessageDelegate = BaseNetClient::ReceiveDelegate;

  static bool IsUseWebSocket() { return false; }
  static std::shared_ptr<BaseNetClient> CreateNetClient() { return NetClient::Create(); }

  // Both answer the subscriber.
  static BaseNetClient::ReceiveDelegate ListenMessage(BaseNetClient& client, ReceiveMessageDelegate receiveDelegate) {
    client.ReceiveEvent += receiveDelegate;
    return receiveDelegate;
  }
  static BaseNetClient::DisconnectDelegate ListenDisconnect(BaseNetClient& client,
                                                            BaseNetClient::DisconnectDelegate handler) {
    client.DisconnectEvent += handler;
    return handler;
  }
};

}  // namespace tavrine
