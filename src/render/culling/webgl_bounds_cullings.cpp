/*
 * Keeps boxes in numbered slots and, at the end of the main camera's drawing, tests a stretch of
 * them against its view. The constructor registers the object with Executers, whose steps lead
 * through Execute to CullingInWeb. A cursor carries over from frame to frame, so successive frames
 * work through all slots in turn. Observers are called only when a box's result differs from the
 * stored one.
 */
#include "render/culling/webgl_bounds_cullings.h"

#include "render/cameras.h"
#include "render/executers.h"
#include "render/pipeline/pipeline_context.h"
#include "render/settings/modules_setting.h"

namespace tavrine {
namespace {

constexpr int kSlotsLookedAtPerFrame = 201;
constexpr int kTestsPerBudget = 50;

}  // namespace

void WebGLBoundsCullings::Initialize() {
  if (!std::exchange(isInitialized_, true)) Executers::Instance().AddExecuter(this, true);
}

void WebGLBoundsCullings::Dispose() {
  if (std::exchange(isInitialized_, false)) Executers::Instance().RemoveExectuter(this);
}

// Ids given out earlier must not be used afterwards, as numbering starts again at 0.
void WebGLBoundsCullings::Clear() {
  cullingInfos_.clear();
  freeSlotIndices_.clear();
  calcCullingIndex_ = 0;
}

int WebGLBoundsCullings::AddCullingBounds(const Bounds& box, float cullingNear, float sizeCulling,
                                          IBoundsCullingObserver* observer, int observeParam) {
  int slot = static_cast<int>(cullingInfos_.size());
  if (freeSlotIndices_.empty()) {
    cullingInfos_.emplace_back();
  } else {
    // The slot freed last is reused first: after removing 3 and then 7, the next box gets 7.
    slot = freeSlotIndices_.back();
    freeSlotIndices_.pop_back();
  }
  // The field left out here returns to its default, so a reused slot starts as visible again.
  cullingInfos_[slot] = {box,      cullingNear,  sizeCulling,
                         observer, observeParam, WebGLCullingInfo::WebGLSlotState::Using};
  return slot;
}

void WebGLBoundsCullings::UpdateCullingBounds(int slot, const Bounds& box, float cullingNear, float sizeCulling) {
  if (!HasSlot(slot)) return;
  WebGLCullingInfo& info = cullingInfos_[slot];
  info.box = box;
  info.cullingNear = cullingNear;
  info.sizeCulling = sizeCulling;
}

void WebGLBoundsCullings::RemoveCullingBounds(int slot) {
  // Without the check for Free, a second removal would list the slot twice and two boxes would
  // later share it.
  if (!HasSlot(slot) || cullingInfos_[slot].slotState == WebGLCullingInfo::WebGLSlotState::Free) return;
  cullingInfos_[slot] = {};
  freeSlotIndices_.push_back(slot);
}

void WebGLBoundsCullings::Execute(ProcessStep processStep, PipelineContext& context) {
  if (processStep == ProcessStep::CamerRenderEnd && context.isMainCamera) CullingInWeb(context);
}

bool WebGLBoundsCullings::WantsTest(int slot) const {
  const WebGLCullingInfo& info = cullingInfos_[slot];
  // A dead observer ends the testing of its slot, whereas a slot that was given none is still
  // tested.
  if (info.slotState == WebGLCullingInfo::WebGLSlotState::Free || info.cullingObserver.IsDead()) return false;
  IBoundsCullingObserver* observer = info.cullingObserver.Get();
  return !observer || observer->IsActive();
}

void WebGLBoundsCullings::CullingInWeb(PipelineContext& context) {
  if (!context.Require(context.modulesSetting, "modulesSetting")) return;
  const ModulesSetting::BoundsCullingSetting& setting = context.modulesSetting->boundsCPUCulling;
  if (!setting.useBoundsCpuCulling || !isInitialized_) return;
  const FrustumPlaneArray& planes = Cameras::GetFrustumPlanes(context);
  const Vector3 position = Cameras::CameraCullingPosition();
  const float fieldOfView = Cameras::MainCameraFOV();

  // Skipped slots count towards this stretch but not the budget. With 500 slots and budget to
  // spare, three frames cover 0 to 200, 201 to 401 and 402 to 499.
  const int end = std::min(calcCullingIndex_ + kSlotsLookedAtPerFrame, static_cast<int>(cullingInfos_.size()));
  int budget = setting.budgetPerFrame;
  while (calcCullingIndex_ < end) {
    const int slot = calcCullingIndex_++;
    if (!WantsTest(slot)) continue;
    // Observers may add boxes, which moves the slots: this reference is not used after the call below.
    WebGLCullingInfo& info = cullingInfos_[slot];
    // At distance zero this holds, so the size test never divides by that distance.
    const bool isNear = SqrLength(info.box.center - position) <= info.cullingNear * info.cullingNear;
    const bool visible =
        (isNear || CPUCullingUtility::SizeTestInEvalute(position, fieldOfView, info.box, info.sizeCulling)) &&
        CPUCullingUtility::TestPlanesAABB(planes, info.box);
    // Stored before the call, so that the slot need not be touched after it.
    if (std::exchange(info.lastSyncActiveState, visible) != visible) {
      if (auto* observer = info.cullingObserver.Get()) observer->OnCullingInvoke(visible, info.observeParam);
    }
    // A budget of 100 costs 2 for each test and ends after 50. The cursor then already points at
    // the next frame's first slot.
    budget -= setting.budgetPerFrame / kTestsPerBudget;
    if (budget < 1) break;
  }
  if (!HasSlot(calcCullingIndex_)) calcCullingIndex_ = 0;
}

}  // namespace tavrine
