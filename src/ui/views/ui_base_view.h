#pragma once

#include "engine/assets/asset.h"
#include "engine/scene/component.h"

namespace tavrine {

class RawImage;

/// On the root of a view: what its script and its pictures have said about it. Without `maskBg` the operations on the
/// dimming background only keep the flags.
class UIBaseView : public Behaviour {
  TAVRINE_OBJECT(UIBaseView, Behaviour)
 public:
  static constexpr int kFullScreenBgType = 1;

  void OnOpen();
  void OnClose();
  /// False while it is closing, or when its child "Root" is missing or has been moved far off the screen.
  bool IsInScreen() const;
  int GetCanvasOrder() const;

  int GetBgType() const { return bgType; }
  void SetBgType(int value) { bgType = value; }
  void SetIsFullScreen(bool value) { isFullScreen = value; }
  bool IsUseFullScreenBackground() const { return isUseFullScreenBackground; }
  void SetIsUseFullScreenBackground(bool value);

  /// Hiding the dimming background is the first step of closing.
  void SetMaskBgActive(bool isActive);
  bool IsMaskBgActive() const { return isMaskBgActive; }
  bool IsMaskBgHistoryActive() const { return isMaskBgHistoryActive; }
  /// Makes it black with that alpha.
  void SetMaskBgAlpha(float alpha);
  float GetMaskBgAlpha() const;
  void SetMaskBgIsForceRenderingOff(bool value);

  void OnWake() override;

  /// The dimming background.
  Ref<RawImage> maskBg;
  bool isFullScreen = false;

 protected:
  void OnDestroy() override { OnClose(); }

 private:
  bool isUseFullScreenBackground = false, isMaskBgHistoryActive = false, isMaskBgActive = false, isClosing = false;
  int bgType = 0;
  Ref<Transform> rootTrans;
};

/// Which bundles hold full-screen backgrounds; read by UIBaseViews::Initialize.
class UIBaseViewSetting : public SettingsAsset {
  TAVRINE_OBJECT(UIBaseViewSetting, SettingsAsset)
 public:
  static constexpr std::string_view kName = "uibaseviewsetting.asset";

  /// The builder lists each bundle that has a picture of at least this size.
  Vector2 fullScreenSize{1334, 600};
  std::vector<int> fullScreenBgABStrIds;
  std::vector<std::string> excludeFullScreenBgAbNames;
};

/// Knows the open views. In debug mode it warns, once for each name, of one that shows a full-screen background without
/// being declared full-screen, since the world is then drawn behind it for nothing.
class UIBaseViews {
 public:
  /// Takes the reference resolution from the canvas scaler of "GameRoot/BaseView".
  static void Initialize(const UIBaseViewSetting& setting);
  static void Update();
  static void OnGameStop();

  /// Views that open before Initialize are not recorded.
  static void OnViewEnable(UIBaseView& view);
  static void OnViewDisable(UIBaseView& view);
  static void SetFullScreenBackgroundDirty();

  static bool IsFullScreenViewRawImage(std::string_view abName);
  /// False while the reference resolution is unknown.
  static bool CoversReferenceResolution(const Vector2& size);
};

/// On an override canvas, whose drawables belong to the world: hides it while no main camera renders.
class MainCameraCullUI : public Behaviour {
  TAVRINE_OBJECT(MainCameraCullUI, Behaviour)
 public:
  /// Keeps this canvas hidden whatever the cameras do.
  void SetAllForceRenderingOff(bool isOff) { forceRenderingOff = isOff; }

  void OnWake() override;
  void OnFrame() override;

 protected:
  void OnDestroy() override;

 private:
  bool forceRenderingOff = false, isHidden = false;
};

/// Gives every new override canvas a MainCameraCullUI.
class MainCamerCullUIs {
 public:
  static void Initialize();
  static void OnGameStop();
  static void SetAllForceRenderingOff(bool forceRenderingOff);
  /// Each component joins when it wakes and leaves when it is destroyed.
  static void AddCullUI(MainCameraCullUI& cullUI);
  static void RemoveCullUI(MainCameraCullUI& cullUI);
};

}  // namespace tavrine
