/*
 * Runs one game-server connection over a WebSocket. Connect makes the socket, which cuts incoming
 * frames straight into the dispatcher's queue, and adds the frame listener that hands them to
 * subscribers. Clear and the end of the connection both empty that queue and remove the listener.
 * The address is never reset, so a client serves a single attempt.
 */
#include "net/web_socket_net_client.h"

#include "core/profiling/webgl_profiles.h"
#include "core/scheduling/srp_scheduler.h"
#include "core/webgl_login_log.h"
#include "core/webgl_logs.h"
#include "net/web_socket.h"

namespace tavrine {
namespace {

constexpr size_t kMessageBufferSize = 512 * 1024, kLargeMessageSize = 100 * 1024;

// Formats only while a recording runs, which keeps the calls on the message path cheap.
template <class... Args>
void NoteInTimeline(std::string_view format, const Args&... args) {
  if (WebGLLoginLog::IsRecording()) WebGLLoginLog::LogSocketMsg(Format(format, args...));
}

}  // namespace

WebSocketNetClient::WebSocketNetClient() : dispatcher_(kMessageBufferSize), longestMessage_(kMessageBufferSize) {}

WebSocketNetClient::~WebSocketNetClient() {
  // The socket refers to this client's queue and its handlers hold a bare pointer to the client,
  // while the manager may keep the socket alive a little longer. It has to fall silent first.
  if (socket_) socket_->Dispose();
}

void WebSocketNetClient::SetStopProcess(bool isStop) {
  BaseNetClient::SetStopProcess(isStop);
  WebGLLoginLog::LogStep(Format("[WebSocketNetClient] SetStopProcess: {0}, {1}", isStop, ReadMessageCount()));
  if (!isStop && ReadMessageCount() > 0) Update();
}

void WebSocketNetClient::Connect(const std::string& host, int port, bool isWss, ConnectDelegate completeDelegate) {
  const std::string address = Format("{0}://{1}:{2}", isWss ? "wss" : "ws", host, port);
  WebGLLogs::LogError(Format("[WebSocketNetClient] Connect: {0}", address));
  // A nonempty address marks the attempt as used, even after a failure or Clear.
  if (!address_.empty()) return completeDelegate(false);
  BaseNetClient::Connect(host, port, isWss, std::move(completeDelegate));
  address_ = address;
  // The strong reference keeps the client alive until StopDispatch removes the listener.
  handle_ = SRPScheduler::Instance().AddFrameListener([self = shared_from_this()] { self->Update(); });
  NoteInTimeline("[WebSocketNetClient] Connect {0}", address_);
  if (WebGLSocketProfile::isOpen) WebGLSocketProfile::OnReqConnect(address_);

  socket_ = std::make_shared<WebSocket>(address_, dispatcher_.queue);
  // The socket raises nothing once this client is gone, but a subscriber may drop the client during an event.
  socket_->OnOpen = [this] { shared_from_this()->OnSocketOpen(); };
  socket_->OnError = [this](const std::string& message) { shared_from_this()->OnSocketError(message); };
  socket_->OnClose = [this](const CloseEventArgs&) { shared_from_this()->OnSocketClose(); };
  socket_->ConnectAsync();
}

void WebSocketNetClient::Disconnect() {
  NoteInTimeline("[WebSocketNetClient] Disconnect {0}", address_);
  if (WebGLSocketProfile::isOpen) WebGLSocketProfile::OnReqCloseSocket(address_, "Disconnect");
  if (socket_) socket_->CloseAsync();
}

void WebSocketNetClient::Clear() {
  const auto self = shared_from_this();
  BaseNetClient::Clear();
  GiveUpConnect();
  dispatcher_.ClearLimits();
  StopDispatch();
  // Clear may run inside one of the socket's own events. The manager holds the socket during its
  // update, so dropping it here does not destroy it under the running handler.
  if (const auto socket = std::exchange(socket_, {})) socket->Dispose();
}

void WebSocketNetClient::SendMsg(ByteView data) {
  if (!socket_) return WebGLLogs::LogError("[WebSocketNetClient] SendMsg BigBug!!!");
  if (const auto id = GetMessageId(data)) {
    NoteInTimeline("[WebSocketNetClient] SendMsg, id= {0}", *id);
    if (WebGLSocketProfile::isOpen) WebGLSocketProfile::OnSendMsg(*id, static_cast<int>(data.size()));
  }
  // Counts the payload without its length prefix: a message of 100 bytes adds 100, though its
  // frame has 104.
  totalTransportSize += std::ssize(data);
  socket_->SendAsync(data);
}

void WebSocketNetClient::OnSocketOpen() {
  NoteInTimeline("[WebSocketNetClient] OnSocketOpen {0}", address_);
  if (WebGLSocketProfile::isOpen) WebGLSocketProfile::OnSocketConnect(address_);
  ExecuteConnectEvent(true);
}

void WebSocketNetClient::OnSocketError(const std::string& message) {
  WebGLLogs::LogError(Format("[WebSocketNetClient] OnSocketError: Error {0}", message));
  if (WebGLSocketProfile::isOpen) WebGLSocketProfile::OnSocketError(address_, message);
  // The close event that follows an error runs these steps again, so they must bear repeating.
  OnSocketClose();
}

void WebSocketNetClient::OnSocketClose() {
  if (WebGLSocketProfile::isOpen) WebGLSocketProfile::OnSocketClose(address_, "", "Closed");
  // Before the event, so that no queued message reaches a subscriber after the news of the end.
  StopDispatch();
  ExecuteDisconnectEvent();
}

void WebSocketNetClient::StopDispatch() {
  // Assigned in place, since the socket keeps a reference to this queue. A dispatch under way
  // finds it empty and ends, and the message in hand stays intact because it was copied out.
  dispatcher_.queue = {};
  SRPScheduler::Instance().RemoveFrameListener(handle_);
}

void WebSocketNetClient::Update() {
  const auto self = shared_from_this();
  WebGLProfiles::OnNetClientProcessReadBufferBegin();
  // Closes the profiler section on every way out, the early return and a subscriber's exception
  // included.
  struct Section {
    ~Section() { WebGLProfiles::OnNetClientProcessReadBufferEnd(); }
  } section;
  if (IsStopProcess() || ReadMessageCount() == 0) return;

  NoteInTimeline("[WebSocketNetClient] ProcessReadBuffer Start, count={0}", ReadMessageCount());
  dispatcher_.Dispatch(*this, BindMethod(this, &WebSocketNetClient::Inspect));
  NoteInTimeline("[WebSocketNetClient] ProcessReadBuffer End!");
}

void WebSocketNetClient::Inspect(ByteView message) {
  // The mark starts at 512 KiB and rises to each new record: 600 KiB is logged, a second 600 KiB
  // is not, 700 KiB is. The exchange in the log call is what raises it.
  if (message.size() > longestMessage_) {
    WebGLLogs::LogError(Format("[WebSocketNetClient] ProcessReadBuffer, receiveBuffer length too long, {0} {1}",
                               std::exchange(longestMessage_, message.size()), message.size()));
  }
  totalTransportSize += std::ssize(message);
  // A message this long surely has its two id bytes, so the id is read unchecked. The logged size
  // is rounded down: 102500 bytes show as 100kb.
  if (message.size() > kLargeMessageSize) {
    WebGLLogs::LogError(
        Format("[WebSocketNetClient] ProcessReadBuffer, 单条协议数据超过100K, 需要处理！ msgId={0}, size={1}kb",
               *GetMessageId(message), message.size() / 1024));
  }
}

}  // namespace tavrine
