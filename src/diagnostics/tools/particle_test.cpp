/*
 * Spawns and counts instances of two template sets for comparison, and flies a camera by pointer
 * and keys. In ParticleTestUI, `isOld` decides which set is shown: spawning, switching and
 * clearing read it, change the matching list and then refresh the label from the list sizes.
 * FlyCamera works frame by frame from `lastMouse` and `totalRun`: it turns the view first, then
 * moves along the new direction, then applies the height lock and the box.
 */
#include "diagnostics/tools/particle_test.h"

#include "engine/base/clock.h"
#include "engine/base/format.h"
#include "engine/canvas/rect_transform.h"
#include "engine/input/input.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "ui/toolkit/controls/selectable.h"
#include "ui/toolkit/drawables/text.h"
#include "ui/ui_extensions.h"

namespace tavrine {
namespace {

// Empty references are skipped, so a list may hold them.
void SetAllActive(const std::vector<Ref<SceneObject>>& objects, bool active) {
  for (const Ref<SceneObject>& object : objects) {
    if (object) object->SetActive(active);
  }
}

}  // namespace

TAVRINE_DEFINE(ParticleTestUI, "SrpEngine.Particle.ParticleTestUI") {
  type.Field("template_OldArray", &Self::template_OldArray)
      .Field("template_NewArray", &Self::template_NewArray)
      .Field("template_CreateBtn", &Self::template_CreateBtn)
      .Field("oldButtonLayout", &Self::oldButtonLayout)
      .Field("newButtonLayout", &Self::newButtonLayout)
      .Field("labelUI", &Self::labelUI)
      .Field("clearBtn", &Self::clearBtn)
      .Field("switchBtn", &Self::switchBtn);
}
TAVRINE_DEFINE(FlyCamera, "SrpEngine.Analyze.FlyCamera") {
  type.Field("mainSpeed", &Self::mainSpeed)
      .Field("shiftAdd", &Self::shiftAdd)
      .Field("maxShift", &Self::maxShift)
      .Field("camSens", &Self::camSens);
}
TAVRINE_DEFINE(SRPBatcherProfiler, "SrpEngine.Analyze.SRPBatcherProfiler") {}

void ParticleTestUI::OnWake() {
  isOld = true;
  MakeButtons(template_OldArray, true);
  MakeButtons(template_NewArray, false);
  if (clearBtn) ButtonExtensions::AddClickListener(*clearBtn, BindMethod(this, &Self::Clear));
  if (switchBtn) ButtonExtensions::AddClickListener(*switchBtn, BindMethod(this, &Self::SwitchObj));
}

// Makes the spawn buttons of one set. The new set's buttons start inactive, which matches `isOld`
// being true on wake; SwitchObj later flips both sets together. Empty templates get no button.
void ParticleTestUI::MakeButtons(const std::vector<Ref<SceneObject>>& templates, bool isOldSet) {
  if (!template_CreateBtn) return;
  const Ref<RectTransform>& layout = isOldSet ? oldButtonLayout : newButtonLayout;
  for (const Ref<SceneObject>& original : templates) {
    if (!original) continue;
    const Ref<SceneObject> made = Instantiate(template_CreateBtn, layout ? layout.As<Transform>() : nullptr);
    made->SetActive(isOldSet);
    if (const Ref<Text> label = made->GetComponentInChildren<Text>(true)) label->SetText(original->GetName());
    if (const Ref<Button> button = made->GetComponent<Button>()) {
      // Copies the reference to the template, because the loop variable is gone by the time of the
      // click.
      ButtonExtensions::AddClickListener(*button, [this, original, isOldSet] {
        isOldSet ? CreateOldObjEvent(original) : CreateNewObjEvent(original);
      });
    }
    (isOldSet ? oldButtons : newButtons).push_back(made);
  }
}

// Adds ten instances at the next free grid places. `active` tells whether their set is the one
// shown, so that instances made for the hidden set stay hidden until SwitchObj.
void ParticleTestUI::Spawn(const Ref<SceneObject>& original, std::vector<Ref<SceneObject>>& list, bool active) {
  if (!original) return;
  for (int i = 0; i < 10; ++i) {
    const Ref<SceneObject> made = Instantiate(original);
    made->SetActive(active);
    const Ref<Transform> transform = made->GetTransform();
    transform->SetRotation(Quaternion(1, 0, 0, 0));
    transform->SetLocalScale(Vector3(1));
    // The place follows from the list size before the instance is added: the 24th has n = 23, so
    // row 2, x = 23 - 20 - 5 = -2 and z = 12. Rows run from x = -5 to 4. As Clear removes from the
    // end, the next spawn fills the freed places again.
    const int n = static_cast<int>(list.size()), row = n / 10;
    transform->SetPosition(Vector3(static_cast<float>(n - 10 * row - 5), -7, static_cast<float>(row + 10)));
    list.push_back(made);
  }
  UpdateText();
}

void ParticleTestUI::CreateOldObjEvent(const Ref<SceneObject>& original) { Spawn(original, oldList, isOld); }

void ParticleTestUI::CreateNewObjEvent(const Ref<SceneObject>& original) { Spawn(original, newList, !isOld); }

void ParticleTestUI::UpdateText() {
  if (!labelUI) return;
  labelUI->SetText(isOld ? Format("旧粒子系统对象 数量 :{0}", oldList.size())
                         : Format("新粒子 数量 :{0}", newList.size()));
}

void ParticleTestUI::SwitchObj() {
  // Flipped first, since the four calls and the label below go by the new value.
  isOld = !isOld;
  SetAllActive(oldList, isOld);
  SetAllActive(oldButtons, isOld);
  SetAllActive(newList, !isOld);
  SetAllActive(newButtons, !isOld);
  UpdateText();
}

void ParticleTestUI::Clear() {
  std::vector<Ref<SceneObject>>& shown = isOld ? oldList : newList;
  // Stops early when fewer than ten are left; the hidden set is not touched.
  for (int i = 0; i < 10 && !shown.empty(); ++i) {
    Destroy(shown.back());
    shown.pop_back();
  }
  UpdateText();
}

Vector2 FlyCamera::GetInputPosition() {
  const auto touches = Input::GetTouches();
  return touches.empty() ? Input::GetMousePosition() : touches.front().position;
}

// Two fingers win over the keys. Opposite keys cancel out, and a diagonal such as W with D is not
// normalized, so it is about 1.41 times as fast.
Vector3 FlyCamera::GetBaseInput() {
  if (Input::GetTouches().size() >= 2) return {0, 0, 1};
  Vector3 direction;
  if (Input::IsKeyHeld(KeyCode::A)) direction.x -= 1;
  if (Input::IsKeyHeld(KeyCode::D)) direction.x += 1;
  if (Input::IsKeyHeld(KeyCode::W)) direction.z += 1;
  if (Input::IsKeyHeld(KeyCode::S)) direction.z -= 1;
  return direction;
}

void FlyCamera::OnFrame() {
  // Starts the drag at the pointer's present place, so the first held frame gives no turn.
  if (Input::WasButtonPressed(MouseButton::Left)) lastMouse = GetInputPosition();
  if (!Input::IsButtonHeld(MouseButton::Left)) {
    lastMouse = GetInputPosition();
    return;
  }
  const Ref<Transform> transform = GetTransform();
  const Vector2 delta = GetInputPosition() - lastMouse;
  // An angle of 350 is wrapped to -10 before the drag is applied; clamped as it is, it would jump
  // to 89. A vertical drag of 40 pixels at 0.25 then gives -10 - 10 = -20.
  const Vector3 angles = transform->GetEulerAngles();
  // Euler angles come back from 0 to 360: a view tipped over the vertical would look upside down.
  const float pitch = Clamp(Repeat(angles.x + 180, 360) - 180 - delta.y * camSens, -kMaxPitch, kMaxPitch);
  transform->SetEulerAngles({pitch, angles.y + delta.x * camSens, 0});
  lastMouse = GetInputPosition();

  Vector3 move = GetBaseInput();
  const float deltaTime = Time::GetDeltaTime();
  if (Input::IsKeyHeld(KeyCode::LeftShift)) {
    // The speed grows with the seconds Shift is held: from `totalRun` 1, one second gives 2 * 250
    // = 500 per second, and after about three seconds the limit of 1000 per axis is reached.
    totalRun += deltaTime;
    move = glm::clamp(move * totalRun * shiftAdd, Vector3(-maxShift), Vector3(maxShift));
  } else {
    // Halves the run-up per frame down to 1, so it fades over a few frames: 4, 2, 1. Frames
    // without the button held return earlier and leave it as it is.
    totalRun = Clamp(totalRun * 0.5f, 1, 1000);
    move *= mainSpeed;
  }
  // Kept from before the move, because moving along a tilted view changes the height.
  const float height = transform->GetPosition().y;
  transform->SetPosition(transform->GetPosition() + transform->GetRotation() * (move * deltaTime));
  Vector3 position = transform->GetPosition();
  if (Input::IsKeyHeld(KeyCode::Space)) position.y = height;
  // Comes after the height lock, so the box wins when the kept height lies outside it.
  if (area.extents != Vector3()) position = glm::clamp(position, area.GetMin(), area.GetMax());
  transform->SetPosition(position);
}

}  // namespace tavrine
