#pragma once

#include <algorithm>
#include <string>

namespace tavrine {

/// A text with a caret and a selection, which runs from the anchor to the caret. Positions count code points.
class EditedText {
 public:
  const std::u32string& Get() const { return text_; }
  int GetLength() const { return static_cast<int>(text_.size()); }
  /// The caret and the anchor stay, as far as the new text reaches.
  void Set(std::u32string text) {
    text_ = std::move(text);
    anchor_ = std::min(anchor_, GetLength());
    caret_ = std::min(caret_, GetLength());
  }

  int GetCaret() const { return caret_; }
  int GetSelectionStart() const { return std::min(anchor_, caret_); }
  int GetSelectionEnd() const { return std::max(anchor_, caret_); }
  bool HasSelection() const { return anchor_ != caret_; }
  std::u32string GetSelection() const { return text_.substr(GetSelectionStart(), std::abs(caret_ - anchor_)); }

  void MoveCaret(int position, bool isSelecting = false) {
    caret_ = std::clamp(position, 0, GetLength());
    if (!isSelecting) anchor_ = caret_;
  }
  /// One character to the left (-1) or right (1). Leaving a selection stops at its end.
  void Step(int direction, bool isSelecting) {
    if (HasSelection() && !isSelecting) return MoveCaret(direction < 0 ? GetSelectionStart() : GetSelectionEnd());
    MoveCaret(caret_ + direction, isSelecting);
  }
  void SelectAll() {
    anchor_ = 0;
    caret_ = GetLength();
  }

  /// Puts `text` in place of the selection, and the caret behind it.
  void Replace(std::u32string_view text) {
    const int start = GetSelectionStart();
    text_.replace(start, GetSelectionEnd() - start, text);
    MoveCaret(start + static_cast<int>(text.size()));
  }
  /// The selection, or else the character to the left (-1) or right (1) of the caret.
  void Erase(int direction) {
    if (!HasSelection()) Step(direction, true);
    Replace({});
  }

 private:
  std::u32string text_;
  int anchor_ = 0, caret_ = 0;
};

}  // namespace tavrine
