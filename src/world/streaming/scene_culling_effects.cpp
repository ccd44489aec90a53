/*
 * Turns a scene's effects on near a centre and off far from it, a few in each Update. Initialize
 * pairs the list of effects with a table of classes by index; from then on the sweep picks a
 * slice, and each effect in it is compared with the radius of its class. Another entry point works
 * out a class from an object's size and layer.
 */
#include "world/streaming/scene_culling_effects.h"

#include "actors/render/scene_object_attach.h"
#include "core/game_layers.h"
#include "core/system_infos.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "world/streaming/scene_layout.h"

namespace tavrine {
namespace {

constexpr CullingSweep::Radii kEffectRadii = {30, 50, 70, 90, 120, 150, 180, 220, 260, 300};
/// By class: the size, in metres, from which the next class applies.
constexpr CullingSweep::Radii kSizeLimits = {10, 25, 30, 35, 40, 50, 60, 100, 200, 300};
constexpr int kEffectsPerFrame = 2;
constexpr int kNeverCulled = static_cast<int>(CameraCullingDisType::CullNone);

int GetClassShift(int layer) {
  if (layer == GameLayers::ImportantCullingDec1()) return -1;
  if (layer == GameLayers::ImportantCullingDec2()) return -2;
  if (layer == GameLayers::ImportantCulling1()) return 1;
  if (layer == GameLayers::ImportantCulling2()) return 2;
  // A shift of 10 lifts even class 0 to CullNone once the sum is clamped.
  return layer == GameLayers::ImportantCullingMax() ? kNeverCulled : 0;
}

}  // namespace

SceneCullingEffects::SceneCullingEffects() : sweep_(kEffectRadii) {}

std::vector<Ref<Behaviour>> SceneCullingEffects::GetAllEffects(const SceneObject& root) {
  const Ref<Transform> part = FindScenePart(root, kEffectsName);
  if (!part) return {};
  const auto effects = part->GetComponentsInChildren<SceneObjectAttach>(true);
  return {effects.begin(), effects.end()};
}

CameraCullingDisType SceneCullingEffects::CalcCullDistanceInEditor(const SceneObject& object, float size) {
  // The limits must stay ascending for this search. A size of 10 gives class 1, since 25 is the
  // first larger limit, and 300 or more gives 10, which is CullNone.
  const int bySize = static_cast<int>(std::ranges::upper_bound(kSizeLimits, std::abs(size)) - kSizeLimits.begin());
  return static_cast<CameraCullingDisType>(std::clamp(bySize + GetClassShift(object.GetLayer()), 0, kNeverCulled));
}

void SceneCullingEffects::Initialize(std::vector<Ref<Behaviour>> effects, std::span<const int> cullingDisTypes) {
  if (!SystemInfos::GetIsAssetBundle()) return;
  isInitialized_ = true;
  cullingDisTypes_ = cullingDisTypes;
  effectList_ = std::move(effects);
  // All start switched off; Update switches on those that are near as the sweep reaches them.
  for (const Ref<Behaviour>& effect : effectList_) effect->SetEnabled(false);
}

void SceneCullingEffects::Update() {
  if (!isInitialized_) return;
  // The shorter length keeps the index valid in both the list and the table.
  const auto slice = sweep_.Advance(kEffectsPerFrame, std::min(std::ssize(effectList_), std::ssize(cullingDisTypes_)));
  if (!slice) return;
  for (int index = slice->first; index <= slice->last; ++index) {
    const Ref<Behaviour>& effect = effectList_[index];
    // An empty reference is skipped but keeps its place, so later effects still match their
    // classes.
    if (!effect) continue;
    const float sqrDistance = SqrLength(effect->GetTransform()->GetPosition() - slice->center);
    effect->SetEnabled(
        CullingSweep::IsWithin(sqrDistance, sweep_.GetSqrRadius(ToCullingDisType(cullingDisTypes_[index]))));
  }
}

void SceneCullingEffects::CheckWarming(std::string_view bundleName) const {
  if (effectList_.size() == cullingDisTypes_.size()) return;
  Log::Error(Format("[SceneCullingEffects]裁剪数量配置不一致，请用工具生成, {0}  {1}  {2}", bundleName,
                    effectList_.size(), cullingDisTypes_.size()));
}

}  // namespace tavrine
