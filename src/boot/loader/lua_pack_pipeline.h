#pragma once

#include <vector>

#include "boot/loader/load_session.h"
#include "scripting/lua_bundle_loader.h"

namespace tavrine {

/// Fetches and then unpacks the four Lua packs that follow the login pack, one at a time and in a fixed order. With
/// `isXinshou` a request covers only the first, the beginner pack.
class LuaPackPipeline {
 public:
  using Progress = Callback<void(float)>;
  using Completion = Callback<void(bool)>;

  LuaPackPipeline(LoadSession& session, LuaBundleLoader& luaBundleLoader)
      : session_(session), luaBundleLoader_(luaBundleLoader) {}

  /// Takes the packs' names from the manifest.
  void CreateLuaAssetBundleItems();
  /// Each call takes the place of the one before.
  void LoadLuaLzmaBundles(Progress progress, Completion complete, bool isXinshou);
  /// A download ahead of need, which never displaces the scripts' own request.
  void Preload(Completion complete, bool isXinshou);
  /// For packs that have been fetched; one a frame.
  void DeCompressLuaLzmaBundles(Progress progress, Completion complete, bool isXinshou);
  void Update();

 private:
  struct Pack {
    enum class State { WaitLoad, Loading, LoadSucc, LoadFail, DecompressEnd };

    std::string_view name;
    std::string md5;
    State state;
    WebGLSharedBuffers::Buffer sharedBuffer;
  };

  /// Someone who waits for the packs up to and including `target`.
  struct Request {
    int target = -1;
    Progress progress;
    Completion complete;
  };

  void StartDownload(Request& slot, Request request);
  void TryUpdateLoadLuaLzmaBundle();
  void OnFetched(const std::string& base, bool ok, WebGLSharedBuffers::Buffer buffer);
  void TryUpdateDecompress();
  bool Unpack(Pack& pack);
  static int GetTarget(bool isXinshou) { return isXinshou ? 0 : 3; }
  /// Tells `request` that `done` packs are through.
  void Advance(Request& request, int done);
  void Fail(Request& request);

  LoadSession& session_;
  LuaBundleLoader& luaBundleLoader_;
  std::vector<Pack> luaBundleItemList_;
  int loadLuaBundleIndex_ = 0;
  int decompressLuaLzmaIndex_ = 0;
  Request download_, preload_, decompress_;
};

}  // namespace tavrine
