#pragma once

#include "ui/toolkit/controls/selectable.h"

namespace tavrine {

class Text;

/// A choice among texts. A click opens a copy of `listTemplate`, above everything else, with a row for each option.
///
/// The list template is an inactive child that holds one toggle, with a text below it, as the pattern of the rows. The
/// toggle's parent grows to hold the rows; the list shrinks to fit them, and opens upward when it would leave the
/// screen.
class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
  TAVRINE_OBJECT(Dropdown, Selectable)
 public:
  int GetValue() const { return value_; }
  /// Held to the options there are. A change raises the event before it returns.
  void SetValue(int value);
  void SetValueWithoutNotify(int value);

  const std::vector<std::string>& GetOptions() const { return options_; }
  /// Closes the list. These three raise no event.
  void SetOptions(std::vector<std::string> options);
  void AddOptions(const std::vector<std::string>& options);
  void ClearOptions() { SetOptions({}); }

  bool IsExpanded() const { return static_cast<bool>(list_); }
  /// Throws Error without a usable list template.
  void Show();
  void Hide();

  void OnPointerClick(PointerEventData& event) override {
    if (Accepts(event)) Show();
  }
  void OnSubmit(BaseEventData&) override { Show(); }
  void OnCancel(BaseEventData&) override { Hide(); }

  Ref<RectTransform> listTemplate;
  Ref<Text> captionText;
  UIEvent<int> onValueChanged;

 protected:
  virtual Ref<SceneObject> CreateDropdownList(const Ref<SceneObject>& original);
  virtual void DestroyDropdownList(const Ref<SceneObject>& list);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void AddRows(RectTransform& list);
  void Choose(int index);

  int value_ = 0;
  std::vector<std::string> options_;
  /// The blocker lies behind the list and closes it on a click anywhere else.
  Ref<SceneObject> list_, blocker_;
};

}  // namespace tavrine
