#pragma once

#include <string>

#include "core/profiling/webgl_base_profile.h"
#include "engine/base/containers.h"

namespace tavrine {

/// The shape that the per-kind CSV profiles share: Start opens, Stop closes and uploads, and the combined report gets
/// the same file and a section that names the kind.
class WebGLCsvProfile : public WebGLBaseProfile {
 public:
  void Start() override;
  void Stop(Completion callback) override;
  void GenerateReport(std::string& report, Completion callback) override;
  /// Uploads the records as they stand; nothing is cleared.
  void Report(Completion callback);
  bool IsOpen() const { return isOpen; }

 protected:
  WebGLCsvProfile(WebGLProfileType type, std::string_view fileName, std::string_view sectionTitle);
  /// May bring the records up to now first.
  virtual std::string WriteCsv() = 0;

  bool isOpen = false;

 private:
  WebGLProfileType type_;
  std::string_view fileName_, sectionTitle_;
};

/// How often each bundle is cached, handed out and unloaded, and how long it stays.
class WebGLABProfile final : public WebGLCsvProfile {
 public:
  struct ABItem {
    std::string bundleName;
    int32_t size = 0, loadCount = 0, useCount = 0;
    float totalExistTime = 0, cacheTimeStamp = -1;
    bool active = false;
  };

  WebGLABProfile();
  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLABProfile"; }

  void OnCacheAssetBundle(std::string_view bundleName, int size) override;
  void OnUseBundle(std::string_view bundleName) override;
  void OnUnloadAssetBundle(std::string_view bundleName) override;

  OrderedMap<std::string, ABItem> abDic;

 private:
  std::string WriteCsv() override;
};

/// The same for each asset, with its memory, the format of a texture and the triangles of a mesh.
class WebGLAssetProfile final : public WebGLCsvProfile {
 public:
  struct AssetItem {
    enum class AssetType { Unknown, Texture, Mesh };

    std::string bundleName, assetName;
    int32_t loadCount = 0, useCount = 0, mem = 0;
    float totalExistTime = 0, timeStamp = -1;
    bool active = false;
    AssetType assetType = AssetType::Unknown;
    int32_t param1 = 0;
  };

  WebGLAssetProfile();
  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLAssetProfile"; }

  void OnLoadAsset(std::string_view bundleName, std::string_view assetName, const Object& asset, int64_t mem) override;
  void OnUnloadAsset(std::string_view bundleName, std::string_view assetName) override;
  void OnUseAsset(std::string_view bundleName, std::string_view assetName) override;

  OrderedMap<std::string, OrderedMap<std::string, AssetItem>> abAssetsDic;

 private:
  AssetItem* Find(std::string_view bundleName, std::string_view assetName);
  std::string WriteCsv() override;
};

}  // namespace tavrine
