#pragma once

#include <memory>
#include <string>

#include "engine/base/files.h"

namespace tavrine {

/// What a query service answers to send a client to the tree in `folder`, hosted at `baseUrl` with the report service.
/// With a `gamePort` it also names a game server on loopback.
std::string MakeQueryAnswer(const Path& folder, std::string_view baseUrl, int gamePort = 0);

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

}  // namespace tavrine
