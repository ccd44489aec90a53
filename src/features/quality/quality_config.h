#pragma once

#include "engine/gfx/drawing/settings.h"

namespace tavrine {

/// A row of the quality configuration: the pipeline asset for each kind of host, and the engine's quality values.
struct QualityLevel {
  static void Declare(Declaration<QualityLevel>& type);
  /// Puts the row in force.
  void Active() const;

  std::string name;
  /// The first serves while the client does not run on content packages.
  Ref<RenderPipelineAsset> editorRenderPipeline, androidWebRenderPipeline, iosWebRenderPipeline, pcWebRenderPipeline,
      appRenderPipeline;
  QualitySettings::Anisotropy anisotropicFiltering = QualitySettings::Anisotropy::Enable;
  int antiAliasing = 0;
  bool billboardsFaceCameraPosition = true;
  SkinWeights blendWeights = SkinWeights::FourBones;
  int vSyncCount = 1;
  float lodBias = 2;
  int maximumLODLevel = 0, particleRaycastBudget = 4096, maxQueuedFrames = 2;
  int asyncUploadTimeSlice = 2, asyncUploadBufferSize = 4;
};

/// The quality levels that scripts choose from. The current level outlives the asset, and loading the asset puts that
/// level's row in force.
class QualityConfig : public SettingsAsset {
  TAVRINE_OBJECT(QualityConfig, SettingsAsset)

 public:
  struct Listener {
    Action callback;
  };
  using ListenerHandle = std::shared_ptr<Listener>;

  struct ShadowSupport {
    int level = 0;
    bool isSupported = false;
    static void Declare(Declaration<ShadowSupport>& type);
  };

  static int GetQualityLevel();
  /// A new level activates its row, if it has one, and then calls those who were listening at that moment.
  static void SetQualityLevel(int level);
  static int GetMaxQualityLevel() { return 0; }
  static ListenerHandle ListenQualityChanged(Action callback);
  /// Harmless for a handle that is empty or no longer listed.
  static void UnlistenQualtiy(const ListenerHandle& node);
  /// Drops the listeners and returns to level 2, whose row the next load activates.
  static void OnGameStop();
  /// Drops the listeners and returns to level 0, as at launch.
  static void Reset();
  /// Unloads the asset.
  static void ClearInstance();

  // Single decisions, which hold whatever the level.
  static void SetMainRTFactor(float factor);
  static void SetIsUseFullResolution(bool value);
  static void SetIsUseHdr(bool useHdr);
  static void SetMainCameraScale(float scale);
  static void SetIsDynamicSimulationSpeedOff(bool isOff);
  /// Despite the name, true makes effects load their low-detail textures first.
  static void SetIsDisableEffectLODTexture(bool isDisableAll);
  /// Despite its name, true switches the low-detail pictures of the UI off.
  static void SetIsUseUILod(bool value);
  /// The switch of the UI's low-detail loader, which lives in a later folder whose row connects it.
  static inline void (*switchUILod)(bool isUse) = nullptr;

  // Settings of the current pipeline asset. One that it lacks reads as false and ignores writes.
  static bool GetOpenSceneObjCulling();
  static void SetOpenSceneObjCulling(bool value);
  static bool GetOpenActorLOD();
  static void SetOpenActorLOD(bool value);
  static bool GetTerrainDetailsSync();
  static void SetTerrainDetailsSync(bool value);
  static bool GetOpenShadowNoCascades();
  /// Switching shadows on also leaves them with one cascade.
  static void SetOpenShadowNoCascades(bool value);

  /// These two only store the choice.
  static void SetEnableShadow(bool isEnable);
  void EnableShadow(bool isEnable) { useShadow = isEnable; }

  int GetLevelCount() const { return static_cast<int>(levels.size()); }
  /// Null when there is no such row.
  const QualityLevel* GetLevel(int index) const;
  const QualityLevel* GetLevel(std::string_view name) const;
  /// Activates the current level's row.
  void OnQualityLevelChanged() const;
  /// The same, but only while an asset is loaded.
  void ForceOnEnable() const;

  void OnLoaded() override;

  /// The loaded asset, or none.
  static inline Ref<QualityConfig> instance;

  std::vector<QualityLevel> levels;
  /// Kept for content: shadows follow the pipeline asset.
  bool useShadow = true, useScreenShadow = true;
  std::vector<ShadowSupport> supportShadow;
};

}  // namespace tavrine
