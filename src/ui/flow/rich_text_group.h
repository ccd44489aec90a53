#pragma once

#include "ui/toolkit/layout/layout_group.h"

namespace tavrine {

class Text;
class Font;

/// Places its children in rows, left to right, starting a row where the next child would overflow the working width.
class FlowLayoutGroup2 : public LayoutGroup {
  TAVRINE_OBJECT(FlowLayoutGroup2, LayoutGroup)
 public:
  enum class RowAnchor { Upper, Middle, Lower };

  const Vector2& GetSpacing() const { return spacing; }
  float GetWorkingRowWidth() const { return workingRowWidth; }
  float GetLastRowWidth() const { return LastRowWidth; }
  void SetLastRowWidth(float width) { LastRowWidth = width; }
  bool IsCenterAlign() const { return static_cast<int>(GetChildAlignment()) % 3 == 1; }
  bool IsRightAlign() const { return static_cast<int>(GetChildAlignment()) % 3 == 2; }
  bool IsMiddleAlign() const { return static_cast<int>(GetChildAlignment()) / 3 == 1; }
  bool IsLowerAlign() const { return static_cast<int>(GetChildAlignment()) / 3 == 2; }

  /// One pass over the children; an input pass only measures. Gives the total height.
  float SetLayout(int axis, bool asInput);
  void Arrange(int axis) override { SetLayout(axis, false); }

  Vector2 spacing;
  RowAnchor rowAlignment = RowAnchor::Upper;
  float workingRowWidth = 0, minRowWidth = 0;
  std::vector<float> rowPadding;

 protected:
  LayoutSizes MeasureChildren(int axis) override;

 private:
  float GetWorkingWidth();
  void LayoutRow(int axis, float rowWidth, float rowHeight, float maxWidth, float offset, int row);
  float CalculateRowVerticalOffset(float groupHeight, float y, float rowHeight) const;

  float layoutHeight = 0, maxRowWidth = 0;
  std::vector<Ref<RectTransform>> rowList;
  float LastRowWidth = 0;
};

/// A paragraph of rich text and objects: text is cut into pieces that fill what is left of each row, every piece a
/// text object of its own, and the flow layout on the same object places pieces and objects in reading order. Pieces
/// and spacers are pooled across groups once a pool transform is set.
class RichTextGroup2 : public Behaviour {
  TAVRINE_OBJECT(RichTextGroup2, Behaviour)
 public:
  static constexpr int kMaxCache = 30;

  static void SetPool(Ref<Transform> pool, Callback<void(Ref<SceneObject>)> backPoolCallback);
  /// Forgets the pool and its objects, which stay where they are.
  static void ClearPool();
  static void PushPool(std::vector<Ref<SceneObject>>& objects);
  static Ref<SceneObject> PopPool(std::string_view kind);

  void Clear();
  void AddText(const std::string& text);
  void AddObject(const Ref<SceneObject>& object);
  void AddTextObject(const std::string& text, float width);
  void AddNewLine();
  /// `start` and the advances of the characters outside tags.
  float GetTextBtnWidth(const Ref<Text>& text, float start);
  void UpdateRowLastWidth(float width);
  void UpdateLayout() {}
  const std::vector<Ref<SceneObject>>& GetChildren() const { return childrens; }

  Ref<Text> textTemplate;

 private:
  bool Prepare();
  float Measure(Font& font, char32_t code, int size, int style);

  Ref<RectTransform> rectTransform;
  Ref<FlowLayoutGroup2> flowLayout;
  std::vector<Ref<SceneObject>> childrens;
  float lastRowWidth = 0;
};

}  // namespace tavrine
