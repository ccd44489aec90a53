/*
 * Checks the core's services one at a time: log limits, memory states and asset sizes, page
 * collection, the login timeline, scene singletons, files, list pools, transform lookup and
 * digests. Much of what is tested is static state, so a test sets its inputs through static fields
 * and hooks, moves the simulated clock by hand and reads the logged errors back with TakeErrors,
 * which also empties them for the next check. Hooks that refer to a test's local variables are
 * taken out again before the test ends.
 */
#include <gmock/gmock.h>

#include "core/report_service.h"
#include "core/srp_time.h"
#include "core/utility/files_utility.h"
#include "core/utility/object_pool.h"
#include "core/utility/scene_extensions.h"
#include "core/utility/scene_singleton.h"
#include "core/utility/string_util.h"
#include "core/webgl_jsgc.h"
#include "core/webgl_login_log.h"
#include "core/webgl_logs.h"
#include "core/webgl_memory.h"
#include "engine/base/application.h"
#include "engine/gfx/resources/render_texture.h"
#include "engine/gfx/resources/sprite.h"
#include "engine/scene/declaration.h"
#include "support/engine/gpu_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using CoreServices = EngineTest;

class Overlay : public SceneSingleton<Overlay> {
  TAVRINE_OBJECT(Overlay, Behaviour)
};

// The registered type name differs from the name of the scene object the singleton makes, which is
// plain Overlay.
TAVRINE_DEFINE(Overlay, "Test.Overlay") {}

TEST_F(CoreServices, ErrorLinesAreLimitedByTag) {
  // Two different lines under one tag count as the same error, so b is dropped. Without a tag the
  // repeated c is still logged once, while d, logged without a type, is not limited.
  for (const char* line : {"a", "b"}) WebGLLogs::LogError(WebGLLogType::Error_One, line, "shared");
  for (int i = 0; i < 2; ++i) WebGLLogs::LogError(WebGLLogType::Error_One, "c");
  for (int i = 0; i < 2; ++i) WebGLLogs::LogError("d");
  EXPECT_THAT(TakeErrors(), ElementsAre("a", "c", "d", "d"));
}

TEST_F(CoreServices, LuaErrorsAreLimitedUntilTheRestart) {
  for (int i = 0; i < 600; ++i) WebGLLogs::LogLuaError("boom", "boom", true);
  const auto full = EndsWith("】 [Lua报错] boom");
  // A repeated error is logged in full three times and then only as its count reaches 32, 64, 128
  // and 256; the 600 calls also pass 512, which logs nothing.
  EXPECT_THAT(TakeErrors(), ElementsAre(full, full, full, EndsWith("数量达到32条 : boom"), EndsWith("64条 : boom"),
                                        EndsWith("128条 : boom"), EndsWith("256条 : boom")));

  // These 399 errors differ in their second argument, so the limit on repeats does not apply; the
  // overall limit does, and its notice is the last of the 300 lines.
  for (int i = 1; i < 400; ++i) WebGLLogs::LogLuaError("line", ToText(i), false);
  const auto lines = TakeErrors();
  EXPECT_EQ(lines.size(), 300u);
  EXPECT_THAT(lines.back(), testing::HasSubstr("超过300条"));

  WebGLLogs::OnGameStop();
  // After the stop the same error is logged in full again, here without the Lua prefix because the
  // last argument is false.
  WebGLLogs::LogLuaError("boom", "boom", false);
  EXPECT_THAT(TakeErrors(), ElementsAre(testing::MatchesRegex("【..:..:..\\.[0-9]+-[0-9]+】 boom")));
}

TEST_F(CoreServices, MemoryStateRampsAndTheUnloadWindowLingers) {
  using State = WebGLMemory::MemoryState;
  using Policy = WebGLMemory::AssetUnloadPolicy;
  WebGLMemory::memoryCapacity = WebGLMemory::MemoryCapacity::Normal;
  WebGLMemory::Initialize();
  WebGLMemory::graphicMem = 100 << 20;
  const auto sample = [&](int64_t megabytes) {
    // The state is judged on reserved and graphic memory together, so the 100 MB set above are
    // taken off here: a sample of 301 reserves 201. The value is copied because the hook stays set
    // after the lambda returns, and its 64 bits keep the shift for 5000 from overflowing.
    Memory::reservedReplacement = [=] { return (megabytes - 100) << 20; };
    AdvanceClock(1);
    // The engine's time must take over the advanced clock before the memory update, or the update
    // would still see the previous second.
    SRPTime::Update();
    WebGLMemory::Update();
  };
  for (const auto& [megabytes, state, percent] : {std::tuple{299, State::Safe, 0.f},
                                                  {301, State::Warm, 0.01f},
                                                  {359, State::Warm, 0.3f},
                                                  {375, State::Dangerous, 0.55f},
                                                  {5000, State::Crash, 0.95f}}) {
    sample(megabytes);
    EXPECT_EQ(WebGLMemory::GetMemoryState(), state) << megabytes;
    EXPECT_FLOAT_EQ(WebGLMemory::GetCurKillLessHpPercent(), percent) << megabytes;
    EXPECT_EQ(WebGLMemory::IsNeedUnloadAsset(Policy::UnloadInMemDangerous), state >= State::Dangerous) << megabytes;
    EXPECT_FALSE(WebGLMemory::IsNeedUnloadAsset(Policy::NotUnload));
  }
  // Once memory falls back to 200, the normal policy still asks for unloading for four samples and
  // stops at the fifth, while the policy tied to the warm state stops at once.
  for (int second = 1; second <= 5; ++second) {
    sample(200);
    EXPECT_EQ(WebGLMemory::IsNeedUnloadAsset(Policy::Normal), second < 5);
    EXPECT_FALSE(WebGLMemory::IsNeedUnloadAsset(Policy::UnloadInMemWarm));
  }
}

using AssetSizes = GpuTest;

TEST_F(AssetSizes, AreEstimatedByKindAndFormatWithoutOverflow) {
  const auto mipmapped = Texture2D::Create(1024, 1024, TextureFormat::RGB24, true);
  MeshData triangle{.positions = std::vector<Vector3>(3), .normals = std::vector<Vector3>(3), .indices = {0, 1, 2}};
  // A sprite counts as its texture. ASTC 8x8 stores 64 x 64 pixels as 64 blocks of 16 bytes, 1024
  // in all. The half-float target takes 8 bytes a pixel, 512 MB, which is 2^32 bits and would not
  // fit a 32-bit count of bits. The mesh has 2 bytes for each of 3 indices and 16 for each vertex
  // of its two attributes, 102 together.
  const std::pair<Ref<Object>, int64_t> cases[] = {
      {mipmapped, 629'143},
      {Sprite::Create(mipmapped, {0, 0, 1, 1}), 629'143},
      {Texture2D::Create(64, 64, TextureFormat::Astc8x8), 1024},
      {Texture2D::Create(3, 3), 36},
      {RenderTexture::Create({8192, 8192, TargetFormat::ARGBHalf}), 512 << 20},
      {RenderTexture::Create({4, 4, TargetFormat::Depth}), 32},
      {Mesh::Create(triangle), 6 + 2 * 3 * 16},
      {New<TextAsset>(), 0},
      {nullptr, 0},
  };
  for (const auto& [asset, size] : cases) EXPECT_EQ(WebGLMemory::CalcAssetMemSize(asset.Get()), size);
}

TEST_F(CoreServices, ThePageCollectsAfterEnoughUploads) {
  std::vector<int> calls;
  WebGLJSGC::Initialize({}, [&](int amount) { calls.push_back(amount); });
  AdvanceClock(5);
  // 99 MB are not enough, and the next 51 bring the total to 150 and cause the one call. The last
  // 200 cause none while the clock stands still.
  for (const int megabytes : {99, 51, 200}) {
    WebGLJSGC::OnRecordGLBufferData(megabytes << 20);
    WebGLJSGC::Update();
  }
  EXPECT_THAT(calls, ElementsAre(1'500'000));
  // The callback refers to the local vector, so it is replaced before the vector goes away.
  WebGLJSGC::Initialize({}, {});
}

TEST_F(CoreServices, TheTimelineRecordsBetweenOpeningAndCompletionAndUploadsItsSummary) {
  // Answers the upload at once, so the result can be checked right after GenerateReport returns.
  struct : IReportService {
    void UploadFile(const std::string& name, const std::string& content, const std::string&, Completion done) override {
      uploaded = name + "\n" + content;
      done(true, "");
    }
    void DownLoadFile(const std::string&, Completion) override {}
    std::string GetReportTitle() override { return ""; }
    std::string uploaded;
  } service;

  // Steps logged before Open or after completion must not show up in the report, and completing a
  // timeline that is not open must not keep it from opening.
  WebGLLoginLog::LogStep("too early");
  WebGLLoginLog::TryCompleteLoginLog();
  WebGLLoginLog::Open();
  WebGLLoginLog::LogReqDownload("a", 0);
  AdvanceClock(1.5);
  // One byte short of 4 GB shows that sizes are 64-bit and cut to whole units: 4194303 kb and
  // 4095M.
  WebGLLoginLog::LogDownloadComplete("a", (int64_t{4} << 30) - 1);
  // An end without a request is still listed, with a time of 0.
  WebGLLoginLog::LogDownloadComplete("unasked", 0);
  WebGLLoginLog::LogWWW("b", 2048);
  WebGLLoginLog::TryCompleteLoginLog();
  WebGLLoginLog::LogStep("too late");

  std::string combined;
  IReportService::instance = &service;
  WebGLLoginLog::GenerateReport(combined, {});
  // The pointer refers to a local object and must be cleared before the test returns.
  IReportService::instance = nullptr;
  EXPECT_EQ(service.uploaded,
            "_login_alllog.txt\n下载总数:3, 总大小:4095M, 总时间:1.5\nWWW总数:1\nCPU耗时:0\n"
            "【ReqDownload 0】a, size=0kb\n"
            "【DownloadEnd 1.5】a, size=4194303kb, time=1.5\n"
            "【DownloadEnd 1.5】unasked, size=0kb, time=0\n"
            "【WWW 1.5】b, size=2kb\n");
  EXPECT_EQ(combined, "\n【Login】\n待完善\n");
}

TEST_F(CoreServices, ASceneSingletonIsMadeOnDemandAndAgainAfterItsDestruction) {
  EXPECT_FALSE(Overlay::InstanceExisted());
  const Ref<Overlay> first = Overlay::Instance();
  // Opening a scene in Single mode replaces the current one, yet the singleton has to survive it.
  Scenes::Open("empty", SceneObject::CreateTemplate("empty"), LoadSceneMode::Single);
  EXPECT_EQ(Overlay::Instance(), first);
  DestroyImmediate(SceneObject::Find("Overlay"));
  EXPECT_FALSE(Overlay::InstanceExisted());
  EXPECT_NE(Overlay::Instance(), first);
}

TEST_F(CoreServices, FileSizesComeInWholeKilobytesOrFractionalMegabytes) {
  const Path path = dataFolder / "new/folder/file";
  EXPECT_EQ(FilesUtility::GetFileSize(path, "kb"), 0);
  // The folders do not exist yet, so writing has to create them.
  FilesUtility::WriteAllText(path, std::string(1536, 'x'));
  EXPECT_EQ(FilesUtility::GetFileSize(path, "kb"), 1);
  // 1536 / 1048576 is exact in binary, so it can be compared without a tolerance.
  EXPECT_EQ(FilesUtility::GetFileSize(path, "mb"), 0.00146484375f);
  EXPECT_EQ(FilesUtility::GetFileSize(path, ""), 1536);
}

TEST_F(CoreServices, AListReleasedTwiceIsPooledOnceAndEmpty) {
  const auto list = ListPool<int>::Get();
  list->push_back(1);
  ListPool<int>::Release(list);
  // The second release logs one error and must not store the list again, or two later callers
  // would share it.
  ListPool<int>::Release(list);
  EXPECT_EQ(TakeErrors().size(), 1u);
  EXPECT_EQ(ListPool<int>::Get(), list);
  EXPECT_NE(ListPool<int>::Get(), list);
  EXPECT_TRUE(list->empty());
}

TEST_F(CoreServices, TransformsAreFoundByPathOrByName) {
  const auto root = SceneObject::Create("root")->GetTransform();
  const auto a = SceneObject::Create("a", root)->GetTransform();
  const auto deep = SceneObject::Create("b", SceneObject::Create("x", a)->GetTransform())->GetTransform();
  SceneObject::Create("c", root);
  EXPECT_EQ(TransformExtensions::FindHard(*root, "a/x/b"), deep);
  EXPECT_FALSE(TransformExtensions::FindHard(*root, "a/b"));
  // b is found although c is named first and lies nearer the root.
  EXPECT_EQ(TransformExtensions::FindByName(*root, {"c", "b"}), deep);
}

TEST_F(CoreServices, ShortDigestsAreLittleEndian) {
  // The digest starts with the bytes d4 1d 8c d9, and the first of them becomes the lowest byte of
  // the number.
  EXPECT_EQ(MD5::GetMD5FromString(""), 0xd98c1dd4);
  EXPECT_THROW(MD5::GetMD5FromFile((dataFolder / "missing").string()), Error);
}

}  // namespace
}  // namespace tavrine
