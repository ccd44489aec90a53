/*
 * Runs a choice list that exists only while it is open. Show copies the template, lifts the copy
 * and a click blocker above other canvases, adds a row for each option and turns the list upward
 * if its lower edge is cut off. A row leads to Choose, which closes the list and then sets the
 * value; the blocker leads straight to Hide. Changing the options or disabling the control closes
 * the list as well.
 */
#include "ui/toolkit/controls/dropdown.h"

#include "ui/toolkit/controls/toggle.h"
#include "ui/toolkit/drawables/image.h"
#include "ui/toolkit/drawables/text.h"
#include "ui/toolkit/events/graphic_raycaster.h"
#include "ui/toolkit/events/ui_event_codec.h"

namespace tavrine {
namespace {

constexpr int kListSortingOrder = 30000;

// The copied template may already bring a canvas or raycaster, which is then used as it is.
void Lift(SceneObject& object, int sortingOrder) {
  const auto canvas = object.GetOrAddComponent<Canvas>();
  canvas->SetOverrideSorting(true);
  canvas->sortingOrder = sortingOrder;
  object.GetOrAddComponent<GraphicRaycaster>();
}

Ref<Button> CreateBlocker(Canvas& root, int sortingOrder) {
  const auto rect = RectTransform::Create("Blocker", root.GetTransform());
  rect->Stretch();
  SceneObject& object = *rect->GetSceneObject();
  object.SetLayer(root.GetSceneObject()->GetLayer());
  Lift(object, sortingOrder);
  // Gives the button an area that can be hit but not seen.
  object.AddComponent<Image>()->SetColor(kClear);
  return object.AddComponent<Button>();
}

void FlipUpIfCutOff(RectTransform& list, const RectTransform& screen) {
  // Compares the list's lower left corner with the bottom edge in the screen's own space. A list
  // that just touches the edge stays as it is.
  if (screen.InverseTransformPoint(list.GetWorldCorners()[0]).y >= screen.GetRect().y) return;
  const auto flip = [](const Vector2& share) { return Vector2(share.x, 1 - share.y); };
  const Vector2 min = flip(list.GetAnchorMin()), max = flip(list.GetAnchorMax());
  // Mirroring turns the lower anchor into the upper one, so the y values trade places: 0 and 0.25
  // flip to 1 and 0.75 and are set as 0.75 and 1.
  list.SetAnchors({min.x, max.y}, {max.x, min.y});
  list.SetPivot(flip(list.GetPivot()));
  list.SetAnchoredPosition(list.GetAnchoredPosition() * Vector2(1, -1));
}

/// It must not take the next click while it waits for the end of the frame.
void Dismiss(const Ref<SceneObject>& object) {
  if (object && !object->IsDying()) object->SetActive(false);
  Destroy(object);
}

}  // namespace

TAVRINE_DEFINE(Dropdown, "Engine.UI.Dropdown") {
  type.Field("value", &Self::value_)
      .Field("options", &Self::options_)
      .Field("listTemplate", &Self::listTemplate)
      .Field("captionText", &Self::captionText)
      .Field("onValueChanged", &Self::onValueChanged)
      .Operation("SetValue", &Self::SetValue);
}

void Dropdown::SetValue(int value) {
  const int before = value_;
  SetValueWithoutNotify(value);
  // Compared after clamping: with 3 options and value 2, a request for 9 ends at 2 again and
  // raises nothing.
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int value) {
  // The order matters for an empty list: min gives -1 at most and max then lifts it to 0, where
  // std::clamp would get a lower bound above its upper one.
  value_ = std::max(std::min(value, static_cast<int>(options_.size()) - 1), 0);
  if (captionText) captionText->SetText(options_.empty() ? "" : options_[value_]);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
  // Open rows carry indices into the old options, so they go first.
  Hide();
  options_ = std::move(options);
  SetValueWithoutNotify(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
  std::vector<std::string> all = options_;
  all.insert(all.end(), options.begin(), options.end());
  SetOptions(std::move(all));
}

void Dropdown::Show() {
  const Ref<Canvas> canvas = Canvas::FindAbove(*this);
  if (list_ || !IsUsable() || !canvas) return;
  const auto pattern = listTemplate ? listTemplate->GetComponentInChildren<Toggle>(true) : nullptr;
  // Checked before anything is created, so a throw leaves nothing to clean up. AddRows relies on
  // the toggle's parent being a rectangle.
  if (!pattern || pattern->GetTransform() == listTemplate ||
      !pattern->GetTransform()->GetParent().As<RectTransform>()) {
    throw Error("[Dropdown] \"{0}\" needs a list template with a toggle inside a rectangle", GetName());
  }

  const Ref<Canvas> root = canvas->GetRootCanvas();
  // Stays two above the canvas that sorts the dropdown, which leaves room for the blocker in
  // between: 5 gives 30000 and 29999, while 32000 gives 32002 and 32001. Adding 2.0 makes the sum
  // a double, so it can't overflow before Saturate.
  const int order = std::max(kListSortingOrder, Saturate(canvas->GetSortingCanvas()->sortingOrder + 2.0));
  const Ref<Button> blocker = CreateBlocker(*root, order - 1);
  blocker->onClick.AddListener(BindMethod(this, &Self::Hide));
  blocker_ = blocker->GetSceneObject();

  list_ = CreateDropdownList(listTemplate->GetSceneObject());
  Lift(*list_, order);
  const auto list = list_->GetComponent<RectTransform>();
  AddRows(*list);
  FlipUpIfCutOff(*list, *root->GetComponent<RectTransform>());
  // Shown last, when rows, size and direction are settled.
  list_->SetActive(true);
}

void Dropdown::AddRows(RectTransform& list) {
  const auto pattern = list.GetComponentInChildren<Toggle>(true);
  const auto content = pattern->GetTransform()->GetParent().As<RectTransform>();
  const float height = pattern->GetRectTransform()->GetRect().height;
  pattern->GetSceneObject()->SetActive(false);

  for (int i = 0; i < std::ssize(options_); ++i) {
    const Ref<Toggle> row = Instantiate(pattern, content);
    row->SetName(Format("Item {0}", i));
    // Silent, and ahead of the listener, so that marking the current row doesn't choose it.
    row->SetIsOnWithoutNotify(i == value_);
    // The state is ignored, so a click that switches the current row off also chooses it and
    // closes the list.
    row->onValueChanged.AddListener([self = Ref<Dropdown>(this), i](bool) {
      if (self) self->Choose(i);
    });
    if (const auto label = row->GetComponentInChildren<Text>(true)) label->SetText(options_[i]);
    RectTransform& rect = *row->GetRectTransform();
    // Measured from the top edge down to the row's pivot: with height 20 and pivot 0.5, row 0 lies
    // at -10 and row 1 at -30.
    rect.SetPlacement(1, 1, -height * (i + 1 - rect.GetPivot().y), height);
    row->GetSceneObject()->SetActive(true);
  }

  const float needed = height * options_.size();
  const auto view = content == &list ? content : content->GetParent().As<RectTransform>();
  const float spare = view ? view->GetRect().height - needed : 0;
  // With a list of 100, a view of 90 and three rows of 20, 30 are spare and the list shrinks to
  // 70. This comes before the content is resized, as the content may be the list itself.
  if (spare > 0) list.SetSize(1, list.GetRect().height - spare);
  content->SetSize(1, needed);
}

void Dropdown::Choose(int index) {
  // Closed first, so listeners of the change find the dropdown shut and may open it or replace its
  // options.
  Hide();
  SetValue(index);
}

void Dropdown::Hide() {
  // The fields are emptied before the objects are dismissed, so a nested call finds nothing left
  // to close.
  Dismiss(std::exchange(blocker_, nullptr));
  if (const Ref<SceneObject> list = std::exchange(list_, nullptr)) DestroyDropdownList(list);
}

Ref<SceneObject> Dropdown::CreateDropdownList(const Ref<SceneObject>& original) {
  const Ref<SceneObject> list = Instantiate(original, original->GetTransform()->GetParent());
  list->SetName("Dropdown List");
  return list;
}

void Dropdown::DestroyDropdownList(const Ref<SceneObject>& list) { Dismiss(list); }

void Dropdown::OnEnable() {
  Selectable::OnEnable();
  SetValueWithoutNotify(value_);
}

void Dropdown::OnDisable() {
  Hide();
  Selectable::OnDisable();
}

}  // namespace tavrine
