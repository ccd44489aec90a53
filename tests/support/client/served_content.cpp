/*
 * Builds sources into a folder of its own, serves that folder over HTTP and runs the client's
 * managers against it. Build and BuildFolder change the served files, the query's answer and
 * `version_`; only Start hands that version to the managers, so a build made after Start is served
 * while they still hold the earlier version. Mount goes one step further than Start and reads the
 * two init packs.
 */
#include "support/client/served_content.h"

#include "content/cache/webgl_load_cache.h"
#include "content/client/served/content_server.h"
#include "content/client/served_build.h"
#include "content/download/webgl_load_utility.h"
#include "content/download/webgl_update_url.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "content/packs/webgl_init_cfg_lzma_bundle.h"
#include "core/scheduling/srp_scheduler.h"
#include "core/srp_engine.h"

namespace tavrine {

ServedContent::ServedContent(const Sources& sources, Slice slice) : slice_(slice) {
  Lifetimes::Connect();
  server.ServeFolder(GetFolder());
  server.Serve("/report", "");
  Build(sources);
}

ServedContent::~ServedContent() {
  Lifetimes::EndRun();
  // The listener captures this object, so it must not outlive it.
  SRPScheduler::Instance().RemoveFrameListener(frameListener_);
}

void ServedContent::Build(const Sources& sources) {
  // The sources are needed only during the build, and their folder goes when this returns.
  const TempFolder folder;
  WriteSources(folder.GetPath(), sources);
  BuildFolder(folder.GetPath());
}

void ServedContent::BuildFolder(const Path& sources) {
  // Served names end in an MD5 or version, so a new build need not overwrite the old files, and
  // GetFileName could then find a stale one.
  for (const Path& old : ListFiles(GetFolder())) std::filesystem::remove(GetFolder() / old);
  version_ = BuildContent(sources, GetProjectFolder() / "sample/packaged", GetFolder());
  // The answer is made from the folder's files, so it has to follow the build.
  server.Serve("/query", MakeQueryAnswer(GetFolder(), server.GetUrl()));
}

std::string ServedContent::GetFileName(std::string_view name) const {
  for (const std::string file : ListFiles(GetFolder())) {
    // Compares all that precedes the last underscore: "lzmas/lua_game_brotli_12" is found as
    // "lzmas/lua_game_brotli" but not as "lzmas/lua_game". A file without an underscore goes by
    // its full name.
    if (file.substr(0, file.rfind('_')) == name) return file;
  }
  throw Error("{0} is not served", name);
}

void ServedContent::Start() {
  SRPEngine::OnFirstSceneLoaded();
  Lifetimes::Start(slice_);
  // What the boot loader sets up once it has the query's answer.
  WebGLUpdateUrl::Init(server.GetUrl(), "", {});
  WebGLUpdateUrl::SetAssetVersion(version_);
  WebGLAssetBundleManifest::Clear();
  WebGLLoadCache::Initialize();
  WebGLLoadUtility::Initialize("127.0.0.1");

  frameListener_ = SRPScheduler::Instance().AddFrameListener([this] { onFrame(); });
}

void ServedContent::Mount() {
  Start();
  const auto read = [this](const std::string& pack, auto reader) {
    const std::string name = GetFileName(pack);
    // The bytes come from the folder and not through the server, so a fault injected there does
    // not disturb mounting.
    if (!reader(pack, version_, MakeFetchedBuffer(*ReadFile(GetFolder() / name)), name))
      throw Error("{0} is bad", name);
  };
  read(std::string(WebGLInitCfgLzmaBundle::kLzmaName), &WebGLInitCfgLzmaBundle::ReadLzma);
  read(WebGLLzmaBundles::initResLzma, &WebGLLzmaBundles::ReadLzmaAndLoadAB);
}

void ServedContent::Stop() {
  Lifetimes::EndRun();
  Lifetimes::StopLoading(slice_);
  Lifetimes::Stop(slice_);
  SRPEngine::DisposeEngine();
}

WebGLSharedBuffers::Buffer MakeFetchedBuffer(ByteView bytes) {
  const auto buffer = WebGLSharedBuffers::Allocate(WebGLSharedBuffers::BufferSizeType::Zero, "fetched");
  buffer->bytes = ToBytes(bytes);
  // The length is a field of its own and has to agree with the bytes.
  buffer->length = static_cast<int>(bytes.size());
  return buffer;
}

}  // namespace tavrine
