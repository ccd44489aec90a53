/*
 * Checks how sprite atlases, baked meshes and scene meshes are kept in memory and when they are
 * let go. The Atlases tests serve two picture folders and a table of alias atlases, then vary the
 * login step and the role's level, which decide the alias that a picture is taken from. The mesh
 * tests hand meshes to the pools directly and need no served content. Time and memory are
 * simulated with Wait and `megabytes`, and the results are read from the reference counts, the
 * logged errors and WebGLMemory's totals.
 */
#include "assets/pools/kept_meshes.h"
#include "assets/pools/sprite_atlas_pools.h"
#include "assets/pools_test.h"
#include "content/packs/string_pool.h"
#include "core/game_state.h"
#include "core/system_infos.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/gfx/resources/mesh.h"

namespace tavrine {
namespace {

using Alias = WebGLAliasAtlas;
using Prefers = Alias::AliasAtlasType;
using Step = GameState::LoginStepAction;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class Atlases : public PoolsTest {
 protected:
  Atlases() {
    Sources sources = {{"uis/all.aliasatlases", R"({
      "Login": ["uis/images/a/Gem.png"], "Xinshou0": ["uis/images/a", "uis/icons/item_b"], "Common": ["uis/images/a"],
      "MainUI": ["uis/icons/item_b"], "MainUITask": ["uis/icons/item_b"], "ItemIcon": ["uis/icons/item_b"]})"}};
    for (const std::string folder : {"uis/images/a", "uis/icons/item_b"}) {
      sources[folder + "/images_atlas.spriteatlas"] = "{}";
      // The two pictures called Gem differ in size, 4 against 8, so that a copy in an alias atlas
      // shows which of them it was made from.
      sources[folder + "/Gem.png"] = MakePng(kWhite, folder == "uis/images/a" ? 4 : 8);
      sources[folder + "/sea.png"] = MakePng(kBlack);
    }
    Serve(sources);
  }

  AssetLease<Sprite> Ask(std::string_view bundle, std::string_view name) {
    return atlases.TryGetOrLoadSprite(bundle, name, Prefers::None, LoadPriority::UISprite, false);
  }
  static std::string Choose(std::string_view bundle, std::string_view name, Prefers prefers = Prefers::None) {
    // The bundle starts with a wrong value, so a lookup without a match has to clear it; the last
    // row of the stage test expects it empty.
    std::string aliasBundle = "stale", aliasName;
    Alias::TryGetAliasName(bundle, name, prefers, aliasBundle, aliasName);
    return aliasBundle;
  }

  SpriteAtlasPools& atlases = SpriteAtlasPools::Instance();
};

TEST_F(Atlases, AnAtlasIsHeldByItsSpritesAndTakesThemAlongWhenItGoes) {
  content->Fetch("uis/images/a");
  content->Fetch("uis/icons/item_b");
  EXPECT_FALSE(Ask("uis/icons/item_b", "Gem")) << "an icon waits for its turn";
  atlases.IncReqLoadCount("uis/icons/item_b");
  atlases.TryCancleLoadAsset("uis/icons/item_b", "Gem");
  AssetLease<Sprite> gemLease = Ask("uis/images/a", "Gem"), seaLease = Ask("uis/images/a", "sea");
  const Ref<Sprite> gem = gemLease.Get();
  ASSERT_TRUE(gem && seaLease);
  // The first call yields an empty lease, so the second one runs too. Only one error may be logged
  // for the two.
  EXPECT_FALSE(Ask("uis/images/a", "none") || Ask("uis/images/a", "none"));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("不存在Sprite uis/images/a none")));
  const Ref<Texture2D> texture = gem->texture;
  // Two sprites are held at this point, but their atlas texture is counted once.
  EXPECT_EQ(WebGLMemory::graphicMem, WebGLMemory::CalcAssetMemSize(texture.Get()));

  megabytes = kWarm;
  seaLease.Release();
  Wait(500);
  // One sprite is still held, and that keeps the whole atlas loaded even in warm memory and after
  // a long wait.
  EXPECT_EQ(atlases.pools.assetCount, 1);
  gemLease.Release();
  // The atlas outlives its last lease for a while, so the same sprite comes back. This lease is a
  // temporary that ends with the statement, which makes the ReleaseSprite below one too many.
  EXPECT_EQ(Ask("uis/images/a", "Gem").Get(), gem);
  EXPECT_THAT(TakeErrors(), IsEmpty());
  atlases.ReleaseSprite("uis/images/a", "Gem");
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("ReleaseSprite!!! uis/images/a Gem，引用小于0")));
  Wait(121);
  EXPECT_FALSE(gem || texture || atlases.IsExistsAtlas("uis/images/a"));
  EXPECT_EQ(WebGLMemory::graphicMem, 0);
}

TEST_F(Atlases, TheAliasFollowsTheStageOfTheGame) {
  // The rows follow the game from before the login to the scene. A role of level 10 still gets the
  // newbie atlas although the main UI is preferred, while at level 11 the preference decides. A
  // picture that the table does not list gets no alias.
  const struct {
    Step step;
    int level;
    const char *bundle, *sprite;
    Prefers prefers;
    std::string_view chosen;
  } cases[] = {
      {Step::None, -1, "uis/images/a", "Gem", Prefers::None, Alias::kLogin.abName},
      {Step::LoginStep_OpenLoginView, -1, "uis/images/a", "sea", Prefers::None, Alias::kCommon.abName},
      {Step::LoginStep_StartGame, 1, "uis/images/a", "gem.png", Prefers::None, Alias::kCommon.abName},
      {Step::LoginStep_CloseLoginView, 10, "uis/icons/item_b", "Gem", Prefers::MainUI, Alias::kXinshou0.abName},
      {Step::LoginStep_EnterGameScene, 11, "uis/icons/item_b", "Gem", Prefers::MainUI, Alias::kMainUI.abName},
      {Step::LoginStep_EnterGameScene, 11, "uis/icons/item_b", "Gem", Prefers::MainUITask, Alias::kMainUITask.abName},
      {Step::LoginStep_EnterGameScene, 11, "uis/icons/item_b", "Gem", Prefers::None, Alias::kItemIcon.abName},
      {Step::LoginStep_EnterGameScene, 11, "uis/icons/item_b", "other", Prefers::MainUI, ""}};
  for (const auto& [step, level, bundle, sprite, prefers, chosen] : cases) {
    GameState::loginStepAction = step;
    GameState::roleLevel = level;
    EXPECT_EQ(Choose(bundle, sprite, prefers), chosen) << Format("{0} {1} {2}", step, level, sprite);
  }

  // A newbie uses the main UI's atlas too once it is there, and the copy is that of the right picture.
  std::string bundle = "uis/icons/item_b", name = "Gem";
  ASSERT_TRUE(Alias::TryGetAliasName(bundle, name, Prefers::MainUI, bundle, name));
  AssetLease<Sprite> copy;
  ASSERT_TRUE(RunUntil([&] { return bool(copy = Ask(bundle, name)); }));
  // A size of 8 belongs to the Gem of the icon folder; the one in uis/images/a would give 4.
  EXPECT_EQ(copy->rect.GetSize(), Vector2(8));
  GameState::roleLevel = 5;
  // Level 5 alone would lead to the newbie atlas, as level 10 does in the table above. The main
  // UI's atlas is loaded by now and is chosen instead.
  EXPECT_EQ(Choose("uis/icons/item_b", "Gem", Prefers::MainUI), Alias::kMainUI.abName);
}

TEST_F(Atlases, NewbieImagesAreReloadedOnceWhenTheRoleHasOutgrownTheirAtlas) {
  struct Image : Asset, IAliasAtlasImage {
    void ReloadAliasAtlas() override { ++reloads; }
    int reloads = 0;
  };
  const auto shown = New<Image>(), removed = New<Image>(), destroyed = New<Image>();
  for (const auto& image : {shown, removed, destroyed}) {
    atlases.TryAddXinshou0AliasAtlasImageAttach(image, Alias::kXinshou0.abName);
  }
  atlases.TryRemoveXinshou0AliasAtlasImageAttach(removed);
  // This image is destroyed without being taken off the list, so the reload has to pass over it.
  DestroyImmediate(destroyed);
  content->Fetch("uis/images/a");
  GameState::roleLevel = 10;
  Ask("uis/images/a", "Gem");
  // Level 10 still counts as a newbie; the reload comes with the first request at level 11.
  EXPECT_EQ(shown->reloads, 0);
  GameState::roleLevel = 11;
  Ask("uis/images/a", "sea");
  EXPECT_EQ(shown->reloads, 1);
  EXPECT_EQ(removed->reloads, 0);
}

TEST_F(Atlases, AHandWrittenTableIsReadAndADamagedOneRefused) {
  StringPool::ReadDataInBuffer(
      AsBytes(std::string_view("\4\0\0\0\20\0\0\0\30\0\0\0\32\0\0\0\35\0\0\0Xinshou0abx/ycopy", 37)));
  const auto read = [](std::vector<int32_t> numbers) {
    // The numbers are viewed as raw bytes, four for each, and the vector outlives the call that
    // reads them.
    Alias::ReadDataInBuffer({reinterpret_cast<const uint8_t*>(numbers.data()), numbers.size() * 4});
  };
  SystemInfos::SetIsDebugMode(true);
  read({0, 1, 1, 2, 3, 0, 2, 0});
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("aliasName重复 Xinshou0, x/y, 0")));
  Alias::TryCheckAliasAtlasWarm("ab", "copy", Prefers::None);
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("未收集的登陆资源, !! x y")));
  GameState::loginStepAction = Step::LoginStep_CloseLoginView;
  EXPECT_EQ(Choose("x", "y"), "ab");

  for (const std::vector<int32_t>& damaged : {std::vector{0, 1}, {0, 1, -1}, {0, 1, 2, 2, 3}, {0, 1, 1, 2, 4}}) {
    EXPECT_THROW(read(damaged), DataError);
  }
}

using KeptMeshes = PoolsTest;

Ref<Mesh> MakeMesh() { return Mesh::Create(Mesh::GetQuad()->GetData()); }

TEST_F(KeptMeshes, ABakedMeshGoesToOneHolderAtATimeAndIsDestroyedAfterAMinute) {
  Serve({});
  BakeMeshPools& baked = BakeMeshPools::Instance();
  const auto skin = SceneObject::Create("Skin")->AddComponent<SkinnedRenderer>();
  Ref<Mesh> first, second, third;
  // A renderer without a mesh gets the id 0. Valid ids count up from 1 and are not used again,
  // even when the mesh behind them is.
  EXPECT_EQ(baked.GetBakeMesh(skin, first), 0);
  skin->mesh = MakeMesh();
  EXPECT_EQ(baked.GetBakeMesh(skin, first), 1);
  baked.ReleaseBakeMesh(1);
  EXPECT_EQ(baked.GetBakeMesh(skin, second), 2);
  EXPECT_EQ(second, first);
  // The mesh now belongs to id 2, so a late release with id 1 may only be logged. That the third
  // request gets another mesh proves that the second holder kept its own.
  baked.ReleaseBakeMesh(1);
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("不存在对应的id, 1")));
  EXPECT_EQ(baked.GetBakeMesh(skin, third), 3);
  EXPECT_NE(third, second);

  baked.ReleaseBakeMesh(2);
  Wait(59.5);
  EXPECT_TRUE(second);
  // Together the two waits make 60.5 seconds, just past the minute. The third mesh is still held
  // and stays.
  Wait(1);
  EXPECT_TRUE(!second && third);
  EXPECT_EQ(WebGLMemory::graphicMem, WebGLMemory::CalcAssetMemSize(third.Get()));
}

TEST_F(KeptMeshes, ReleasedSceneMeshesGoOnlyWhenMemoryIsNearlyExhausted) {
  Serve({});
  SceneMeshPools& kept = SceneMeshPools::Instance();
  const Ref<Mesh> rock = MakeMesh(), tree = MakeMesh();
  // Each mesh is reported twice, yet a single release must be enough for it later.
  for (int twice = 0; twice < 2; ++twice) {
    kept.OnLoadMesh("map", "rock", rock);
    kept.OnLoadMesh("map", "tree", tree);
  }
  // Only a released mesh is handed out, and this one is still in use.
  EXPECT_FALSE(kept.GetMesh("map", "rock"));
  kept.ReleaseMesh("map", "tree", tree);
  megabytes = kDangerous;
  Wait(1000);
  // Even a long wait in dangerous memory destroys nothing. Taking the tree here also puts it back
  // into use, so it survives the shortage below.
  EXPECT_EQ(kept.GetMesh("map", "tree"), tree);

  kept.ReleaseMesh("map", "rock", rock);
  // At this level the released rock goes after more than 4 but at most 5.5 seconds.
  megabytes = 350;
  Wait(4);
  EXPECT_TRUE(rock);
  Wait(1.5);
  EXPECT_TRUE(!rock && tree);
  EXPECT_EQ(WebGLMemory::GetMemoryTagSize(WebGLMemory::MemoryTag::SceneMesh),
            WebGLMemory::CalcAssetMemSize(tree.Get()));
}

}  // namespace
}  // namespace tavrine
