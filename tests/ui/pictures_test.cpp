#include "assets/loading/asset_load_pools.h"
#include "core/game_state.h"
#include "core/srp_local_prefs.h"
#include "core/system_infos.h"
#include "engine/canvas/canvas_group.h"
#include "support/canvas_test.h"
#include "support/client_test.h"
#include "support/pooled_content.h"
#include "ui/pictures/image_attach.h"
#include "ui/pictures/ui_lods.h"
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
  Bitmap picture{8, 8};
  for (int index = 0; index < 64; ++index) picture.pixels.emplace_back(index % 8 % 4 < 2 ? kFirst : kSecond);
  return std::string(AsText(picture.EncodePng()));
}

/// The whole client, with a view that has an image on its left half and a raw image on its right.
class UIPictures : public ClientTest {
 protected:
  void Start(Sources sources = {}) {
    const Sources common = {
        {"uis/view/bag/bag.template", R"({"name": "Bag",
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
              icon = view.transform:Find("Icon"):GetComponent(typeof(ImageAttach))
              back = view.transform:Find("Back"):GetComponent(typeof(RawImageAttach))
            end, LoadPriority.High)
          end)"}};
    std::ranges::copy(common, std::inserter(sources, sources.end()));
    Boot(sources);
    FindLoadingPart("Background")->GetComponentInParent<Canvas>(true)->GetSceneObject()->SetActive(false);
    AddCamera();
  }

  void Open() {
    Lua("Open()");
    ASSERT_TRUE(RunUntilLua("view"));
    icon = SceneObject::Find("Icon")->GetComponent<ImageAttach>();
    back = SceneObject::Find("Back")->GetComponent<RawImageAttach>();
  }

  static Color32 Left() { return Pixel(8, 45); }
  static Color32 Right() { return Pixel(88, 45); }
  bool RunUntilShown(const Color& left, const Color& right) {
    return RunUntil([&] { return IsColor(left).Matches(Left()) && IsColor(right).Matches(Right()); });
  }
  bool RunUntilStalled(int count) {
    return RunUntil([&] { return content->server.CountStalled() == count; });
  }
  static int CountAtlasReferences(std::string_view bundle) {
    return SpriteAtlasPools::Instance().pools.GetRefCount(bundle, SpriteAtlasPools::kImageAtlasName);
  }
  static Sources LowDetail(const std::string& fields = "") {
    return {{"misc/bundle/uilodssetting.asset",
             R"({"type": "UILodsSetting", "isUse": true, "templatePaths": ["uis/view/*"])" + fields + "}"}};
  }

  Ref<ImageAttach> icon;
  Ref<RawImageAttach> back;
};

TEST_F(UIPictures, AnImageShowsItsPlaceholderAndThenItsPicture) {
  Start(LowDetail());
  for (const char* file : {"/uis/frames_", "/uis/backs_"}) content->server.Inject(file, Fault::Stall, 1);
  Open();
  ASSERT_TRUE(RunUntilStalled(2));
  RunFrames(2);
  EXPECT_THAT(Left(), IsColor(kMixed));
  EXPECT_THAT(Right(), IsColor(kMixed));
  SaveScreenshot("/tmp/uia_1.png");

  content->server.Release();
  ASSERT_TRUE(RunUntilShown(kFirst, kFirst));
  SaveScreenshot("/tmp/uia_2.png");
  EXPECT_EQ(ImageAttachs::GetCount() + RawImageAttachs::GetCount(), 0);
  EXPECT_EQ(content->server.CountRequests("/lzmas/uilods/"), 1);

  Lua("view:SetActive(false)");
  EXPECT_EQ(CountAtlasReferences("uis/frames"), 0);
  EXPECT_EQ(TexturePools::Instance().GetRefCount("uis/backs", "cloth.png"), 0);
  Lua("view:SetActive(true)");
  RunFrames();
  EXPECT_THAT(Left(), IsColor(kFirst));
  EXPECT_EQ(CountAtlasReferences("uis/frames"), 1);
  EXPECT_THAT(TakeErrors(), IsEmpty());

  const Ref<Texture> placeholder = UILods::TryGetLodTexture("cloth.png");
  Lua("GameRoot.Instance:Restart()");
  ASSERT_EQ(AwaitBoot(), std::nullopt);
  EXPECT_FALSE(placeholder);
  EXPECT_THAT(TakeErrors(), testing::Not(testing::Contains(HasSubstr("Pools]"))));
  Open();
  EXPECT_TRUE(UILods::TryGetLodTexture("cloth.png"));
}

}  // namespace
}  // namespace tavrine
