#pragma once

#include "content/cache/webgl_shared_buffers.h"
#include "engine/base/safe_list.h"
#include "support/builder/sources.h"
#include "support/engine/engine_test.h"
#include "support/engine/http_server.h"

namespace tavrine {

/// Content built from inline sources and served over HTTP, for use inside an EngineTest. A client boots from
/// GetQueryUrl; a test of anything below the boot calls Mount instead.
///
///     ServedContent content({{"ui/title.txt", "hello"}, {"content.json", R"({"packs": {"game_baseres": ["ui"]}})"}});
///     content.Mount();
///     content.server.Inject("/lzmas/", HttpServer::Fault::Cut, 1);
class ServedContent {
 public:
  /// Throws Error as the builder does. The sources may refer to the sample's packaged ones.
  explicit ServedContent(const Sources& sources = {});
  ~ServedContent();

  /// Serves another version from now on.
  void Build(const Sources& sources);
  void BuildFolder(const Path& sources);

  const Path& GetFolder() const { return folder_.GetPath(); }
  const std::string& GetVersion() const { return version_; }
  std::string GetQueryUrl() const { return server.GetUrl("/query"); }
  /// The served name of a bundle's own file or of a pack ("lzmas/lua_game_brotli"), with its MD5 or version.
  std::string GetFileName(std::string_view name) const;

  /// Starts the content layer as the boot does up to the query's answer, and steps it in every frame.
  void Start();
  /// Start, and then the init configuration and the init resources are read, at once and without a request.
  void Mount();
  /// The content layer's share of a soft restart.
  void Stop();

  HttpServer server;
  /// Runs in every frame before the download pump, where the asset pools have their steps.
  Action onFrame;

 private:
  TempFolder folder_;
  std::string version_;
  ListHandle frameListener_;
};

/// A file as the download layer hands it to a reader.
WebGLSharedBuffers::Buffer MakeFetchedBuffer(ByteView bytes);

}  // namespace tavrine
