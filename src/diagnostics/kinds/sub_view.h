#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/ref.h"

namespace tavrine {

class Button;
class SceneObject;
class Text;

/// The buttons of a kind that shows a view of its own on the profiler panel: clones of the panel's template under the
/// template's parent, and the panel's console line.
struct SubView {
  void SetView(Ref<SceneObject> buttonTemplate, Ref<Text> console, Ref<Button> parent);
  /// A labelled clone that calls `click`, added to `viewList`. With `isFollowingParent` it is placed right after the
  /// kind's own button and the clones made before it.
  Ref<Button> AddButton(const std::string& label, std::function<void()> click, bool isFollowingParent);
  /// Shows or hides the template while the clones are made.
  void SetTemplateActive(bool active);
  static void SetLabel(const Ref<Button>& button, const std::string& label);
  void Show(bool shown);
  void Say(const std::string& text) const;
  /// The panel's place of the kind's own button, or 0 without one.
  int GetParentSiblingIndex() const;

  Ref<SceneObject> btnTemplate;
  Ref<Text> consoleText;
  Ref<Button> parentBtn;
  std::vector<Ref<SceneObject>> viewList;
  bool isViewCreated = false;
};

/// A click handler that reaches the kind only while it lives.
template <class Kind>
std::function<void()> OnKind(Kind& kind, void (Kind::*handler)()) {
  return [weak = std::weak_ptr(std::static_pointer_cast<Kind>(kind.shared_from_this())), handler] {
    if (const auto held = weak.lock()) (held.get()->*handler)();
  };
}

}  // namespace tavrine
