#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/client/served/delivery_plan.h"
#include "content/client/served/pack_formats.h"
#include "engine/base/files.h"

namespace tavrine {

/// Collects what a content network serves and writes it: bundles, asset packs, Lua packs, the init configuration that
/// lists them all, and the version file. The same calls always give the same bytes. Every mistake throws Error.
class ServedTree {
 public:
  /// "content.json", or a script below "lua/<pack>/", by its path below the source folder. A script is compiled, and a
  /// syntax error names its file and line.
  void AddSource(const Path& path, Bytes bytes);
  /// `dependencies` are the other bundles that must be loaded before its assets are.
  void AddBundle(Bytes file, std::vector<std::string> dependencies = {});
  /// Served as it is.
  void AddFile(std::string name, Bytes bytes) { files_[std::move(name)] = std::move(bytes); }

  /// The id under which the client's StringPool will know a text.
  int GetStringId(std::string_view text) { return strings_.GetId(text); }
  /// The id under which the client's WebGLDatabase will find an asset; never 0. The asset must exist by Write.
  int GetGuidId(std::string_view bundle, std::string_view asset);
  /// The name under which a pack is listed and served.
  static std::string GetPackName(std::string_view shortName) { return Format("lzmas/{0}_brotli", shortName); }

  /// Writes the version file last and leaves the files of earlier versions, so that clients can run meanwhile. Returns
  /// the asset version.
  std::string Write(const Path& folder);

  DeliveryPlan plan;
  /// Packs that only the loader of low-detail UI pictures asks for.
  std::vector<DeliveryPlan::Pack> lowDetailPacks;
  /// The two sections of the init configuration that passes make. Left empty, they list nothing.
  Bytes aliasAtlasSection, materialSection;

 private:
  class Writer;
  struct BundleRecord {
    Bytes file;
    std::string md5;
    std::set<std::string> assets;
    std::vector<std::string> dependencies;
  };
  struct Script {
    Path source;
    Bytes bytes;
  };

  void AddCompiled(const Path& path, Bytes bytes);

  StringTable strings_;
  std::map<std::string, BundleRecord> bundles_;
  std::map<std::string, Bytes> files_;
  /// By pack, then by the name that the client looks up.
  std::map<std::string, std::map<std::string, Script>> scripts_;
  /// Bundle and asset by guid id.
  std::map<int, std::pair<std::string, std::string>> guids_;
};

}  // namespace tavrine
