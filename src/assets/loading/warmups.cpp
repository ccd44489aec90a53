/*
 * Warms up shaders in batches through one shared WarmupJob. Initialize reads the setting and the
 * variant collection from the bundle, picks one material per shader and queues one piece of work
 * for each; the materials serve to reach their shaders. Names of shaders already handled are
 * remembered until Clear, so a shader is not warmed twice. The pieces wait until StartWarmup or
 * WamrupAll is called, and Update has to run each frame after that.
 */
#include "assets/loading/warmups.h"

#include "assets/loading/warmup_job.h"
#include "core/srp_time.h"
#include "core/webgl_login_log.h"
#include "engine/assets/bundle.h"
#include "engine/base/containers.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/gfx/shading/material.h"
#include "engine/gfx/shading/shader.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

using ShaderGroup = ShaderWarmupSetting::ShaderGroup;

constexpr float kShaderBatchSeconds = 0.3f;

WarmupJob shaderJob({"[ShaderWarmup] StartWarmup", "[ShaderWarmup] StopWarmup", "[ShaderWarmup] 所有Shader烘焙完成"},
                    kShaderBatchSeconds);
StringSet warmupedSet;

void WarmShader(const Ref<VariantCollection>& collection, const Ref<Material>& material) {
  const Ref<Shader> shader = material ? material->GetShader() : nullptr;
  if (!collection || !shader) {
    return WebGLLoginLog::LogStep(Format("[ShaderWarmup] InternalWarmup Fail,  {0} {1}", !collection, !material));
  }
  // Different materials may lead to the same shader, and only the first one gets past here. The
  // name goes in before the warm-up.
  if (!warmupedSet.insert(shader->GetName()).second) return;
  const double start = Clock::GetSeconds();
  collection->WarmUp(shader);
  WebGLLoginLog::LogStep(Format("[ShaderWarmup] InternalWarmup Succ {0}, {1}, costTime={2}", material->GetName(),
                                shader->GetName(), WarmupJob::SecondsSince(start)));
}

/// One material for each shader, in the order of the groups.
std::vector<Ref<Material>> ListWarmupMaterials(Bundle& bundle, const ShaderWarmupSetting& setting) {
  // Sorted by key, so the groups come out in the order of their enum values.
  std::map<ShaderGroup, std::vector<Ref<Material>>> materialsDic;
  StringSet seen;
  for (const auto& variant : setting.shaderVariants) {
    const std::string key = ShaderWarmupSetting::GetMaterialKey(variant.shaderName);
    if (!seen.insert(key).second) continue;
    const auto material = bundle.LoadAsset<Material>(Format("{0}.mat", key));
    if (!material) {
      WebGLLoginLog::LogStep(Format("[ShaderWarmup] CalcMaterialsDic, 找不到对应的材质球, 将烘焙失败!  {0}", key));
      continue;
    }
    const auto listed = std::ranges::find(setting.materialGroups, key, &ShaderWarmupSetting::MaterialGroupItem::name);
    // A material that no group lists counts as Other.
    materialsDic[listed == setting.materialGroups.end() ? ShaderGroup::Other : listed->group].push_back(material);
  }
  // Other is taken out first and so leads the order; its emptied entry then adds nothing in the
  // loop.
  std::vector<Ref<Material>> ordered = std::exchange(materialsDic[ShaderGroup::Other], {});
  for (const auto& [group, materials] : materialsDic) ordered.insert(ordered.end(), materials.begin(), materials.end());
  return ordered;
}

}  // namespace

void ShaderWarmupSetting::MaterialGroupItem::Declare(Declaration<MaterialGroupItem>& type) {
  type.Field("group", &MaterialGroupItem::group).Field("name", &MaterialGroupItem::name);
}

void ShaderWarmupSetting::VariantItem::Declare(Declaration<VariantItem>& type) {
  type.Field("shaderName", &VariantItem::shaderName)
      .Field("keywords", &VariantItem::keywords)
      .Field("passName", &VariantItem::passName);
}

TAVRINE_DEFINE(ShaderWarmupSetting, "SrpEngine.WebGL.ShaderWarmupSetting") {
  type.Field("materialGroups", &Self::materialGroups).Field("shaderVariants", &Self::shaderVariants);
}

std::string ShaderWarmupSetting::GetMaterialKey(std::string_view shaderName) {
  // UI/Default, for example, becomes w_ui_default, and the material is looked up as
  // w_ui_default.mat.
  return Format("w_{0}", Replace(ToLower(shaderName), "/", "_"));
}

void ShaderWarmup::Initialize(Bundle& bundle) {
  const auto collection = bundle.LoadAsset<VariantCollection>(ShaderWarmupSetting::kCollectionName);
  const auto setting = bundle.LoadAsset<ShaderWarmupSetting>(ShaderWarmupSetting::kName);
  std::deque<Action> pieces;
  if (setting) {
    for (const Ref<Material>& material : ListWarmupMaterials(bundle, *setting)) {
      // The references are captured by value, since the piece runs after this function has
      // returned. With no collection the piece still runs and just logs the failure.
      pieces.push_back([=] { WarmShader(collection, material); });
    }
    WebGLLoginLog::LogStep(
        Format("[ShaderWarmup] 等待Warmup的Shader数:{0}，变种数:{1}", pieces.size(), setting->shaderVariants.size()));
  }
  // Done even without a setting: the job then has an empty queue, and WamrupAll completes at once
  // instead of waiting.
  shaderJob.Initialize(std::move(pieces));
}

void ShaderWarmup::Update() { shaderJob.Update(); }

void ShaderWarmup::Clear() {
  shaderJob.Clear();
  warmupedSet.clear();
}

void ShaderWarmup::StartWarmup(float delay, float interval) { shaderJob.Start(delay, interval); }

void ShaderWarmup::StopWarmup() { shaderJob.Stop(); }

void ShaderWarmup::WamrupAll(Action callback) {
  // Before Initialize there is nothing to wait for, so the callback runs directly and no step is
  // logged.
  if (!shaderJob.IsInitialized()) return callback();
  shaderJob.Hurry(std::move(callback));
}

}  // namespace tavrine
