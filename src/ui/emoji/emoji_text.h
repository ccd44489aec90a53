#pragma once

#include <map>

#include "ui/emoji/emoji_text_builders.h"
#include "ui/toolkit/drawables/text.h"
#include "ui/toolkit/events/event_handlers.h"

namespace tavrine {

/// A text that mixes words with emoji from the emoji atlas, clickable spans and underlines (the markup of
/// EmojiTextUtil). It sizes its rectangle to its content, between its minimum and working row widths. Presses outside
/// its button spans reach what lies below it.
class EmojiText : public Text, public IPointerClickHandler, public IPointerDownHandler, public IPointerUpHandler {
  TAVRINE_OBJECT(EmojiText, Text)
 public:
  enum class LineMode { Top, Middle, Under };
  using ClickCallback = Callback<void(float, float)>;

  /// The marked-up text as last set.
  const std::string& GetText() override { return Base::GetText(); }
  void SetText(const std::string& text) override;
  /// The rich text that the generator lays out.
  const std::string& GetEmojiText() const { return emojiText; }

  LineMode GetLineMode() const { return _lineMode; }
  void SetLineMode(LineMode mode) { ChangeMesh(_lineMode, mode); }
  float GetLineScale() const { return _lineScale; }
  void SetLineScale(float scale) { ChangeMesh(_lineScale, scale); }
  float GetLineOffset() const { return _lineOffset; }
  void SetLineOffset(float offset) { ChangeMesh(_lineOffset, offset); }
  float GetIconScale() const { return _iconScale; }
  void SetIconScale(float scale) { ChangeMesh(_iconScale, std::max(scale, 0.f)); }
  float GetBigIconScale() const { return _bigIconScale; }
  void SetBigIconScale(float scale) { ChangeMesh(_bigIconScale, std::max(scale, 0.f)); }
  float GetLongIconScale() const { return _longIconScale; }
  void SetLongIconScale(float scale) { ChangeMesh(_longIconScale, std::max(scale, 0.f)); }
  float GetTextOffect() const { return _textOffect; }
  void SetTextOffect(float offset) { ChangeMesh(_textOffect, std::max(offset, 0.f)); }
  float GetTextOffectLine() const { return _textOffect_line; }
  void SetTextOffectLine(float offset) { _textOffect_line = std::max(offset, 0.f); }
  const Vector2& GetButtonScale() const { return _buttonScale; }
  void SetButtonScale(const Vector2& scale) { _buttonScale = scale; }
  const Vector2& GetPadding() const { return _padding; }
  void SetPadding(const Vector2& padding);
  bool GetAutoPadding() const { return _autoPadding; }
  void SetAutoPadding(bool isOn) { ChangeSize(_autoPadding, isOn); }
  bool GetNotChangeHeight() const { return _notChangeHeight; }
  void SetNotChangeHeight(bool isOn) { ChangeSize(_notChangeHeight, isOn); }
  bool GetIsTextOffect() const { return is_textOffect; }
  void SetIsTextOffect(bool isOn) { is_textOffect = isOn; }
  float GetWorkingRowWidth() const { return _workingRowWidth; }
  void SetWorkingRowWidth(float width) { _workingRowWidth = width; }
  float GetMinRowWidth() const { return _minRowWidth; }

  float GetPreferredWidth() override;
  float GetPreferredHeight() override;

  /// Sizes the rectangle to the content.
  void CalculateRect();
  void ParseText();
  void ForceSetAllDirty();
  /// Forgets the text, the button rectangles and every click callback.
  void Clear();
  /// Replaces the callback of a button index.
  void AddClickListener(ClickCallback callback, int index);
  void RemoveClickListener(int index);
  std::vector<int> GetEmojiIndex() const;
  bool HasEmoji() const;
  Vector2 GetRectSize() const { return GetRect().GetSize(); }
  float GetFirstLineHeight() const { return 0; }
  /// Which button span a screen point falls on. False without a canvas camera.
  bool IsClickButton(const Vector2& screenPoint, int& buttonIndex);
  /// The parse handle's id, for the helpers that read its annotations.
  int GetEmojiHandleID() const { return emojiHandleID; }

  bool Raycast(const Vector2& screenPoint, const Ref<Camera>& camera) override;
  void OnPointerClick(PointerEventData& event) override;
  void OnPointerDown(PointerEventData& /*event*/) override {}
  void OnPointerUp(PointerEventData& /*event*/) override {}

  static void BuildEmojiLookUp(std::string_view table);

 protected:
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPopulateMesh(VertexHelper& mesh) override;
  Ref<Material> GetDefaultMaterial() override;

 private:
  friend class EmojiTextUnderLineBuilder;

  template <class T>
  void ChangeMesh(T& field, const T& value) {
    if (std::exchange(field, value) != value) SetVerticesDirty();
  }
  template <class T>
  void ChangeSize(T& field, const T& value) {
    if (std::exchange(field, value) != value) CalculateRect();
  }
  void WriteGlyph(VertexHelper& mesh, std::span<const UIVertex> quad, int glyph, float unitsPerPixel);
  void BuildEmoji(VertexHelper& mesh, std::span<const UIVertex> quad, const EmojiInfo& info, float unitsPerPixel);
  void BuildLongEmoji(VertexHelper& mesh, const UIVertex& topLeft, const UIVertex& bottomRight, const EmojiInfo& info,
                      float unitsPerPixel);

  int emojiHandleID = -1;
  float _workingRowWidth = 200, _minRowWidth = 20;
  LineMode _lineMode = LineMode::Under;
  float _lineScale = 0.5f, _lineOffset = 0;
  float _iconScale = 1, _bigIconScale = 1;
  Vector2 _buttonScale{1, 1}, _padding{0, 0};
  bool _autoPadding = false;
  float _longIconScale = 1;
  bool _notChangeHeight = false;
  float _textOffect = 0, _textOffect_line = 0;
  bool is_textOffect = false;
  std::string emojiText;
  std::map<int, ClickCallback> callBackDir;
  EmojiTextButtonBuilder buttonBuilder;
};

}  // namespace tavrine
