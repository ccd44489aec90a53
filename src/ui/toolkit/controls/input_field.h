#pragma once

#include "ui/toolkit/controls/edited_text.h"
#include "ui/toolkit/controls/selectable.h"

namespace tavrine {

class InputFieldView;
class Text;

/// A text that the player edits. Editing starts when the field is selected, and ends with Return, with Escape, which
/// restores the text, or when something else is selected.
class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IDragHandler,
                   public ISubmitHandler,
                   public IPointerClickHandler {
  TAVRINE_OBJECT(InputField, Selectable)
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };

  InputField();
  ~InputField() override;

  const std::string& GetText() const { return text_; }
  /// Held to the same rules as typing. A change raises the event before it returns.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);
  /// In UTF-16 units; zero is no limit.
  int GetCharacterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  ContentType GetContentType() const { return contentType_; }
  void SetContentType(ContentType type);
  /// In UTF-16 units, as scripts count.
  int GetCaretPosition() const;
  void SetCaretPosition(int position);

  /// Whether it is being edited.
  bool IsFocused() const { return isFocused_; }
  /// Starts editing with everything selected.
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerDown(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override { PointAt(event, true); }
  /// Keeps the click from reaching a button behind the field.
  void OnPointerClick(PointerEventData&) override {}
  void OnSelect(BaseEventData& event) override;
  void OnDeselect(BaseEventData& event) override;
  void OnSubmit(BaseEventData&) override { ActivateInputField(); }
  void OnUpdateSelected(BaseEventData& event) override;

  /// Shows the text, always without rich-text tags. The placeholder is enabled while the text is empty, and a text
  /// placeholder then has the caret before its first character.
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  /// Whether Return makes a new line instead of ending the edit.
  bool multiLine = false;
  bool readOnly = false;
  Color selectionColor{0.4f, 0.6f, 1, 0.4f};
  /// When set, judges each new character in place of the content type. It gets the text so far, the index in UTF-16
  /// units and the character, and answers the character to put in, or zero.
  Callback<int(const std::string&, int, int)> onValidateInput;
  UIEvent<std::string> onValueChanged, onEndEdit;

 protected:
  void OnFieldsRead() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override { UpdateView(); }

 private:
  char32_t Validate(const EditedText& target, char32_t character) const;
  /// Puts in as much of `text` as the rules allow, in place of the selection.
  void Insert(EditedText& target, std::string_view text) const;
  void Apply(const Keystroke& stroke);
  void MoveCaret(const Keystroke& stroke);
  void ApplyShortcut(KeyCode key);
  void PointAt(const PointerEventData& event, bool isSelecting);
  /// Takes the edited text over; true when it differs.
  bool Commit();
  void UpdateView();

  std::string text_;
  int characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;

  EditedText edited_;
  std::string textBeforeEditing_;
  bool isFocused_ = false;
  /// When the caret last moved; it blinks from then on.
  float lastActionTime_ = 0;
  std::unique_ptr<InputFieldView> view_;
};

}  // namespace tavrine
