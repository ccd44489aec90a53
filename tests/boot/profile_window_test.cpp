// The profiler panel on the booted client, with its reports going to a real report server.

#include <gmock/gmock.h>

#include "boot/profile_panel.h"
#include "diagnostics/webgl_profiles.h"
#include "support/engine/http_server.h"

namespace tavrine {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::StartsWith;

TEST_F(ProfilePanel, StaysHiddenWithProfilingOff) {
  BootWithProfiling(false);
  EXPECT_FALSE(Panel()->IsActiveSelf());
  EXPECT_FALSE(WebGLProfiles::IsOpen());
}

TEST_F(ProfilePanel, OpensFoldedStartsTheAutomaticKindsAndUploadsAKindOnItsSecondClick) {
  BootWithProfiling(true);
  ASSERT_TRUE(Panel()->IsActiveSelf());
  EXPECT_FALSE(Panel("/BackGround")->IsActiveSelf());
  EXPECT_FALSE(Panel("/BackGround/Panel/CommonBtn1")->IsActiveSelf());
  Click(Panel("/Toggle"));
  ASSERT_TRUE(Panel("/BackGround")->IsActiveSelf());
  RunFrames(2);

  // Started with the game: the ordinary kinds collect, the Lua kind folded its view away again.
  EXPECT_TRUE(ItemButton("结束AssetBundle"));
  EXPECT_TRUE(ItemButton("打开LuaProfile"));
  EXPECT_TRUE(ItemButton("开始CpuProfile"));
  EXPECT_EQ(Panel("/BackGround/Panel/GenerateReportsBtn")->GetComponentInChildren<Text>()->GetText(), "生成分析报告");

  // A bundle cached, handed out twice and let go while the kinds record.
  Lua(R"(
    local function load(bundle, name)
      return AssetLoadPools.LoadAsset(bundle, name, Engine.TextAsset,
        System.Action_int_Engine_Object(function() end), LoadPriority.Sync, false)
    end
    first, second = load("a", "note.txt"), load("a", "note.txt")
  )");
  RunFrames(2);

  const Ref<SceneObject> bundles = ItemButton("结束AssetBundle");
  if (const char* shots = std::getenv("TAVRINE_SCREENSHOTS")) {
    // At the size the panel is laid out for, and back.
    SetScreenSize(1334, 750);
    RunFrames(2);
    SaveScreenshot(Path(shots) / "profile_panel.png");
    SetScreenSize(160, 90);
    RunFrames(2);
  }
  Click(bundles);
  ASSERT_TRUE(RunUntil([&] { return Console() == "AssetBundle上传成功"; })) << Console();
  EXPECT_EQ(bundles->GetComponentInChildren<Text>()->GetText(), "开始AssetBundle");
  const std::string csv = Report("_ab.csv");
  EXPECT_THAT(csv, StartsWith("Name, LoadCount, UseCount, Mem(kb), ExistTime(s), Active\n"));

  const Ref<SceneObject> assets = ItemButton("结束Asset");
  Click(assets);
  ASSERT_TRUE(RunUntil([&] { return Console() == "Asset上传成功"; })) << Console();
  // A text asset is neither a texture nor a mesh, and is still loaded.
  EXPECT_THAT(Report("_asset.csv"), ContainsRegex("\nnote.txt, a, -, -, -, 1, [0-9]+\\.[0-9], 1, True\n"));

  // The next click starts the kind again, with its records kept.
  Click(bundles);
  EXPECT_EQ(bundles->GetComponentInChildren<Text>()->GetText(), "结束AssetBundle");
}

TEST_F(ProfilePanel, IgnoresClicksWhileAnUploadRunsAndShowsTheReasonOfAFailure) {
  HttpServer service;
  service.Inject("/profile/report", HttpServer::Fault::Stall, 1);
  BootWithProfiling(true, service.GetUrl("/profile/report"));
  Click(Panel("/Toggle"));
  const Ref<SceneObject> bundles = ItemButton("结束AssetBundle");
  Click(bundles);
  EXPECT_EQ(Label(bundles), "上传中");
  EXPECT_EQ(Console(), "正在上传，请稍候...");
  Click(bundles);
  ASSERT_TRUE(RunUntil([&] { return service.CountStalled() == 1; }));
  EXPECT_EQ(Label(bundles), "上传中");

  // The service then refuses the file.
  service.Release();
  ASSERT_TRUE(RunUntil([&] { return Console().starts_with("AssetBundle上传失败，原因："); })) << Console();
  EXPECT_EQ(service.CountRequests("/profile/report"), 1);
  EXPECT_EQ(Label(bundles), "开始AssetBundle");
  Click(bundles);
  EXPECT_EQ(Label(bundles), "结束AssetBundle");
}

}  // namespace
}  // namespace tavrine
