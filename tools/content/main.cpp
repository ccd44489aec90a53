#include <CLI/CLI.hpp>
#include <cstdio>

#include "content/builder/project.h"
#include "content/served/content_server.h"
#include "engine/scene/frame_loop.h"

using namespace tavrine;

namespace {

/// The folder "packaged" beside the sources, if there is one.
Path FindPackaged(const Path& sources) {
  const Path beside = weakly_canonical(sources / "../packaged");
  return is_directory(beside) ? beside : Path();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Builds and serves content for the Tavrine client.", "tavrine-content");
  app.require_subcommand(1);
  std::string sources, output, packaged;
  const auto addFolders = [&](CLI::App* command) {
    command->add_option("SOURCE_DIR", sources)->required()->check(CLI::ExistingDirectory);
    command->add_option("OUT_DIR", output)->required();
    return command;
  };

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

  int exitCode = 0;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    exitCode = app.exit(error);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "error: %s\n", error.what());
    exitCode = 1;
  }
  FrameLoop::Shutdown();
  return exitCode;
}
