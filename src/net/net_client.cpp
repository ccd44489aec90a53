/*
 * Runs one game-server connection over a TCP socket, from connect to close. Outgoing messages are
 * packed into batches, and each finished send starts the next; incoming bytes go through the read
 * buffer, are cut into frames and wait in the dispatcher's queue until the frame listener hands
 * them to subscribers. Socket completions only post to the scheduler, so the handlers share their
 * state without locks. That state ends at Closed, from which no path leads back.
 */
#include "net/net_client.h"

#include "core/profiling/webgl_profiles.h"
#include "core/scheduling/srp_scheduler.h"
#include "core/webgl_logs.h"
#include "engine/math/math.h"
#include "net/framing.h"

namespace tavrine {
namespace {

using Status = TcpSocket::Status;

constexpr size_t kReadLength = 1024 * 1024, kMessageBufferSize = 16 * 1024;
constexpr int sendMsgCountPerFrame = 10;
constexpr size_t kWriteWarningBatches = 10;
// Ten frames' worth at the largest budget, 10 * 200 = 2000, so the warning starts at 2001 queued
// messages.
constexpr int kReadWarningCount = 10 * MessageDispatcher::maxReadMsgCountPerFrame;

/// A socket completion that runs `handler` in the engine scheduler. The one copy of the handler moves there whatever
/// the result, so what it holds is let go of on the main thread.
template <class Handler>
TcpSocket::Completion OnMainThread(Handler handler) {
  // The handler is moved out of its slot, so such a completion is good for one call. The receive
  // reuses its completion and therefore has its own.
  return [slot = std::make_shared<Handler>(std::move(handler))](TcpSocket::Result result) {
    SRPScheduler::Instance().PostTask(std::bind_front(std::move(*slot), std::move(result)));
  };
}

// A hook's exception is logged here, so that it cannot break off the send or the update that
// called it.
void Warn(const Callback<void(int)>& hook, int64_t count) {
  try {
    hook(Saturate(count));
  } catch (const std::exception& error) {
    WebGLLogs::LogError(error.what());
  }
}

std::string DescribeConnectFailure(const TcpSocket::Result& result) {
  switch (result.status) {
    case Status::NotResolved:
      return Format("[NetClient]EndGetHostAddresses failed: {0}", result.error);
    case Status::NoAddress:
      return "[NetClient]Connect failed: can not resolve DNS.";
    case Status::NotStarted:
      return Format("[NetClient]Connect failed: {0}", result.error);
    default:
      return result.error;
  }
}

}  // namespace

// Twice the read length, so that a full read still fits behind an incomplete frame of up to 1 MiB
// without the buffer growing.
NetClient::NetClient() : readBuffer_(std::make_shared<NetBuffer>(2 * kReadLength)), dispatcher_(kMessageBufferSize) {}

std::shared_ptr<NetClient> NetClient::Create() {
  const std::shared_ptr<NetClient> client(new NetClient);
  // The listener holds a strong reference, so the client lives until Clear even if its user drops
  // it.
  client->handle_ = SRPScheduler::Instance().AddFrameListener([client] { client->Update(); });
  return client;
}

void NetClient::SetStopProcess(bool isStop) {
  BaseNetClient::SetStopProcess(isStop);
  // Messages that waited are dispatched at once when processing resumes. From inside a subscriber
  // this nests a dispatch, whose depth the dispatcher bounds.
  Update();
}

void NetClient::Connect(const std::string& host, int port, bool isWss, ConnectDelegate completeDelegate) {
  WebGLLogs::LogError(Format("[Socket] Connect: {0} {1}, {2}", host, port, isWss));
  if (state_ != State::Idle) return completeDelegate(false);
  BaseNetClient::Connect(host, port, isWss, std::move(completeDelegate));
  state_ = State::Connecting;
  address_ = Format("{0}:{1}", host, port);
  if (WebGLSocketProfile::isOpen) WebGLSocketProfile::OnReqConnect(address_);
  socket_.Connect(host, port, kReadLength, OnMainThread(std::bind_front(&NetClient::OnConnected, shared_from_this())));
}

void NetClient::OnConnected(const Result& result) {
  // A SendMsg or StartReceive during the attempt has closed the client, and the late result must
  // not reopen it.
  if (state_ == State::Closed) return;
  const bool isConnected = result.status == Status::Done;
  state_ = isConnected ? State::Connected : State::Closed;
  if (WebGLSocketProfile::isOpen) {
    if (isConnected) WebGLSocketProfile::OnSocketConnect(address_);
    if (!isConnected) WebGLSocketProfile::OnSocketError(address_, DescribeConnectFailure(result));
  }
  if (!isConnected) {
    WebGLLogs::LogError(DescribeConnectFailure(result));
    socket_.Close();
  }
  // Last, with the state settled, since the callback may want to send or receive at once.
  ExecuteConnectEvent(isConnected);
}

void NetClient::Disconnect() {
  if (state_ != State::Connected) return;
  if (WebGLSocketProfile::isOpen) WebGLSocketProfile::OnReqCloseSocket(address_, "DisConnect");
  // The whole queue goes to the socket now, not batch by batch as sends finish. Each completion
  // captures its batch just to keep it alive.
  for (const Batch& batch : writeQueue_) socket_.Send(batch->stream, [batch](const Result&) {});
  // Batches wait only while a send is in flight, as SendMsg flushes otherwise, so this flag covers
  // those handed over above too.
  if (writing_) {
    const Result sent = socket_.WaitUntilSent(disconnectWait);
    if (sent.status != Status::Done) WebGLLogs::LogError(Format("[NetClient]Socket disconnect: {0}", sent.error));
  }
  CloseAndNotify();
}

void NetClient::Clear() {
  // Removing the listener may let go of the last other reference to the client.
  const auto self = shared_from_this();
  BaseNetClient::Clear();
  dispatcher_.ClearLimits();
  OnWriteCountWarningEvent = OnReadCountWarningEvent = {};
  SRPScheduler::Instance().RemoveFrameListener(handle_);
}

void NetClient::SendMsg(ByteView data) {
  if (state_ != State::Connected) {
    if (WebGLSocketProfile::isOpen) WebGLSocketProfile::OnReqCloseSocket(address_, "Socket Is Not Connect");
    return CloseAndNotify();
  }
  if (WebGLSocketProfile::isOpen) {
    if (const auto id = GetMessageId(data)) WebGLSocketProfile::OnSendMsg(*id, static_cast<int>(data.size()));
  }
  // A batch is full at 10 messages: while a send is in flight, the first 10 share a batch and the
  // 11th opens another. With ten full batches waiting, the 101st message raises the warning, which
  // reports 100; if no send finishes, the next one comes at the 111th.
  const bool isLastFull = !writeQueue_.empty() && writeQueue_.back()->totalMessageCount >= sendMsgCountPerFrame;
  const bool isBackedUp = isLastFull && writeQueue_.size() >= kWriteWarningBatches;
  if (writeQueue_.empty() || isLastFull) writeQueue_.push_back(WriteMessageGroup::Alloc());
  WriteMessage(writeQueue_.back()->stream, data);
  ++writeQueue_.back()->totalMessageCount;
  // An idle socket gets the message at once, as a batch of one. Messages gather only behind a send
  // in flight.
  if (!writing_) Flush();
  // Last, since the hook may use the client. It hears of the frames that were waiting before this one.
  if (isBackedUp && OnWriteCountWarningEvent) Warn(OnWriteCountWarningEvent, WriteMessageCount() - 1);
}

int NetClient::WriteMessageCount() const {
  int count = 0;
  for (const Batch& batch : writeQueue_) count += batch->totalMessageCount;
  return count;
}

void NetClient::Flush() {
  writing_ = !writeQueue_.empty();
  if (!writing_) return;
  // The batch leaves the queue before it is sent, so that SendMsg cannot append to bytes that the
  // socket is reading.
  const Batch batch = std::move(writeQueue_.front());
  writeQueue_.pop_front();
  socket_.Send(batch->stream, OnMainThread(std::bind_front(&NetClient::OnSent, shared_from_this(), batch)));
}

void NetClient::OnSent(Batch batch, const Result& result) {
  // After a close, the result of the last send must neither flush again nor report a failure.
  if (state_ == State::Closed) return;
  if (result.status != Status::Done) {
    WebGLLogs::LogError(Format("[NetClient]SendCallback, Socket send: {0}", result.error));
    ReportFailure(Format("[NetClient]send error: {0}", result.error), "");
    return CloseAndNotify();
  }
  WriteMessageGroup::Free(std::move(batch));
  Flush();
}

void NetClient::StartReceive() {
  try {
    if (state_ != State::Connected) throw Error("Socket Is Not Connect");
    // Two receives at a time would fill the same room in the read buffer.
    if (isReceiving_) return;
    if (!receiveDone_) receiveDone_ = MakeReceiveCompletion();
    socket_.Receive(readBuffer_->Prepare(kReadLength), receiveDone_);
    isReceiving_ = true;
  } catch (const std::exception& error) {
    const std::string failure = Format("[NetClient]Socket receive: {0}", error.what());
    WebGLLogs::LogError(failure);
    ReportFailure(failure, failure);
    CloseAndNotify();
  }
}

std::shared_ptr<const TcpSocket::Completion> NetClient::MakeReceiveCompletion() {
  // It holds nothing that must be let go of on the main thread, so the network thread may drop it last.
  return std::make_shared<const TcpSocket::Completion>(
      [client = weak_from_this(), keptAlive = readBuffer_](TcpSocket::Result result) {
        // The client is locked inside the task and not out here, where the strong reference could
        // become the last and destroy the client on the network thread.
        SRPScheduler::Instance().PostTask([client, result = std::move(result)] {
          if (const auto held = client.lock()) held->OnReceived(result);
        });
      });
}

void NetClient::OnReceived(const Result& result) {
  isReceiving_ = false;
  // Data comes before the state check, so that messages that arrived around a close are still
  // queued.
  if (result.size > 0) return ProcessReadBuffer(result.size);
  if (state_ == State::Closed) return;
  if (result.status == Status::Done) {
    // The server has closed the connection.
    ReportFailure("Socket receive: length小于0", "");
  } else {
    const std::string failure = Format("Socket receive: {0}", result.error);
    WebGLLogs::LogError(failure);
    ReportFailure(failure, "");
  }
  CloseAndNotify();
}

void NetClient::ProcessReadBuffer(size_t size) {
  try {
    if (!readBuffer_->Submit(size)) {
      WebGLLogs::LogError("[NetClient]ProcessReadBuffer, NetClient receive buffer submit out of range.");
    }
    dispatcher_.queue.CutFrames(*readBuffer_);
  } catch (const std::exception& error) {
    WebGLLogs::LogError(Format("[NetClient]ProcessReadBuffer, {0}", error.what()));
    // After a frame that can never be held, the start of the next one cannot be found, so the
    // connection ends. Frames cut before it stay queued for dispatch.
    if (state_ == State::Connected) CloseAndNotify();
  }
  if (state_ == State::Connected) StartReceive();
}

void NetClient::Update() {
  const int64_t queued = ReadMessageCount();
  if (IsStopProcess() || queued == 0) return;
  // A subscriber may clear the client and drop it.
  const auto self = shared_from_this();
  dispatcher_.Dispatch(*this);
  // The backlog before the dispatch decides, but the hook hears what is left: with the budget on
  // and no other limit, 2100 queued messages become 1900.
  if (queued > kReadWarningCount) Warn(OnReadCountWarningEvent, ReadMessageCount());
}

void NetClient::ReportFailure(const std::string& error, const std::string& closeReason) const {
  if (!WebGLSocketProfile::isOpen) return;
  WebGLSocketProfile::OnSocketError(address_, error);
  WebGLSocketProfile::OnReqCloseSocket(address_, closeReason);
}

void NetClient::CloseAndNotify() {
  // Before Connect there is nothing to close, and the one attempt is still to be had.
  if (state_ != State::Idle) {
    if (WebGLSocketProfile::isOpen && state_ != State::Closed)
      WebGLSocketProfile::OnSocketClose(address_, "", "Closed");
    state_ = State::Closed;
    // Only the waiting batches are dropped; the one in flight is held by its completion.
    writeQueue_.clear();
    socket_.Close();
  }
  ExecuteDisconnectEvent();
}

}  // namespace tavrine
