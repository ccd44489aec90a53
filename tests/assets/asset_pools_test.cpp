#include "assets/pools_test.h"
#include "assets/webgl_base_res.h"
#include "core/game_state.h"

namespace tavrine {
namespace {

using enum LoadPriority;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

class AssetPools : public PoolsTest {
 protected:
  Ref<Texture> AwaitTexture(const std::string& bundle, const std::string& name) {
    Ref<Texture> texture;
    EXPECT_TRUE(RunUntil([&] { return bool(texture = textures.TryGetOrLoadAsset(bundle, name, Normal, false)); }));
    return texture;
  }

  const std::string png = MakePng(kWhite);
};

TEST_F(AssetPools, DownloadsLoadsCountsAndDropsTheFileWithItsLastAsset) {
  Serve(Numbered("walls/{0}.png", 2, png));
  const Ref<Texture> first = AwaitTexture("walls", "0.png");
  EXPECT_EQ(textures.TryGetAsset("walls", "0.png"), first);
  EXPECT_EQ(textures.GetRefCount("walls", "0.png"), 2);
  EXPECT_TRUE(WebGLBundleCache::IsExistsBundle("walls"));

  // The bundle is at hand, so an urgent request is served inside the call.
  EXPECT_TRUE(textures.TryGetOrLoadAsset("walls", "1.png", RenderSync, false, WebGLMemory::MemoryTag::UIRawImage));
  EXPECT_FALSE(WebGLBundleCache::IsExistsBundle("walls"));
  EXPECT_TRUE(first);
  EXPECT_EQ(WebGLMemory::graphicMem, 128);
  EXPECT_EQ(WebGLMemory::GetMemoryTagSize(WebGLMemory::MemoryTag::UIRawImage), 64);
  EXPECT_THAT(TakeErrors(), IsEmpty());

  for (int i = 0; i < 3; ++i) textures.ReleaseAsset("walls", "0.png");
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(HasSubstr("引用小于0")));
  megabytes = kWarm;
  Wait(121);
  EXPECT_FALSE(first);
  EXPECT_EQ(WebGLMemory::graphicMem, 64);
  EXPECT_TRUE(AwaitTexture("walls", "0.png"));
}

}  // namespace
}  // namespace tavrine
