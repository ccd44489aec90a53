#include "content/builder/source_file.h"
#include "engine/text/font.h"

namespace tavrine {
namespace {

constexpr std::string_view kInstalledFonts = "/usr/share/fonts";

void ImportFontFile(SourceFile& file) { file.Add(Font::FromFile(file.ReadBytes())); }

void ImportFontDescription(SourceFile& file) {
  const Value record = file.ReadJson();
  const std::string name = record["name"].IsNull() ? "" : record["name"].AsText();
  Ref<Font> font;
  if (record["installed"].IsNull()) {
    font = file.AddNew<Font>(name);
  } else {
    const auto path = PathInside(kInstalledFonts, record["installed"].AsText());
    if (!path) throw DataError("installed: the path must lie inside {0}", kInstalledFonts);
    font = Font::FromFile(ReadSource(*path));
    file.Add(font, name);
  }
  file.ReadFields(*font, record.Without({"installed", "name"}));
}

const Importer trueType(".ttf", &ImportFontFile);
const Importer openType(".otf", &ImportFontFile);
const Importer fontDescriptions(".font", &ImportFontDescription);

}  // namespace
}  // namespace tavrine
