#pragma once

#include "ui/toolkit/controls/edited_text.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {

class InputMarks;

/// The picture of an input field: the part of its text that fits, scrolled to the caret, and the caret or selection.
class InputFieldView {
 public:
  struct Mode {
    bool operator==(const Mode&) const = default;

    bool isMultiLine = false, isSecret = false, isFocused = false;
  };

  /// The text has changed.
  void Invalidate() { isStale_ = true; }
  /// Cheap while nothing has changed.
  void Show(Text& label, const EditedText& edited, const Mode& mode);
  /// With no text, the caret stands at the start of the placeholder's first line when one is shown.
  void ShowMarks(Text& label, const EditedText& edited, const Color& selectionColor, Text* placeholder);
  void HideMarks();

  /// The caret position nearest to a point of the label; beside the part in view, the next one on that side.
  int GetPositionAt(const Vector2& point) const;
  /// The position above (-1) or below (1) another; past the first or last line, the start or end.
  int GetPositionBeside(int position, int direction) const;

 private:
  void ScrollAlongLine(int caret);
  void ScrollByLines(int caret);

  bool isStale_ = true;
  Mode mode_;
  TextSettings settings_;
  int caret_ = 0, length_ = 0;
  /// The part in view.
  int start_ = 0, end_ = 0;
  /// The layouts of the whole text and of that part.
  TextGenerator whole_, visible_;
  Ref<InputMarks> marks_;
};

}  // namespace tavrine
