/*
 * Tracks which views are open and, in debug mode, logs those that use a full-screen background
 * without having the matching background type. Views enter and leave a shared registry through
 * OnOpen and OnClose; changing the background flag only marks that registry dirty, and
 * UIBaseViews::Update does the check later. Initialize fills the registry's bundle names and
 * reference resolution, and OnGameStop empties all of it. A separate part at the end attaches a
 * component to override canvases as they are reported, which fades a canvas out through its
 * CanvasGroup while the main camera is off or hiding is forced.
 */
#include "ui/views/ui_base_view.h"

#include "content/packs/string_pool.h"
#include "core/system_infos.h"
#include "core/webgl_logs.h"
#include "engine/base/containers.h"
#include "engine/canvas/canvas_group.h"
#include "engine/scene/declaration.h"
#include "render/cameras.h"
#include "ui/toolkit/base/canvas_scaler.h"
#include "ui/toolkit/drawables/image.h"

namespace tavrine {
namespace {

/// Scripts hide a view by moving its root this far.
constexpr float kOffScreen = -10000;

struct Registry {
  bool isInitialized = false, isFullScreenBackgroundDirty = false;
  Vector2Int referenceResolution{0, 0};
  StringSet fullScreenRawImageAbNameSet, warnedNameSet;
  std::unordered_set<Ref<UIBaseView>> enableViews;
} registry;

// Kept apart from the registry, so UIBaseViews::OnGameStop does not empty it; a component leaves
// only through its own OnDestroy.
std::unordered_set<Ref<MainCameraCullUI>> cullUISet;

void UpdateFullScreen() {
  if (!SystemInfos::GetIsDebugMode()) return;
  for (const Ref<UIBaseView>& view : registry.enableViews) {
    // The test is on bgType alone; the isFullScreen field plays no part in it.
    if (!view || !view->IsUseFullScreenBackground() || view->GetBgType() == UIBaseView::kFullScreenBgType) continue;
    // The second part of insert's result is false for a name already present, which limits the log
    // to one line per name until OnGameStop clears the set.
    if (!registry.warnedNameSet.insert(view->GetName()).second) continue;
    WebGLLogs::LogError(
        WebGLLogType::Error_One,
        Format("[UIBaseView] 使用了全屏背景图，却没有设置该View为全屏，为了性能，请在Lua设置：{0}", view->GetName()));
  }
}

void OnCreateOverrideCanvasCallback(Ref<Canvas> canvas) {
  if (!canvas) return;
  // The group has to be there because MainCameraCullUI::OnFrame hides through its alpha and does
  // nothing visible without it.
  canvas->GetSceneObject()->GetOrAddComponent<CanvasGroup>();
  canvas->GetSceneObject()->GetOrAddComponent<MainCameraCullUI>();
}

}  // namespace

TAVRINE_DEFINE(UIBaseView, "UIBaseView") {
  type.Field("maskBg", &Self::maskBg).Field("isFullScreen", &Self::isFullScreen);
}

void UIBaseView::OnWake() { rootTrans = GetTransform()->Find("Root"); }

void UIBaseView::OnOpen() { UIBaseViews::OnViewEnable(*this); }

// Also runs from OnDestroy, so it can come twice for one view; erasing an absent entry does
// nothing. Resetting isClosing lets IsInScreen answer true again if the view is reopened.
void UIBaseView::OnClose() {
  isClosing = false;
  UIBaseViews::OnViewDisable(*this);
}

bool UIBaseView::IsInScreen() const {
  if (!rootTrans || isClosing) return false;
  const Vector3 position = rootTrans->GetLocalPosition();
  // The comparison is strict: a root at x = -10000 is hidden, one at -9999 is not. Large positive
  // positions still count as on screen.
  return position.x > kOffScreen && position.y > kOffScreen;
}

int UIBaseView::GetCanvasOrder() const {
  const auto canvas = GetComponent<Canvas>();
  return canvas ? canvas->sortingOrder : 0;
}

void UIBaseView::SetIsUseFullScreenBackground(bool value) {
  isUseFullScreenBackground = value;
  // The check waits for the next UIBaseViews::Update, so a background type set shortly after this
  // call is still taken into account.
  UIBaseViews::SetFullScreenBackgroundDirty();
}

// Showing sets the history flag, which nothing resets; hiding sets isClosing, which lasts until
// OnClose. Both are kept even when there is no maskBg.
void UIBaseView::SetMaskBgActive(bool isActive) {
  (isActive ? isMaskBgHistoryActive : isClosing) = true;
  isMaskBgActive = isActive;
  if (maskBg) maskBg->GetSceneObject()->SetActive(isActive);
}

void UIBaseView::SetMaskBgAlpha(float alpha) {
  if (maskBg) maskBg->SetColor({0, 0, 0, alpha});
}

float UIBaseView::GetMaskBgAlpha() const { return maskBg ? maskBg->GetColor().a : 0; }

void UIBaseView::SetMaskBgIsForceRenderingOff(bool value) {
  if (maskBg) maskBg->SetIsForceRenderingOff(value);
}

TAVRINE_DEFINE(UIBaseViewSetting, "UIBaseViewSetting") {
  type.Field("fullScreenSize", &Self::fullScreenSize).Field("fullScreenBgABStrIds", &Self::fullScreenBgABStrIds);
  type.Field("excludeFullScreenBgAbNames", &Self::excludeFullScreenBgAbNames);
}

void UIBaseViews::Initialize(const UIBaseViewSetting& setting) {
  registry.isInitialized = true;
  StringSet& names = registry.fullScreenRawImageAbNameSet;
  // Outside asset bundle mode no names are added, so IsFullScreenViewRawImage answers false for
  // whatever it is asked.
  if (SystemInfos::GetIsAssetBundle()) {
    for (const int id : setting.fullScreenBgABStrIds) names.insert(StringPool::GetString(id));
  }
  // Runs after the insertions so that an excluded name wins over a listed one.
  for (const std::string& name : setting.excludeFullScreenBgAbNames) names.erase(name);

  const Ref<SceneObject> baseView = SceneObject::Find("GameRoot/BaseView");
  if (const auto scaler = baseView ? baseView->GetComponent<CanvasScaler>() : nullptr) {
    registry.referenceResolution = Vector2Int(scaler->referenceResolution);
  }
}

void UIBaseViews::Update() {
  // The order of the operands matters: before Initialize the exchange is not reached, so a dirty
  // mark made early survives until the first Update that can act on it.
  if (registry.isInitialized && std::exchange(registry.isFullScreenBackgroundDirty, false)) UpdateFullScreen();
}

void UIBaseViews::OnGameStop() { registry = {}; }

void UIBaseViews::OnViewEnable(UIBaseView& view) {
  if (registry.isInitialized) registry.enableViews.insert(&view);
}

void UIBaseViews::OnViewDisable(UIBaseView& view) { registry.enableViews.erase(&view); }

void UIBaseViews::SetFullScreenBackgroundDirty() { registry.isFullScreenBackgroundDirty = true; }

bool UIBaseViews::IsFullScreenViewRawImage(std::string_view abName) {
  return registry.fullScreenRawImageAbNameSet.contains(abName);
}

bool UIBaseViews::CoversReferenceResolution(const Vector2& size) {
  // With a reference of 1334x750, a size of 1334x750 covers it and 1333x900 does not, as both
  // sides must reach it. An unset reference of 0x0 would otherwise be covered by everything.
  const Vector2 reference(registry.referenceResolution);
  return reference.x > 0 && reference.y > 0 && size.x >= reference.x && size.y >= reference.y;
}

TAVRINE_DEFINE(MainCameraCullUI, "MainCameraCullUI") {}

void MainCameraCullUI::OnWake() { MainCamerCullUIs::AddCullUI(*this); }
void MainCameraCullUI::OnDestroy() { MainCamerCullUIs::RemoveCullUI(*this); }

void MainCameraCullUI::OnFrame() {
  const bool hides = forceRenderingOff || !Cameras::IsMainCameraEnable();
  // The exchange stores the new value and yields the old one, so the alpha is written only when
  // the answer changes. As isHidden starts false, a canvas made while the camera is off is hidden
  // on its first frame.
  if (std::exchange(isHidden, hides) == hides) return;
  if (const auto group = GetComponent<CanvasGroup>()) group->SetAlpha(hides ? 0 : 1);
}

void MainCamerCullUIs::Initialize() { Graphic::createOverrideCanvasCallback = &OnCreateOverrideCanvasCallback; }
// Canvases created from here on get no component; those that have one keep it.
void MainCamerCullUIs::OnGameStop() { Graphic::createOverrideCanvasCallback = {}; }

void MainCamerCullUIs::AddCullUI(MainCameraCullUI& cullUI) { cullUISet.insert(&cullUI); }
void MainCamerCullUIs::RemoveCullUI(MainCameraCullUI& cullUI) { cullUISet.erase(&cullUI); }

void MainCamerCullUIs::SetAllForceRenderingOff(bool forceRenderingOff) {
  for (const Ref<MainCameraCullUI>& cullUI : cullUISet) cullUI->SetAllForceRenderingOff(forceRenderingOff);
}

}  // namespace tavrine
