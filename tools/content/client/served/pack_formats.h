#pragma once

#include <string>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/base/containers.h"

// Writers of what the client's pack readers read. The byte layouts are in docs/content-formats.md.
namespace tavrine {

struct PackEntry {
  std::string name;
  ByteView bytes;
};

/// The header and the compressed body. Throws Error for a body that the client would refuse as too large.
Bytes WritePack(ByteView body);

/// The bodies of the two kinds of pack that hold files.
Bytes WriteAssetPackBody(const std::vector<PackEntry>& bundles);
Bytes WriteLuaPackBody(const std::vector<PackEntry>& scripts);

/// A count, then an offset and a size for each section, then the sections.
Bytes WriteSections(const std::vector<Bytes>& sections);

/// Numbers texts in the order of their first use. Id 0 is the empty text, so that a zero field means none.
class StringTable {
 public:
  StringTable() { GetId(""); }

  int GetId(std::string_view text);
  Bytes Write() const;

 private:
  std::vector<std::string> texts_;
  StringMap<int> ids_;
};

}  // namespace tavrine
