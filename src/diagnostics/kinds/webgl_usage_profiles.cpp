/*
 * Counts how bundles and assets are loaded, used and unloaded, and how long they stay, and writes
 * the totals as CSV tables. The base class handles opening, closing and uploading, while each kind
 * keeps its records by name and supplies the table. A load opens a span by stamping the time, and
 * an unload adds the span to the total and resets the stamp to -1. The table is built from the
 * records at the moment of the report, so spans still open are counted as well.
 */
#include "diagnostics/kinds/webgl_usage_profiles.h"

#include "core/srp_time.h"
#include "engine/base/format.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/resources/texture.h"
#include "engine/math/math.h"

namespace tavrine {
namespace {

constexpr std::string_view kCsv = "application/csv";

float Now() { return SRPTime::GetFrameTime(); }

/// The mean residency of one span, the open one counted up to now.
float AverageExistence(float total, float openedAt, int count) {
  // A negative stamp means that no span is open. With a total of 6, a span opened at 10, the time
  // now 14 and 2 loads, the result is (6 + 4) / 2 = 5.
  const float exist = openedAt >= 0 ? total + (Now() - openedAt) : total;
  return count > 0 ? exist / count : 0;
}

}  // namespace

// Both texts are kept as views, so the caller must pass strings that outlive the profile, such as
// literals.
WebGLCsvProfile::WebGLCsvProfile(WebGLProfileType type, std::string_view fileName, std::string_view sectionTitle)
    : type_(type), fileName_(fileName), sectionTitle_(sectionTitle) {}

void WebGLCsvProfile::Start() {
  isOpen = true;
  WebGLProfiles::SetRecording(type_, true);
}

void WebGLCsvProfile::Stop(Completion callback) {
  isOpen = false;
  WebGLProfiles::SetRecording(type_, false);
  // Closing first does not lose anything: the records stay, and WriteCsv reads them regardless of
  // isOpen.
  Report(std::move(callback));
}

void WebGLCsvProfile::Report(Completion callback) {
  // The stored file name is a pattern whose {0} takes the title, so "{0}_ab.csv" with the title
  // "T" gives "T_ab.csv".
  WebGLProfiles::UploadFile(Format(fileName_, WebGLProfiles::GetTitle()), WriteCsv(), std::string(kCsv),
                            std::move(callback));
}

void WebGLCsvProfile::GenerateReport(std::string& report, Completion callback) {
  // The combined report outlives the upload: the generator holds it until the last kind calls back.
  Report([&report, callback, title = sectionTitle_](bool success, const std::string& message) {
    // The section is added whether or not the upload succeeded, and before the callback, so that
    // the text is in place when the generator hears of it. The callback is called untested and
    // must not be empty.
    report += Format("\n{0}\n待完善\n", title);
    callback(success, message);
  });
}

WebGLABProfile::WebGLABProfile()
    : WebGLCsvProfile(WebGLProfileType::WebGLABProfile, "{0}_ab.csv", "【Res-AssetBundle】") {}

void WebGLABProfile::OnCacheAssetBundle(std::string_view bundleName, int size) {
  if (!isOpen) return;
  const std::string name(bundleName);
  // Must be asked before the subscript below, which creates the entry. The size is that of the
  // first caching.
  const bool isNew = !abDic.contains(name);
  ABItem& item = abDic[name];
  if (isNew) item = {.bundleName = name, .size = size};
  ++item.loadCount;
  item.cacheTimeStamp = Now();
  item.active = true;
}

void WebGLABProfile::OnUseBundle(std::string_view bundleName) {
  if (!isOpen) return;
  // A use is counted only for a bundle whose caching was recorded.
  if (const auto found = abDic.find(std::string(bundleName)); found != abDic.end()) ++found->second.useCount;
}

void WebGLABProfile::OnUnloadAssetBundle(std::string_view bundleName) {
  if (!isOpen) return;
  const auto found = abDic.find(std::string(bundleName));
  if (found == abDic.end()) return;
  ABItem& item = found->second;
  // A bundle cached before the kind started has no open span to close.
  if (item.cacheTimeStamp >= 0) item.totalExistTime += Now() - item.cacheTimeStamp;
  // Not 0, which would count as the start of an open span. With -1 a second unload adds no time.
  item.cacheTimeStamp = -1;
  item.active = false;
}

std::string WebGLABProfile::WriteCsv() {
  std::string csv = "Name, LoadCount, UseCount, Mem(kb), ExistTime(s), Active\n";
  for (const auto& [name, item] : abDic) {
    const float exist = AverageExistence(item.totalExistTime, item.cacheTimeStamp, item.loadCount);
    csv += Format("{0}, {1}, {2}, {3}, {4}, {5}\n", item.bundleName, item.loadCount, item.useCount,
                  Format("{0:0.0}", item.size / 1024.0f), Format("{0:0.0}", exist), item.active);
  }
  return csv;
}

WebGLAssetProfile::WebGLAssetProfile()
    : WebGLCsvProfile(WebGLProfileType::WebGLAssetProfile, "{0}_asset.csv", "【Res-Asset】") {}

WebGLAssetProfile::AssetItem* WebGLAssetProfile::Find(std::string_view bundleName, std::string_view assetName) {
  const auto bundle = abAssetsDic.find(std::string(bundleName));
  if (bundle == abAssetsDic.end()) return nullptr;
  const auto asset = bundle->second.find(std::string(assetName));
  return asset == bundle->second.end() ? nullptr : &asset->second;
}

void WebGLAssetProfile::OnLoadAsset(std::string_view bundleName, std::string_view assetName, const Object& asset,
                                    int64_t mem) {
  if (!isOpen) return;
  auto& assets = abAssetsDic[std::string(bundleName)];
  const std::string name(assetName);
  // Memory, type and param1 are worked out at the first load only; later loads touch just the
  // count, the stamp and the active flag.
  if (!assets.contains(name)) {
    AssetItem made{.bundleName = std::string(bundleName), .assetName = name, .mem = Saturate<int32_t>(mem)};
    if (dynamic_cast<const Texture*>(&asset)) {
      made.assetType = AssetItem::AssetType::Texture;
      // Only a texture filled from memory has a pixel format of its own.
      const auto* pixels = dynamic_cast<const PixelTexture*>(&asset);
      // param1 has two meanings, told apart by assetType: the pixel format of a texture, or the
      // triangle count of a mesh.
      made.param1 = pixels ? static_cast<int32_t>(pixels->GetFormat()) : 0;
    } else if (const auto* mesh = dynamic_cast<const Mesh*>(&asset); mesh && typeid(asset) == typeid(Mesh)) {
      // The typeid test lets in plain meshes only; an asset of a class derived from Mesh stays
      // Unknown.
      made.assetType = AssetItem::AssetType::Mesh;
      // Three to a triangle: a count of 300 in submesh 0 gives 100.
      made.param1 = mesh->GetSubMesh(0).count / 3;
    }
    assets[name] = std::move(made);
  }
  AssetItem& item = assets[name];
  ++item.loadCount;
  item.timeStamp = Now();
  item.active = true;
}

void WebGLAssetProfile::OnUnloadAsset(std::string_view bundleName, std::string_view assetName) {
  if (!isOpen) return;
  AssetItem* item = Find(bundleName, assetName);
  if (!item) return;
  // An asset already unloaded has a stamp of -1, so unloading it again adds nothing.
  if (item->timeStamp >= 0) item->totalExistTime += Now() - item->timeStamp;
  item->timeStamp = -1;
  item->active = false;
}

void WebGLAssetProfile::OnUseAsset(std::string_view bundleName, std::string_view assetName) {
  if (!isOpen) return;
  if (AssetItem* item = Find(bundleName, assetName)) ++item->useCount;
}

std::string WebGLAssetProfile::WriteCsv() {
  using AssetType = AssetItem::AssetType;
  std::string csv = "Name, AssetBundle, Mem(kb), Format, Triangle, LoadCount, ExistTime(s), UseCount, Active\n";
  for (const auto& [bundleName, assets] : abAssetsDic) {
    for (const auto& [assetName, item] : assets) {
      const bool isKnown = item.assetType != AssetType::Unknown;
      // The memory of an asset that is neither texture nor mesh is recorded but shown as "-".
      const std::string mem = isKnown ? Format("{0:0.0}", item.mem / 1024.0f) : "-";
      const std::string format =
          item.assetType == AssetType::Texture ? Format("{0}", static_cast<TextureFormat>(item.param1)) : "-";
      const std::string triangles = item.assetType == AssetType::Mesh ? Format("{0}", item.param1) : "-";
      const float exist = AverageExistence(item.totalExistTime, item.timeStamp, item.loadCount);
      csv += Format("{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}\n", item.assetName, item.bundleName, mem, format,
                    triangles, item.loadCount, Format("{0:0.0}", exist), item.useCount, item.active);
    }
  }
  return csv;
}

}  // namespace tavrine
