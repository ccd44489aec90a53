/*
 * Boots the whole client against a test server and checks how views get their pictures: first a
 * low-detail copy, then the real one once its bundle has arrived. A script opens the view,
 * attachments on its image and raw image request the pictures, and pools count the references held
 * on each. Tests stall or fail requests on the server to look at the states in between. Those that
 * need the client call Start first, since the served sources differ by test, and then Open for the
 * view. Further tests cover full-screen backgrounds, override canvases and the preloading of
 * views.
 */
#include <ranges>

#include "assets/loading/asset_load_pools.h"
#include "content/cache/webgl_bundle_cache.h"
#include "core/game_state.h"
#include "core/srp_local_prefs.h"
#include "core/system_infos.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_group.h"
#include "support/client/client_test.h"
#include "support/client/pooled_content.h"
#include "ui/pictures/image_attach.h"
#include "ui/pictures/ui_lods.h"
#include "ui/toolkit/drawables/image.h"
#include "ui/views/ui_base_view.h"
#include "ui/views/ui_view_steal_load.h"

namespace tavrine {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using Fault = HttpServer::Fault;

constexpr Color kFirst{1, 0, 0}, kSecond{0, 0, 1}, kMixed{0.5f, 0, 0.5f}, kGem{0, 1, 0};

/// Stripes so fine that the low-detail copy is their mixture.
std::string MakeStripes() {
  // Columns 0 and 1 are red, 2 and 3 blue, and so on, so any block of 4 by 4 pixels averages to
  // half red and half blue, which is kMixed. The pattern starts with red at the left edge.
  Bitmap picture{8, 8};
  for (int index = 0; index < 64; ++index) picture.pixels.emplace_back(index % 8 % 4 < 2 ? kFirst : kSecond);
  return std::string(AsText(picture.EncodePng()));
}

/// The whole client, with a view that has an image on its left half and a raw image on its right.
class UIPictures : public ClientTest {
 protected:
  void Start(Sources sources = {}) {
    const Sources common = {{"uis/view/bag/bag.template", R"({"name": "Bag",
          "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.Canvas"}, {"type": "UIBaseView"}],
          "children": [
            {"name": "Icon", "components": [
              {"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
              {"type": "Engine.UI.Image", "sprite": "uis/frames/stripes.png"}]},
            {"name": "Back", "components": [
              {"type": "Engine.RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "Engine.UI.RawImage", "texture": "uis/backs/cloth.png"}]}]})"},
                            {"uis/frames/stripes.png", MakeStripes()},
                            {"uis/backs/cloth.png", MakeStripes()},
                            {"uis/icons/gems/gem.png", MakePng(kGem)},
                            {"uis/icons/coins/coin.png", MakePng(kSecond)},
                            {kStartup, R"(
          function GameUpdate() end
          Id = StringPool.LuaStringToId
          function Open()
            view = nil
            viewId = SceneObjects.CreateInId(Id("uis/view/bag"), Id("bag.template"), true, function(_, made)
              view = made
              icon = view.transform:Find("Icon"):GetComponent(ImageAttach)
              back = view.transform:Find("Back"):GetComponent(RawImageAttach)
            end, LoadPriority.High)
          end)"}};
    std::ranges::copy(common, std::inserter(sources, sources.end()));
    Boot(sources);
    // The loading screen's canvas would otherwise cover the view whose pixels are read.
    FindLoadingPart("Background")->GetComponentInParent<Canvas>(true)->GetSceneObject()->SetActive(false);
    AddCamera();
  }

  // Returns once the script's callback has delivered the view, which takes several frames. It has
  // to return void because ASSERT_TRUE leaves the function with a plain return.
  void Open() {
    Lua("Open()");
    ASSERT_TRUE(RunUntilLua("view"));
    // The template lists only the image and the raw image; their attachments have been added by
    // the time the view is made.
    icon = SceneObject::Find("Icon")->GetComponent<ImageAttach>();
    back = SceneObject::Find("Back")->GetComponent<RawImageAttach>();
  }

  // Both points lie on a red stripe of the full picture, so red means the real picture and the
  // mixture means its placeholder.
  static Color32 Left() { return Pixel(8, 45); }
  static Color32 Right() { return Pixel(88, 45); }
  bool RunUntilShown(const Color& left, const Color& right) {
    return RunUntil([&] { return IsColor(left).Matches(Left()) && IsColor(right).Matches(Right()); });
  }
  // Waits for an exact number of held requests, which also shows that nothing else is waiting on
  // the server.
  bool RunUntilStalled(int count) {
    return RunUntil([&] { return content->server.CountStalled() == count; });
  }
  static int CountAtlasReferences(std::string_view bundle) {
    return SpriteAtlasPools::Instance().pools.GetRefCount(bundle, SpriteAtlasPools::imageAtlasName);
  }
  // The extra fields are put in right before the closing brace, so they have to begin with a
  // comma.
  static Sources LowDetail(const std::string& fields = "") {
    return {{"misc/bundle/uilodssetting.asset",
             R"({"type": "UILodsSetting", "isUse": true, "templatePaths": ["uis/view/*"])" + fields + "}"}};
  }

  Ref<ImageAttach> icon;
  Ref<RawImageAttach> back;
};

TEST_F(UIPictures, AnImageShowsItsPlaceholderAndThenItsPicture) {
  Start(LowDetail());
  // Holds back the first request for each real picture but not the low-detail pack, so that the
  // placeholders stay on screen long enough to be read.
  for (const char* file : {"/uis/frames_", "/uis/backs_"}) content->server.Inject(file, Fault::Stall, 1);
  Open();
  ASSERT_TRUE(RunUntilStalled(2));
  RunFrames(2);
  EXPECT_THAT(Left(), IsColor(kMixed));
  EXPECT_THAT(Right(), IsColor(kMixed));

  content->server.Release();
  ASSERT_TRUE(RunUntilShown(kFirst, kFirst));
  // Nothing is left in the attachments' lists once both pictures are shown.
  EXPECT_EQ(ImageAttachs::GetCount() + RawImageAttachs::GetCount(), 0);
  // Both placeholders came out of one pack, which was fetched once.
  EXPECT_EQ(content->server.CountRequests("/lzmas/uilods/"), 1);

  // A hidden view gives its references back and takes them again when shown. The picture is there
  // after one frame, with no placeholder in between.
  Lua("view:SetActive(false)");
  EXPECT_EQ(CountAtlasReferences("uis/frames"), 0);
  EXPECT_EQ(TexturePools::Instance().GetRefCount("uis/backs", "cloth.png"), 0);
  Lua("view:SetActive(true)");
  RunFrames();
  EXPECT_THAT(Left(), IsColor(kFirst));
  EXPECT_EQ(CountAtlasReferences("uis/frames"), 1);
  EXPECT_THAT(TakeErrors(), IsEmpty());

  // Kept across the restart to show that the placeholder is destroyed with the old run: the Ref
  // then tests false.
  const Ref<Texture> placeholder = UILods::TryGetLodTexture("cloth.png");
  Lua("GameRoot.Instance:Restart()");
  ASSERT_EQ(AwaitBoot(), std::nullopt);
  EXPECT_FALSE(placeholder);
  // A restart may log other errors, so only messages from the pools are ruled out.
  EXPECT_THAT(TakeErrors(), testing::Not(testing::Contains(HasSubstr("Pools]"))));

  // A view that has outlived the restart must not give back what belongs to the new one.
  const Ref<SceneObject> survivor = SceneObject::Find("Icon");
  // Renamed so that Open, which searches by name, finds the new view's Icon and not this one.
  if (survivor) survivor->SetName("Survivor");
  Open();
  EXPECT_TRUE(UILods::TryGetLodTexture("cloth.png"));
  ASSERT_TRUE(RunUntil([] { return CountAtlasReferences("uis/frames") == 1; }));
  // The new view holds the one reference counted above. If the survivor gave back its old one
  // here, the count would fall to 0 under a picture still on screen.
  DestroyImmediate(survivor);
  EXPECT_EQ(CountAtlasReferences("uis/frames"), 1);
}

TEST_F(UIPictures, AViewThatWaitsForItsPackStillOpensWhenLowDetailIsSwitchedOff) {
  Start(LowDetail());
  // All three requests would stall, but only the pack's is made at first, because the pictures are
  // not asked for until the view exists. That is why one stalled request is expected now and two
  // later.
  for (const char* file : {"/uis/frames_", "/uis/backs_", "/uilods/"}) content->server.Inject(file, Fault::Stall, 1);
  Lua("Open()");
  ASSERT_TRUE(RunUntilStalled(1));
  RunFrames(10);
  EXPECT_EQ(Lua("return view"), "nil");
  // Switched off while the pack is still on its way. The waiting view must open all the same, and
  // with the pictures stalled and no placeholders both halves stay black.
  UILods::SetIsUse(false);
  content->server.Release();
  ASSERT_TRUE(RunUntilStalled(2));
  EXPECT_THAT(Left(), IsColor(kBlack));
  EXPECT_THAT(Right(), IsColor(kBlack));
}

TEST_F(UIPictures, AFailedPackCostsOnlyThePlaceholders) {
  Start(LowDetail());
  // Without the pack the view still opens and goes straight to its real pictures, leaving no
  // low-detail texture behind.
  content->server.Inject("/uilods/", Fault::NotFound);
  Open();
  EXPECT_TRUE(RunUntilShown(kFirst, kFirst));
  EXPECT_EQ(UILods::GetTotalTextureCount(), 0);
}

TEST_F(UIPictures, ABackgroundLoadExtractsOverFramesAndTheCapStopsFurtherPacks) {
  Start(LowDetail());
  // Loads the template without making a view from it, so no attachment has asked for the
  // placeholders that appear.
  AssetLoadPools::LoadAsset("uis/view/bag", "bag.template", SceneObject::StaticType(), {}, LoadPriority::Steal, false);
  ASSERT_TRUE(RunUntil(
      [] { return UILods::TryGetLodSprite("uis/frames", "stripes") && UILods::TryGetLodTexture("cloth.png"); }));
  EXPECT_EQ(UILods::GetTotalTextureCount(), 2);
  const Ref<Sprite> sprite = UILods::TryGetLodSprite("uis/frames", "stripes");
  // The 8 by 8 picture was reduced to 2 by 2, but the sprite keeps the size of the original: 0.08
  // is 8 pixels at 100 to the unit. A placeholder therefore takes the same room as the picture
  // that replaces it.
  EXPECT_EQ(sprite->rect.GetSize(), Vector2(2));
  EXPECT_FLOAT_EQ(sprite->GetLocalRect().width, 0.08f);
  EXPECT_FALSE(UILods::TryGetLodSprite("uis/frames", "other"));

  const auto setting = WebGLBundleCache::PeekAssetBundle("misc/bundle")->LoadAsset<UILodsSetting>(UILodsSetting::kName);
  // With a limit of 0 for low memory, the two textures already extracted are too many. Low then
  // asks for no further pack, while Big is not bound by this limit.
  setting->lowMemSizeLimit = 0;
  for (const auto capacity : {WebGLMemory::MemoryCapacity::Big, WebGLMemory::MemoryCapacity::Low}) {
    WebGLMemory::memoryCapacity = capacity;
    // The capacity is set before Initialize, so that the limit is chosen anew for each round.
    UILods::Initialize(*setting);
    EXPECT_EQ(UILods::IsNeedLoadTemplateLod("uis/view/bag", "bag.template"),
              capacity == WebGLMemory::MemoryCapacity::Big);
  }
}

TEST_F(UIPictures, AScriptChangesPicturesAndOnlyItsLastCallbackComesEvenWhileHidden) {
  Start();
  Open();
  ASSERT_TRUE(RunUntilShown(kFirst, kFirst));
  content->server.Inject("/coins_", Fault::Stall, 1);
  Lua("calls = '' icon:LoadSprite('uis/icons/coins', 'coin', function() calls = calls .. 'coin' end)");
  ASSERT_TRUE(RunUntilStalled(1));
  // The old sprite's reference is given back when the new load begins, not when it ends; the new
  // one is still stalled here.
  EXPECT_EQ(CountAtlasReferences("uis/frames"), 0);
  // Replaces the stalled request with another and hides the view while both are under way. The
  // callbacks for gem and cloth's replacement must still come, and the one for coin must not.
  Lua(R"(icon:LoadSprite("uis/icons/gems", "gem", function() calls = calls .. "gem" end)
         back:LoadTextureInId(Id("uis/icons/gems"), Id("gem.png"), function() isBackLoaded = true end)
         view:SetActive(false))");
  content->server.Release();
  ASSERT_TRUE(RunUntilLua("calls ~= '' and isBackLoaded"));
  Lua("view:SetActive(true)");
  RunFrames(3);
  // Released only after it was replaced, the coin atlas must not stay in the pool with nobody to
  // give it back.
  EXPECT_FALSE(SpriteAtlasPools::Instance().pools.IsExistsAsset("uis/icons/coins", SpriteAtlasPools::imageAtlasName))
      << "the request that the second load replaced is withdrawn";
  EXPECT_THAT(Left(), IsColor(kGem));
  EXPECT_THAT(Right(), IsColor(kGem));
  EXPECT_EQ(Lua("return calls"), "gem");

  // The sprite that is shown already, and another load from inside the callback.
  Lua(R"(icon:LoadSprite("uis/icons/gems", "gem", function()
           icon:LoadNativeSizeSpriteInId(Id("uis/icons/coins"), Id("coin"), function() isDone = true end)
         end))");
  ASSERT_TRUE(RunUntilLua("isDone"));
  // The native size load fits the rectangle to the picture, which is 4 by 4.
  EXPECT_EQ(icon->GetComponent<RectTransform>()->GetRect().GetSize(), Vector2(4));

  // Two ways of letting go, destroying the object and clearing the attachment, and both have to
  // return the references.
  DestroyImmediate(icon->GetSceneObject());
  back->Clear();
  EXPECT_EQ(CountAtlasReferences("uis/icons/gems") + CountAtlasReferences("uis/icons/coins"), 0);
  EXPECT_EQ(TexturePools::Instance().GetRefCount("uis/icons/gems", "gem.png"), 0);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(UIPictures, AnImageThatWasNeverShownGetsItsSpriteWithoutHoldingIt) {
  Start();
  const auto object = SceneObject::Create("Cell");
  // Switched off before its components are added, so they are never enabled. The sprite must still
  // be set, but with no reference taken.
  object->SetActive(false);
  const auto image = object->AddComponent<Image>();
  const auto attach = object->AddComponent<ImageAttach>();
  // The second round loads over the first one's sprite, so replacing is covered as well as a first
  // load.
  for (const std::string name : {"gem", "coin"}) {
    bool isDone = false;
    attach->LoadSprite("uis/icons/" + name + "s", name, [&] { isDone = true; });
    ASSERT_TRUE(RunUntil([&] { return isDone; }));
    EXPECT_EQ(image->GetSprite()->GetName(), name);
    EXPECT_EQ(CountAtlasReferences("uis/icons/" + name + "s"), 0);
  }
}

TEST_F(UIPictures, ImagesLeaveTheBeginnerAtlasWhenTheRoleOutgrowsIt) {
  // Names a combined atlas that also contains the pictures of uis/frames. At level 5 the icon is
  // taken from it, so the bundle of its own is never requested.
  Start({{"uis/a.aliasatlases", R"({"Xinshou0": ["uis/frames"]})"}});
  GameState::loginStepAction = GameState::LoginStepAction::LoginStep_EnterGameScene;
  GameState::roleLevel = 5;
  Open();
  ASSERT_TRUE(RunUntilShown(kFirst, kFirst));
  EXPECT_EQ(CountAtlasReferences(WebGLAliasAtlas::kXinshou0.abName), 1);
  EXPECT_EQ(content->server.CountRequests("/uis/frames_"), 0);

  // This one was aliased, and must not go back to that picture.
  const auto other = Instantiate(icon->GetSceneObject())->GetComponent<ImageAttach>();
  GameState::roleLevel = 11;
  other->LoadSprite("uis/icons/gems", "gem", {});
  ASSERT_TRUE(RunUntil([] { return CountAtlasReferences("uis/frames") == 1; }));
  EXPECT_EQ(CountAtlasReferences(WebGLAliasAtlas::kXinshou0.abName), 0);
  EXPECT_EQ(icon->GetComponent<Image>()->GetSprite()->GetName(), "stripes");
  EXPECT_EQ(other->GetComponent<Image>()->GetSprite()->GetName(), "gem");
}

TEST_F(UIPictures, AViewWithAFullScreenBackgroundIsWarnedAboutOnceUnlessItSaysSo) {
  Start({{"misc/bundle/uibaseviewsetting.asset",
          R"({"type": "UIBaseViewSetting", "fullScreenSize": [8, 8], "excludeFullScreenBgAbNames": ["uis/frames"]})"}});
  EXPECT_FALSE(UIBaseViews::IsFullScreenViewRawImage("uis/frames"));
  EXPECT_FALSE(UIBaseViews::IsFullScreenViewRawImage("uis/icons/gems"));
  // Set before the view opens, so that the checks made for debugging are on from the beginning.
  SystemInfos::SetIsDebugMode(true);
  Open();
  ASSERT_TRUE(RunUntilShown(kFirst, kFirst));
  const auto view = back->GetComponentInParent<UIBaseView>();
  // It has no dimming background.
  Lua("base = view:GetComponent(UIBaseView) base:OnOpen() base:SetMaskBgActive(true) base:SetMaskBgAlpha(0.5)");
  // Drops what has been logged up to here, so that each case below counts only its own warnings.
  TakeLog();

  struct Case {
    float scale;
    int bgType;
    bool isMarked;
    size_t warnings;
  };
  // At scale 160 the raw image does not count as a full-screen background and at 170 it does. Type
  // 1 says so itself and gets no warning, type 0 gets one. The last case repeats the third to show
  // that the warning comes only once, so the order of the cases matters.
  for (const Case& test : {Case{160, 0, false, 0}, {170, 1, true, 0}, {170, 0, true, 1}, {170, 0, true, 0}}) {
    // The mark is dropped when the raw image is disabled and worked out again when it is enabled,
    // so scale and type are changed in between.
    back->SetEnabled(false);
    EXPECT_FALSE(view->IsUseFullScreenBackground());
    back->GetTransform()->SetLocalScale(Vector3(test.scale));
    view->SetBgType(test.bgType);
    back->SetEnabled(true);
    RunFrames(2);
    EXPECT_EQ(view->IsUseFullScreenBackground(), test.isMarked);
    EXPECT_EQ(TakeErrors().size(), test.warnings);
  }
}

TEST_F(UIPictures, OverrideCanvasesAreHiddenWithoutAMainCameraOrWhenForced) {
  Start();
  const auto canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
  // Called directly, as for a canvas made by a graphic. The object was created with a canvas only,
  // so the group whose alpha is read below has been added since.
  Graphic::createOverrideCanvasCallback(canvas);
  const Ref<Camera> camera = Camera::GetMain();
  // The pair that shows the canvas comes again at the end, to prove that hiding can be undone
  // after both reasons have applied.
  for (const auto& [hasCamera, isForced] :
       {std::pair(false, false), {true, false}, {false, true}, {true, true}, {true, false}}) {
    camera->SetEnabled(hasCamera);
    MainCamerCullUIs::SetAllForceRenderingOff(isForced);
    RunFrames(2);
    EXPECT_EQ(canvas->GetComponent<CanvasGroup>()->GetAlpha(), hasCamera && !isForced ? 1 : 0);
  }
}

TEST_F(UIPictures, TheViewsThatAPlayerOpensAreLearnedAndPreloadedInTheNextRun) {
  // All three memory classes keep 4 entries, so the result does not depend on the capacity of the
  // machine running the test.
  Sources sources = {{"misc/bundle/uiviewstealloadsetting.asset",
                      R"({"type": "UIViewStealLoadSetting", "isUseStealLoad": true, "templatePaths": ["views/*"],
                          "lowMemStealCount": 4, "normalMemStealCount": 4, "bigMemStealCount": 4})"}};
  for (int index = 0; index < 6; ++index) sources.insert(sources.end(), {Format("views/{0}.template", index), "{}"});
  Start(sources);
  const auto saved = [] { return SRPLocalPrefs::GetString("[UIView]StealLoadList", ""); };
  // Loads the template at once, standing in for a player who opens the view.
  const auto open = [](int index) {
    AssetLoadPools::LoadAsset("views", Format("{0}.template", index), SceneObject::StaticType(), {}, LoadPriority::Sync,
                              false);
  };
  const auto enterAt = [](int level) {
    GameState::roleLevel = level;
    UIViewStealLoad::StartSteal();
  };
  enterAt(99);
  open(0);
  enterAt(100);
  for (const int index : {1, 2, 3, 4}) open(index);
  RunFrames(2, 61);
  EXPECT_EQ(saved(), "");
  open(5);
  RunFrames();
  EXPECT_EQ(SRPLocalPrefs::GetString("[UIView]StringPools", "").substr(0, 17), "views,0.template,");
  // An entry is a pair of indexes into the saved string table, where views is 0 and n.template is
  // n + 1, so 0|3 is 2.template. With room for 4 the list holds the last ones opened, 2 to 5, and
  // 1.template has dropped out.
  EXPECT_EQ(saved(), "0|3;0|4;0|5;0|6");

  // Only 0|5 and 0|6, that is 4.template and 5.template, can be used, hence the 2 in the message
  // below. 0|x is not a number, 0|99 lies past the end of the table, and 0|1 is the first of five
  // entries where 4 are allowed.
  SRPLocalPrefs::SetString("[UIView]StealLoadList", "0|1;0|5;0|x;0|99;0|6");
  GameRoot::Instance->Restart();
  ASSERT_EQ(AwaitBoot(), std::nullopt);
  EXPECT_THAT(TakeErrors(), testing::Contains(HasSubstr("准备偷偷加载数量：2")));
  enterAt(100);
  const TemplatePools& templates = TemplatePools::Instance();
  ASSERT_TRUE(RunUntil([&] { return templates.GetRefCount("views", "5.template") == 1; }));
  EXPECT_EQ(templates.GetRefCount("views", "4.template"), 1);
  EXPECT_FALSE(templates.IsExistsAsset("views", "0.template"));
  RunFrames(3);
  RunFrames(2, 3601);
  // The preloaded templates are not held for good: both references have been given back by now.
  EXPECT_EQ(templates.GetRefCount("views", "4.template") + templates.GetRefCount("views", "5.template"), 0);

  // The power test's load switch asks for every template of the table, also those preloaded and let go.
  UIViewStealLoad::Testing();
  // One reference for each template shows that those loaded before are held again and none is held
  // twice.
  const auto isHeld = [&](int index) { return templates.GetRefCount("views", Format("{0}.template", index)) == 1; };
  ASSERT_TRUE(RunUntil([&] { return std::ranges::all_of(std::views::iota(0, 6), isHeld); }));

  // With a different version on record the next boot drops the learned list.
  SRPLocalPrefs::SetString("[UIView]version", "v1");
  GameRoot::Instance->Restart();
  ASSERT_EQ(AwaitBoot(), std::nullopt);
  EXPECT_EQ(saved(), "");
}

TEST_F(UIPictures, TheBuilderRefusesAPathThatNamesNoTemplate) {
  // These sources hold the setting but no template, so its path pattern matches nothing. The error
  // comes while the content is being built, before any client is started.
  EXPECT_THAT([] { ServedContent refused(LowDetail()); },
              testing::ThrowsMessage<Error>(HasSubstr("\"uis/view/*\" names no template")));
}

}  // namespace
}  // namespace tavrine
