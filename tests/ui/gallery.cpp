/*
 * Builds the gallery scene for the UI tests and feeds it input. The constructor loads a template
 * together with a frame picture drawn in code, then copies the list item. The acting methods push
 * input into the engine's queue and run frames so that the UI handles it, while At turns a place
 * on a control into the screen point they need.
 */
#include "ui/gallery.h"

#include "engine/base/application.h"
#include "engine/canvas/screen_points.h"
#include "engine/gfx/resources/bitmap.h"
#include "support/builder/sources.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {
namespace {

/// A white square with round corners and a grey rim.
std::string MakeFramePicture() {
  constexpr int kSize = 24;
  constexpr float kRadius = 8;
  Bitmap frame{kSize, kSize};
  for (int i = 0; i < kSize * kSize; ++i) {
    const Vector2 fromMiddle = glm::abs(Vector2(i % kSize, i / kSize) + 0.5f - kSize / 2.f);
    // Depth is how far a pixel lies inside the rounded edge. In the middle row, pixel 0 is 11.5
    // from the centre, so 8 - (11.5 - 4) = 0.5: rim, opaque. Pixel 2 gives 2.5 and is white. The
    // corner pixel gives 8 - 10.6 = -2.6 and is clear. Adding 0.5 to the alpha softens the edge
    // over one pixel.
    const float depth = kRadius - glm::length(glm::max(fromMiddle - (kSize / 2 - kRadius), 0.f));
    const float grey = depth < 2 ? 0.6f : 1;
    frame.pixels.emplace_back(Color(grey, grey, grey, Clamp01(depth + 0.5f)));
  }
  const Bytes file = frame.EncodePng();
  return {file.begin(), file.end()};
}

}  // namespace

Gallery::Gallery(Action runFrame) : runFrame_(std::move(runFrame)) {
  // The border of 8 matches the radius of the drawn corners, so stretching the sprite leaves them
  // round.
  const Sources sources = {
      {"ui/gallery.template", ReadTextFile(GetProjectFolder() / "tests/ui/gallery/gallery.template").value()},
      {"ui/frame.png", MakeFramePicture()},
      {"ui/frame.png.json", R"({"sprite": true, "border": [8, 8, 8, 8]})"}};
  names = Instantiate(LoadSource<SceneObject>("ui/gallery.template", sources))->GetComponent<UINameTable>();
  // The template brings the first item; eleven copies beside it make twelve.
  for (int i = 1; i < 12; ++i) {
    const auto item = Instantiate(Find("Item"), Find("Item")->GetTransform()->GetParent());
    item->GetComponentInChildren<Text>()->SetText(Format("任务 Quest {0}", i));
  }
}

Ref<SceneObject> Gallery::Cover(std::string_view name) const {
  // Made under the control to start at its place, then moved to the root as the last child, above
  // the other controls.
  const auto cover = RectTransform::Create("Cover", Find(name)->GetTransform());
  cover->SetSizeDelta(Get<RectTransform>(name)->GetRect().GetSize());
  cover->SetParent(names->GetTransform());
  return cover->GetSceneObject();
}

Vector2 Gallery::At(const Ref<SceneObject>& object, const Vector2& share) {
  // Corners 0, 1 and 3 are bottom left, top left and bottom right, so the share (0, 0) is the
  // bottom left and (1, 1) the top right. Shares beyond that range give points outside the
  // rectangle.
  const auto corners = object->GetComponent<RectTransform>()->GetWorldCorners();
  const auto camera = Canvas::FindAbove(*object->GetTransform())->GetEventCamera();
  return ScreenPoints::FromWorld(corners[0] + (corners[3] - corners[0]) * share.x + (corners[1] - corners[0]) * share.y,
                                 camera);
}

void Gallery::MoveTo(const Vector2& point) const {
  Input::PushMouseMove(point);
  runFrame_();
}

void Gallery::Press(const Vector2& point) const {
  Input::PushMouseMove(point);
  Input::PushMouseButton(MouseButton::Left, true);
  runFrame_();
}

void Gallery::Release() const {
  Input::PushMouseButton(MouseButton::Left, false);
  runFrame_();
}

void Gallery::Pull(const Vector2& from, const Vector2& by) const {
  Press(from);
  for (float step = 1; step <= 10; ++step) MoveTo(from + by * step / 10.f);
}

void Gallery::Finger(int id, TouchPhase phase, const Vector2& point) const {
  Input::PushTouch(id, phase, point);
  runFrame_();
}

void Gallery::Key(KeyCode key, KeyCode modifier) const {
  // Down and up go in separate frames, and the modifier goes first so that it is already held when
  // the key arrives.
  for (const bool isDown : {true, false}) {
    if (modifier != KeyCode::None) Input::PushKey(modifier, isDown);
    Input::PushKey(key, isDown);
    runFrame_();
  }
}

void Gallery::Type(std::string text) const {
  Input::PushText(std::move(text));
  runFrame_();
}

// The gallery member is declared before screenBefore_, so it is built at the old screen size. The
// two frames lay it out again at the new one.
GalleryTest::GalleryTest() : screenBefore_(std::exchange(Screen::width, 1000), std::exchange(Screen::height, 600)) {
  RunFrames(2);
}

GalleryTest::~GalleryTest() {
  Screen::width = screenBefore_.x;
  Screen::height = screenBefore_.y;
}

}  // namespace tavrine
