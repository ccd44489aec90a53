/*
 * Exercises the asset pools from request to unloading, with bundles served by a test HTTP server.
 * A request downloads its bundle if needed, waits for its priority's share of a frame, and yields
 * an asset whose uses are counted by leases. An asset without leases goes after an idle time that
 * depends on its past use and on memory, and a bundle's file is dropped once its contents are
 * loaded or gone. The pools share static budgets and memory totals, so loads in one pool affect
 * the others. Tests set the memory level through megabytes and pass time with Wait.
 */
#include "assets/pools_test.h"
#include "assets/webgl_base_res.h"
#include "core/game_state.h"
#include "engine/animation/skeleton_data.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/shading/material.h"

namespace tavrine {
namespace {

using enum LoadPriority;
using testing::HasSubstr;
using testing::IsEmpty;

class AssetPools : public PoolsTest {
 protected:
  // Repeats the request until it yields a lease; the attempts that yield nothing leave no count
  // behind. A caller that keeps only Get() from the result lets the lease go at once, so the asset
  // is idle from then on.
  AssetLease<Texture> AwaitTexture(const std::string& bundle, const std::string& name) {
    AssetLease<Texture> texture;
    EXPECT_TRUE(RunUntil([&] { return bool(texture = textures.TryGetOrLoadAsset(bundle, name, Normal, false)); }));
    return texture;
  }

  const std::string png = MakePng(kWhite);
};

TEST_F(AssetPools, DownloadsLoadsCountsAndDropsTheFileWithItsLastAsset) {
  Serve(Numbered("walls/{0}.png", 2, png));
  AssetLease<Texture> lease = AwaitTexture("walls", "0.png"), again = textures.TryGetAsset("walls", "0.png");
  const Ref<Texture> first = lease.Get();
  EXPECT_EQ(again.Get(), first);
  EXPECT_EQ(textures.GetRefCount("walls", "0.png"), 2);
  EXPECT_TRUE(WebGLBundleCache::IsExistsBundle("walls"));

  // The bundle is at hand, so an urgent request is served inside the call.
  const AssetLease<Texture> other =
      textures.TryGetOrLoadAsset("walls", "1.png", RenderSync, false, WebGLMemory::MemoryTag::UIRawImage);
  EXPECT_TRUE(other);
  // Both assets of the bundle are now loaded, so its file is no longer needed, while the textures
  // themselves live on.
  EXPECT_FALSE(WebGLBundleCache::IsExistsBundle("walls"));
  EXPECT_TRUE(first);
  // Each texture counts 64: both are in the total, but only the second was requested under the
  // UIRawImage tag.
  EXPECT_EQ(WebGLMemory::graphicMem, 128);
  EXPECT_EQ(WebGLMemory::GetMemoryTagSize(WebGLMemory::MemoryTag::UIRawImage), 64);
  EXPECT_THAT(TakeErrors(), IsEmpty());

  lease.Release();
  again.Release();
  // Releasing an empty lease does nothing, so the count stays at 0 without an error. The direct
  // ReleaseAsset below has no such guard and reports the count going under zero.
  lease.Release();
  EXPECT_EQ(textures.GetRefCount("walls", "0.png"), 0);
  EXPECT_THAT(TakeErrors(), IsEmpty());
  textures.ReleaseAsset("walls", "0.png");
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(HasSubstr("引用小于0")));
  megabytes = kWarm;
  // Just past the 120 s an idle asset lives at this memory level. The second texture is still
  // leased, so its 64 remain. Getting the first one back takes a new download, as its bundle's
  // file is gone.
  Wait(121);
  EXPECT_FALSE(first);
  EXPECT_EQ(WebGLMemory::graphicMem, 64);
  EXPECT_TRUE(AwaitTexture("walls", "0.png"));
}

TEST_F(AssetPools, EachPriorityStartsNoMoreThanItsShareOfAFrame) {
  Serve(Numbered("walls/{0}.png", 250, png));
  content->Fetch("walls");
  int next = 0;
  // Asks for 25 new textures at each priority, and counts those that one frame loads.
  const auto loadedInAFrame = [&](std::initializer_list<LoadPriority> priorities) {
    const int before = textures.assetCount, first = next;
    for (const LoadPriority priority : priorities) {
      for (int i = 0; i < 25; ++i) textures.TryLoadAsset("walls", Format("{0}.png", next++), priority, false);
    }
    RunFrames();
    // Withdraws what the frame did not load, so that it cannot use up the next call's share. Names
    // are not reused either, as next runs on.
    for (int i = first; i < next; ++i) textures.TryCancleLoadAsset("walls", Format("{0}.png", i));
    return textures.assetCount - before;
  };
  EXPECT_EQ(loadedInAFrame({StealLow}), 1);
  // The two priorities have separate shares, which add up to six.
  EXPECT_EQ(loadedInAFrame({SceneLow, Low}), 3 + 3);
  EXPECT_EQ(loadedInAFrame({Normal}), 5);
  EXPECT_EQ(loadedInAFrame({High, Normal}), 10);
  // Sync is held neither to a share nor to the 20 loads that bound a frame in the next test.
  EXPECT_EQ(loadedInAFrame({Sync}), 25);
  GameState::isInFullScreenView = true;
  EXPECT_EQ(loadedInAFrame({SceneActorHigh}), 3);
  WebGLAssetPools::isUseBudgetLimit = false;
  EXPECT_EQ(loadedInAFrame({StealLow}), 25);
}

TEST_F(AssetPools, AllPoolsShareTwentyLoadsAFrameAndTheFirstAreServedFirst) {
  Serve(Numbered("a/{0}.png", 14, png) + Numbered("a/{0}.template", 8, "{}"));
  content->Fetch("a");
  for (int i = 0; i < 14; ++i) {
    const LoadPriority priority = i % 2 ? High : UISprite;
    SpritePools::Instance().TryLoadAsset("a", Format("{0}.png", i), priority, false);
    textures.TryLoadAsset("a", Format("{0}.png", i), priority, false);
    if (i < 8) templates.TryLoadAsset("a", Format("{0}.template", i), priority, false);
  }
  RunFrames();
  // Of 14 sprites, 14 textures and 8 templates, 36 requests in all, the frame takes 20. The
  // templates get none although some were asked for in the first round, so the pools' order counts
  // before the order of requests.
  EXPECT_EQ(WebGLAssetPools::totalPoolLoadAssetTimes, 20);
  EXPECT_EQ(templates.assetCount, 0);
  RunFrames();
  EXPECT_EQ(templates.assetCount, 7);
}

TEST_F(AssetPools, ARaisedRequestOvertakesAndACancelledOneIsNeverDownloaded) {
  Serve(Numbered("a/{0}.png", 3, png) + Sources{{"b/0.png", png}});
  content->Fetch("a");
  for (const char* name : {"0.png", "1.png", "2.png"}) textures.TryLoadAsset("a", name, StealLow, false);
  textures.TryChangeLoadPriority("a", "2.png", High);
  textures.TryLoadAsset("b", "0.png", RenderSync, false);
  textures.TryCancleLoadAsset("b", "0.png");
  RunFrames();
  EXPECT_TRUE(textures.IsExistsAsset("a", "2.png"));
  // StealLow loads one asset a frame, so of the two left at that priority this one has to wait,
  // while the raised one is already in.
  EXPECT_FALSE(textures.IsExistsAsset("a", "1.png"));
  EXPECT_FALSE(WebGLLoadUtility::totaDownloadCount);
  EXPECT_THROW(textures.TryLoadAsset("b", "0.png", static_cast<LoadPriority>(18), false), Error);
}

TEST_F(AssetPools, IdleAssetsGoByTheirLifeLevelAndOnlyWhileMemoryIsShort) {
  Serve(Numbered("a/{0}.png", 6, png) + Sources{{"misc/bundle/baseressetting.asset", R"({
    "type": "SrpEngine.WebGL.WebGLBaseResSetting", "notUnloadNames": ["3.png"]})"}});
  const auto use = [&](const char* name) { return AwaitTexture("a", name).Get(); };
  // Uses count only five seconds apart, and five of them make a level.
  Ref<Texture> hasty, veteran;
  for (int i = 0; i < 5; ++i) {
    Wait(5.1);
    veteran = use("1.png");
  }
  // These five uses come in quick succession and count as one, so this texture stays at the basic
  // 120 s. The five spaced 5.1 s apart above raise the other to 180 s.
  for (int i = 0; i < 5; ++i) hasty = use("0.png");
  AssetLease<Texture> lease = AwaitTexture("a", "2.png");
  const Ref<Texture> held = lease.Get(), pinned = use("3.png");

  megabytes = kDangerous;
  // The limits are 0.7 * 120 = 84 s and 0.7 * 180 = 126 s. The waits add up to 83, 85, 125 and 127
  // s, one second to either side of each.
  Wait(83);
  EXPECT_TRUE(hasty);
  Wait(2);
  EXPECT_FALSE(hasty) << "at 70% of 120 seconds";
  Wait(40);
  EXPECT_TRUE(veteran);
  Wait(2);
  EXPECT_FALSE(veteran) << "at 70% of 180 seconds";
  Wait(1000);
  EXPECT_TRUE(held && pinned);

  // With memory calm even 1000 idle seconds unload nothing. The idle time is still counted, so the
  // texture goes within a second of memory becoming short.
  megabytes = kCalm;
  Wait(6);
  lease.Release();
  Wait(1000);
  EXPECT_TRUE(held);
  megabytes = kWarm;
  Wait(1);
  EXPECT_FALSE(held);
}

TEST_F(AssetPools, ATagOverItsWarningSizeShortensLifeAndUnloadingIsSpreadOverFrames) {
  Serve(Numbered("a/{0}.png", 10, png));
  content->Fetch("a");
  for (int i = 0; i < 10; ++i) {
    textures.TryLoadAsset("a", Format("{0}.png", i), Sync, false, WebGLMemory::MemoryTag::ActorTexture);
  }
  // The textures are far too small to reach the warning size, so the tag's total is raised by
  // hand. That brings their life down from 120 s to about 60.
  WebGLMemory::IncMemoryTagSize(WebGLMemory::MemoryTag::ActorTexture, 10 << 20);
  megabytes = kWarm;
  Wait(59);
  EXPECT_EQ(textures.assetCount, 10);
  // A single long frame, so that the count shows one frame's work: all ten are due at 61 s, but
  // only four go.
  RunFrames(1, 2);
  EXPECT_EQ(textures.assetCount, 6);
}

TEST_F(AssetPools, DependenciesOfDependenciesArriveFirstAndLeaveWithTheBundle) {
  Serve({{"hero/hero.asset", R"({"type": "Engine.SkeletonData", "atlases": [{"materials": ["skins/hero.mat"]}]})"},
         {"skins/hero.mat", R"({"shader": "Engine/Unlit", "textures": {"_MainTex": "pictures/hero.png"}})"},
         {"pictures/hero.png", png}});
  SkeletonDataAssetPools& skeletons = SkeletonDataAssetPools::Instance();
  AssetLease<SkeletonData> lease;
  ASSERT_TRUE(RunUntil([&] { return bool(lease = skeletons.TryGetOrLoadAsset("hero", "hero.asset", Normal, false)); }));
  const Ref<SkeletonData> hero = lease.Get();
  // The material is reached through the skeleton and has no lease of its own. It lives as long as
  // the skeleton that depends on it, and so do the bundles of the whole chain.
  const Ref<Material> skin = hero->atlases.at(0).materials.at(0);
  EXPECT_TRUE(skin->GetTexture("_MainTex"));

  lease.Release();
  megabytes = kWarm;
  Wait(121);
  EXPECT_FALSE(hero || skin);
  for (const char* name : {"hero", "skins", "pictures"}) EXPECT_FALSE(WebGLBundleCache::IsExistsBundle(name)) << name;
}

TEST_F(AssetPools, ANetworkFailureIsRetriedAndAMissingAssetIsNot) {
  Serve(Numbered("a/{0}.png", 2, png));
  content->server.Inject("/a_", HttpServer::Fault::ServerError);
  textures.TryLoadAsset("a", "0.png", Normal, false);
  ASSERT_TRUE(RunUntil([&] { return textures.IsLoadAssetFail("a", "0.png"); }));
  content->server.ClearFaults();
  // Once by request, which must take the place of the timed retry.
  textures.TryLoadAsset("a", "0.png", Normal, true);
  ASSERT_TRUE(RunUntil([&] { return textures.IsExistsAsset("a", "0.png"); }));
  megabytes = kWarm;
  // Gives a timed retry that was left over the chance to run. The bundle must still go with its
  // idle texture afterwards.
  Wait(2);
  Wait(121);
  EXPECT_FALSE(WebGLBundleCache::IsExistsBundle("a"));

  TakeErrors();
  content->Fetch("a");
  // The file is a picture, so no mesh can come from it. The last argument asks for a retry, yet
  // the second call adds no error, since this failure is final.
  EXPECT_FALSE(MeshPools::Instance().TryGetOrLoadAsset("a", "0.png", Sync, true));
  EXPECT_FALSE(MeshPools::Instance().TryGetOrLoadAsset("a", "0.png", Sync, true));
  EXPECT_TRUE(MeshPools::Instance().IsLoadAssetFail("a", "0.png"));
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(HasSubstr("UpdateLoadAsset 加载失败 a, 0.png")));
}

TEST_F(AssetPools, AMissingAssetFailsAlsoWhenEveryOtherOfItsBundleIsLoaded) {
  Serve({{"a/0.png", png}});
  AwaitTexture("a", "0.png");
  // The bundle's only asset is loaded, so its file has already been dropped. The request must
  // still end in a failure and not stay pending.
  textures.TryLoadAsset("a", "none.png", Normal, false);
  EXPECT_TRUE(RunUntil([&] { return textures.IsLoadAssetFail("a", "none.png"); }));
}

TEST_F(AssetPools, AFailedBundleComesByItselfOnceTheNetworkIsBack) {
  Serve({{"a/0.png", png}});
  content->server.Inject("/a_", HttpServer::Fault::Reset);
  textures.TryLoadAsset("a", "0.png", High, false);
  ASSERT_TRUE(RunUntil([&] { return textures.IsLoadAssetFail("a", "0.png"); }));
  content->server.ClearFaults();
  // Nothing asks for the texture again after the faults are cleared, so only the pool's own timed
  // retry can bring it.
  EXPECT_TRUE(RunUntil([&] { return textures.IsExistsAsset("a", "0.png"); }));
}

TEST_F(AssetPools, AnAsynchronousLoadThatIsHurriedStillLetsItsBundleGo) {
  Serve({{"a/0.template", "{}"}});
  content->Fetch("a");
  templates.TryLoadAsset("a", "0.template", Normal, false);
  RunFrames();
  // The load has already begun in the frame before, so cancelling does not prevent the Sync change
  // below from completing it. The bundle must then be let go as after an ordinary load.
  templates.TryCancleLoadAsset("a", "0.template");
  EXPECT_FALSE(templates.IsExistsAsset("a", "0.template"));
  templates.TryChangeLoadPriority("a", "0.template", Sync);
  RunFrames();
  EXPECT_TRUE(templates.IsExistsAsset("a", "0.template"));
  EXPECT_FALSE(WebGLBundleCache::IsExistsBundle("a"));
}

TEST_F(AssetPools, ATemplateThatWaitsForItsLowDetailPicturesHoldsUpItsList) {
  Serve(Numbered("a/{0}.template", 2, "{}"));
  content->Fetch("a");
  bool isReady = false;
  // The first hook picks the templates that have to wait, the second tells whether their pictures
  // are there. The hooks are static, so the previous pair is kept and put back at the end.
  const auto connected =
      std::exchange(WebGLAssetPools::GetViewHooks(),
                    {[](auto&, auto& name) { return name == "0.template"; }, [&](auto&, auto&) { return isReady; }});
  for (const char* name : {"0.template", "1.template"}) templates.TryLoadAsset("a", name, High, false);
  RunFrames(3);
  // The second template is not one that waits, but it stands behind the first in the same
  // priority's list.
  EXPECT_EQ(templates.assetCount, 0);
  isReady = true;
  RunFrames();
  EXPECT_EQ(templates.assetCount, 2);
  WebGLAssetPools::GetViewHooks() = connected;
}

TEST_F(AssetPools, ATextureThatWentWithItsSpriteIsLoadedAgain) {
  Serve(Numbered("a/{0}.png", 2, png));
  const AssetLease<Texture> first = AwaitTexture("a", "0.png");
  SpritePools::Instance().TryLoadAsset("a", "0.png", Sync, false);
  megabytes = kWarm;
  Wait(121);
  // The sprite had no lease, and when it was unloaded it took the shared texture along, despite
  // the lease held here.
  ASSERT_FALSE(first);
  const AssetLease<Texture> again = AwaitTexture("a", "0.png");
  EXPECT_TRUE(again);
  EXPECT_EQ(textures.assetCount, 1);
  // The reload reuses the pool's entry, where the first lease still counts although its texture is
  // gone.
  EXPECT_EQ(textures.GetRefCount("a", "0.png"), 2);
}

TEST_F(AssetPools, APinnedTemplateStaysWhetherItWasLoadedBeforeOrAfter) {
  Serve(Numbered("a/{0}.template", 3, "{}"));
  content->Fetch("a");
  templates.TryLoadAsset("a", "0.template", Sync, false);
  // The first template is already loaded when it is pinned, the second is not yet. The third is
  // never pinned and shows that unpinned ones do go under the same conditions.
  for (const char* name : {"0.template", "1.template"}) WebGLBaseRes::SetDonotDestroyGoAndAttach("a", name);
  for (const char* name : {"1.template", "2.template"}) templates.TryLoadAsset("a", name, Sync, false);
  const Ref<SceneObject> unpinned = templates.DetectionAsset("a", "2.template");
  megabytes = kDangerous;
  Wait(1000);
  EXPECT_FALSE(unpinned);
  EXPECT_EQ(templates.assetCount, 2);
  EXPECT_EQ(WebGLAssetPools::totalAssetMemPolicyCount, 2);
  EXPECT_EQ(WebGLBaseRes::GetGoDestroyPolicy("a", "0.template"), WebGLMemory::GoDestroyPolicy::NotDestroy);
}

}  // namespace
}  // namespace tavrine
