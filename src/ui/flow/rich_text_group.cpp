/*
 * Cuts rich text into text objects that fit the rows and places them, with other objects, in
 * wrapping rows. AddText measures characters against what is left of the current row and hands
 * finished pieces to AddTextObject; lastRowWidth carries the used width from one call to the next,
 * so calls must come in reading order. The group merely predicts the rows: the flow layout
 * measures the children again and breaks the rows itself, so its working width has to agree with
 * workingRowWidth for the two to match. Clear gives the objects to a pool shared by the groups, or
 * destroys them when no pool is set.
 */
#include "ui/flow/rich_text_group.h"

#include "engine/base/format.h"
#include "engine/base/text.h"
#include "engine/scene/declaration.h"
#include "ui/toolkit/drawables/text.h"
#include "ui/toolkit/layout/layout_rebuilder.h"

namespace tavrine {
namespace {

constexpr std::string_view kTextItem = "RichTextItem", kNewLineKey = "RichTextNewLine", kNewLine = "NewLine";

struct Pool {
  Ref<Transform> transform;
  Callback<void(Ref<SceneObject>)> backPoolCallback;
  std::vector<Ref<SceneObject>> textChache, newLineCache;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

/// Where the tag that opens at `at` ends, or npos when the "<" is an ordinary character: one with no ">" after it,
/// such as that of a chat line "a<b", is not a tag.
size_t FindTagEnd(std::u32string_view text, size_t at) {
  if (text[at] != '<' || at + 1 >= text.size()) return text.npos;
  return text.find('>', at + 1);
}

/// The tag open at the current character, so that a piece cut at a row's end can close it and the next piece open it
/// again.
class OpenTag {
 public:
  /// The tag whose text, between its brackets, is `inside`, written as it stood; a closing tag ends the open one.
  std::u32string Take(std::u32string_view inside) {
    if (inside.starts_with('/')) {
      text_.clear();
      name_.clear();
      return U"</" + std::u32string(inside.substr(1)) + U">";
    }
    text_ = inside;
    // Without a "=" find gives npos and substr takes the whole tag, so "b" is closed by "</b>" and
    // "color=#ff0000" by "</color>".
    name_ = inside.substr(0, inside.find('='));
    return U"<" + text_ + U">";
  }
  std::u32string Close() const { return name_.empty() ? U"" : U"</" + name_ + U">"; }
  std::u32string Reopen() const { return text_.empty() ? U"" : U"<" + text_ + U">"; }

 private:
  std::u32string text_;  // "color=#ff0000"
  std::u32string name_;  // "color"
};

}  // namespace

TAVRINE_DEFINE(FlowLayoutGroup2, "Tavrine.FlowLayoutGroup2") {
  type.Field("spacing", &Self::spacing)
      .Field("rowAlignment", &Self::rowAlignment)
      .Field("workingRowWidth", &Self::workingRowWidth)
      .Field("minRowWidth", &Self::minRowWidth)
      .Field("rowPadding", &Self::rowPadding);
}

TAVRINE_DEFINE(RichTextGroup2, "Tavrine.RichTextGroup2") { type.Field("textTemplate", &Self::textTemplate); }

// A fitter that sizes the group horizontally makes its width a result of this layout, so rows are
// then broken at the fixed workingRowWidth instead of at the rect's width.
float FlowLayoutGroup2::GetWorkingWidth() {
  const auto fitter = GetComponent<ContentSizeFitter>();
  if (fitter && fitter->GetHorizontalFit() != ContentSizeFitter::FitMode::Unconstrained) return workingRowWidth;
  return GetRectTransform()->GetRect().width - GetPadding().GetSum(0);
}

// Turns the running y into a distance from the top. For lower alignment y counts from the bottom:
// in a group 100 high, a row 20 high at y 10 gets 70. Middle alignment centres the whole block and
// needs layoutHeight from the vertical MeasureChildren, which must therefore run before the rows
// are arranged.
float FlowLayoutGroup2::CalculateRowVerticalOffset(float groupHeight, float y, float rowHeight) const {
  if (IsLowerAlign()) return groupHeight - y - rowHeight;
  if (IsMiddleAlign()) return y + groupHeight * 0.5f - layoutHeight * 0.5f;
  return y;
}

// Rows are broken the same way in both passes, but an input pass places nothing, so axis has no
// effect there. It still refreshes maxRowWidth, which MeasureChildren reads, and LastRowWidth.
float FlowLayoutGroup2::SetLayout(int axis, bool asInput) {
  const float groupHeight = GetRectTransform()->GetRect().height;
  const float width = GetWorkingWidth();
  const bool lower = IsLowerAlign();
  float y = lower ? GetPadding().bottom : GetPadding().top;
  LastRowWidth = maxRowWidth = 0;
  float rowWidth = 0, rowHeight = 0;
  int row = 0;
  std::vector<Ref<RectTransform>> children = GetChildren();
  // Lower alignment stacks rows from the bottom up, so the last children are taken first and row 0
  // is the bottom row. LayoutRow reads such a row backwards to put its items in reading order
  // again.
  if (lower) std::ranges::reverse(children);
  rowList.clear();
  for (size_t i = 0; i < children.size(); ++i) {
    RectTransform& child = *children[i];
    // Capped at the working width, so that a child wider than a row takes one row alone and does
    // not overflow an empty one.
    const float childWidth = std::min(LayoutRebuilder::GetPreferredWidth(child), width);
    const float childHeight = LayoutRebuilder::GetPreferredHeight(child);
    // rowWidth already holds the gap after the previous child. With a width of 100, a spacing of
    // 10 and children of 40, 40 and 30, it goes 50, then 100; the third child would make 130, so
    // the row is closed with a width of 90, its trailing gap taken off.
    if (rowWidth + childWidth > width) {
      if (!asInput) {
        LayoutRow(axis, rowWidth - spacing.x, rowHeight, width, CalculateRowVerticalOffset(groupHeight, y, rowHeight),
                  row++);
      }
      rowList.clear();
      y += rowHeight + spacing.y;
      rowWidth = rowHeight = 0;
    }
    rowList.push_back(children[i]);
    rowHeight = std::max(rowHeight, childHeight);
    rowWidth += childWidth + (i + 1 < children.size() ? spacing.x : 0);
    maxRowWidth = std::max(maxRowWidth, rowWidth);
  }
  if (!asInput) {
    rowWidth -= spacing.x;
    LayoutRow(axis, rowWidth, rowHeight, rowList.size() >= 2 ? width - spacing.x : width,
              CalculateRowVerticalOffset(groupHeight, y, rowHeight), row);
  }
  rowList.clear();
  LastRowWidth = std::max(rowWidth, 0.f);
  // The first padding is already in y, so the opposite one completes the height; a group without
  // children comes to the two paddings.
  return y + rowHeight + (lower ? GetPadding().top : GetPadding().bottom);
}

void FlowLayoutGroup2::LayoutRow(int axis, float rowWidth, float rowHeight, float maxWidth, float offset, int row) {
  float x = GetPadding().left + (row < std::ssize(rowPadding) ? rowPadding[row] : 0);
  const float groupWidth = GetRectTransform()->GetSizeDelta().x;
  if (IsCenterAlign()) x += (groupWidth - rowWidth) * 0.5f;
  if (IsRightAlign()) x += groupWidth - rowWidth;
  for (size_t i = 0; i < rowList.size(); ++i) {
    RectTransform& item = *rowList[IsLowerAlign() ? rowList.size() - 1 - i : i];
    const float width = std::min(LayoutRebuilder::GetPreferredWidth(item), maxWidth);
    const float height = LayoutRebuilder::GetPreferredHeight(item);
    float top = offset;
    // Middle child alignment wins over rowAlignment. For an offset of 100, a row 40 high and an
    // item 20 high, the top is 110 in the middle, 120 at the lower edge and 100 at the upper.
    if (IsMiddleAlign() || rowAlignment == RowAnchor::Middle) {
      top = offset + (rowHeight - height) * 0.5f;
    } else if (rowAlignment == RowAnchor::Lower || IsLowerAlign()) {
      top = offset + rowHeight - height;
    }
    // One call sets one axis, so an item is fully placed after a pass for axis 0 and another for
    // axis 1.
    axis == 0 ? PlaceChild(item, 0, x, width) : PlaceChild(item, 1, top, height);
    x += width + spacing.x;
  }
}

LayoutSizes FlowLayoutGroup2::MeasureChildren(int axis) {
  if (axis == 1) {
    // Kept in the field because CalculateRowVerticalOffset centres the rows by it later.
    layoutHeight = SetLayout(1, true);
    return {layoutHeight, layoutHeight, -1};
  }
  const auto fitter = GetComponent<ContentSizeFitter>();
  const bool fits = fitter && fitter->GetHorizontalFit() != ContentSizeFitter::FitMode::Unconstrained;
  // Run for its side effect: it fills maxRowWidth, the widest row, which the width below must
  // cover when the fitter sizes the group.
  if (fits) SetLayout(1, true);
  float greatest = 0;
  for (const Ref<RectTransform>& child : GetChildren()) {
    greatest = std::max(greatest, LayoutRebuilder::GetSizes(*child, 0).min);
  }
  float width = greatest + GetPadding().GetSum(0);
  if (fits) width = std::max({width, minRowWidth, maxRowWidth});
  return {width, -1, -1};
}

void RichTextGroup2::SetPool(Ref<Transform> pool, Callback<void(Ref<SceneObject>)> backPoolCallback) {
  ThePool().transform = std::move(pool);
  ThePool().backPoolCallback = std::move(backPoolCallback);
}

void RichTextGroup2::ClearPool() { ThePool() = {}; }

void RichTextGroup2::PushPool(std::vector<Ref<SceneObject>>& objects) {
  Pool& pool = ThePool();
  // Without a pool transform the list is left untouched, which is why Clear checks for one first
  // and destroys the children itself otherwise.
  if (!pool.transform) return;
  for (const Ref<SceneObject>& object : std::exchange(objects, {})) {
    if (!object) continue;
    const std::string& name = object->GetName();
    std::vector<Ref<SceneObject>>* cache = name == kTextItem     ? &pool.textChache
                                           : name == kNewLineKey ? &pool.newLineCache
                                                                 : nullptr;
    // The name alone decides the cache, so renaming a pooled object changes where it goes. Other
    // names go to the callback, which takes over the object, or are destroyed when there is none.
    if (!cache) {
      pool.backPoolCallback ? pool.backPoolCallback(object) : Destroy(object);
    } else if (cache->size() < kMaxCache) {
      object->SetActive(false);
      object->GetTransform()->SetParent(pool.transform, false);
      cache->push_back(object);
    } else {
      Destroy(object);
    }
  }
}

Ref<SceneObject> RichTextGroup2::PopPool(std::string_view kind) {
  Pool& pool = ThePool();
  std::vector<Ref<SceneObject>>* cache = kind == kTextItem     ? &pool.textChache
                                         : kind == kNewLineKey ? &pool.newLineCache
                                                               : nullptr;
  // Objects destroyed while they waited are passed over.
  while (cache && !cache->empty()) {
    const Ref<SceneObject> object = cache->back();
    cache->pop_back();
    if (!object) continue;
    // The object is active again but still under the pool transform; the caller has to give it its
    // new parent.
    object->SetActive(true);
    object->GetTransform()->SetLocalPosition({0, 0, 0});
    return object;
  }
  return nullptr;
}

// Looks the components up once and keeps them. AddTextObject and AddNewLine use flowLayout
// unchecked, so a Prepare that returned true must come before them.
bool RichTextGroup2::Prepare() {
  if (!rectTransform) rectTransform = GetComponent<RectTransform>();
  if (!flowLayout) flowLayout = GetComponent<FlowLayoutGroup2>();
  return rectTransform && flowLayout;
}

float RichTextGroup2::Measure(Font& font, char32_t code, int size, int style) {
  if (!font.HasCharacter(code)) {
    Log::Warning(Format("Can not get character info: {0}, {1}", EncodeUtf8(std::u32string(1, code)), font.GetName()));
  }
  return font.GetAdvance(code, size, static_cast<FontStyle>(style));
}

// Tags are copied without being measured, and a piece is cut before the character that would reach
// the row's end. With a limit of 100, 60 already used and advances of 10, 40 remain: three
// characters fit, and the fourth, making 40, starts the next piece.
void RichTextGroup2::AddText(const std::string& text) {
  if (!Prepare() || !textTemplate || !textTemplate->GetFont()) return;
  Font& font = *textTemplate->GetFont();
  const int size = textTemplate->GetFontSize() > 0 ? textTemplate->GetFontSize() : font.GetFontSize();
  const int style = static_cast<int>(textTemplate->Get<&FontData::m_FontStyle>());
  font.RequestCharacters(text, size, static_cast<FontStyle>(style));
  const float limit = flowLayout->workingRowWidth;
  const std::u32string codes = DecodeUtf8(text);
  std::u32string piece;
  OpenTag tag;
  float width = 0;
  // Ends the piece and the row together. AddTextObject adds to lastRowWidth, so the reset to 0 has
  // to follow it. The next piece begins with the open tag, which keeps its style across the cut.
  const auto closeAndAdd = [&] {
    AddTextObject(EncodeUtf8(piece + tag.Close()), width);
    lastRowWidth = 0;
    piece = tag.Reopen();
    width = 0;
  };
  for (size_t at = 0; at < codes.size(); ++at) {
    const char32_t code = codes[at];
    if (code == '\n') {
      closeAndAdd();
      // The spacer comes after the piece and before the next one.
      AddNewLine();
      continue;
    }
    if (const size_t end = FindTagEnd(codes, at); end != codes.npos) {
      piece += tag.Take(std::u32string_view(codes).substr(at + 1, end - at - 1));
      // The loop's own increment then steps past the ">".
      at = end;
      continue;
    }
    const float advance = Measure(font, code, size, style);
    float remaining = limit - lastRowWidth;
    // A row filled up to rounding counts as finished, so the full limit is available to the next
    // character.
    if (std::abs(remaining) < 1e-5f) {
      lastRowWidth = 0;
      remaining = limit;
    }
    if (remaining <= width + advance) closeAndAdd();
    piece += code;
    width += advance;
  }
  if (!piece.empty()) AddTextObject(EncodeUtf8(piece), width);
}

void RichTextGroup2::AddTextObject(const std::string& text, float width) {
  // Drops pieces without a visible width, such as the "<b></b>" left when a cut falls right after
  // an opening tag. The tag is not lost, as the next piece opens it again.
  if (text.empty() || width <= 0) return;
  Ref<Text> piece;
  if (const Ref<SceneObject> pooled = PopPool(kTextItem)) {
    piece = pooled->GetComponent<Text>();
    // A pooled piece may come from a group with another template, so the size, font and alignment
    // are copied afresh; a new piece gets them by being cloned.
    piece->GetRectTransform()->SetSizeDelta(textTemplate->GetRectTransform()->GetSizeDelta());
    piece->SetFontSize(textTemplate->GetFontSize());
    piece->Set<&FontData::m_Alignment>(textTemplate->Get<&FontData::m_Alignment>());
    piece->SetFont(textTemplate->GetFontData().m_Font);
  } else {
    piece = Instantiate(textTemplate->GetSceneObject(), GetTransform())->GetComponent<Text>();
    piece->GetSceneObject()->SetName(std::string(kTextItem));
  }
  piece->SetText(text);
  // The text was already cut to its row, so the text object must not wrap or clip it a second
  // time.
  piece->Set<&FontData::m_HorizontalOverflow>(HorizontalWrapMode::Overflow);
  piece->Set<&FontData::m_VerticalOverflow>(VerticalWrapMode::Overflow);
  piece->GetTransform()->SetParent(flowLayout->GetTransform(), false);
  childrens.push_back(piece->GetSceneObject());
  UpdateRowLastWidth(width);
}

void RichTextGroup2::AddNewLine() {
  Ref<SceneObject> spacer = PopPool(kNewLineKey);
  if (!spacer) spacer = RectTransform::Create(kNewLine)->GetSceneObject();
  const auto element = spacer->AddComponent<LayoutElement>();
  // Takes up the rest of the row, so that what follows starts a new one. A working width of 200
  // and a last row width of 150 give 49.999; the small margin guards against rounding over the
  // limit, and a full row gives 0.
  element->SetPreferredWidth(std::max(flowLayout->workingRowWidth - flowLayout->GetLastRowWidth() - 0.001f, 0.f));
  spacer->GetTransform()->SetParent(flowLayout->GetTransform(), false);
  childrens.push_back(spacer);
}

void RichTextGroup2::AddObject(const Ref<SceneObject>& object) {
  if (!Prepare() || !object) return;
  object->GetTransform()->SetParent(flowLayout->GetTransform(), false);
  const auto rect = object->GetComponent<RectTransform>();
  float width = rect ? rect->GetSizeDelta().x : 0;
  // A label can be wider than its button's rect: with a rect of 60 and advances adding up to 75,
  // the 10 of margin makes the object count as 85.
  if (const Ref<Text> text = object->GetComponentInChildren<Text>()) width = std::max(width, GetTextBtnWidth(text, 10));
  if (width <= 0) return;
  UpdateRowLastWidth(width);
  childrens.push_back(object);
}

float RichTextGroup2::GetTextBtnWidth(const Ref<Text>& text, float start) {
  const Ref<Font> font = text->GetFont();
  if (!font) return start;
  const int size = text->GetFontSize() > 0 ? text->GetFontSize() : font->GetFontSize();
  const int style = static_cast<int>(text->Get<&FontData::m_FontStyle>());
  font->RequestCharacters(text->GetText(), size, static_cast<FontStyle>(style));
  const std::u32string codes = DecodeUtf8(text->GetText());
  float width = start;
  for (size_t at = 0; at < codes.size(); ++at) {
    if (const size_t end = FindTagEnd(codes, at); end != codes.npos) {
      at = end;
      continue;
    }
    width += Measure(*font, codes[at], size, style);
  }
  return width;
}

// Follows the wrapping of the flow layout. With a spacing of 5 and a working width of 100, an item
// of 30 after 60 gives 95 and stays; one of 20 after that would give 120, so it opens a row and
// lastRowWidth becomes 20.
void RichTextGroup2::UpdateRowLastWidth(float width) {
  if (!flowLayout) return;
  lastRowWidth += flowLayout->spacing.x + width;
  if (lastRowWidth > flowLayout->workingRowWidth) lastRowWidth = width;
}

void RichTextGroup2::Clear() {
  if (ThePool().transform) {
    PushPool(childrens);
  } else {
    for (const Ref<SceneObject>& child : std::exchange(childrens, {})) {
      if (!child) continue;
      // Detached first because Destroy takes effect at the frame's end, and until then the layout
      // would go on counting the child.
      child->GetTransform()->SetParent(nullptr);
      Destroy(child);
    }
  }
  // Both row widths go back to 0, so the next text is measured against an empty row.
  if (flowLayout) flowLayout->SetLastRowWidth(0);
  lastRowWidth = 0;
}

}  // namespace tavrine
