// The profiler panel on the booted client, with its reports going to a real report server.

#include <gmock/gmock.h>

#include "boot/profile_panel.h"
#include "content/cache/webgl_bundle_cache.h"
#include "content/download/webgl_load_utility.h"
#include "core/profiling/webgl_profiles.h"
#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/gfx/resources/texture.h"
#include "support/client/art_font.h"
#include "support/engine/http_server.h"
#include "ui/fonts/font_attachs.h"

namespace tavrine {
namespace {

using testing::ContainsRegex;
using testing::EndsWith;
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
    loaded = 0
    local function load(bundle, name)
      return AssetLoadPools.LoadAsset(bundle, name, Engine.TextAsset,
        System.Action_int_Engine_Object(function() loaded = loaded + 1 end), LoadPriority.Sync, false)
    end
    first, second = load("a", "note.txt"), load("a", "note.txt")
  )");
  ASSERT_TRUE(RunUntilLua("loaded == 2"));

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

TEST_F(ProfilePanel, ExistTimeIsTheMeanSpanOfABundlesCachingsAndOfAnAssetsLoads) {
  BootWithProfiling(true);
  Click(Panel("/Toggle"));
  // Bundle "a" cached for 10 s and, from the file cache, for 20 s.
  for (const double seconds : {10.0, 20.0}) {
    Ref<Bundle> cached;
    WebGLLoadUtility::DownloadAssetBundle(
        "a", [&](Ref<Bundle> bundle, WebGLLoadUtility::LoadResult) { cached = bundle; },
        WebGLLoadUtility::LoadPriority::Sync);
    ASSERT_TRUE(RunUntil([&] { return bool(cached); }));
    RunFrames(1, seconds);
    WebGLBundleCache::ReleaseAssetBundle("a");
    ASSERT_FALSE(WebGLBundleCache::IsExistsBundle("a"));
  }
  // A picture loaded for 4 s and for 6 s, as the pools tell of it.
  const Ref<Texture2D> picture = Texture2D::Create(16, 16);
  for (const double seconds : {4.0, 6.0}) {
    WebGLProfiles::OnLoadAsset("b", "p.png", *picture, 1024);
    RunFrames(1, seconds);
    WebGLProfiles::OnUnloadAsset("b", "p.png");
  }

  StopAndUpload("AssetBundle");
  EXPECT_THAT(Report("_ab.csv"), ContainsRegex("\na, 2, 2, [0-9.]+, 15.0, False\n"));
  StopAndUpload("Asset");
  EXPECT_THAT(Report("_asset.csv"), HasSubstr("\np.png, b, 1.0, RGBA32, -, 2, 5.0, 0, False\n"));
}

TEST_F(ProfilePanel, TheArtFontsTwoPicturesCountAmongTheLoadedAssets) {
  BootWithProfiling(true, "", ArtFontSources(kBlack, kWhite));
  Click(Panel("/Toggle"));
  Lua(R"(SceneObjects.CreateInId(StringPool.LuaStringToId("uis/fonts_bundle"), StringPool.LuaStringToId("number.template"),
        true, function() end, LoadPriority.High))");
  ASSERT_TRUE(RunUntil(
      [] { return FontAttachs::GetLoadState(FontAttach::FontType::ArtFont) == FontAttachs::LoadState::Loaded; }));
  StopAndUpload("Asset");
  const std::string csv = Report("_asset.csv");
  EXPECT_THAT(csv, ContainsRegex("\nfontatlas_lod1.png, uis/fonts_texture_lod1, [0-9.]+, RGBA32, -, 1, "));
  EXPECT_THAT(csv, ContainsRegex("\nfontatlas.png, uis/fonts_texture, [0-9.]+, RGBA32, -, 1, "));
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

TEST_F(ProfilePanel, AWalkEndsInACombinedReportWithEachKindsPartAndTheClickedPaths) {
  BootWithProfiling(true);
  Click(Panel("/Toggle"));
  WebGLAutomatedProfile::recordList.clear();
  WebGLAutomatedProfile::isOpen = true;
  // A view of the game's own, beside the panel.
  const Ref<SceneObject> view = Instantiate(Panel(), Panel()->GetTransform()->GetParent());
  view->SetName("Shop");
  const Ref<SceneObject> button = view->GetTransform()->Find("Toggle")->GetSceneObject();
  Lua(R"(
    AssetLoadPools.LoadAsset("b", "other.txt", Engine.TextAsset, System.Action_int_Engine_Object(function() end),
      LoadPriority.Sync, false)
  )");
  Log::Error("the shop is closed");
  RunFrames(120);
  Click(button);
  const std::string path = WebGLAutomatedProfile::GetTransformPath(button);
  EXPECT_THAT(path, EndsWith(Format("/Shop|{0}/Toggle|0", view->GetTransform()->GetSiblingIndex())));
  // It lay over the panel's toggle.
  DestroyImmediate(view);
  Click(Panel("/Toggle"));
  Click(Panel("/Toggle"));
  WebGLAutomatedProfile::isOpen = false;
  ASSERT_EQ(WebGLAutomatedProfile::recordList.size(), 1u) << "the panel's own clicks are left out";
  EXPECT_EQ(WebGLAutomatedProfile::recordList[0].path, path);

  Click(Panel("/BackGround/Panel/GenerateReportsBtn"));
  ASSERT_TRUE(RunUntil([&] { return Console() == "分析完成"; })) << Console();
  const std::string report = Report("_reports.txt");
  EXPECT_THAT(report, StartsWith("游戏在线时长:"));
  // The frames ran at 60 a second, an error and the scripts' missing functions were logged, and memory was taken.
  for (const char* part :
       {"【CPU性能】\n平均帧率: 60.0f", "【Memory】\n内存峰值：Reserve:[1-9]", "【ErrorLog】\n日志数: [1-9]",
        "【Res-AssetBundle】", "【Res-Asset】", "【Download】", "【Load】", "【Res-SceneObject】", "【Scene】",
        "【UI】", "【Effect】", "【WebGLParticleSystemProfile】", "【WebGLSkinProfile】", "【Login】",
        "【GLRenderInfo】", "【LuaSummaryProfile】"}) {
    EXPECT_THAT(report, ContainsRegex(part));
  }
  // Each recording kind's own file went up on the way.
  EXPECT_THAT(Report("_asset.csv"), HasSubstr("\nother.txt, b, "));
  EXPECT_THAT(Report("_ab.csv"), HasSubstr("\nb, "));
}

TEST_F(ProfilePanel, OpenProfilingKeepsItsMemoryOverTenThousandFrames) {
  BootWithProfiling(true);
  // The software driver keeps what draws hand it in the same heap, in chunks of many megabytes; nothing is drawn.
  std::vector<Ref<Camera>> cameras;
  Camera::GetAll(cameras);
  for (const Ref<Camera>& camera : cameras) camera->SetEnabled(false);
  RunFrames(1000);
  GraphicsDevice::Finish();
  const int64_t before = Memory::GetReserved();
  RunFrames(10'000);
  // A memory sample a second, of a few bytes, is all that grows: 166 of them here.
  EXPECT_LT(Memory::GetReserved() - before, 32 * 1024);
}

}  // namespace
}  // namespace tavrine
