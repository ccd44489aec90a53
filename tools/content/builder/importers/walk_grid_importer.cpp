/*
 * Turns a grid drawn as text into a JSON text asset. The cells become one byte each, row after
 * row, so that cell (x, y) is at y * width + x before compression and Base64.
 */
#include "content/builder/source_file.h"
#include "engine/assets/asset.h"
#include "engine/base/compression.h"
#include "engine/base/encoding.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

// '#' gives 0 and '.' gives 1, the same as the digits '0' and '1'; 'f' gives 15. Capital letters
// are refused.
uint8_t ReadCellType(char cell) {
  if (cell == '#' || cell == '.') return cell == '.';
  const size_t type = std::string_view("0123456789abcdef").find(cell);
  if (type == std::string_view::npos) throw DataError("'{0}' is no cell type", cell);
  return static_cast<uint8_t>(type);
}

/// A line a row and a character a cell, into the JSON text of what GridFindWay::LoadData takes.
void ImportWalkGrid(SourceFile& file) {
  const std::string text = file.ReadText();
  const std::vector<std::string_view> rows = Split(Trim(text), '\n');
  // The first row sets the width that the others must match, so a blank line between rows is an
  // error.
  const size_t width = Trim(rows.front()).size();
  if (width == 0) throw DataError("the grid has no cells");
  Bytes cells;
  for (size_t y = 0; y < rows.size(); ++y) {
    AtField(Format("line {0}", y + 1), [&] {
      const std::string_view row = Trim(rows[y]);
      if (row.size() != width) throw DataError("{0} cells expected, got {1}", width, row.size());
      std::ranges::transform(row, std::back_inserter(cells), &ReadCellType);
    });
  }
  // `valuedCount` is the number of cells other than 0: the single row "#.2" gives 2.
  const Value grid = Value::Record{{"width", width},
                                   {"height", rows.size()},
                                   {"mask", ToBase64(LzmaCompress(cells))},
                                   {"valuedCount", std::ssize(cells) - std::ranges::count(cells, 0)}};
  file.AddNew<TextAsset>()->bytes = ToBytes(grid.ToJson());
}

const Importer walkGrids(".walkgrid", &ImportWalkGrid);

}  // namespace
}  // namespace tavrine
