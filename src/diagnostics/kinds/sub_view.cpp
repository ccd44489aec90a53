/*
 * Builds and controls a profile kind's own buttons on the profiler panel. SetView must come first,
 * since AddButton clones the template it stores; the clones gather in viewList, which Show walks
 * and which also determines where the next following button goes. Without a template, console or
 * parent button the calls that need them do nothing or fall back.
 */
#include "diagnostics/kinds/sub_view.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "ui/toolkit/controls/selectable.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {

void SubView::SetView(Ref<SceneObject> buttonTemplate, Ref<Text> console, Ref<Button> parent) {
  btnTemplate = std::move(buttonTemplate);
  consoleText = std::move(console);
  parentBtn = std::move(parent);
}

Ref<Button> SubView::AddButton(const std::string& label, std::function<void()> click, bool isFollowingParent) {
  if (!btnTemplate) return nullptr;
  const Ref<SceneObject> clone = Instantiate(btnTemplate, btnTemplate->GetTransform()->GetParent());
  clone->SetActive(true);
  viewList.push_back(clone);
  // May be null when the template has no Button; the clone stays in viewList all the same.
  const Ref<Button> button = clone->GetComponent<Button>();
  SetLabel(button, label);
  if (button) {
    // Drops the listeners already on the clone's button, so that a click runs just the given
    // handler.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([click = std::move(click)] { click(); });
  }
  if (isFollowingParent) {
    // The list already counts this clone, so with the parent at index 3 the first clone goes to 4
    // and the second to 5.
    clone->GetTransform()->SetSiblingIndex(GetParentSiblingIndex() + static_cast<int>(viewList.size()));
  }
  return button;
}

void SubView::SetTemplateActive(bool active) {
  if (btnTemplate) btnTemplate->SetActive(active);
}

void SubView::SetLabel(const Ref<Button>& button, const std::string& label) {
  if (!button) return;
  if (const Ref<Text> text = button->GetComponentInChildren<Text>(true)) text->SetText(label);
}

void SubView::Show(bool shown) {
  for (const Ref<SceneObject>& view : viewList) {
    if (view) view->SetActive(shown);
  }
}

void SubView::Say(const std::string& text) const {
  if (consoleText) consoleText->SetText(text);
}

int SubView::GetParentSiblingIndex() const { return parentBtn ? parentBtn->GetTransform()->GetSiblingIndex() : 0; }

}  // namespace tavrine
