#pragma once

#include "ui/toolkit/base/ui_data.h"

namespace tavrine {

/// Adds to the data table of a UI template. Equal values share an entry. Each throws DataError for what does not fit.
class UIDataWriter {
 public:
  /// Gives the root a table if it has none.
  explicit UIDataWriter(SceneObject& root);

  const Ref<UIDataAttach>& GetTable() const { return table_; }
  int16_t AddString(const std::string& text);
  int16_t AddColor(const Color& color);
  int16_t AddFontData(const FontData& data);

 private:
  Ref<UIDataAttach> table_;
  std::vector<std::string> strings_;
};

}  // namespace tavrine
