#pragma once

#include <array>
#include <optional>

#include "boot/loader/preload_queue.h"
#include "core/query_answer.h"

namespace tavrine {

/// Brings the client from an empty process to where the login scripts can run, in six steps, one after the other. It
/// ends with one completion, and afterwards goes on fetching for the scripts. One is made for each boot.
class WebGLLoader {
 public:
  enum class LoadStepType { QueryUrl, ApkUpdate, VersionTxt, InitCfgLzma, InitResLzma, LoginLuaLzma, Max };

  struct LoadParams {
    /// In the order to try them.
    std::vector<std::string> queryUrls;
    /// When set, the only address asked. Its answer is scrambled with `auditKey`.
    std::string auditQueryUrl;
    std::string auditKey;
    /// When set, the content base, whatever the answer says.
    std::string overrideUpdateUrl;
    bool isOpenProfile = false;
    bool useDxt = false;
    bool isMobileWeb = false;
  };

  struct LoadResult {
    bool isSucc = false;
    bool isLoading = false;
    /// For the user; empty when content could not be fetched or read.
    std::string failedReason;
  };

  using Progress = Callback<void(LoadStepType, float)>;
  using Completion = Callback<void(const LoadResult&)>;

  static constexpr std::string_view buildVersion = "V2";

  explicit WebGLLoader(LuaBundleLoader& luaBundleLoader) : luaBundleLoader_(luaBundleLoader) {}
  WebGLLoader(const WebGLLoader&) = delete;

  /// Hears the answer's spare query addresses, or null when it has none.
  Callback<void(const JsonArray*)> saveFallbackUrlCallback;
  Callback<void(const std::string&)> setDataCDNFunc;

  void StartLoad(LoadParams params, Progress progress, Completion complete);
  /// Ends all loading. Nothing calls back after it. It may be called from a callback. The download layer that it fed
  /// is emptied by the boot object's lifetime walk that follows it.
  void StopLoad();
  /// The boot steps, first in the loader's share of a frame.
  void UpdateLoadStep();
  /// The preloads and the Lua packs, last in the loader's share of a frame, after the download pump.
  void UpdatePreloads();

  const LoadResult& GetLoadResult() const { return loadResult_; }
  /// The first step that has not succeeded: the one that failed, or the one under way. Max once all have succeeded.
  LoadStepType GetCurrentStep() const;
  /// The boot has ended with a failure, and the loading view shows why.
  bool HasFailed() const;
  const std::string& GetAssetVersion() const { return assetVersion_; }
  /// The answer's text, the first time; empty after.
  std::string GetQueryContent() { return std::exchange(queryContent_, {}); }
  PreloadQueue& GetPreloads() { return preloads_; }
  LuaPackPipeline& GetLuaPacks() { return luaPacks_; }

 private:
  enum class State { None, WaitLoad, Loading, LoadSucc, LoadFail };
  enum class AppUpdate { Refused, NotNeeded, TakenOver };

  /// What sets the three steps that fetch a pack apart.
  struct PackStep {
    LoadStepType step;
    std::string name;
    /// The preference by which a host page that preloads says that it has finished this pack.
    const char* pageEndFlagKey;
    const char *startLine, *successLine, *failLine;
    bool (WebGLLoader::*read)(WebGLSharedBuffers::Buffer buffer, const std::string& fileName);
  };

  State& StateOf(LoadStepType step) { return loadStepDic_.at(static_cast<size_t>(step)); }
  void OnLoadStepStart(LoadStepType step);
  void OnLoadStepSuccess(LoadStepType step);
  /// `url` is the address whose answer ended the boot.
  void OnLoadFail(LoadStepType step, std::string reason, const std::string& url);

  void RequestQueryUrl();
  void OnQueryRequestCallback(const std::string& url, bool ok, const std::string& text);
  AppUpdate CheckPkgVertion(const QueryAnswer& answer) const;
  void UseContentBases(const QueryAnswer& answer);
  std::string UpdateUrlFormat(std::string base) const;
  void SettleVersion(const std::string& url, const std::string& version);
  void LoadVersionTxt();
  void OnVersionTxt(const std::string& url, const std::string& text);
  void UseVersion(std::string_view versionText);

  PackStep GetPackStep(LoadStepType step) const;
  void LoadPack(const PackStep& pack);
  bool ReadInitCfg(WebGLSharedBuffers::Buffer buffer, const std::string& fileName);
  bool ReadInitRes(WebGLSharedBuffers::Buffer buffer, const std::string& fileName);
  bool ReadLoginLua(WebGLSharedBuffers::Buffer buffer, const std::string& fileName);

  LuaBundleLoader& luaBundleLoader_;
  LoadSession session_;
  LuaPackPipeline luaPacks_{session_, luaBundleLoader_};
  PreloadQueue preloads_{session_, luaPacks_};

  LoadParams loadParams_;
  Progress loadProgressCallback_;
  Completion loadCompeteCallback_;
  LoadResult loadResult_;
  std::array<State, static_cast<size_t>(LoadStepType::Max)> loadStepDic_{};
  float nextLoadTime_ = 0;
  size_t curQueryUrlIndex_ = 0;
  std::string queryContent_;
  std::string assetVersion_;
};

}  // namespace tavrine
