/*
 * Turns the command line into one call to the builder or the server. CLI11 stores the arguments in
 * locals of main, then runs the callback of the chosen subcommand while still inside parse, so
 * whatever a build or server throws arrives at the handlers around parse. Both handlers only set
 * the exit code, and every handled path ends in the frame loop's shutdown.
 */
#include <CLI/CLI.hpp>
#include <cstdio>

#include "content/builder/project.h"
#include "content/served/content_server.h"
#include "engine/base/text.h"
#include "engine/scene/frame_loop.h"

using namespace tavrine;

namespace {

/// The folder "packaged" beside the sources, which may not be there.
Path FindPackaged(const Path& sources) { return weakly_canonical(sources / "../packaged"); }

// Splits at the last colon, so a host may hold colons itself: "[::1]:9000" gives "[::1]" and 9000.
// The services change only once both parts have passed.
void ParseGameServer(const std::string& text, QueryServices& services) {
  const auto colon = text.rfind(':');
  // Without a colon, npos + 1 would wrap to 0 and the whole text would be read as the port, hence
  // the test first.
  const auto port = colon == text.npos ? std::nullopt : ParseNumber<int>(std::string_view(text).substr(colon + 1));
  if (colon == 0 || !port || *port < 1 || *port > 65535)
    throw CLI::ValidationError("--game-server", "expected a host and a port, such as 127.0.0.1:9000");
  services.gameHost = text.substr(0, colon);
  services.gamePort = *port;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Builds and serves content for the Tavrine client.", "tavrine-content");
  app.require_subcommand(1);
  // Subcommands can share these because exactly one is required per run.
  std::string sources, output, packaged;
  const auto addFolders = [&](CLI::App* command) {
    command->add_option("SOURCE_DIR", sources)->required()->check(CLI::ExistingDirectory);
    command->add_option("OUT_DIR", output)->required();
    return command;
  };

  // callback returns the subcommand, so the option chained after it belongs to "build" and not to
  // the app.
  addFolders(app.add_subcommand("build", "Build the tree that a content network serves"))
      ->callback([&] { BuildContent(sources, packaged.empty() ? FindPackaged(sources) : Path(packaged), output); })
      ->add_option("--packaged", packaged, "The packaged sources; by default SOURCE_DIR/../packaged")
      ->check(CLI::ExistingDirectory);
  addFolders(app.add_subcommand("package", "Build what ships with the program"))->callback([&] {
    BuildPackaged(sources, output);
  });
  int port = 8000, gamePort = 0;
  CLI::App* serve = app.add_subcommand(
      "serve", "Serve a built tree on loopback, with a query service, a report service and a game server");
  serve->add_option("OUT_DIR", output)->required()->check(CLI::ExistingDirectory);
  serve->add_option("--port", port, "0 takes a free one")->capture_default_str()->check(CLI::Range(0, 65535));
  serve->add_option("--game-port", gamePort, "The game server's; by default a free one")->check(CLI::Range(0, 65535));
  serve->callback([&] { ServeContent(output, port, gamePort); });

  std::string baseUrl, gameServer, answerFile;
  QueryServices services;
  CLI::App* query = app.add_subcommand(
      "query", "Write the query's answer for a tree hosted at BASE_URL, so that any web server can hand it out");
  query->add_option("OUT_DIR", output)->required()->check(CLI::ExistingDirectory);
  query->add_option("BASE_URL", baseUrl, "Where the tree is served, such as http://127.0.0.1:8000")->required();
  query->add_option("--game-server", gameServer, "The game server that the sample connects to")->type_name("HOST:PORT");
  query->add_option("--report-url", services.reportUrl, "Where the client posts its start-up steps");
  query->add_option("--output", answerFile, "By default OUT_DIR/query")->type_name("FILE");
  query->callback([&] {
    // A ValidationError is a ParseError, so a bad address is reported like any other usage
    // mistake.
    if (!gameServer.empty()) ParseGameServer(gameServer, services);
    WriteQueryAnswer(output, baseUrl, services, answerFile.empty() ? Path(output) / "query" : Path(answerFile));
  });

  CLI::App* game = app.add_subcommand("game-server", "Run only the sample's game server, on loopback");
  game->add_option("--port", gamePort, "0 takes a free one")->capture_default_str()->check(CLI::Range(0, 65535));
  game->callback([&] { ServeGame(gamePort); });

  int exitCode = 0;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    exitCode = app.exit(error);
  } catch (const std::exception& error) {
    // A report lists one mistake a line, and each is marked.
    for (const std::string_view line : Split(error.what(), '\n')) {
      // A string_view has no terminating null, so the length is passed as the precision.
      std::fprintf(stderr, "error: %.*s\n", static_cast<int>(line.size()), line.data());
    }
    exitCode = 1;
  }
  FrameLoop::Shutdown();
  return exitCode;
}
