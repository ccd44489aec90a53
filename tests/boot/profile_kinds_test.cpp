// Each profile kind, started with the game by the profiler panel and stopped from its button, uploading its report to
// a real report server.

#include "boot/profile_panel.h"
#include "core/srp_time.h"
#include "diagnostics/kinds/webgl_frame_profiles.h"
#include "diagnostics/webgl_profiles.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

using testing::ContainsRegex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class ProfileKinds : public ProfilePanel {
 protected:
  void SetUp() override {
    BootWithProfiling(true);
    Click(Panel("/Toggle"));
  }
  /// Runs frames until the whole second of the frame clock changes, so that rows start at a second's beginning.
  void RunToNextSecond() {
    const int second = static_cast<int>(SRPTime::GetFrameTime());
    while (static_cast<int>(SRPTime::GetFrameTime()) == second) RunFrames();
  }
  static std::vector<std::string> Lines(const std::string& text) {
    const std::vector<std::string_view> parts = Split(text, '\n');
    return {parts.begin(), parts.end()};
  }
};

TEST_F(ProfileKinds, FrameRateWritesARowEachSecondWithItsRateAndLongestFrame) {
  RunToNextSecond();
  RunToNextSecond();
  // A second of 30 frames of 1/30 s, then one with a frame of 0.25 s among frames of 0.05 s.
  RunFrames(30, 1.0 / 30);
  RunFrames(1, 0.25);
  RunFrames(15, 0.05);
  WebGLProfiles::OnOtherEvent("OpenView Bag, with items");
  RunToNextSecond();
  StopAndUpload("FpsProfile");

  const std::string csv = Report("_fps_graph.csv");
  const std::vector<std::string> lines = Lines(csv);
  ASSERT_GE(lines.size(), 4u) << csv;
  EXPECT_EQ(lines[0], "AvgFPS, FrameTime(ms), LuaTime(ms), Event");
  EXPECT_THAT(lines[1], ContainsRegex(R"(Show\{AvgFps:[0-9.]+ 1%Low:[0-9.]+\}$)"));
  EXPECT_THAT(csv, HasSubstr("\n30.0,33.3333"));
  // The slow second's rate counts every frame of it, and its event's commas are spaces.
  EXPECT_THAT(csv, HasSubstr("\n16.0,250,0,OpenView Bag  with items;\n"));
  EXPECT_EQ(csv.back(), '\n');
}

TEST_F(ProfileKinds, FrameRateRingKeepsItsSizeOverTenThousandFrames) {
  const auto& fps = *ProfileOf<WebGLFpsProfile>(WebGLProfileType::WebGLFpsProfile);
  const size_t capacity = fps.frameList.GetCapacity(), before = fps.frameList.GetCount();
  EXPECT_EQ(capacity, FrameTimeRing::kMaxFrameSaveCount + 1u);
  RunFrames(10'000);
  EXPECT_EQ(fps.frameList.GetCount(), before + 10'000);
  EXPECT_EQ(fps.frameList.GetCapacity(), capacity);
}

TEST_F(ProfileKinds, CpuTraceListsTheSamplesLongerThanAMillisecondAndEmptiesThemAfterAnUpload) {
  Click(ItemButton("开始CpuProfile"));
  auto& cpu = *ProfileOf<WebGLCpuProfile>(WebGLProfileType::WebGLCpuProfile);
  cpu.Begin("LuaLooper_Update");
  AdvanceClock(0.004);
  cpu.Begin("Short");
  cpu.End();
  cpu.End();
  // Past 2^31 nanoseconds, where 32-bit ticks would have wrapped.
  AdvanceClock(3);
  cpu.Begin("KelRenderPipeline_Render");
  AdvanceClock(0.002);
  cpu.End();
  StopAndUpload("CpuProfile");

  const std::string trace = Report("_cpuprofile.json");
  EXPECT_THAT(trace,
              StartsWith("{\n\"traceEvents\": [\n{\"name\": \"LuaLooper_Update\", \"ph\": \"X\", \"dur\": 4000, "));
  EXPECT_THAT(trace,
              EndsWith("},\n{\"name\": \"KelRenderPipeline_Render\", \"ph\": \"X\", \"dur\": 2000, \"ts\": 3004000, "
                       "\"pid\": 1}]}"));
  EXPECT_THAT(trace, Not(HasSubstr("Short")));
  EXPECT_TRUE(cpu.recordCostTimeList.empty());
}

}  // namespace
}  // namespace tavrine
