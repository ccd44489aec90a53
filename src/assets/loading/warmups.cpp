#include "assets/loading/warmups.h"

#include <deque>

#include "core/srp_time.h"
#include "core/webgl_login_log.h"
#include "engine/assets/bundle.h"
#include "engine/base/containers.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/gfx/shading/material.h"
#include "engine/gfx/shading/shader.h"
#include "engine/scene/declaration.h"
#include "engine/text/text_generator.h"
#include "ui/toolkit/base/ui_data.h"

namespace tavrine {
namespace {

using ShaderGroup = ShaderWarmupSetting::ShaderGroup;

constexpr float kShaderBatchSeconds = 0.3f, kTextBatchSeconds = 0.1f;
constexpr float kHurriedInterval = 0.01f;

/// The start-up timeline's lines of one job.
struct WarmupSteps {
  std::string_view start, stop, complete;
};

/// Pieces of work that are done in batches, with pauses between them.
class WarmupJob {
 public:
  WarmupJob(const WarmupSteps& steps, float batchSeconds) : steps_(steps), batchSeconds_(batchSeconds) {}

  bool IsInitialized() const { return isInitialized_; }
  void Initialize(std::deque<Action> pieces) {
    isInitialized_ = true;
    waitList_ = std::move(pieces);
  }
  void Clear() { *this = {steps_, batchSeconds_}; }

  void Start(float delay, float interval) {
    if (isWarmuping_ || waitList_.empty()) return;
    WebGLLoginLog::LogStep(steps_.start);
    isWarmuping_ = true;
    nextWarmupTime_ = SRPTime::GetFrameTime() + delay;
    warmupTimeInterval_ = interval;
  }

  void Stop() {
    if (std::exchange(isWarmuping_, false)) WebGLLoginLog::LogStep(steps_.stop);
  }

  void Hurry(Action callback) {
    Stop();
    Start(0, kHurriedInterval);
    warmupAllCallback_ = std::move(callback);
    if (waitList_.empty()) Complete();
  }

  void Update() {
    if (!isWarmuping_ || waitList_.empty() || SRPTime::GetFrameTime() < nextWarmupTime_) return;
    nextWarmupTime_ = SRPTime::GetFrameTime() + warmupTimeInterval_;
    const double end = Clock::GetSeconds() + batchSeconds_;
    do {
      Guarded(waitList_.front());
      waitList_.pop_front();
    } while (!waitList_.empty() && Clock::GetSeconds() < end);
    if (waitList_.empty()) Complete();
  }

 private:
  void Complete() {
    WebGLLoginLog::LogStep(steps_.complete);
    Guarded(std::exchange(warmupAllCallback_, {}));
  }

  WarmupSteps steps_;
  float batchSeconds_;
  bool isInitialized_ = false, isWarmuping_ = false;
  std::deque<Action> waitList_;
  Action warmupAllCallback_;
  float nextWarmupTime_ = 0, warmupTimeInterval_ = 0;
};

WarmupJob shaderJob({"[ShaderWarmup] StartWarmup", "[ShaderWarmup] StopWarmup", "[ShaderWarmup] 所有Shader烘焙完成"},
                    kShaderBatchSeconds);
WarmupJob textJob({"[TextWarmup] StartWarmup", "[TextWarmup] StopWarmup", "[TextWarmup] 所有Text烘焙完成"},
                  kTextBatchSeconds);
StringSet warmupedSet;

float SecondsSince(double start) { return static_cast<float>(Clock::GetSeconds() - start); }

void WarmShader(const Ref<VariantCollection>& collection, const Ref<Material>& material) {
  const Ref<Shader> shader = material ? material->GetShader() : nullptr;
  if (!collection || !shader) {
    return WebGLLoginLog::LogStep(Format("[ShaderWarmup] InternalWarmup Fail,  {0} {1}", !collection, !material));
  }
  if (!warmupedSet.insert(shader->GetName()).second) return;
  const double start = Clock::GetSeconds();
  collection->WarmUp(shader);
  WebGLLoginLog::LogStep(Format("[ShaderWarmup] InternalWarmup Succ {0}, {1}, costTime={2}", material->GetName(),
                                shader->GetName(), SecondsSince(start)));
}

/// One material for each shader, in the order of the groups.
std::vector<Ref<Material>> ListWarmupMaterials(Bundle& bundle, const ShaderWarmupSetting& setting) {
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
    materialsDic[listed == setting.materialGroups.end() ? ShaderGroup::Other : listed->group].push_back(material);
  }
  std::vector<Ref<Material>> ordered = std::exchange(materialsDic[ShaderGroup::Other], {});
  for (const auto& [group, materials] : materialsDic) ordered.insert(ordered.end(), materials.begin(), materials.end());
  return ordered;
}

void WarmText(const TextWarmupSetting::TextItem& text) {
  const double start = Clock::GetSeconds();
  // The box has no size, and only what is laid out has its glyphs drawn.
  TextGenerator().Populate(
      text.content,
      {.font = FontData::defaultFont, .fontSize = text.fontSize, .verticalOverflow = VerticalWrapMode::Overflow});
  WebGLLoginLog::LogStep(Format("[TextWarmup] Update，预烘文本： {0}, {1}, {2}, costTime={3}", text.fontName,
                                text.fontSize, Utf16Length(text.content), SecondsSince(start)));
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
  return Format("w_{0}", Replace(ToLower(shaderName), "/", "_"));
}

void TextWarmupSetting::TextItem::Declare(Declaration<TextItem>& type) {
  type.Field("fontName", &TextItem::fontName)
      .Field("fontSize", &TextItem::fontSize)
      .Field("content", &TextItem::content);
}

TAVRINE_DEFINE(TextWarmupSetting, "SrpEngine.WebGL.TextWarmupSetting") {
  type.Field("isUseCollect", &Self::isUseCollect)
      .Field("fontNames", &Self::fontNames)
      .Field("textList", &Self::textList)
      .Field("collectSets", &Self::collectSets);
}

void ShaderWarmup::Initialize(Bundle& bundle) {
  const auto collection = bundle.LoadAsset<VariantCollection>(ShaderWarmupSetting::kCollectionName);
  const auto setting = bundle.LoadAsset<ShaderWarmupSetting>(ShaderWarmupSetting::kName);
  std::deque<Action> pieces;
  if (setting) {
    for (const Ref<Material>& material : ListWarmupMaterials(bundle, *setting)) {
      pieces.push_back([=] { WarmShader(collection, material); });
    }
    WebGLLoginLog::LogStep(
        Format("[ShaderWarmup] 等待Warmup的Shader数:{0}，变种数:{1}", pieces.size(), setting->shaderVariants.size()));
  }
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
  if (!shaderJob.IsInitialized()) return callback();
  shaderJob.Hurry(std::move(callback));
}

void TextWarmup::Initialize(Bundle& bundle) {
  const auto setting = bundle.LoadAsset<TextWarmupSetting>("textwarmup.asset");
  auto texts = setting ? setting->textList : std::vector<TextWarmupSetting::TextItem>();
  std::ranges::stable_sort(texts, {}, [](const auto& text) { return Utf16Length(text.content); });
  std::deque<Action> pieces;
  int totalCharCount = 0;
  for (const auto& text : texts) {
    pieces.push_back([text] { WarmText(text); });
    totalCharCount += Utf16Length(text.content);
  }
  textJob.Initialize(std::move(pieces));
  WebGLLoginLog::LogStep(Format("[TextWarmup] Initialize，待预烘文本长度： {0}, {1}", texts.size(), totalCharCount));
}

void TextWarmup::Update() {
  if (FontData::defaultFont) textJob.Update();
}

void TextWarmup::Clear() { textJob.Clear(); }

void TextWarmup::StartWarmup(float delay, float interval) { textJob.Start(delay, interval); }

void TextWarmup::StopWarmup() { textJob.Stop(); }

void TextWarmup::WamrupAll(Action callback) {
  if (textJob.IsInitialized()) textJob.Hurry(std::move(callback));
}

}  // namespace tavrine
