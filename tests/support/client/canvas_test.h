/*
 * Lays out UI objects by plain pixel rectangles for canvas tests. AddAt makes the object and
 * places it, and the fixture's AddImage and AddText go through it before they set colour, font or
 * string.
 */
#pragma once

#include "engine/canvas/canvas.h"
#include "support/engine/fonts.h"
#include "support/engine/gpu_test.h"
#include "ui/toolkit/drawables/image.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {

/// Adds a T on a new object that covers `area`, measured from the parent's bottom left.
template <class T>
Ref<T> AddAt(const Ref<Component>& parent, const Rect& area) {
  const Ref<RectTransform> rectangle = RectTransform::Create(T::StaticType().GetShortName(), parent->GetTransform());
  // With both anchors at zero, the offsets are the area's own corners, whatever the size of the
  // parent.
  rectangle->SetAnchors({}, {});
  rectangle->SetOffsets(area.GetMin(), area.GetMax());
  return rectangle->GetSceneObject()->GetOrAddComponent<T>();
}

/// An overlay canvas over a black screen.
class CanvasTest : public GpuTest {
 protected:
  static Ref<Image> AddImage(const Ref<Component>& parent, const Rect& area, const Color& color = kWhite) {
    const auto image = AddAt<Image>(parent, area);
    image->SetColor(color);
    return image;
  }
  Ref<Text> AddText(const Ref<Component>& parent, const Rect& area, const std::string& string, int size = 20) {
    // Loaded with the first text and then shared by the later ones.
    if (!font) font = LoadTestFont();
    const auto text = AddAt<Text>(parent, area);
    text->SetFontData({.m_Font = font, .m_FontSize = size});
    text->SetText(string);
    return text;
  }

  Ref<Camera> camera = AddCamera();
  Ref<Canvas> canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
  Ref<Font> font;
};

}  // namespace tavrine
