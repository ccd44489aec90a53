/*
 * Turns the text list of a settings asset into small jobs that lay out one text each, so that
 * their glyphs are drawn before a view needs them. Initialize sorts the texts and hands the pieces
 * to a shared WarmupJob, which the other methods start, stop, hurry or clear. Update lets the job
 * advance only once FontData::defaultFont is set, which FontAttachs does after its download.
 */
#include "ui/fonts/text_warmup.h"

#include "assets/loading/warmup_job.h"
#include "engine/assets/bundle.h"
#include "engine/base/text.h"
#include "engine/scene/declaration.h"
#include "engine/text/text_generator.h"
#include "ui/toolkit/base/ui_data.h"

namespace tavrine {
namespace {

constexpr float kTextBatchSeconds = 0.1f;

WarmupJob textJob({"[TextWarmup] StartWarmup", "[TextWarmup] StopWarmup", "[TextWarmup] 所有Text烘焙完成"},
                  kTextBatchSeconds);

// Reads the default font when it runs, not when it is queued, so Initialize may come before the
// font has arrived.
void WarmText(const TextWarmupSetting::TextItem& text) {
  const double start = Clock::GetSeconds();
  // The box has no size, and only what is laid out has its glyphs drawn.
  TextGenerator().Populate(
      text.content,
      {.font = FontData::defaultFont, .fontSize = text.fontSize, .verticalOverflow = VerticalWrapMode::Overflow});
  WebGLLoginLog::LogStep(Format("[TextWarmup] Update，预烘文本： {0}, {1}, {2}, costTime={3}", text.fontName,
                                text.fontSize, Utf16Length(text.content), WarmupJob::SecondsSince(start)));
}

}  // namespace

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

void TextWarmup::Initialize(Bundle& bundle) {
  const auto setting = bundle.LoadAsset<TextWarmupSetting>("textwarmup.asset");
  // A copy, so sorting leaves the asset's own list in order. A missing asset gives an empty list.
  auto texts = setting ? setting->textList : std::vector<TextWarmupSetting::TextItem>();
  // Texts of equal length keep the order they have in the asset.
  std::ranges::stable_sort(texts, {}, [](const auto& text) { return Utf16Length(text.content); });
  std::deque<Action> pieces;
  int totalCharCount = 0;
  for (const auto& text : texts) {
    // Captures the text by value, because `texts` ends with this method while the pieces run
    // later.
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
