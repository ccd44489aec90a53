/*
 * Serves a built content tree over HTTP on loopback and builds the JSON answer that sends a client
 * to it. The ContentServer constructor registers the routes, binds the port, stores the address
 * and only then starts the listening thread, because the handlers read that address without a
 * lock. Downloads go through SendFile and uploads through KeepUpload; both resolve the requested
 * name with PathInside before they touch a file. Each query builds its answer anew, so a changed
 * version.txt is announced without a restart.
 */
#include "content/client/served/content_server.h"

#include <httplib.h>

#include <cstdio>
#include <thread>

#include "content/client/served/game_server.h"
#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/base/value.h"

namespace tavrine {
namespace {

using httplib::Request;
using httplib::Response;

constexpr char kHost[] = "127.0.0.1";
/// An open connection occupies a thread, and one client keeps more than 20 open.
constexpr int kThreadCount = 64;
// 256 << 20 is 268,435,456 bytes. httplib turns down a larger request body itself, before a
// handler sees it.
constexpr size_t kLargestUpload = 256 << 20;
constexpr int kBadRequest = 400, kNotFound = 404, kServerError = 500;

void SendFile(const Path& folder, const std::string& name, Response& response) {
  const auto path = PathInside(folder, name);
  // A name that PathInside refuses and a file that yields no content end in the same 404.
  if (const auto content = path ? ReadTextFile(*path) : std::nullopt) {
    response.set_content(*content, "application/octet-stream");
  } else {
    response.status = kNotFound;
  }
}

void KeepUpload(const Path& folder, const Request& request, Response& response) {
  // Without such a field httplib returns an empty record, so the name checked next is then empty.
  const auto file = request.get_file_value("file");
  const auto path = PathInside(folder, file.filename);
  if (!path) {
    response.status = kBadRequest;
    return response.set_content("the field \"file\" needs a file with a plain name", "text/plain");
  }
  try {
    // Static, so that all request threads share it and two uploads of one name cannot mix their
    // bytes.
    static std::mutex writing;
    const std::lock_guard lock(writing);
    WriteFile(*path, file.content);
    Log::Info(Format("kept the report {0}", path->native()));
    response.set_content("ok", "text/plain");
  } catch (const Error& error) {
    Log::Error(error.what());
    response.status = kServerError;
  }
}

}  // namespace

std::string MakeQueryAnswer(const Path& folder, std::string_view baseUrl, const QueryServices& services) {
  using Record = Value::Record;
  const auto version = ReadTextFile(folder / "version.txt");
  if (!version) throw Error("{0} holds no built content: version.txt is missing", folder.native());
  // Only the address of the content is always named. An empty service is left out altogether, not
  // sent as an empty text.
  Record parameters = {{"update_url", baseUrl}};
  if (!services.reportUrl.empty()) parameters.push_back({"report_url", services.reportUrl});
  if (!services.clientIp.empty()) parameters.push_back({"client_ip", services.clientIp});
  const Record versions = {{"assets_info", Record{{"version", *version}}},
                           {"package_info", Record{{"version", Application::version}}}};
  Record answer = {{"ret", "ok"}, {"param_list", parameters}, {"version_info", versions}};
  if (!services.gameHost.empty()) {
    answer.push_back({"game_server", Record{{"host", services.gameHost}, {"port", services.gamePort}}});
  }
  return Value(answer).ToJson();
}

// With a base ending in ":8080" the report address ends in ":8080/report". A `gamePort` of 0
// leaves the host empty, which drops "game_server" from the answer.
std::string MakeQueryAnswer(const Path& folder, std::string_view baseUrl, int gamePort) {
  // Every client of the development server is on loopback.
  return MakeQueryAnswer(folder, baseUrl,
                         {.reportUrl = Format("{0}/report", baseUrl),
                          .gameHost = gamePort == 0 ? "" : kHost,
                          .gamePort = gamePort,
                          .clientIp = kHost});
}

void WriteQueryAnswer(const Path& folder, std::string_view baseUrl, const QueryServices& services, const Path& file) {
  if (!baseUrl.starts_with("http://") && !baseUrl.starts_with("https://"))
    throw Error("{0} is no http or https address", baseUrl);
  // Content names are joined to the base with a slash of their own.
  while (baseUrl.ends_with('/')) baseUrl.remove_suffix(1);
  // A base that ended in "/files//" arrives here ending in "/files".
  WriteFile(file, MakeQueryAnswer(folder, baseUrl, services));
}

// The thread is declared last and so destroyed first: it is joined while the server it runs still
// exists.
struct ContentServer::State {
  httplib::Server server;
  // Filled in by the socket options callback during binding, for the second call of listen.
  socket_t socket;
  std::jthread thread;
};

ContentServer::ContentServer(const Path& folder, const Path& reportFolder, int port, int gamePort) : state_(new State) {
  // Fails at start rather than at the first query.
  if (!ReadFile(folder / "version.txt"))
    throw Error("{0} holds no built content: version.txt is missing", folder.native());

  httplib::Server& server = state_->server;
  // httplib calls this once it starts to listen, and owns and deletes the pool.
  server.new_task_queue = [] { return new httplib::ThreadPool(kThreadCount); };
  // The keep-alive timeout of one second gives an idle connection's thread back to the pool soon.
  server.set_tcp_nodelay(true).set_keep_alive_timeout(1).set_payload_max_length(kLargestUpload);
  // By default the port would be shared with a server that is already there.
  server.set_socket_options([this](socket_t socket) {
    state_->socket = socket;
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  });

  // The handlers outlive the constructor's parameters, hence the copies of `folder` and
  // `gamePort`.
  server.Get("/query", [=, this](const Request&, Response& response) {
    response.set_content(MakeQueryAnswer(folder, url_, gamePort), "application/json");
  });
  // The body arrives percent-encoded. The false keeps a plus sign as it is: "a%20b+c" is logged as
  // "a b+c".
  server.Post("/report", [](const Request& request, Response&) {
    Log::Info(Format("step report: {0}", httplib::detail::decode_url(request.body, false)));
  });
  server.Post("/profile/report",
              [=](const Request& request, Response& response) { KeepUpload(reportFolder, request, response); });
  // Where the profilers fetch the files that they merge across devices.
  server.Get("/json/(.+)",
             [=](const Request& request, Response& response) { SendFile(reportFolder, request.matches[1], response); });
  server.Get("/profile/report/(.+)",
             [=](const Request& request, Response& response) { SendFile(reportFolder, request.matches[1], response); });
  // httplib tries the patterns in the order they were added. This one matches "/query" and the
  // report addresses too, so it has to stay last.
  server.Get("/(.+)",
             [=](const Request& request, Response& response) { SendFile(folder, request.matches[1], response); });

  // Both ways end in the real port, or in -1 on failure.
  const int bound = port == 0 ? server.bind_to_any_port(kHost) : server.bind_to_port(kHost, port) ? port : -1;
  if (bound < 0) throw Error("cannot listen on port {0}", port);
  // The library's backlog of five would cost a burst of downloads a second each.
  listen(state_->socket, SOMAXCONN);
  url_ = Format("http://{0}:{1}", kHost, bound);
  // The lambda refers to the server inside the heap-allocated state, not to a local of the
  // constructor.
  state_->thread = std::jthread([&server] { server.listen_after_bind(); });
  // Until it runs, it would miss a request to stop.
  while (!server.is_running()) std::this_thread::yield();
}

// Makes listen_after_bind return. Without it, joining the thread in the state's destructor would
// wait forever.
ContentServer::~ContentServer() { state_->server.stop(); }

void ServeContent(const Path& folder, int port, int gamePort) {
  // Drops a trailing slash, so that the suffix below extends the folder's own name: both
  // "out/tree" and "out/tree/" give "out/tree-reports" under the current folder, not
  // "out/tree/-reports".
  const Path tree = std::filesystem::absolute(folder / "").lexically_normal().parent_path();
  // Comes first because the query answer needs its port, which the system picks when `gamePort` is
  // 0.
  GameServer game(gamePort);
  const ContentServer server(tree, tree.native() + "-reports", port, game.GetPort());
  std::puts(Format("{0}/query", server.GetUrl()).c_str());
  // Output to a pipe is buffered in full, and Run never returns to flush it.
  std::fflush(stdout);
  game.Run();
}

void ServeGame(int port) {
  GameServer game(port);
  std::puts(ToText(game.GetPort()).c_str());
  std::fflush(stdout);
  game.Run();
}

}  // namespace tavrine
