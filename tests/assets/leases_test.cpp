/*
 * Checks that a lease from an asset pool stands for exactly one reference, and that the pools'
 * counts and sizes follow. A test serves small bundles and fetches them first, so that a Sync load
 * is answered within the call; it then moves, replaces or drops the lease and reads the count back
 * from the pool. An asset that nobody refers to any more stays pooled until enough time has
 * passed.
 */
#include "assets/attach_test.h"
#include "assets/pools/sprite_atlas_pools.h"
#include "engine/animation/clips/animation_clip.h"
#include "engine/animation/skeleton_data.h"
#include "engine/gfx/resources/mesh.h"

namespace tavrine {
namespace {

using enum LoadPriority;
using testing::IsEmpty;

class Leases : public PoolsTest {
 protected:
  int CountOf(std::string_view name) const { return textures.GetRefCount("a", name); }

  const std::string png = MakePng(kWhite);
};

TEST_F(Leases, ALeaseOwesOneReferenceWhereverItIsMovedAndGivesItBackOnce) {
  Serve(Numbered("a/{0}.png", 2, png));
  content->Fetch("a");
  AssetLease<Texture> first = textures.TryGetOrLoadTexture("a", "0.png", Sync, false);
  ASSERT_TRUE(first);
  {
    AssetLease<Texture> moved = std::move(first);
    EXPECT_FALSE(first);
    // Two moves, one of them to a wider type, carry a single reference along: the count is 1 here,
    // not 3, and the emptied leases give nothing back when the scope ends.
    const AssetLease<Object> widened = std::move(moved);
    EXPECT_EQ(CountOf("0.png"), 1);
  }
  EXPECT_EQ(CountOf("0.png"), 0);

  AssetLease<Texture> held = textures.TryGetTexture("a", "0.png");
  // The assignment takes 1.png up to 1 and has to give back 0.png, or that texture would stay
  // referenced for good.
  held = textures.TryGetOrLoadTexture("a", "1.png", Sync, false);
  EXPECT_EQ(CountOf("0.png"), 0) << "the lease that was replaced";
  EXPECT_EQ(CountOf("1.png"), 1);
  // A failed cast still uses up the lease: its reference is given back, so the count falls from 1
  // to 0.
  EXPECT_FALSE(std::move(held).As<Mesh>()) << "a texture is no mesh";
  EXPECT_EQ(CountOf("1.png"), 0);

  AssetLease<Texture> released = textures.TryGetTexture("a", "1.png");
  released.Release();
  // The first call empties the lease, so this one must neither lower the count again nor log an
  // error.
  released.Release();
  EXPECT_EQ(CountOf("1.png"), 0);
  EXPECT_FALSE(textures.TryGetTexture("a", "none.png"));
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(Leases, OneFromBeforeARestartGivesNothingToTheNextRun) {
  Sources sources = Numbered("a/{0}.png", 1, png);
  sources["uis/images/a/images_atlas.spriteatlas"] = "{}";
  sources["uis/images/a/Gem.png"] = png;
  Serve(sources);
  // Runs once on each side of the restart, so that both runs hold leases under the same names.
  const auto ask = [&] {
    content->Fetch("a");
    content->Fetch("uis/images/a");
    return std::pair(textures.TryGetOrLoadTexture("a", "0.png", Sync, false),
                     SpriteAtlasPools::Instance().TryGetOrLoadSprite(
                         "uis/images/a", "Gem", WebGLAliasAtlas::AliasAtlasType::None, Sync, false));
  };
  auto [oldTexture, oldSprite] = ask();
  ASSERT_TRUE(oldTexture && oldSprite);

  content->Restart();
  const auto [texture, sprite] = ask();
  ASSERT_TRUE(texture && sprite);
  // The old leases go after the new ones exist: if they found their asset by name, both counts
  // below would drop from 1 to 0.
  oldTexture.Release();
  oldSprite.Release();
  EXPECT_EQ(CountOf("0.png"), 1);
  // A sprite's reference is counted on its atlas, not under "Gem".
  EXPECT_EQ(SpriteAtlasPools::Instance().pools.GetRefCount("uis/images/a", SpriteAtlasPools::imageAtlasName), 1);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(Leases, EachPoolCountsWhatItHoldsUnderItsOwnNames) {
  Serve({{"a/0.png", png},
         {"a/square.asset", SquareMesh()},
         {"a/swing.anim", R"({"length": 1})"},
         {"a/0.template", "{}"},
         {"a/hero.asset", R"({"type": "Engine.SkeletonData", "atlases": [{}]})"},
         {"b/0.png", png}});
  content->Fetch("a");
  content->Fetch("b");
  MeshPools& meshes = MeshPools::Instance();
  SpritePools& sprites = SpritePools::Instance();
  AnimationClipPools& clips = AnimationClipPools::Instance();
  SkeletonDataAssetPools& skeletons = SkeletonDataAssetPools::Instance();
  // Pairs a pool's load with its count, so that one loop can test pools whose leases differ in
  // type; each widens to a lease of Object.
  struct Counted {
    const char* name;
    Callback<AssetLease<Object>()> get;
    Callback<int()> count;
  };
  const Counted counted[] = {
      {"texture", [&] { return textures.TryGetOrLoadTexture("a", "0.png", Sync, false); },
       [&] { return textures.GetTextureCount(); }},
      {"sprite",
       [&] { return sprites.TryGetOrLoadSprite("b", "0.png", WebGLAliasAtlas::AliasAtlasType::MainUI, Sync, false); },
       [&] { return sprites.GetSpriteCount(); }},
      {"mesh", [&] { return meshes.TryGetOrLoadMesh("a", "square.asset", Sync, false); },
       [&] { return meshes.GetMeshCount(); }},
      {"clip", [&] { return clips.TryGetOrLoadClip("a", "swing.anim", Sync, false); },
       [&] { return clips.GetClipCount(); }},
      {"template", [&] { return templates.TryGetOrLoadTemplate("a", "0.template", Sync, false); },
       [&] { return templates.GetTemplateCount(); }},
      {"skeleton",
       [&] {
         // The lease comes from the lookup, which relies on Sync having finished the load.
         skeletons.TryLoadSkeleton("a", "hero.asset", Sync, false);
         return skeletons.TryGetSkeleton("a", "hero.asset");
       },
       [&] { return skeletons.GetSkeletonCount(); }},
  };
  // Since launch, so also of the tests before.
  const int64_t texturesBefore = textures.GetTotalLoadTextureSize(), spritesBefore = sprites.GetTotalLoadTextureSize(),
                meshesBefore = meshes.GetTotalLoadMeshSize();
  for (const auto& [name, get, count] : counted) {
    EXPECT_EQ(count(), 0) << name;
    EXPECT_TRUE(get()) << name;
    // The lease was a temporary and is gone by now, so this 1 is an unreferenced asset that the
    // pool still keeps.
    EXPECT_EQ(count(), 1) << name;
  }
  const int64_t textureSize = textures.GetTextureSize(), spriteSize = sprites.GetTextureSize(),
                meshSize = meshes.GetMeshSize();
  EXPECT_EQ(textureSize, 64);
  EXPECT_GT(spriteSize, 0);
  EXPECT_GT(meshSize, 0);

  // No lease is left, so waiting alone has to empty all six pools.
  megabytes = kWarm;
  Wait(121);
  for (const auto& [name, get, count] : counted) EXPECT_EQ(count(), 0) << name;
  EXPECT_EQ(textures.GetTextureSize() + sprites.GetTextureSize() + meshes.GetMeshSize(), 0);
  // Totals do not shrink with the pool: the texture's has grown by 64 although its current size is
  // back at 0.
  EXPECT_EQ(textures.GetTotalLoadTextureSize() - texturesBefore, textureSize);
  EXPECT_EQ(sprites.GetTotalLoadTextureSize() - spritesBefore, spriteSize);
  EXPECT_EQ(meshes.GetTotalLoadMeshSize() - meshesBefore, meshSize);
}

TEST_F(Leases, TheTexturePoolAnswersUnderItsOwnNames) {
  Serve(Numbered("a/{0}.png", 2, png));
  EXPECT_TRUE(textures.TryLoadTexture("a", "0.png", Normal, false));
  // True only says that the request was taken; that the name does not exist shows later, in
  // IsLoadTextureFail.
  EXPECT_TRUE(textures.TryLoadTexture("a", "none.png", Normal, false));
  EXPECT_TRUE(textures.TryLoadTexture("a", "1.png", Normal, false));
  // Cancelled before a frame has run, it ends up neither loaded nor failed.
  textures.TryCancleLoadTexture("a", "1.png");
  ASSERT_TRUE(RunUntil([&] { return textures.IsExistsTexture("a", "0.png"); }));
  EXPECT_TRUE(textures.IsLoadTextureFail("a", "none.png"));
  EXPECT_FALSE(textures.IsExistsTexture("a", "1.png") || textures.IsLoadTextureFail("a", "1.png"));

  const Ref<Texture> detected = textures.DetectionTexture("a", "0.png");
  EXPECT_EQ(CountOf("0.png"), 0);
  EXPECT_EQ(AnimGPUSkinPools::TryGetData("a", "0.png").Get(), detected);
  EXPECT_EQ(CountOf("0.png"), 0);
}

}  // namespace
}  // namespace tavrine
