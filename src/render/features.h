#pragma once

#include <string>
#include <typeindex>
#include <vector>

#include "core/utility/singleton.h"
#include "render/feature.h"

namespace tavrine {

class Camera;

/// The registry of render features. A registration runs at its pass event, in the order of registration, when three
/// gates are open: it serves the camera, the quality settings allow it, and its trigger agrees.
///
/// A named registration is allowed by the pipeline asset's FeaturesSettings, an unnamed one by its SrpFeaturesProfile.
/// Changes made from inside a feature or a trigger take effect at the end of the frame.
class Features final : public IExecute, public Singleton<Features> {
 public:
  using PassEvent = IFeature::PassEvent;

  /// Starts with no features, unless it is initialised already.
  void Initialize();
  /// The features stay until the next Initialize, so that they hear of the pipeline's disposal.
  void Dispose() { isInitialized_ = false; }

  /// A feature may be registered once for each pass event.
  void AddFeature(IFeature* feature, CameraTagFlag cameraTagFlag, PassEvent passEvent, bool isExecuteInEditMode = false,
                  IFeatureTrigger* featureTrigger = nullptr, bool ignoreQualityCheck = false);
  void AddFeature(IFeature* feature, CameraTagFlag cameraTagFlag, PassEvent passEvent, std::string_view featureName,
                  bool isExecuteInEditMode, IFeatureTrigger* featureTrigger);
  /// A registration for the main camera also serves whichever camera is the main one later.
  void AddFeature(IFeature* feature, Ref<Camera> camera, PassEvent passEvent, bool isExecuteInEditMode = false,
                  IFeatureTrigger* featureTrigger = nullptr);
  void AddFeature(IFeature* feature, Ref<Camera> camera, PassEvent passEvent, std::string_view featureName,
                  bool isExecuteInEditMode, IFeatureTrigger* featureTrigger);
  /// Removes all of the feature's registrations.
  void RemoveFeature(IFeature* feature);

  void Execute(PassEvent passEvent, PipelineContext& context);
  void Execute(ProcessStep processStep, PipelineContext& context) override;
  /// What the open features need of the context's camera.
  AttributeFlag GetAttributeFlag(PipelineContext& context) override;

  void SetOverrideSkybox(ISkybox* skybox) { overrideSkybox_ = skybox; }
  ISkybox* GetOVerrideSkybox() const { return overrideSkybox_.Get(); }

 private:
  struct FeatureItem {
    PlugInRef<IFeature> feature;
    PassEvent passEvent;
    Ref<Camera> camera;
    bool isMainCamera = false;
    CameraTagFlag cameraTagFlag{};
    std::string featureName;
    bool isExecuteInEditMode = false;
    PlugInRef<IFeatureTrigger> featureTrigger;
    bool ignoreQualityCheck = false;

    bool ServesCamera(const PipelineContext& context) const;
    bool IsQualityEnable(const PipelineContext& context) const;
    bool IsOpenInPass(PipelineContext& context) const;
  };

  friend Singleton;
  Features() { Initialize(); }
  void Add(FeatureItem item);
  /// Calls `visit(item)` for each registration, deferring changes meanwhile.
  template <class Visit>
  void Walk(Visit visit);
  void ApplyPendingChanges();

  std::vector<FeatureItem> linkList_, waitAddLinkList_;
  std::vector<PlugInRef<IFeature>> waitDelLinkList_;
  /// The classes of the SingleInPassEvent features that ran in the current pass event.
  std::vector<std::type_index> tempFeatureItems_;
  PlugInRef<ISkybox> overrideSkybox_;
  bool isFeaturesExecuing_ = false;
  bool isInitialized_ = false;
};

}  // namespace tavrine
