#pragma once

#include "engine/canvas/rect_transform.h"
#include "engine/input/input.h"
#include "support/client/connected_client.h"
#include "support/engine/engine_test.h"
#include "ui/binding/ui_name_table.h"

namespace tavrine {

/// An instance of gallery/gallery.template with twelve list items, and a mouse, finger and keyboard to work it with.
/// Every action runs the frames that it takes.
class Gallery {
 public:
  explicit Gallery(Action runFrame);

  Ref<SceneObject> Find(std::string_view name) const { return names->Find(name); }
  template <class T>
  Ref<T> Get(std::string_view name) const {
    return Find(name)->GetComponent<T>();
  }
  /// A new rectangle that covers the named one from above.
  Ref<SceneObject> Cover(std::string_view name) const;

  /// The screen point at a share of a rectangle.
  static Vector2 At(const Ref<SceneObject>& object, const Vector2& share = Vector2(0.5f));
  Vector2 At(std::string_view name, const Vector2& share = Vector2(0.5f)) const { return At(Find(name), share); }

  void MoveTo(const Vector2& point) const;
  void Press(const Vector2& point) const;
  void Release() const;
  void Click(const Vector2& point) const { Press(point), Release(); }
  void Click(std::string_view name) const { Click(At(name)); }
  /// Presses and moves in ten steps, without releasing.
  void Pull(const Vector2& from, const Vector2& by) const;
  void Finger(int id, TouchPhase phase, const Vector2& point) const;
  void Key(KeyCode key, KeyCode modifier = KeyCode::None) const;
  void Type(std::string text) const;

  Ref<UINameTable> names;

 private:
  Action runFrame_;
};

/// On a screen of the gallery's reference size, so that a unit is a pixel.
class GalleryTest : public EngineTest {
 protected:
  GalleryTest();
  ~GalleryTest() override;

  Action Note(std::string what) {
    return [this, what] { heard.push_back(what); };
  }
  template <class T>
  Callback<void(T)> NoteValue(std::string what) {
    return [this, what](const T& value) { heard.push_back(Format("{0} {1}", what, value)); };
  }
  std::vector<std::string> TakeHeard() { return std::exchange(heard, {}); }

  ConnectedClient connected;
  std::vector<std::string> heard;
  Gallery ui{[this] { RunFrames(); }};

 private:
  Vector2Int screenBefore_;
};

}  // namespace tavrine
