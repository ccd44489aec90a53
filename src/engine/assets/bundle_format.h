#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/scene/codec.h"

// The byte layout is in docs/content-formats.md.
namespace tavrine {

/// A bundle file taken apart. The bodies point into the bytes it was parsed from.
struct BundleFile {
  struct Entry {
    std::string name, type;
    ByteView body;
  };

  /// Throws DataError.
  static BundleFile Parse(ByteView bytes);
  Bytes Serialize() const;

  std::string name;
  std::vector<Entry> entries;
};

/// The objects that make up an asset, in the order that links count them: the asset alone, or for a template each scene
/// object, depth first, followed by its components.
std::vector<Ref<Object>> ListAssetObjects(const Ref<Object>& asset);

Bytes WriteAssetBody(const Ref<Object>& asset, FieldWriter& writer);

/// Reads a body in two steps, so that assets can refer to each other. Both throw DataError.
class AssetBodyReader {
 public:
  explicit AssetBodyReader(ByteView body);
  /// Appends the objects, still with their default values.
  void Create(std::vector<Ref<Object>>& objects) const;
  void Fill(std::span<const Ref<Object>> objects, FieldReader& reader) const;

 private:
  Value records_;
};

}  // namespace tavrine
