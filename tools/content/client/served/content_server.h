#pragma once

#include <memory>
#include <string>

#include "engine/base/files.h"

namespace tavrine {

/// What a query's answer names besides the content. Each is left out while it is empty.
struct QueryServices {
  /// Where the client reports its start-up steps.
  std::string reportUrl;
  /// The game server that the sample's scripts connect to.
  std::string gameHost;
  int gamePort = 0;
  /// Where the service saw the client come from.
  std::string clientIp;
};

/// What a query service answers to send a client to the tree in `folder`, hosted at `baseUrl`. Throws Error when the
/// folder holds no built content.
std::string MakeQueryAnswer(const Path& folder, std::string_view baseUrl, const QueryServices& services);
/// The development server's answer: its report service beside the tree, and with a `gamePort` a game server on
/// loopback.
std::string MakeQueryAnswer(const Path& folder, std::string_view baseUrl, int gamePort = 0);

/// Writes the answer to `file`, for a static web server to hand out as it is. The client's query address then points
/// at that file. `baseUrl` must be an http or https address. Throws Error.
void WriteQueryAnswer(const Path& folder, std::string_view baseUrl, const QueryServices& services, const Path& file);

/// The development server, on loopback only. It serves a built tree at "/", answers "/query", logs the step reports
/// sent to "/report", and keeps the files uploaded to "/profile/report" in `reportFolder`, from where it serves them
/// again below that address.
class ContentServer {
 public:
  /// Serves from now on, on threads of its own; port 0 takes a free one. Throws Error.
  ContentServer(const Path& folder, const Path& reportFolder, int port, int gamePort = 0);
  ~ContentServer();

  /// "http://127.0.0.1:port".
  const std::string& GetUrl() const { return url_; }

 private:
  struct State;

  std::unique_ptr<State> state_;
  std::string url_;
};

/// Prints the query address and serves until the process is ended, with the reports in "<folder>-reports".
/// A GameServer runs beside it.
void ServeContent(const Path& folder, int port, int gamePort);
/// Prints the game server's port and serves until the process is ended.
void ServeGame(int port);

}  // namespace tavrine
