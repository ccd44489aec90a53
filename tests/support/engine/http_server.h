#pragma once

#include <chrono>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/files.h"

namespace tavrine {

/// A web server on a free loopback port that can misbehave on demand. A path is answered by what Serve gave for it,
/// else by the file in the served folder, else with 404. Paths begin with "/" and leave out the query.
///
///     HttpServer server;
///     server.ServeFolder(tree);
///     server.Inject("/lzmas/", HttpServer::Fault::Cut, 2);
///     ... server.GetUrl("/version.txt") ... server.CountRequests("/lzmas/")
class HttpServer {
 public:
  enum class Scheme { Http, Https };
  enum class Fault {
    NotFound,
    ServerError,
    /// No answer until Release, or until the client gives up. See WebRequest::timeoutScale.
    Stall,
    /// Half of the body, then as Stall.
    StallMidway,
    /// The connection is reset in place of an answer.
    Reset,
    /// The whole length is announced and half of it sent.
    Cut,
    /// A well-formed answer with the first half of the body.
    Shortened,
    /// A well-formed answer of the right length in which the second half of the body is inverted.
    Corrupt,
  };
  struct Request {
    std::string method;
    /// Exactly as sent, with the query.
    std::string target;
    /// Percent-decoded.
    std::string path;
    /// By lower-case name.
    std::map<std::string, std::string> headers;
    std::string body;
  };
  struct Response {
    std::string body;
    int status = 200;
    /// The target of a redirect.
    std::string location;
  };
  /// Runs on a thread of the server.
  using Handler = std::function<Response(const Request&)>;

  explicit HttpServer(Scheme scheme = Scheme::Http);
  ~HttpServer();

  /// "http://127.0.0.1:port" and the path.
  std::string GetUrl(std::string_view path = "") const;
  /// A base address at which connections are refused for as long as the process lives.
  static std::string GetDeadUrl();
  /// The self-signed certificate of an https server, as PEM text.
  std::string GetCertificate() const;

  void Serve(std::string path, std::string body, int status = 200);
  void Serve(std::string path, Handler handler);
  void Redirect(std::string path, std::string location);
  void ServeFolder(Path folder);

  /// Holds every answer back this long after its request has come, as a far server would. It starts at
  /// TAVRINE_TEST_HTTP_LATENCY_MS from the environment, or 0, so that a whole run can be tried against a slow network.
  void SetLatency(std::chrono::milliseconds latency);
  std::chrono::milliseconds GetLatency() const;

  /// Spoils the next `times` answers to targets that contain `part`. Earlier injections are used up first.
  void Inject(std::string part, Fault fault, int times = INT_MAX);
  void ClearFaults();
  /// Lets the answers that are stalled now go on.
  void Release();
  /// Stalled answers whose clients still wait.
  int CountStalled() const;

  /// The requests whose targets contain `part`, in order of arrival.
  std::vector<Request> GetRequests(std::string_view part = "") const;
  int CountRequests(std::string_view part = "") const { return static_cast<int>(GetRequests(part).size()); }
  void ClearRequests();

 private:
  struct State;

  std::unique_ptr<State> state_;
};

}  // namespace tavrine
