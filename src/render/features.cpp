/*
 * Holds the registrations of features and runs those that fit the current camera, quality settings
 * and trigger. Drawing goes through the Execute that takes a PassEvent, while the one for process
 * steps keeps features informed of the frame. Both go through Walk, which marks the list as in
 * use; additions and removals made meanwhile wait in two lists until MonitorRenderEnd.
 * Registrations run in the order in which they were added.
 */
#include "render/features.h"

#include "engine/base/log.h"
#include "render/cameras.h"
#include "render/pipeline/pipeline_context.h"
#include "render/settings/features_settings.h"

namespace tavrine {

// One matching condition is enough. The null check keeps a registration without a camera from
// matching a context without one.
bool Features::FeatureItem::ServesCamera(const PipelineContext& context) const {
  return (camera && camera == context.camera) || (isMainCamera && context.isMainCamera) ||
         (isExecuteInEditMode && context.isEditModeCamera) || HasAny(cameraTagFlag, ToFlag(context.cameraTag));
}

// A registration with a name is looked up in featuresSetting, one without in srpFeaturesSettings
// under the feature's full name. If the settings object concerned is missing, the feature stays
// off.
bool Features::FeatureItem::IsQualityEnable(const PipelineContext& context) const {
  if (!feature.Get()) return false;
  if (ignoreQualityCheck) return true;
  if (!featureName.empty()) return context.featuresSetting && context.featuresSetting->IsQualityEnable(featureName);
  return context.srpFeaturesSettings &&
         context.srpFeaturesSettings->IsQualityEnable(feature.Get()->GetFeatureFullName());
}

bool Features::FeatureItem::IsOpenInPass(PipelineContext& context) const {
  // The trigger comes last, so it is only asked for registrations that pass everything else. A
  // trigger that has died closes the registration for good, while one that was never given leaves
  // it open.
  if (!ServesCamera(context) || !IsQualityEnable(context) || featureTrigger.IsDead()) return false;
  IFeatureTrigger* trigger = featureTrigger.Get();
  // A trigger may do away with its feature.
  return !trigger || (trigger->OnCheckTrigger(context) && feature.Get());
}

void Features::Initialize() {
  if (std::exchange(isInitialized_, true)) return;
  linkList_.clear();
  waitAddLinkList_.clear();
  waitDelLinkList_.clear();
}

void Features::AddFeature(IFeature* feature, CameraTagFlag cameraTagFlag, PassEvent passEvent, bool isExecuteInEditMode,
                          IFeatureTrigger* featureTrigger, bool ignoreQualityCheck) {
  // The values follow the field order of FeatureItem: here the camera is empty and isMainCamera is
  // false, which leaves the tags and edit mode to choose cameras.
  Add({feature, passEvent, {}, false, cameraTagFlag, "", isExecuteInEditMode, featureTrigger, ignoreQualityCheck});
}

void Features::AddFeature(IFeature* feature, CameraTagFlag cameraTagFlag, PassEvent passEvent,
                          std::string_view featureName, bool isExecuteInEditMode, IFeatureTrigger* featureTrigger) {
  Add({feature, passEvent, {}, false, cameraTagFlag, std::string(featureName), isExecuteInEditMode, featureTrigger});
}

void Features::AddFeature(IFeature* feature, Ref<Camera> camera, PassEvent passEvent, bool isExecuteInEditMode,
                          IFeatureTrigger* featureTrigger) {
  AddFeature(feature, camera, passEvent, "", isExecuteInEditMode, featureTrigger);
}

void Features::AddFeature(IFeature* feature, Ref<Camera> camera, PassEvent passEvent, std::string_view featureName,
                          bool isExecuteInEditMode, IFeatureTrigger* featureTrigger) {
  if (!camera) return Log::Error("[Features] camera 不存在，考虑改用带CameraTagFlag 参数的AddFeature接口");
  // Decided once, at registration. If another camera becomes the main one later, the feature
  // serves that one as well as the camera given here.
  const bool isMainCamera = camera == Cameras::MainCamera();
  Add({feature, passEvent, camera, isMainCamera, {}, std::string(featureName), isExecuteInEditMode, featureTrigger});
}

void Features::Add(FeatureItem item) {
  if (!item.feature.Get()) return Log::Error("[Features] AddFeature，feauter is null");
  // Camera, tags and trigger do not count: a feature may be registered for several pass events,
  // but once for each. Waiting additions are searched too, or two calls during one walk would both
  // get in.
  const auto repeats = [&](const FeatureItem& other) {
    return other.feature.Is(item.feature.Get()) && other.passEvent == item.passEvent;
  };
  if (std::ranges::any_of(linkList_, repeats) || std::ranges::any_of(waitAddLinkList_, repeats)) {
    return Log::Error("[Features] AddFeature，不允许重复添加Feature到同个pass中");
  }
  (isFeaturesExecuing_ ? waitAddLinkList_ : linkList_).push_back(std::move(item));
}

void Features::RemoveFeature(IFeature* feature) {
  const auto isFeature = [&](const FeatureItem& item) { return item.feature.Is(feature); };
  // Also outside a walk: an addition that is still waiting would bring the feature back at the end of the frame.
  std::erase_if(waitAddLinkList_, isFeature);
  if (isFeaturesExecuing_) {
    // Erasing now would shift the items under the running loop. Until the end of the frame the
    // registration stays listed and can still run.
    waitDelLinkList_.push_back(feature);
  } else {
    std::erase_if(linkList_, isFeature);
  }
}

// Restore puts back the earlier value and not simply false, so a walk started from inside another
// leaves the list marked for the outer one. Being a destructor, it also acts when a visit throws.
template <class Visit>
void Features::Walk(Visit visit) {
  struct Restore {
    bool& flag;
    bool before;
    ~Restore() { flag = before; }
  } const restore{isFeaturesExecuing_, std::exchange(isFeaturesExecuing_, true)};
  for (const FeatureItem& item : linkList_) visit(item);
}

void Features::Execute(PassEvent passEvent, PipelineContext& context) {
  tempFeatureItems_.clear();
  Walk([&](const FeatureItem& item) {
    if (item.passEvent != passEvent || !item.IsOpenInPass(context)) return;
    IFeature& feature = *item.feature.Get();
    // Asked only once the registration is known to be open, so a closed one does not use up its
    // type's turn. If two instances of one class both set the flag, the first open one draws and
    // the second is skipped for this event.
    if (HasAny(feature.GetAttributeFlag(context), AttributeFlag::SingleInPassEvent)) {
      if (std::ranges::count(tempFeatureItems_, std::type_index(typeid(feature)))) return;
      tempFeatureItems_.emplace_back(typeid(feature));
    }
    feature.Execute(passEvent, context);
  });
}

void Features::Execute(ProcessStep processStep, PipelineContext& context) {
  // Relies on the order of the ProcessStep values. The other steps belong to no single camera, so
  // camera and trigger are not asked there. A feature registered for three pass events hears a
  // step up to three times.
  const bool isCameraStep = processStep >= ProcessStep::CameraRenderBegin && processStep <= ProcessStep::CamerRenderEnd;
  Walk([&](const FeatureItem& item) {
    if (isCameraStep ? item.IsOpenInPass(context) : item.IsQualityEnable(context)) {
      item.feature.Get()->Execute(processStep, context);
    }
  });
  // Must come after the walk, since it changes the list that the walk goes through.
  if (processStep == ProcessStep::MonitorRenderEnd) ApplyPendingChanges();
}

AttributeFlag Features::GetAttributeFlag(PipelineContext& context) {
  AttributeFlag flags = AttributeFlag::None;
  Walk([&](const FeatureItem& item) {
    // Pass events are not compared, so the result covers a camera's whole drawing.
    if (item.IsOpenInPass(context)) flags |= item.feature.Get()->GetAttributeFlag(context);
  });
  return flags;
}

void Features::ApplyPendingChanges() {
  // Additions go in first, behind the older registrations, and the removals then apply to both.
  // Registrations whose feature has died are swept out as well, even if nobody removed them.
  std::ranges::move(waitAddLinkList_, std::back_inserter(linkList_));
  waitAddLinkList_.clear();
  std::erase_if(linkList_, [&](const FeatureItem& item) {
    const auto isItem = [&](const PlugInRef<IFeature>& removed) { return removed.Is(item.feature.Get()); };
    return item.feature.IsDead() || std::ranges::any_of(waitDelLinkList_, isItem);
  });
  waitDelLinkList_.clear();
}

}  // namespace tavrine
