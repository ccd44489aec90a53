/*
 * Brings the events of a WebSocket connection to the main thread. The network thread pushes them
 * into a locked queue; once a frame the manager lets each registered socket empty its queue and
 * raise them in order, joining received bytes and cutting them into frames on the way.
 * ConnectAsync comes first, since it registers the socket and makes the queue and the connection.
 */
#include "net/web_socket.h"

#include "core/webgl_logs.h"
#include "engine/base/log.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scenes.h"

namespace tavrine {
namespace {

using Event = WebSocketConnection::Event;

constexpr size_t defaultBufferSize = 2 * 1024 * 1024;
constexpr std::string_view rootName = "[EngineWebSocket]";

Ref<WebSocketManager> manager;

}  // namespace

CloseStatusCode CloseEventArgs::StatusCode() const {
  using enum CloseStatusCode;
  const auto status = static_cast<CloseStatusCode>(Code);
  // Codes 1000 to 1011 and 1015 keep their value; 1012 or 4000, for example, gives Unknown.
  return (status >= Normal && status <= ServerError) || status == TlsHandshakeFailure ? status : Unknown;
}

/// All that a WebSocket shares with the network thread.
class WebSocket::EventQueue {
 public:
  void Push(Event event) {
    const std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  std::deque<Event> TakeAll() {
    const std::lock_guard lock(mutex_);
    // The list is swapped out, so handlers run without the lock and the network thread can push
    // meanwhile.
    return std::exchange(events_, {});
  }

 private:
  std::mutex mutex_;
  std::deque<Event> events_;
};

WebSocket::WebSocket(std::string address, ReadMessage& messages)
    : address_(std::move(address)), messages_(messages), receiveBuffer_(defaultBufferSize) {}

void WebSocket::ConnectAsync() {
  WebSocketManager::Instance()->Add(shared_from_this());
  eventQueue_ = std::make_shared<EventQueue>();
  // The callback shares the queue and not the socket, so an event that comes after Dispose lands
  // where nobody reads it.
  connection_ = std::make_unique<WebSocketConnection>(address_, std::bind_front(&EventQueue::Push, eventQueue_));
}

void WebSocket::SendAsync(ByteView data) {
  if (!IsOpening()) return;
  Bytes frame;
  WriteMessage(frame, data);
  connection_->Send(std::move(frame));
}

void WebSocket::CloseAsync() {
  if (connection_) connection_->Close(static_cast<uint16_t>(CloseStatusCode::Normal), "Normal Closure");
}

void WebSocket::Dispose() {
  WebSocketManager::Remove(*this);
  eventQueue_ = nullptr;
}

void WebSocket::Update() {
  if (!eventQueue_) return;
  for (const Event& event : eventQueue_->TakeAll()) {
    // A handler may have disposed of the socket, and the rest of the events taken are then
    // discarded.
    if (!eventQueue_) return;
    Guarded([&] {
      switch (event.kind) {
        case Event::Kind::Open:
          return OnOpen();
        case Event::Kind::Message:
          return Receive(event.data);
        case Event::Kind::Error:
          return OnError(event.text);
        case Event::Kind::Close:
          return End({event.code, event.text});
      }
    });
  }
}

void WebSocket::Receive(ByteView data) {
  try {
    receiveBuffer_.Append(data);
    messages_.CutFrames(receiveBuffer_);
  } catch (const std::exception& error) {
    WebGLLogs::LogError(Format("[WebSocket] Receive, {0}", error.what()));
    const CloseEventArgs tooBig{static_cast<uint16_t>(CloseStatusCode::TooBig), error.what()};
    connection_->Close(tooBig.Code, tooBig.Reason);
    // This drops the queue, so the connection's own close event cannot announce the end a second
    // time.
    End(tooBig);
  }
}

void WebSocket::End(const CloseEventArgs& args) {
  // Everything is let go of before OnClose, whose handler thus finds the socket no longer open.
  Dispose();
  connection_ = nullptr;
  OnClose(args);
}

TAVRINE_DEFINE(WebSocketManager, "SrpEngine.WebGL.WebSocketManager") {}

Ref<WebSocketManager> WebSocketManager::Instance() {
  if (manager) return manager;
  const Ref<SceneObject> found = SceneObject::Find(Format("/{0}", rootName));
  return manager = (found ? found : SceneObject::Create(rootName))->GetOrAddComponent<WebSocketManager>();
}

void WebSocketManager::Add(const std::shared_ptr<WebSocket>& socket) {
  // Keeps a socket that connects again from being listed, and updated, twice.
  Remove(*socket);
  sockets_.push_back(socket);
}

void WebSocketManager::Remove(const WebSocket& socket) {
  if (!manager) return;
  std::erase_if(manager->sockets_, [&](const auto& entry) { return entry.expired() || entry.lock().get() == &socket; });
}

void WebSocketManager::OnWake() { Scenes::KeepAcrossLoads(GetSceneObject()); }

void WebSocketManager::OnFrame() {
  // A copy, newest first, since an event may add or remove any socket.
  for (const auto& entry : std::vector(sockets_.rbegin(), sockets_.rend())) {
    if (const auto socket = entry.lock()) socket->Update();
  }
}

}  // namespace tavrine
