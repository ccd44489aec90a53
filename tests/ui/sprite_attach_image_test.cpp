/*
 * Follows one pooled icon from its template to its destruction: the image must stay hidden until
 * its sprite has loaded, and a second sprite must come from the same atlas texture. Loading takes
 * frames, so the test waits with RunUntil before it looks at each new state. The closing checks
 * count what is still held, so they come after the icon is destroyed.
 */
#include <gmock/gmock.h>

#include "assets/attach/sprite_attach.h"
#include "assets/loading/scene_objects.h"
#include "assets/materials/material_datas.h"
#include "assets/pools/sprite_atlas_pools.h"
#include "content/packs/string_pool.h"
#include "support/client/pooled_content.h"
#include "support/engine/engine_test.h"
#include "ui/toolkit/drawables/image.h"

namespace tavrine {
namespace {

using testing::IsEmpty;

using SpriteAttachImage = EngineTest;

TEST_F(SpriteAttachImage, AnImageIsHiddenUntilItsSpriteArrivesAndShowsTheAtlasOfAChangedOne) {
  const PooledContent content({{"things/icon.template", R"({"components": [
                                  {"type": "Engine.UI.Image", "sprite": "icons/coin.png"},
                                  {"type": "SrpEngine.WebGL.SpriteAttach"}]})"},
                               {"icons/coin.png", MakePng(Color(0, 0, 1))},
                               {"icons/gem.png", MakePng(Color(0, 1, 0))},
                               {"icons/images_atlas.spriteatlas", "{}"}});
  Ref<SceneObject> icon;
  SceneObjects::Create(
      "things", "icon.template", false, [&](int, Ref<SceneObject> made) { icon = made; }, LoadPriority::Normal);
  ASSERT_TRUE(RunUntil([&] { return bool(icon); }));
  const auto image = icon->GetComponent<Image>();
  // The callback delivers the object before its sprite has loaded, so these two checks must come
  // before more frames run.
  EXPECT_FALSE(image->GetSprite());
  EXPECT_TRUE(image->IsForceRenderingOff());
  ASSERT_TRUE(RunUntil([&] { return bool(image->GetSprite()); }));
  EXPECT_FALSE(image->IsForceRenderingOff());
  const Ref<Texture> atlas = image->GetSprite()->texture;

  icon->GetComponent<SpriteAttach>()->LoadSprite(StringPool::LuaStringToId("icons"),
                                                 StringPool::LuaStringToId("gem.png"), true);
  // The coin may still be shown while the gem loads, hence the wait for the name, which lacks the
  // file's extension.
  ASSERT_TRUE(RunUntil([&] { return image->GetSprite() && image->GetSprite()->GetName() == "gem"; }));
  EXPECT_EQ(image->GetSprite()->texture, atlas);

  DestroyImmediate(icon);
  EXPECT_EQ(SpriteAtlasPools::Instance().pools.GetRefCount("icons", SpriteAtlasPools::imageAtlasName), 0);
  EXPECT_EQ(MaterialDatas::GetUsingMaterialCount(), 0);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

}  // namespace
}  // namespace tavrine
