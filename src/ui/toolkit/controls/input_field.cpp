/*
 * Turns keystrokes, clicks and script calls into edits of one text. Edits happen in `edited_`,
 * counted in code points, and Commit copies the result to `text_` as UTF-8 and refreshes the view.
 * Typed, pasted and script-set text passes through Insert, which asks Validate about each
 * character and keeps to the limit. ActivateInputField and DeactivateInputField bracket a session:
 * the first saves the text that Escape restores, the second raises onEndEdit.
 */
#include "ui/toolkit/controls/input_field.h"

#include "engine/base/clock.h"
#include "engine/base/text.h"
#include "ui/toolkit/controls/input_field_view.h"
#include "ui/toolkit/events/ui_event_codec.h"

namespace tavrine {
namespace {

constexpr float kBlinkSeconds = 1.1f;
constexpr char32_t kDelete = 0x7F, kLastCodePoint = 0x10FFFF;

// UTF-16 needs two units, a surrogate pair, for a character above 0xFFFF.
int CountUnits(char32_t character) { return character > 0xFFFF ? 2 : 1; }

/// Scripts count positions in UTF-16 units, the field in code points.
int ToUnits(std::u32string_view text, int position) {
  // A negative position counts as 0 and one past the end as the whole text. In "a", U+1F600, "b",
  // position 2 gives 3 units.
  int units = 0;
  for (const char32_t character : text.substr(0, std::max(position, 0))) units += CountUnits(character);
  return units;
}

/// A position inside a character stays before it.
int ToCodePoints(std::u32string_view text, int units) {
  int position = 0;
  // Stops when the units left don't cover the next character. In "a", U+1F600, "b", 2 units leave
  // 1 after the "a", too few for the pair, so the position is 1.
  for (; position < std::ssize(text) && units >= CountUnits(text[position]); ++position) {
    units -= CountUnits(text[position]);
  }
  return position;
}
bool IsDigit(char32_t character) { return character >= '0' && character <= '9'; }

bool ContinuesNumber(const std::u32string& text, int index, char32_t character, bool allowsPoint) {
  // Nothing may stand before a leading minus: "-5" refuses a 3 at index 0, while "5" accepts a
  // minus there.
  if (index == 0 && text.starts_with('-')) return false;
  if (character == '.') return allowsPoint && text.find('.') == text.npos;
  return IsDigit(character) || (character == '-' && index == 0);
}

}  // namespace

TAVRINE_DEFINE(InputField, "Engine.UI.InputField") {
  type.Field("text", &Self::text_)
      .Field("textComponent", &Self::textComponent)
      .Field("placeholder", &Self::placeholder)
      .Field("characterLimit", &Self::characterLimit_)
      .Field("contentType", &Self::contentType_)
      .Field("multiLine", &Self::multiLine)
      .Field("readOnly", &Self::readOnly)
      .Field("selectionColor", &Self::selectionColor)
      .Field("onValueChanged", &Self::onValueChanged)
      .Field("onEndEdit", &Self::onEndEdit)
      .Operation("SetText", &Self::SetText)
      .Operation("ActivateInputField", &Self::ActivateInputField);
}

InputField::InputField() : view_(std::make_unique<InputFieldView>()) {}
// Destroying the unique_ptr needs the complete InputFieldView, which is known here.
InputField::~InputField() = default;

// Loaded text is taken as it is, without validation or limit.
void InputField::OnFieldsRead() { edited_.Set(DecodeUtf8(text_)); }

void InputField::SetText(const std::string& text) {
  const std::string before = text_;
  SetTextWithoutNotify(text);
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& text) {
  // Starts from an empty text, so each character is judged against those accepted before it. If
  // none is accepted, the field ends up empty.
  EditedText allowed;
  Insert(allowed, text);
  // Asked before the text changes: a caret at the end follows the new end, and another stays where
  // it was as far as the text reaches.
  const bool wasAtEnd = edited_.GetSelectionStart() == edited_.GetLength();
  edited_.Set(allowed.Get());
  if (wasAtEnd) edited_.MoveCaret(edited_.GetLength());
  Commit();
}

int InputField::GetCaretPosition() const { return ToUnits(edited_.Get(), edited_.GetCaret()); }

void InputField::SetCaretPosition(int position) { edited_.MoveCaret(ToCodePoints(edited_.Get(), position)); }

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit;
  SetText(text_);
}

void InputField::SetContentType(ContentType type) {
  contentType_ = type;
  // Filters the present text by the new rule: "1a2" becomes "12" under DecimalNumber, and the
  // event is raised.
  SetText(text_);
}

char32_t InputField::Validate(const EditedText& target, char32_t character) const {
  // Control characters are dropped before a callback sees them; a line break passes only in a
  // multi-line field.
  if ((character < ' ' || character == kDelete) && !(character == '\n' && multiLine)) return 0;
  if (onValidateInput) {
    const int index = ToUnits(target.Get(), target.GetCaret());
    return onValidateInput(EncodeUtf8(target.Get()), index, static_cast<int>(character));
  }
  if (contentType_ == ContentType::Standard || contentType_ == ContentType::Password) return character;
  // The bound comes first because std::isalnum is undefined for values that don't fit an unsigned
  // char. Only ASCII letters and digits pass.
  if (contentType_ == ContentType::Alphanumeric) return character < kDelete && std::isalnum(character) ? character : 0;
  const bool allowsPoint = contentType_ == ContentType::DecimalNumber;
  return ContinuesNumber(target.Get(), target.GetCaret(), character, allowsPoint) ? character : 0;
}

void InputField::Insert(EditedText& target, std::string_view text) const {
  // The selection survives input that is refused altogether.
  EditedText result = target;
  // Takes the selection out first, so that neither the rules nor the limit count text about to be
  // replaced.
  result.Replace({});
  int units = Utf16Length(EncodeUtf8(result.Get()));
  bool hasTaken = false;
  for (const char32_t offered : DecodeUtf8(text)) {
    // Judged against what has been taken so far: pasting "1.2.3" into an empty DecimalNumber field
    // gives "1.23", as the second point is refused.
    const char32_t character = Validate(result, offered);
    if (character == 0 || character > kLastCodePoint) continue;
    units += CountUnits(character);
    // The limit counts UTF-16 units and ends the input at the first character that doesn't fit:
    // with limit 5 and "abcd", U+1F600 would make 6, and a plain letter after it isn't tried
    // either. What was taken before stays.
    if (characterLimit_ > 0 && units > characterLimit_) break;
    result.Replace({&character, 1});
    hasTaken = true;
  }
  if (hasTaken) target = std::move(result);
}

// Returns whether the text differs and leaves the event to the caller. It also runs after mere
// caret moves, to restart the blink and redraw.
bool InputField::Commit() {
  const std::string before = std::exchange(text_, EncodeUtf8(edited_.Get()));
  lastActionTime_ = Time::GetUnscaledTime();
  view_->Invalidate();
  if (IsActiveAndEnabled()) UpdateView();
  return text_ != before;
}

void InputField::ActivateInputField() {
  if (isFocused_ || !IsUsable()) return;
  // Set before Select, since OnSelect calls this method again and must then return at once.
  isFocused_ = true;
  textBeforeEditing_ = text_;
  edited_.SelectAll();
  Commit();
  Select();
}

void InputField::DeactivateInputField() {
  // Return, Escape, deselecting and disabling all lead here; clearing the flag first makes the
  // event come once for each session.
  if (std::exchange(isFocused_, false)) onEndEdit.Invoke(text_);
}

void InputField::OnSelect(BaseEventData& event) {
  Selectable::OnSelect(event);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& event) {
  Selectable::OnDeselect(event);
  DeactivateInputField();
}

void InputField::OnPointerDown(PointerEventData& event) {
  if (!Accepts(event)) return;
  // Read before activation sets the flag, so Shift extends a selection only in a field that was
  // being edited already.
  const bool isSelecting =
      isFocused_ && (Input::IsKeyHeld(KeyCode::LeftShift) || Input::IsKeyHeld(KeyCode::RightShift));
  Selectable::OnPointerDown(event);
  ActivateInputField();
  // Follows the activation, whose selection of the whole text gives way to the clicked position.
  PointAt(event, isSelecting);
}

void InputField::PointAt(const PointerEventData& event, bool isSelecting) {
  if (!isFocused_ || !textComponent || event.button != MouseButton::Left) return;
  const auto point = event.GetPositionIn(*textComponent->GetRectTransform());
  if (point) edited_.MoveCaret(view_->GetPositionAt(*point), isSelecting);
  lastActionTime_ = Time::GetUnscaledTime();
}

void InputField::OnUpdateSelected(BaseEventData& event) {
  if (!IsInteractable()) DeactivateInputField();
  event.used = isFocused_;
  for (const Keystroke& stroke : Input::GetKeystrokes()) {
    // Asked for each stroke, as an earlier one in the same frame may have ended the editing.
    if (isFocused_) Apply(stroke);
  }
}

void InputField::Apply(const Keystroke& stroke) {
  const bool isReturn = stroke.key == KeyCode::Return || stroke.key == KeyCode::KeypadEnter;
  // Restored before the session ends, so onEndEdit carries the old text. It passes the filter
  // again like other set text.
  if (stroke.key == KeyCode::Escape) SetText(std::string(textBeforeEditing_));
  if (stroke.key == KeyCode::Escape || (isReturn && !multiLine)) return DeactivateInputField();

  MoveCaret(stroke);
  if (stroke.control) ApplyShortcut(stroke.key);
  if (!readOnly) {
    if (stroke.key == KeyCode::Backspace) edited_.Erase(-1);
    if (stroke.key == KeyCode::Delete) edited_.Erase(1);
    // A stroke without text inserts nothing and leaves the selection alone. Return gets here only
    // in a multi-line field.
    Insert(edited_, isReturn ? "\n" : stroke.text);
  }
  if (Commit()) onValueChanged.Invoke(text_);
}

void InputField::MoveCaret(const Keystroke& stroke) {
  if (stroke.key == KeyCode::LeftArrow) edited_.Step(-1, stroke.shift);
  if (stroke.key == KeyCode::RightArrow) edited_.Step(1, stroke.shift);
  if (stroke.key == KeyCode::UpArrow) edited_.MoveCaret(view_->GetPositionBeside(edited_.GetCaret(), -1), stroke.shift);
  if (stroke.key == KeyCode::DownArrow)
    edited_.MoveCaret(view_->GetPositionBeside(edited_.GetCaret(), 1), stroke.shift);
  // Home and End go to the ends of the whole text, not of the line.
  if (stroke.key == KeyCode::Home) edited_.MoveCaret(0, stroke.shift);
  if (stroke.key == KeyCode::End) edited_.MoveCaret(edited_.GetLength(), stroke.shift);
}

void InputField::ApplyShortcut(KeyCode key) {
  if (key == KeyCode::A) edited_.SelectAll();
  if (key == KeyCode::V && !readOnly) Insert(edited_, Input::readClipboard());
  // Copying works in a read-only field but not for a password. Without a selection the clipboard
  // keeps its content.
  if ((key != KeyCode::C && key != KeyCode::X) || !edited_.HasSelection() || contentType_ == ContentType::Password)
    return;
  Input::writeClipboard(EncodeUtf8(edited_.GetSelection()));
  if (key == KeyCode::X && !readOnly) edited_.Replace({});
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateView();
}

void InputField::OnDisable() {
  view_->HideMarks();
  Selectable::OnDisable();
  // Ends a session that is still open, so onEndEdit is raised for a field disabled during editing.
  DeactivateInputField();
}

void InputField::UpdateView() {
  if (placeholder) placeholder->SetEnabled(text_.empty());
  if (!textComponent) return;
  view_->Show(*textComponent, edited_, {multiLine, contentType_ == ContentType::Password, isFocused_});
  // Lit for the first half of each period since the last action: at 0.3 seconds it shows, at 0.7
  // it doesn't, and at 1.2 it shows again. A selection is drawn throughout.
  const bool isCaretLit = Repeat(Time::GetUnscaledTime() - lastActionTime_, kBlinkSeconds) < kBlinkSeconds / 2;
  if (isFocused_ && (isCaretLit || edited_.HasSelection()))
    return view_->ShowMarks(*textComponent, edited_, selectionColor, placeholder.As<Text>().Get());
  view_->HideMarks();
}

}  // namespace tavrine
