/*
 * Runs a WebSocket client connection, plain or over TLS, on the network thread. The public methods
 * only post to that thread, where a connection parses the address, resolves it, connects, secures
 * the stream if asked and shakes hands. From then on a reading loop and a sending queue run side
 * by side, and a requested close waits until the queue is empty. Every end passes through Finish,
 * whose `isOver_` silences the handlers still to come. Each pending handler holds a pointer to the
 * connection, which therefore lives until the last one has run.
 */
#include "engine/net/web_socket_connection.h"

#include <curl/curl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "engine/net/network_thread.h"
#include "engine/net/web_request.h"

namespace tavrine {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using boost::system::error_code;

constexpr size_t kSegmentSize = 64 * 1024;
constexpr std::chrono::seconds kHandshakeTime{30}, kFarewellTime{10};

struct Address {
  /// Throws Error.
  static Address Parse(const std::string& text) {
    const std::unique_ptr<CURLU, void (*)(CURLU*)> url(curl_url(), &curl_url_cleanup);
    // The library allocates the text and the caller must free it; the string is copied before the
    // pointer's owner goes. A part that is absent comes back empty.
    const auto get = [&](CURLUPart part) {
      char* found = nullptr;
      curl_url_get(url.get(), part, &found, 0);
      return std::string(found ? std::unique_ptr<char, void (*)(void*)>(found, &curl_free).get() : "");
    };
    // A text that cannot be parsed leaves the parts empty, so the check of scheme and host below
    // refuses it too.
    curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
    const std::string scheme = get(CURLUPART_SCHEME), host = get(CURLUPART_HOST), port = get(CURLUPART_PORT),
                      query = get(CURLUPART_QUERY);
    if ((scheme != "ws" && scheme != "wss") || host.empty()) throw Error("{0} is no WebSocket address", text);

    const bool isSecure = scheme == "wss";
    return {.isSecure = isSecure,
            .host = host.starts_with('[') ? host.substr(1, host.size() - 2) : host,
            .port = port.empty() ? (isSecure ? "443" : "80") : port,
            .authority = port.empty() ? host : host + ":" + port,
            .target = get(CURLUPART_PATH) + (query.empty() ? "" : "?" + query)};
  }

  bool isSecure = false;
  std::string host, port, authority, target;
};

/// A TCP stream with or without TLS. Deciding that at run time, behind one handler type, keeps the WebSocket templates
/// from being compiled twice. The member names are those that Asio asks of a stream.
class Transport {
 public:
  using executor_type = tcp::socket::executor_type;

  executor_type get_executor() { return socket_.get_executor(); }
  tcp::socket& next_layer() { return socket_; }

  template <class Buffers, class Handler>
  void async_read_some(const Buffers& buffers, Handler handler) {
    Read(Collect<asio::mutable_buffer>(buffers), Erase(std::move(handler)));
  }
  template <class Buffers, class Handler>
  void async_write_some(const Buffers& buffers, Handler handler) {
    Write(Collect<asio::const_buffer>(buffers), Erase(std::move(handler)));
  }
  /// Both close frames have passed by now, so there is nothing to wait for.
  template <class Handler>
  friend void async_teardown(beast::role_type, Transport& transport, Handler&& handler) {
    transport.Close();
    // Posted, because a handler must not run inside the call that started its operation.
    asio::post(transport.get_executor(), beast::bind_front_handler(std::forward<Handler>(handler), error_code()));
  }

  // Must follow the TCP connect. The context may go at the end of this call, since the TLS session
  // holds its own reference to the settings.
  void Secure(const std::string& host, const std::string& trusted, std::function<void(error_code)> done) {
    asio::ssl::context context(asio::ssl::context::tls_client);
    error_code error;
    trusted.empty() ? context.set_default_verify_paths(error)
                    : context.add_certificate_authority(asio::buffer(trusted), error);
    if (error) return done(error);
    context.set_verify_mode(asio::ssl::verify_peer);
    // From here on Read and Write go through TLS.
    SSL* ssl = tls_.emplace(socket_, context).native_handle();
    // Verifying the chain alone would accept a valid certificate of some other host; this ties it
    // to the one asked for.
    if (!SSL_set1_host(ssl, host.c_str())) return done(asio::error::invalid_argument);
    // Only a name may be announced, not a numeric address.
    asio::ip::make_address(host, error);
    // The parse above serves only as a test: an error means that the host is a name.
    if (error) SSL_set_tlsext_host_name(ssl, host.c_str());
    tls_->async_handshake(asio::ssl::stream_base::client, std::move(done));
  }

  void Close() {
    error_code ignored;
    socket_.close(ignored);
  }

 private:
  using Done = std::function<void(error_code, size_t)>;

  template <class Buffer, class Buffers>
  static std::vector<Buffer> Collect(const Buffers& buffers) {
    return {asio::buffer_sequence_begin(buffers), asio::buffer_sequence_end(buffers)};
  }
  // A std::function must be copyable, which a handler may not be. Holding it through a shared
  // pointer lets move-only handlers pass.
  template <class Handler>
  static Done Erase(Handler handler) {
    return
        [held = std::make_shared<Handler>(std::move(handler))](error_code error, size_t size) { (*held)(error, size); };
  }

  void Read(const std::vector<asio::mutable_buffer>& buffers, Done done) {
    tls_ ? tls_->async_read_some(buffers, std::move(done)) : socket_.async_read_some(buffers, std::move(done));
  }
  void Write(const std::vector<asio::const_buffer>& buffers, Done done) {
    tls_ ? tls_->async_write_some(buffers, std::move(done)) : socket_.async_write_some(buffers, std::move(done));
  }

  tcp::socket socket_{GetNetworkContext()};
  // Refers to `socket_`, so it must stay declared after it and be destroyed first. Empty means a
  // plain connection.
  std::optional<asio::ssl::stream<tcp::socket&>> tls_;
};

}  // namespace

/// Belongs to the network thread, except for `isOpen`.
class WebSocketConnection::Connection : public std::enable_shared_from_this<Connection> {
 public:
  explicit Connection(Listener listener) : listener_(std::move(listener)) {}

  void Connect(const std::string& address) {
    try {
      address_ = Address::Parse(address);
    } catch (const Error& error) {
      return Fail(error.what());
    }
    resolver_.async_resolve(address_.host, address_.port, Then<tcp::resolver::results_type>(&Connection::OnResolved));
  }

  // Messages given before the opening wait in the queue until OnOpen sends them; those given after
  // a close or the end are dropped.
  void Send(Bytes message) {
    if (farewell_ || isOver_) return;
    sendQueue_.push_back(std::move(message));
    SendNext();
  }

  // The first call decides the code and reason. A close frame has room for 123 bytes of reason, so
  // a longer description is cut. Before the opening, the farewell is kept and goes out after the
  // messages queued by then.
  void Close(uint16_t status, const std::string& description) {
    if (farewell_) return;
    farewell_.emplace(static_cast<websocket::close_code>(status),
                      description.substr(0, websocket::reason_string::static_capacity));
    SendNext();
  }

  // While still connecting there is nobody to say goodbye to, so the connection ends without any
  // event.
  void Abandon() {
    if (!isOpen) return Finish();
    Close(websocket::close_code::going_away, "");
    // Comes after Close, which with an empty queue has just set the longer handshake limit; the
    // later call replaces it.
    FailAfter(kFarewellTime);
  }

  std::atomic<bool> isOpen = false;

 private:
  using Kind = Event::Kind;

  /// A handler that goes on with `next` unless the step failed or the connection ended meanwhile.
  template <class... Results, class Next>
  std::function<void(error_code, Results...)> Then(Next next) {
    // Fail sets `isOver_`, so the second check stops a failed step as well as one that completes
    // after the end.
    return [self = shared_from_this(), next](error_code error, Results... results) {
      if (error) self->Fail(error.message());
      if (!self->isOver_) std::invoke(next, *self, results...);
    };
  }

  void OnResolved(const tcp::resolver::results_type& found) {
    asio::async_connect(stream_.next_layer().next_layer(), found, Then<tcp::endpoint>(&Connection::OnConnected));
  }

  void OnConnected(const tcp::endpoint&) {
    // Set once for the TLS and WebSocket handshakes together; resolving and connecting are not
    // under this limit.
    FailAfter(kHandshakeTime);
    if (!address_.isSecure) return Handshake();
    stream_.next_layer().Secure(address_.host, trustedCertificates_, Then(&Connection::Handshake));
  }

  void Handshake() {
    stream_.binary(true);
    // Each message goes out as a single frame, whatever its size.
    stream_.auto_fragment(false);
    stream_.write_buffer_bytes(kSegmentSize);
    stream_.read_message_max(INT32_MAX);
    stream_.async_handshake(address_.authority, address_.target, Then(&Connection::OnOpen));
  }

  void OnOpen() {
    deadline_.cancel();
    // Set before the listener is told, so that it finds the connection open, and before SendNext,
    // which does nothing until then.
    isOpen = true;
    listener_({Kind::Open});
    Receive();
    SendNext();
  }

  /// In segments, so that memory follows the bytes that came and not a length that was announced.
  void Receive() {
    stream_.async_read_some(asio::buffer(segment_),
                            beast::bind_front_handler(&Connection::OnReceived, shared_from_this()));
  }

  // Takes one piece of a message and asks for the next. A message of 150,000 bytes needs at least
  // three reads, as a segment holds 65,536, and is told only when its last piece is in. Text
  // messages are read but neither kept nor told.
  void OnReceived(error_code error, size_t size) {
    if (isOver_) return;
    if (error == websocket::error::closed) return OnClosedInOrder();
    // A close of ours has taken the reading over.
    if (error == asio::error::operation_aborted && isClosing_) return;
    if (error) return Fail(error.message());
    try {
      if (stream_.got_binary()) assembled_.insert(assembled_.end(), segment_.begin(), segment_.begin() + size);
    } catch (const std::bad_alloc&) {
      return Fail("no memory for the message");
    }
    if (stream_.is_message_done() && stream_.got_binary()) listener_({Kind::Message, std::exchange(assembled_, {})});
    Receive();
  }

  // Starts the next write, or the close once the queue is empty. It may be called at any time: the
  // flags allow one write at a time and none after the close has begun.
  void SendNext() {
    if (!isOpen || isSending_ || isClosing_) return;
    if (!sendQueue_.empty()) {
      isSending_ = true;
      // The message stays at the front of the queue until OnSent, because the write refers to its
      // bytes. Adding others behind it does not move it.
      stream_.async_write(asio::buffer(sendQueue_.front()),
                          beast::bind_front_handler(&Connection::OnSent, shared_from_this()));
    } else if (farewell_) {
      isClosing_ = true;
      FailAfter(kHandshakeTime);
      stream_.async_close(*farewell_, [self = shared_from_this()](error_code error) {
        // If the server's close reason has arrived, a later error does not matter and the end
        // counts as orderly.
        error && !self->stream_.reason() ? self->Fail(error.message()) : self->OnClosedInOrder();
      });
    }
  }

  void OnSent(error_code error, size_t) {
    isSending_ = false;
    sendQueue_.pop_front();
    if (!error) return SendNext();
    // Aborted means that the receiving side has seen the end, and will tell of it.
    if (error == asio::error::operation_aborted) return;
    // The stream cannot go on after a failed write. Ending it here keeps the receiving side, which the closed socket
    // fails next, from telling of the same failure a second time, and under a reason of its own.
    Fail(error.message());
  }

  // There is one deadline at a time: setting it cancels the wait before, whose handler then gets
  // an error and does nothing.
  void FailAfter(std::chrono::seconds time) {
    deadline_.expires_after(time);
    deadline_.async_wait([self = shared_from_this()](error_code error) {
      if (!error) self->Fail("the server does not answer");
    });
  }

  // Both the reading side and our own close can end up here; `isOver_` lets only the first tell
  // the listener. A close frame without a code is reported as `no_status`.
  void OnClosedInOrder() {
    if (isOver_) return;
    Finish();
    const websocket::close_reason& reason = stream_.reason();
    const uint16_t code = reason ? reason.code : uint16_t{websocket::close_code::no_status};
    listener_({Kind::Close, {}, {reason.reason.begin(), reason.reason.end()}, code});
  }

  // Tells of an error and then of a close, so a listener that waits only for the close learns of
  // failures too. Finish comes first, so the connection no longer counts as open when they arrive.
  void Fail(const std::string& message) {
    if (isOver_) return;
    Finish();
    listener_({Kind::Error, {}, message});
    listener_({Kind::Close, {}, message, websocket::close_code::abnormal});
  }

  // May run more than once. Closing the socket makes the pending operations complete with errors,
  // so `isOver_` has to be set for their handlers to stay silent.
  void Finish() {
    isOver_ = true;
    isOpen = false;
    resolver_.cancel();
    deadline_.cancel();
    stream_.next_layer().Close();
  }

  const Listener listener_;
  // Copied while the connection is constructed, on the caller's thread, so the network thread does
  // not read the shared setting.
  const std::string trustedCertificates_ = WebRequest::trustedCertificates;
  Address address_;
  tcp::resolver resolver_{GetNetworkContext()};
  asio::steady_timer deadline_{GetNetworkContext()};
  websocket::stream<Transport, /*deflateSupported=*/false> stream_;
  std::array<uint8_t, kSegmentSize> segment_;
  Bytes assembled_;
  std::deque<Bytes> sendQueue_;
  std::optional<websocket::close_reason> farewell_;
  bool isSending_ = false, isClosing_ = false, isOver_ = false;
};

// The listener is called on the network thread, possibly before this constructor has returned.
WebSocketConnection::WebSocketConnection(std::string address, Listener listener)
    : connection_(std::make_shared<Connection>(std::move(listener))) {
  asio::post(GetNetworkContext(), std::bind_front(&Connection::Connect, connection_, std::move(address)));
}

// The posted call takes over the pointer, so an open connection outlives this object until its
// farewell is done. The listener can still be called in that time, and what it refers to must last
// as long.
WebSocketConnection::~WebSocketConnection() {
  asio::post(GetNetworkContext(), std::bind_front(&Connection::Abandon, std::move(connection_)));
}

bool WebSocketConnection::IsOpen() const { return connection_->isOpen; }

void WebSocketConnection::Send(Bytes message) {
  asio::post(GetNetworkContext(), std::bind_front(&Connection::Send, connection_, std::move(message)));
}

void WebSocketConnection::Close(uint16_t status, std::string description) {
  asio::post(GetNetworkContext(), std::bind_front(&Connection::Close, connection_, status, std::move(description)));
}

}  // namespace tavrine
