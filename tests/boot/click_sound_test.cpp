/*
 * Clicks a button that carries a ClickSound and checks that the bundle and asset names set on it
 * reach the global Lua function PlayAudio, which the startup script replaces with one that records
 * its calls.
 */
#include "support/builder/sources.h"
#include "support/client/client_test.h"
#include "widgets/buttons/buttons.h"

namespace tavrine {
namespace {

using ClickSoundTest = ClientTest;

TEST_F(ClickSoundTest, AClickOfAButtonWithASoundCallsTheScriptsPlayAudio) {
  Boot({{kStartup, "played = {} function PlayAudio(bundle, asset) table.insert(played, bundle .. '/' .. asset) end"}});
  const auto canvas = InstantiateSource(R"({"name": "Hud", "components": [
    {"type": "Engine.Canvas"}, {"type": "Engine.UI.GraphicRaycaster"}], "children": [
    {"name": "Bag", "components": [{"type": "Engine.RectTransform", "sizeDelta": [40, 40]}, {"type": "Engine.UI.Image"},
      {"type": "Engine.UI.Button"},
      {"type": "Tavrine.ClickSound", "audioAsset": {"bundleName": "audio/ui", "assetName": "click"}}]}]})");
  RunFrames();
  Click(canvas->GetTransform()->Find("Bag")->GetSceneObject());
  // Comparing the whole list also shows that one click makes one call.
  EXPECT_EQ(Lua("return table.concat(played, ' ')"), "audio/ui/click");
}

}  // namespace
}  // namespace tavrine
