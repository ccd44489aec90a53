#include "engine/net/tcp_socket.h"

#include <openssl/ssl.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <future>
#include <thread>

#include "engine/base/log.h"
#include "engine/net/network_thread.h"

namespace tavrine {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

asio::io_context& GetNetworkContext() {
  // The context is never destroyed, since sockets may be dropped at any point of the exit.
  static auto* const context = new asio::io_context;
  // The TLS library cleans up at exit, in the reverse order of first uses, as statics are destroyed. Readied before the
  // thread starts, it is cleaned up only after the thread has been joined, and not under a handshake still running.
  [[maybe_unused]] static const bool isTlsReady = OPENSSL_init_ssl(0, nullptr);
  static const std::jthread thread([](std::stop_token stop) {
    const std::stop_callback onExit(stop, [] { context->stop(); });
    const auto work = asio::make_work_guard(*context);
    while (!context->stopped()) Guarded([] { context->run(); });
  });
  return *context;
}

/// Belongs to the network thread.
class TcpSocket::Connection : public std::enable_shared_from_this<Connection> {
 public:
  void Connect(const std::string& host, int port, int receiveBufferSize, Completion done) {
    auto onResolved = [=, this, self = shared_from_this(), done = std::move(done)](
                          error_code error, const tcp::resolver::results_type& found) mutable {
      if (error || isClosed_) return done(ToResult(error, Status::NotResolved));
      if (found.empty()) return done({Status::NoAddress});
      if (!std::in_range<uint16_t>(port)) return done({Status::NotStarted, Format("there is no port {0}", port)});

      const tcp::endpoint peer(found.begin()->endpoint().address(), port);
      socket_.open(peer.protocol(), error);
      if (!error) socket_.set_option(tcp::socket::receive_buffer_size(receiveBufferSize), error);
      if (error) return done(ToResult(error, Status::NotStarted));
      socket_.async_connect(peer, [this, self, done = std::move(done)](error_code error) { done(ToResult(error)); });
    };
    // The system would take an empty name for this machine, and end one at its NUL.
    if (host.empty() || host.find('\0') != host.npos) return onResolved(asio::error::host_not_found, {});
    resolver_.async_resolve(host, "", tcp::resolver::flags(), std::move(onResolved));
  }

  void Send(ByteView bytes, Completion done) {
    sends_.emplace_back(bytes, std::move(done));
    if (sends_.size() == 1) SendNext();
  }

  void Receive(std::span<uint8_t> into, std::shared_ptr<const Completion> done) {
    if (isClosed_) return (*done)({Status::ClosedLocally});
    socket_.async_read_some(asio::buffer(into.data(), into.size()),
                            [this, self = shared_from_this(), done = std::move(done)](error_code error, size_t size) {
                              Result result = ToResult(error == asio::error::eof ? error_code() : error);
                              result.size = size;
                              (*done)(std::move(result));
                            });
  }

  /// Closing a socket with unread input resets it, which throws away what is still on its way out. So only the output
  /// is shut, and the input is read until the peer has hung up too.
  void Close() {
    if (std::exchange(isClosed_, true)) return;
    resolver_.cancel();
    error_code error;
    socket_.cancel(error);
    socket_.shutdown(tcp::socket::shutdown_send, error);
    if (error || !sends_.empty()) return Release();
    linger_.expires_after(kLinger);
    linger_.async_wait([self = shared_from_this()](error_code) { self->Release(); });
    Discard();
  }

 private:
  static constexpr std::chrono::seconds kLinger{10};

  Result ToResult(error_code error, Status failure = Status::Failed) const {
    if (isClosed_) return {Status::ClosedLocally};
    return error ? Result{failure, error.message()} : Result();
  }

  void SendNext() {
    const ByteView bytes = sends_.front().first;
    asio::async_write(socket_, asio::buffer(bytes.data(), bytes.size()),
                      [this, self = shared_from_this()](error_code error, size_t) {
                        // The stream has a gap from here on, so no later send may count as done.
                        if (!sendError_) sendError_ = error;
                        const Completion done = std::move(sends_.front().second);
                        sends_.pop_front();
                        if (!sends_.empty()) SendNext();
                        done(ToResult(sendError_));
                      });
  }

  void Discard() {
    socket_.async_read_some(asio::buffer(discarded_), [self = shared_from_this()](error_code error, size_t) {
      error ? self->Release() : self->Discard();
    });
  }

  void Release() {
    error_code ignored;
    socket_.close(ignored);
    linger_.cancel();
  }

  tcp::resolver resolver_{GetNetworkContext()};
  tcp::socket socket_{GetNetworkContext()};
  asio::steady_timer linger_{GetNetworkContext()};
  std::deque<std::pair<ByteView, Completion>> sends_;
  error_code sendError_;
  bool isClosed_ = false;
  std::array<uint8_t, 4096> discarded_;
};

TcpSocket::TcpSocket() : connection_(std::make_shared<Connection>()) {}

void TcpSocket::Connect(std::string host, int port, int receiveBufferSize, Completion done) {
  asio::post(GetNetworkContext(), std::bind_front(&Connection::Connect, connection_, std::move(host), port,
                                                  receiveBufferSize, std::move(done)));
}

void TcpSocket::Send(ByteView bytes, Completion done) {
  asio::post(GetNetworkContext(), std::bind_front(&Connection::Send, connection_, bytes, std::move(done)));
}

void TcpSocket::Receive(std::span<uint8_t> into, std::shared_ptr<const Completion> done) {
  asio::post(GetNetworkContext(), std::bind_front(&Connection::Receive, connection_, into, std::move(done)));
}

TcpSocket::Result TcpSocket::WaitUntilSent(double seconds) {
  const auto promise = std::make_shared<std::promise<Result>>();
  auto sent = promise->get_future();
  Send({}, [promise](Result result) { promise->set_value(std::move(result)); });
  if (sent.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready) return sent.get();
  return {Status::Failed, "the peer takes no more data"};
}

void TcpSocket::Close() { asio::post(GetNetworkContext(), std::bind_front(&Connection::Close, connection_)); }

}  // namespace tavrine
