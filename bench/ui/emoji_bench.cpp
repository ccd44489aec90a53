#include <benchmark/benchmark.h>

#include "engine/base/format.h"
#include "support/client/canvas_test.h"
#include "support/engine/allocations.h"
#include "ui/emoji/emoji_text.h"
#include "ui/emoji/emoji_text_util.h"

namespace tavrine {
namespace {

/// A chat line of `letters` letters with 20 emoji among them and three spans, two clickable and one underlined: what
/// a busy chat shows. `variant` changes one letter, so that each set is a change.
std::string ChatLine(int letters, int variant) {
  std::string line;
  for (int at = 0; at < letters; ++at) {
    if (at == 10) line += "<button><1>";
    if (at == 60) line += "<button><2>";
    if (at == 110) line += "<line>";
    line += at == 0 ? (variant % 2 ? "A" : "B") : at % 7 == 3 ? "说" : "w";
    if (at % 9 == 4 && at / 9 < 20) line += Format("[e{0}]", at / 9 % 4);
    if (at == 20 || at == 70) line += "</button>";
    if (at == 120) line += "</line>";
  }
  return line;
}

/// What the markup leaves to draw, for a plain text of the same characters.
std::string PlainLine(int letters, int variant) {
  std::string line;
  for (int at = 0; at < letters; ++at) {
    line += at == 0 ? (variant % 2 ? "A" : "B") : at % 7 == 3 ? "说" : "w";
    if (at % 9 == 4 && at / 9 < 20) line += "品";
  }
  return line;
}

class ChatLines : public CanvasTest {
 public:
  ChatLines() {
    SetScreenSize(1334, 750);
    std::string table = "id\tname\tcount\tx\ty\tw\th\tkind\n";
    for (int emoji = 0; emoji < 4; ++emoji)
      table += Format("{0}\te{0}\t1\t{1}\t0\t0.25\t0.25\t1\n", emoji, emoji * 0.25f);
    EmojiTextUtil::BuildEmojiLookUp(table);
    font = LoadTestFont();
  }
  ~ChatLines() override { EmojiTextUtil::ResetEmojiLookUp(); }

  template <class T>
  Ref<T> AddLine(float y) {
    const auto text = AddAt<T>(canvas, {10, y, 1300, 60});
    text->SetFontData({.m_Font = font, .m_FontSize = 20});
    return text;
  }
  int64_t CountMeshEdits() {
    int64_t edits = 0;
    for (const auto& graphic : canvas->GetComponentsInChildren<Graphic>())
      edits += graphic->GetWorkerMesh() ? graphic->GetWorkerMesh()->GetVersion() : 0;
    return edits;
  }

  using CanvasTest::RunFrames;

 private:
  void TestBody() override {}
};

/// Sets a line of state.range(0) letters and a tenth as many emoji, then its mesh is rebuilt; in turn with a plain text
/// of the same characters, the floor. Allocations are those of the emoji text's sets.
void SetChatLine(benchmark::State& state) {
  ChatLines lines;
  const int letters = static_cast<int>(state.range(0));
  const auto chat = lines.AddLine<EmojiText>(100);
  chat->SetWorkingRowWidth(1300);
  const auto plain = lines.AddLine<Text>(300);
  const std::string markups[] = {ChatLine(letters, 0), ChatLine(letters, 1)};
  const std::string plains[] = {PlainLine(letters, 0), PlainLine(letters, 1)};
  // Warm the pools, the atlas and the parse's tables.
  for (int turn = 0; turn < 4; ++turn) {
    chat->SetText(markups[turn % 2]);
    plain->SetText(plains[turn % 2]);
    Canvas::ForceUpdateCanvases();
  }
  double emojiSeconds = 0, plainSeconds = 0;
  int64_t allocations = 0;
  int turn = 0;
  for (auto _ : state) {
    ++turn;
    const auto start = std::chrono::steady_clock::now();
    const int64_t before = AllocationCount();
    chat->SetText(markups[turn % 2]);
    Canvas::ForceUpdateCanvases();
    allocations += AllocationCount() - before;
    const auto middle = std::chrono::steady_clock::now();
    plain->SetText(plains[turn % 2]);
    Canvas::ForceUpdateCanvases();
    const auto end = std::chrono::steady_clock::now();
    emojiSeconds += std::chrono::duration<double>(middle - start).count();
    plainSeconds += std::chrono::duration<double>(end - middle).count();
  }
  const auto each = [&](double total) { return benchmark::Counter(total / static_cast<double>(turn)); };
  state.counters = {{"emojiMs", each(emojiSeconds * 1e3)},
                    {"plainMs", each(plainSeconds * 1e3)},
                    {"timesPlain", emojiSeconds / plainSeconds},
                    {"allocations", each(static_cast<double>(allocations))},
                    {"quads", static_cast<double>(chat->GetWorkerMesh()->GetVertexCount() / 4)}};
}

/// A frame with 50 emoji texts that have not changed.
void UnchangedChatLines(benchmark::State& state) {
  ChatLines lines;
  std::vector<Ref<EmojiText>> texts;
  for (int line = 0; line < 50; ++line) {
    texts.push_back(lines.AddLine<EmojiText>(static_cast<float>(line) * 14));
    texts.back()->SetWorkingRowWidth(1300);
    texts.back()->SetText(ChatLine(60, line));
  }
  lines.RunFrames(3);
  const int64_t edits = lines.CountMeshEdits();
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = AllocationCount();
    lines.RunFrames();
    allocations += AllocationCount() - before;
  }
  const auto each = [](int64_t total) { return benchmark::Counter(total, benchmark::Counter::kAvgIterations); };
  state.counters = {{"rebuilds", each(lines.CountMeshEdits() - edits)}, {"allocations", each(allocations)}};
}

BENCHMARK(SetChatLine)->Arg(90)->Arg(180)->Unit(benchmark::kMicrosecond);
BENCHMARK(UnchangedChatLines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavrine
