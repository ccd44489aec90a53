/*
 * Answers HTTP and HTTPS requests over loopback sockets and spoils chosen answers to order. One
 * thread accepts connections and gives each a thread of its own, which reads the request, records
 * it and picks its fault, waits out the latency and sends the answer. Handlers, folder, injections
 * and the request log are shared with the tests under one mutex, while the counters and the
 * latency are atomic. Shutdown must go from the acceptor to the clients, since new clients can
 * appear for as long as the acceptor runs.
 */
#include "support/engine/http_server.h"

#include <arpa/inet.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "engine/base/containers.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

template <class T>
using Handle = std::unique_ptr<T, void (*)(T*)>;

/// A socket on a free loopback port, and that port.
std::pair<int, int> BindLoopback() {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t size = sizeof address;
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  // Port 0 in the address makes the kernel choose a free one, and getsockname writes that choice
  // back into the same address.
  if (bind(socket, generic, size) || getsockname(socket, generic, &size)) throw Error("no free loopback port");
  return {socket, ntohs(address.sin_port)};
}

// The issuer is the subject itself and the key signs its own certificate, valid from an hour ago
// to an hour from now. Names, dates and public key must be set before X509_sign, since the
// signature covers them. The context takes references of its own, so both handles may free theirs.
Handle<SSL_CTX> MakeTlsContext() {
  const Handle<EVP_PKEY> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  const Handle<X509> certificate(X509_new(), &X509_free);
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, AsBytes("127.0.0.1").data(), -1, -1, 0);
  X509_set_issuer_name(certificate.get(), name);
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
  X509_set_pubkey(certificate.get(), key.get());
  X509_sign(certificate.get(), key.get(), EVP_sha256());

  Handle<SSL_CTX> context(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free);
  SSL_CTX_use_certificate(context.get(), certificate.get());
  SSL_CTX_use_PrivateKey(context.get(), key.get());
  return context;
}

std::string PercentDecode(std::string_view text) {
  std::string decoded;
  for (size_t at = 0; at < text.size(); ++at) {
    uint8_t c = text[at];
    // A '%' without two characters after it stays as it is. In "a%20b" it is at 1, and 1 + 2 < 5,
    // so 20 is read as hex and becomes a space.
    if (c == '%' && at + 2 < text.size()) {
      std::from_chars(&text[at + 1], &text[at + 1] + 2, c, 16);
      at += 2;
    }
    decoded += static_cast<char>(c);
  }
  return decoded;
}

int64_t ReadLatencyFromEnvironment() {
  const char* text = std::getenv("TAVRINE_TEST_HTTP_LATENCY_MS");
  return ParseNumber<int64_t>(text ? text : "").value_or(0);
}

/// One accepted socket. It carries a single request, so no client can quietly repeat one on a stale connection.
class Connection {
 public:
  // A null context means plain HTTP. Otherwise the accept state makes the first SSL_read carry out
  // the server's side of the handshake.
  Connection(int socket, SSL_CTX* tls) : socket_(socket), tls_(tls ? SSL_new(tls) : nullptr, &SSL_free) {
    if (!tls_) return;
    SSL_set_fd(tls_.get(), socket);
    SSL_set_accept_state(tls_.get());
  }

  std::optional<HttpServer::Request> ReadRequest() {
    while (!Contains(received_, "\r\n\r\n")) {
      if (!Receive()) return std::nullopt;
    }
    const size_t headSize = received_.find("\r\n\r\n");
    HttpServer::Request request;
    for (const std::string_view line : Split(std::string_view(received_).substr(0, headSize), '\n')) {
      if (request.method.empty()) {
        const auto [method, rest] = SplitOnce(line, ' ');
        request.method = method;
        request.target = SplitOnce(rest, ' ').first;
        request.path = PercentDecode(SplitOnce(request.target, '?').first);
      } else {
        const auto [name, value] = SplitOnce(line, ':');
        request.headers[ToLower(name)] = Trim(value);
      }
    }
    const std::string* length = FindValue(request.headers, "content-length");
    // The 4 is the blank line that ends the head: with a head of 50 bytes and a length of 10, it
    // reads until 64 bytes are there.
    while (length && received_.size() < headSize + 4 + ParseNumber<size_t>(*length).value_or(0)) {
      if (!Receive()) return std::nullopt;
    }
    request.body = received_.substr(headSize + 4);
    return request;
  }

  void Send(std::string_view text) {
    while (!text.empty()) {
      const auto sent =
          tls_ ? SSL_write(tls_.get(), text.data(), text.size()) : write(socket_, text.data(), text.size());
      if (sent <= 0) return;
      text.remove_prefix(sent);
    }
  }

  /// Waits a moment for the client to hang up.
  bool IsClosedByPeer() const {
    // The 2 ms timeout also paces the loop in Stall, which would otherwise spin.
    pollfd watch{socket_, POLLRDHUP};
    return poll(&watch, 1, 2) != 0;
  }

  // Lingering for zero seconds makes the later close send a reset instead of an orderly end. That
  // close comes in the client's thread, once Answer has returned.
  void ResetOnClose() const {
    const linger abortive{1, 0};
    setsockopt(socket_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
  }

 private:
  bool Receive() {
    char buffer[16384];
    const auto size = tls_ ? SSL_read(tls_.get(), buffer, sizeof buffer) : read(socket_, buffer, sizeof buffer);
    if (size > 0) received_.append(buffer, size);
    return size > 0;
  }

  // Borrowed: the client's thread in Accept closes it.
  int socket_;
  Handle<SSL> tls_;
  std::string received_;
};

}  // namespace

struct HttpServer::State {
  struct Injection {
    std::string part;
    Fault fault;
    int times;
  };
  struct Client {
    /// Negative once closed.
    int socket;
    std::thread thread;
  };

  void Accept() {
    // Shutting the listener down makes accept4 fail with EINVAL, which ends the loop; after other
    // failures it tries again.
    for (int socket; (socket = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0 || errno != EINVAL;) {
      if (socket < 0) continue;
      const std::lock_guard lock(mutex);
      // Ended clients are joined when the next one connects. Joining under the lock cannot
      // deadlock: a thread sets its socket to -1 under this same lock, so one seen as closed has
      // already let go of it.
      clients.remove_if([](Client& client) { return client.socket < 0 && (client.thread.join(), true); });
      // The thread keeps a reference to its entry, which stays valid because a list does not move
      // its elements when others come or go.
      Client& client = clients.emplace_back(socket);
      client.thread = std::thread([this, &client, socket] {
        Answer(Connection(socket, tls.get()));
        const std::lock_guard lock(mutex);
        close(std::exchange(client.socket, -1));
      });
    }
  }

  void Answer(Connection connection) {
    const auto request = connection.ReadRequest();
    if (!request) return;
    // Read before Record makes the request visible, so that a Release called as soon as a test
    // sees the request still counts for this answer.
    const int releasesBefore = releases;
    const auto fault = Record(*request);
    std::this_thread::sleep_for(std::chrono::milliseconds(latencyMilliseconds));
    if (fault == Fault::Reset) return connection.ResetOnClose();
    if (fault == Fault::Stall && !Stall(connection, releasesBefore)) return;

    Response response = fault == Fault::NotFound      ? Response{"not found", 404}
                        : fault == Fault::ServerError ? Response{"server error", 500}
                                                      : Respond(*request);
    std::string& body = response.body;
    // Of a body of 10 bytes, Shortened announces and sends 5, Cut announces 10 and sends 5, and
    // Corrupt sends all 10 with the last 5 inverted.
    const size_t half = body.size() / 2;
    if (fault == Fault::Shortened) body.resize(half);
    if (fault == Fault::Corrupt) std::transform(body.begin() + half, body.end(), body.begin() + half, std::bit_not());

    const std::string location = response.location.empty() ? "" : Format("Location: {0}\r\n", response.location);
    connection.Send(Format("HTTP/1.1 {0} -\r\nContent-Length: {1}\r\nConnection: close\r\n{2}\r\n{3}", response.status,
                           body.size(), location, body.substr(0, half)));
    if (fault == Fault::Cut || (fault == Fault::StallMidway && !Stall(connection, releasesBefore))) return;
    connection.Send(body.substr(half));
  }

  std::optional<Fault> Record(const Request& request) {
    const std::lock_guard lock(mutex);
    requests.push_back(request);
    // A request uses up at most one injection. With Cut twice and then Reset once for the same
    // part, two matching requests are cut, the third is reset and the fourth is answered normally.
    for (Injection& injection : injections) {
      if (injection.times == 0 || !Contains(request.target, injection.part)) continue;
      --injection.times;
      return injection.fault;
    }
    return std::nullopt;
  }

  Response Respond(const Request& request) {
    // The handler is copied under the lock but runs without it, so that it can call methods of the
    // server that take this non-recursive mutex.
    std::unique_lock lock(mutex);
    const Handler* found = FindValue(handlers, request.path);
    const Handler handler = found ? *found : nullptr;
    const size_t start = std::min(request.path.find_first_not_of('/'), request.path.size());
    const auto path = folder.empty() ? std::nullopt : PathInside(folder, request.path.substr(start));
    lock.unlock();

    if (handler) return handler(request);
    const auto file = path ? ReadTextFile(*path) : std::nullopt;
    return file ? Response{*file} : Response{"not found", 404};
  }

  /// False when the client gave up first.
  bool Stall(const Connection& connection, int releasesBefore) {
    // The count is compared with the one from before the request was recorded: one Release frees
    // whatever is stalled by then, while a later request starts from the new count and stalls
    // afresh.
    ++stalled;
    while (releases == releasesBefore && !connection.IsClosedByPeer()) continue;
    --stalled;
    return releases != releasesBefore;
  }

  int listener = -1;
  int port = 0;
  Handle<SSL_CTX> tls{nullptr, &SSL_CTX_free};
  std::thread acceptor;
  std::atomic<int> stalled = 0, releases = 0;
  std::atomic<int64_t> latencyMilliseconds = ReadLatencyFromEnvironment();

  std::mutex mutex;
  std::list<Client> clients;
  std::map<std::string, Handler> handlers;
  Path folder;
  std::vector<Injection> injections;
  std::vector<Request> requests;
};

HttpServer::HttpServer(Scheme scheme) : state_(std::make_unique<State>()) {
  // This holds for the whole process. Without it, writing to a client that has hung up would kill
  // the test program.
  std::signal(SIGPIPE, SIG_IGN);
  if (scheme == Scheme::Https) state_->tls = MakeTlsContext();
  std::tie(state_->listener, state_->port) = BindLoopback();
  listen(state_->listener, SOMAXCONN);
  state_->acceptor = std::thread(&State::Accept, state_.get());
}

HttpServer::~HttpServer() {
  // Wakes the acceptor from accept4. The descriptor is closed only after the join, so that its
  // number cannot be reused while the acceptor still needs it.
  shutdown(state_->listener, SHUT_RDWR);
  state_->acceptor.join();
  close(state_->listener);
  {
    const std::lock_guard lock(state_->mutex);
    // Ends reads and stalls that still wait on a client, so that their threads can finish.
    for (const State::Client& client : state_->clients) shutdown(client.socket, SHUT_RDWR);
  }
  // Joined outside the lock, since a thread needs it once more to close its socket.
  for (State::Client& client : state_->clients) client.thread.join();
}

std::string HttpServer::GetUrl(std::string_view path) const {
  return Format("{0}://127.0.0.1:{1}{2}", state_->tls ? "https" : "http", state_->port, path);
}

std::string HttpServer::GetDeadUrl() {
  // Bound but not listening, so no other test can take the port.
  static const int port = BindLoopback().second;
  return Format("http://127.0.0.1:{0}", port);
}

std::string HttpServer::GetCertificate() const {
  const Handle<BIO> text(BIO_new(BIO_s_mem()), &BIO_free_all);
  PEM_write_bio_X509(text.get(), SSL_CTX_get0_certificate(state_->tls.get()));
  char* data = nullptr;
  const long size = BIO_get_mem_data(text.get(), &data);
  return std::string(data, size);
}

void HttpServer::Serve(std::string path, std::string body, int status) {
  Serve(std::move(path), [response = Response{std::move(body), status}](const Request&) { return response; });
}

void HttpServer::Serve(std::string path, Handler handler) {
  const std::lock_guard lock(state_->mutex);
  state_->handlers[std::move(path)] = std::move(handler);
}

void HttpServer::Redirect(std::string path, std::string location) {
  Serve(std::move(path), [location](const Request&) { return Response{"", 302, location}; });
}

void HttpServer::ServeFolder(Path folder) {
  const std::lock_guard lock(state_->mutex);
  state_->folder = std::move(folder);
}

void HttpServer::Inject(std::string part, Fault fault, int times) {
  const std::lock_guard lock(state_->mutex);
  state_->injections.push_back({std::move(part), fault, times});
}

// Answers already stalled keep their fault until Release. Clearing before releasing keeps a
// repeated request from stalling again.
void HttpServer::ClearFaults() {
  const std::lock_guard lock(state_->mutex);
  state_->injections.clear();
}

void HttpServer::SetLatency(std::chrono::milliseconds latency) { state_->latencyMilliseconds = latency.count(); }

std::chrono::milliseconds HttpServer::GetLatency() const {
  return std::chrono::milliseconds(state_->latencyMilliseconds);
}

void HttpServer::Release() { ++state_->releases; }

int HttpServer::CountStalled() const { return state_->stalled; }

std::vector<HttpServer::Request> HttpServer::GetRequests(std::string_view part) const {
  const std::lock_guard lock(state_->mutex);
  std::vector<Request> found;
  std::ranges::copy_if(state_->requests, std::back_inserter(found),
                       [&](const Request& request) { return Contains(request.target, part); });
  return found;
}

void HttpServer::ClearRequests() {
  const std::lock_guard lock(state_->mutex);
  state_->requests.clear();
}

}  // namespace tavrine
