/*
 * Starts a font warm-up while there is no default font, then supplies the font and checks that the
 * warm-up finishes and its glyphs are there.
 */
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/text/font.h"
#include "support/client/pooled_content.h"
#include "support/engine/gpu_test.h"
#include "ui/fonts/text_warmup.h"
#include "ui/toolkit/base/ui_data.h"

namespace tavrine {
namespace {

using TextWarmups = GpuTest;

TEST_F(TextWarmups, TextsWaitForTheFontAndLeaveAllTheirGlyphsInIt) {
  // As the authoring tool writes it, with the fields that only the tool reads.
  const PooledContent content(Sources{{"misc/bundle/textwarmup.asset", R"({"type": "SrpEngine.WebGL.TextWarmupSetting",
    "isUseCollect": true, "fontNames": ["default"], "collectSets": ["开始"],
    "textList": [{"fontSize": 20, "content": "开始游戏 start"}]})"}});
  bool isDone = false;
  // Cleared before the warm-up starts; with a font already set, the check after three frames could
  // not show any waiting.
  FontData::defaultFont = nullptr;
  TextWarmup::WamrupAll([&] { isDone = true; });
  RunFrames(3);
  EXPECT_FALSE(isDone);
  const Ref<Font> font = FontData::defaultFont = Resources::Load<Font>("default.font");
  RunFrames();
  EXPECT_TRUE(isDone);
  // The size matches the asset's fontSize; 't' occurs in the textList content but not in
  // collectSets.
  for (const char32_t code : {U'开', U't'}) EXPECT_GT(font->GetGlyph(code, 20, FontStyle::Normal).uv.GetSize().x, 0);
}

}  // namespace
}  // namespace tavrine
