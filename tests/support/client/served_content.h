#pragma once

#include "boot/lifetimes.h"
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
  /// Connects the client's folders as a launch does. Throws Error as the builder does. The sources may refer to the
  /// sample's packaged ones. The content runs the managers of the slice, as the client does.
  explicit ServedContent(const Sources& sources = {}, Slice slice = Slice::Content);
  ~ServedContent();

  /// Serves another version from now on.
  void Build(const Sources& sources);
  void BuildFolder(const Path& sources);

  const Path& GetFolder() const { return folder_.GetPath(); }
  const std::string& GetVersion() const { return version_; }
  std::string GetQueryUrl() const { return server.GetUrl("/query"); }
  /// The served name of a bundle's own file or of a pack ("lzmas/lua_game_brotli"), with its MD5 or version.
  std::string GetFileName(std::string_view name) const;

  /// Starts the managers of the slice as the boot does up to the query's answer; the frame steps them from now on.
  void Start();
  /// Start, and then the init configuration and the init resources are read, at once and without a request.
  void Mount();
  /// The slice's share of a soft restart.
  void Stop();
  /// The rows of the boot object's frame step, which step the slice's managers, without the rest of a frame.
  void RunManagers() { FrameLoop::Run(kBootObjectFrame); }

  HttpServer server;
  /// Runs in every frame, in the engine layer's step.
  Action onFrame;

 private:
  Slice slice_;
  TempFolder folder_;
  std::string version_;
  ListHandle frameListener_;
};

/// A file as the download layer hands it to a reader.
WebGLSharedBuffers::Buffer MakeFetchedBuffer(ByteView bytes);

}  // namespace tavrine
