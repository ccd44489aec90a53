/*
 * Shows the part of an edited text that fits its label and draws the caret or selection over it.
 * Show lays out the whole text in whole_, chooses the range from start_ to end_ around the caret,
 * then lays out that range again in visible_ and hands it to the label. Marks and pointer hits are
 * worked out from visible_ and shifted by start_, while steps between lines use whole_ and so
 * reach text out of view. Those calls read what the last Show stored, so Show has to come first
 * after a change.
 */
#include "ui/toolkit/controls/input_field_view.h"

#include <optional>

#include "engine/base/text.h"
#include "engine/scene/declaration.h"

namespace tavrine {

/// Draws the caret or the selection, as a child of the label.
class InputMarks : public MaskableGraphic {
  TAVRINE_OBJECT(InputMarks, MaskableGraphic)
 public:
  // With raycastTarget off, the marks do not take pointer hits meant for what lies under them.
  InputMarks() { useLegacyMeshGeneration = raycastTarget = false; }

  // Equal rectangles return early, so calling this every frame does not rebuild the mesh.
  void SetRects(std::vector<Rect> rects) {
    if (rects == rects_) return;
    rects_ = std::move(rects);
    SetVerticesDirty();
  }

 private:
  void OnPopulateMesh(VertexHelper& mesh) override {
    for (const Rect& rect : rects_) mesh.AddRect(rect, Color32(GetColor()), {});
  }

  std::vector<Rect> rects_;
};

TAVRINE_DEFINE(InputMarks, "Engine.UI.InputMarks") {}

namespace {

constexpr float kCaretWidth = 1.5f;

int CountLines(const TextGenerator& layout) { return static_cast<int>(layout.GetLines().size()); }

int FindLine(const TextGenerator& layout, int position) {
  const auto lines = layout.GetLines();
  return std::max<int>(std::ranges::upper_bound(lines, position, {}, &TextGenerator::Line::start) - lines.begin() - 1,
                       0);
}

/// The last caret position on a line.
int GetLineEnd(const TextGenerator& layout, int line) {
  return line + 1 < CountLines(layout) ? layout.GetLines()[line + 1].start - 1 : layout.GetVisibleCharacterCount();
}

// A point past the middle of a character counts as after it. For a character at 10 that is 8 wide,
// x = 14 stays before it and x = 15 goes on.
int FindInLine(const TextGenerator& layout, int line, float x) {
  const auto characters = layout.GetCharacters();
  int position = layout.GetLines()[line].start;
  while (position < GetLineEnd(layout, line) && x > characters[position].cursor.x + characters[position].width / 2)
    ++position;
  return position;
}

/// The caret before the first character of a shown text, in the local units of `label`. An empty line of a centred
/// label begins in its middle, so a caret placed by the label alone would split the placeholder's words.
std::optional<Rect> GetCaretAtStart(Text& shown, Text& label) {
  const TextGenerator& layout = shown.GetCachedTextGenerator();
  if (CountLines(layout) == 0) return std::nullopt;
  const TextGenerator::Line& line = layout.GetLines()[0];
  // The layout is in pixels and transforms work in local units, hence the division by the scale.
  const float x = layout.GetCharacters()[line.start].cursor.x, scale = shown.GetPixelsPerUnit();
  const auto toLabel = [&](float y) {
    const Vector3 world = shown.GetTransform()->TransformPoint(Vector3(x / scale, y / scale, 0));
    return Vector2(label.GetTransform()->InverseTransformPoint(world));
  };
  // Both ends go through world space because the two texts may have different transforms. Y points
  // up, so the bottom is the top less the height.
  const Vector2 top = toLabel(line.top), bottom = toLabel(line.top - line.height);
  return Rect{bottom.x, bottom.y, kCaretWidth, top.y - bottom.y};
}

}  // namespace

void InputFieldView::Show(Text& label, const EditedText& edited, const Mode& mode) {
  // These are set before the settings are read below, so that both layouts are made with them.
  label.Set<&FontData::m_RichText>(false);
  label.Set<&FontData::m_BestFit>(false);
  label.Set<&FontData::m_HorizontalOverflow>(mode.isMultiLine ? HorizontalWrapMode::Wrap
                                                              : HorizontalWrapMode::Overflow);
  label.Set<&FontData::m_VerticalOverflow>(VerticalWrapMode::Overflow);
  const TextSettings settings = label.GetGenerationSettings(label.GetRectTransform()->GetRect().GetSize());
  // Without focus the caret counts as 0, which scrolls the text back to its beginning.
  const int caret = mode.isFocused ? edited.GetCaret() : 0;
  if (!std::exchange(isStale_, false) && settings == settings_ && mode == mode_ && caret == caret_) return;
  settings_ = settings;
  mode_ = mode;
  caret_ = caret;
  // The range starts out reaching to the end of the text, which the fallback below relies on.
  length_ = end_ = edited.GetLength();

  // One star for each character keeps caret positions the same in the hidden and the real text.
  const std::u32string shown = mode.isSecret ? std::u32string(length_, '*') : edited.Get();
  whole_.Populate(EncodeUtf8(shown), settings);
  // The scrolling methods index lines and characters up to length_. When the layout holds fewer,
  // the whole text is shown instead.
  if (CountLines(whole_) == 0 || whole_.GetVisibleCharacterCount() < length_) {
    start_ = 0;
  } else {
    mode.isMultiLine ? ScrollByLines(caret) : ScrollAlongLine(caret);
  }
  const std::string part = EncodeUtf8(shown.substr(start_, end_ - start_));
  visible_.Populate(part, settings);
  label.SetText(part);
}

// Keeps the old start where it can, so the text shifts only as far as the caret requires. With
// characters 10 wide, room for 50, 12 characters and start_ 0, a caret at 8 moves start_ to 3 and
// leaves end_ at 8. The second loop moves the start back when the rest of the text fits, so
// deleting at the end leaves no needless gap.
void InputFieldView::ScrollAlongLine(int caret) {
  const auto fits = [&](int from, int to) {
    return whole_.GetCharacters()[to].cursor.x - whole_.GetCharacters()[from].cursor.x <=
           settings_.extents.x * settings_.scaleFactor;
  };
  // Also brings a start left over from a longer text back into range.
  start_ = std::min(start_, caret);
  while (start_ < caret && !fits(start_, caret)) ++start_;
  while (start_ > 0 && fits(start_ - 1, length_)) --start_;
  for (end_ = caret; end_ < length_ && fits(start_, end_ + 1);) ++end_;
}

void InputFieldView::ScrollByLines(int caret) {
  const auto lines = whole_.GetLines();
  const auto fits = [&](int from, int to) {
    // From the top of one line to the bottom of the other; tops decrease down the page.
    return lines[from].top - lines[to].top + lines[to].height <= settings_.extents.y * settings_.scaleFactor;
  };
  const int lastLine = CountLines(whole_) - 1;
  int last = FindLine(whole_, caret), first = std::min(FindLine(whole_, start_), last);
  while (first < last && !fits(first, last)) ++first;
  while (first > 0 && fits(first - 1, lastLine)) --first;
  while (last < lastLine && fits(first, last + 1)) ++last;
  start_ = lines[first].start;
  end_ = last == lastLine ? length_ : lines[last + 1].start;
}

void InputFieldView::ShowMarks(Text& label, const EditedText& edited, const Color& selectionColor, Text* placeholder) {
  if (!marks_) {
    // A clone of a field that has been edited brings its own.
    marks_ = label.GetComponentInChildren<InputMarks>(true);
    if (!marks_)
      marks_ = RectTransform::Create("Caret", label.GetTransform())->GetSceneObject()->AddComponent<InputMarks>();
  }
  // The same pivot and a full stretch give the marks the label's local units, so rectangles from
  // its layout fit unchanged.
  marks_->GetRectTransform()->SetPivot(label.GetRectTransform()->GetPivot());
  marks_->GetRectTransform()->Stretch();
  marks_->SetColor(edited.HasSelection() ? selectionColor : label.GetColor());
  if (edited.GetLength() == 0 && placeholder && placeholder->IsActiveAndEnabled()) {
    if (const std::optional<Rect> caret = GetCaretAtStart(*placeholder, label)) return marks_->SetRects({*caret});
  }

  // Cuts the selection to the part in view. With start_ 3 and five characters shown, a selection
  // from 1 to 6 becomes 0 to 3.
  const int count = visible_.GetVisibleCharacterCount();
  const int from = Clamp(edited.GetSelectionStart() - start_, 0, count),
            to = Clamp(edited.GetSelectionEnd() - start_, 0, count);
  const auto characters = visible_.GetCharacters();
  const float scale = settings_.scaleFactor;
  std::vector<Rect> rects;
  // A caret has equal ends and so yields one rectangle; a selection yields one for each line it
  // touches.
  for (int line = FindLine(visible_, from); line <= FindLine(visible_, to) && line < CountLines(visible_); ++line) {
    const TextGenerator::Line& row = visible_.GetLines()[line];
    const int last = GetLineEnd(visible_, line);
    const float left = characters[std::max(from, row.start)].cursor.x;
    // Where the selection runs on to the next line, the last character's own width is included.
    // With lines starting at 0 and 5, a selection from 2 to 7 covers all of character 4 and then
    // goes from 5 to 7.
    const float right = to > last ? characters[last].cursor.x + characters[last].width : characters[to].cursor.x;
    const float width = edited.HasSelection() ? (right - left) / scale : kCaretWidth;
    rects.push_back({left / scale, (row.top - row.height) / scale, width, row.height / scale});
  }
  marks_->SetRects(std::move(rects));
}

void InputFieldView::HideMarks() {
  if (marks_) marks_->SetRects({});
}

// The result is not limited to the text: left of a view that starts at 0 it is -1. Going one past
// the view lets a drag beyond the edge scroll on, as the next Show follows the caret.
int InputFieldView::GetPositionAt(const Vector2& point) const {
  if (CountLines(visible_) == 0) return length_;
  const int axis = mode_.isMultiLine ? 1 : 0;
  const float along = point[axis] / settings_.extents[axis] + settings_.pivot[axis];
  // Y grows upwards, so a point below the label has a negative fraction yet lies after the text in
  // view. The comparison swaps the sides for that axis.
  if (along < 0 || along > 1) return (along < 0) == (axis == 0) ? start_ - 1 : end_ + 1;

  const Vector2 pixel = point * settings_.scaleFactor;
  int line = 0;
  while (line + 1 < CountLines(visible_) && pixel.y <= visible_.GetLines()[line + 1].top) ++line;
  return start_ + FindInLine(visible_, line, pixel.x);
}

// Takes the horizontal place from `position` afresh on each call, and finds the nearest position
// to it on the neighbouring line.
int InputFieldView::GetPositionBeside(int position, int direction) const {
  const int line = FindLine(whole_, position) + direction;
  if (line < 0) return 0;
  if (line >= CountLines(whole_) || position > whole_.GetVisibleCharacterCount()) return length_;
  return FindInLine(whole_, line, whole_.GetCharacters()[position].cursor.x);
}

}  // namespace tavrine
