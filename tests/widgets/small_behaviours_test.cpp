/*
 * Tests a handful of small widgets that share little beyond the fixture: greying a panel, hiding
 * after a delay, relaying trigger entries, a dropdown that reports its list, and tap effects taken
 * from a pool. Most act over time, so the tests change something, run frames and then look at the
 * objects or at the recorded notices. The dropdown has a fixture with Lua, because its listeners
 * are script functions and its state is a script property.
 */
#include "widgets/misc/small_behaviours.h"

#include "assets/loading/scene_objects.h"
#include "core/game_layers.h"
#include "support/client/pooled_content.h"
#include "support/engine/lua_fixture.h"
#include "ui/toolkit/drawables/image.h"
#include "widgets/widget_test.h"
#include "widgets/widgets_bindings.h"

namespace tavrine {
namespace {

using testing::ElementsAre;

using SmallBehavioursTest = WidgetTest;

// The children cover the cases: Hidden is inactive and must still be greyed, while Glow is exempt
// by its tag and Spark by its layer.
TEST_F(SmallBehavioursTest, GreyingReachesEveryGraphicButEffectsAndUndoes) {
  const auto panel =
      Add(R"({"name": "Panel", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.Image"},
      {"type": "Tavrine.UIGrey"}],
    "children": [{"name": "Hidden", "active": false, "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.Image"}]},
                 {"name": "Glow", "tag": "UIEffect", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.Image"}]},
                 {"name": "Spark", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.Image"}]}]})");
  // Reads the material set on the graphic itself, where none means ungreyed. An empty name stands
  // for the panel.
  const auto material = [&](std::string_view name) {
    const Ref<Transform> part = name.empty() ? panel->GetTransform() : panel->GetTransform()->Find(name);
    return part->GetSceneObject()->GetComponent<Image>()->GetOwnMaterial();
  };
  panel->GetTransform()->Find("Spark")->GetSceneObject()->SetLayer(GameLayers::UIEffect1());
  const auto grey = panel->GetComponent<UIGrey>();
  // A request without a material must leave the state ungreyed too, or the flag and the graphics
  // would disagree.
  grey->SetIsGrey(true, nullptr);
  EXPECT_FALSE(grey->GetIsGrey()) << "greying needs a material";
  // Its contents do not matter; the checks compare identity.
  const auto greyMaterial = Material::Create(nullptr);
  grey->SetIsGrey(true, greyMaterial);
  EXPECT_EQ(material(""), greyMaterial);
  EXPECT_EQ(material("Hidden"), greyMaterial);
  EXPECT_FALSE(material("Glow"));
  EXPECT_FALSE(material("Spark"));
  grey->SetIsGrey(false, nullptr);
  EXPECT_FALSE(material(""));
  EXPECT_FALSE(material("Hidden"));
}

TEST_F(SmallBehavioursTest, ShowingAgainRestartsTheWholeDelay) {
  const auto toast = Add(R"({"name": "Toast", "components": [{"type": "Tavrine.DelaySetDisactive", "delayTime": 1}]})");
  // With frames of a sixtieth of a second, 45 of them are 0.75 s of the 1 s delay. After the
  // restart another 45 bring the total to 1.5 s but the new wait only to 0.75, so the toast still
  // shows; 20 more make about 1.08 s and hide it.
  RunFrames(45);
  toast->SetActive(false);
  toast->SetActive(true);
  RunFrames(45);
  EXPECT_TRUE(toast->IsActiveSelf());
  RunFrames(20);
  EXPECT_FALSE(toast->IsActiveSelf());
}

TEST_F(SmallBehavioursTest, ATriggerRelayTellsOfEachFlatColliderThatComesIn) {
  const auto pit = Add(R"({"name": "Pit", "components": [{"type": "Engine.RectTransform", "sizeDelta": [100, 100]},
      {"type": "Engine.BoxCollider2D", "size": [100, 100], "isTrigger": true}, {"type": "Tavrine.ListenTrigger"}]})");
  const auto coin =
      Add(R"({"name": "Coin", "components": [{"type": "Engine.RectTransform", "anchoredPosition": [200, 0]},
      {"type": "Engine.CircleCollider2D", "radius": 10}]})");
  const auto relay = pit->GetComponent<ListenTrigger>();
  relay->triggerenter = [&](Ref<SceneObject> visitor) { heard.push_back(visitor->GetName()); };
  // Runs frames after the move, as the overlap is noticed by the simulation and not by setting the
  // position.
  const auto moveTo = [&](float x) {
    coin->GetComponent<RectTransform>()->SetAnchoredPosition({x, 0});
    RunFrames(2);
  };
  moveTo(200);
  EXPECT_THAT(TakeHeard(), testing::IsEmpty());
  // The pit ends at x = 50 and the coin has radius 10, so at 55 it reaches in to 45 and has
  // entered. Going on to 0 stays inside and must not be told again.
  moveTo(55);
  moveTo(0);
  EXPECT_THAT(TakeHeard(), ElementsAre(coin->GetName()));
  // Leaving fully and coming back is a new entry.
  moveTo(200);
  moveTo(0);
  EXPECT_THAT(TakeHeard(), ElementsAre(coin->GetName()));
  moveTo(200);
  // Disabled while the coin is outside, so the move that follows would otherwise be reported.
  relay->SetEnabled(false);
  moveTo(0);
  EXPECT_THAT(TakeHeard(), testing::IsEmpty());
}

class DropdownScript : public WithLua<WidgetTest> {
 protected:
  DropdownScript() { BindWidgets(*lua); }
  // Puts a fresh table in place of the old one before returning it. The listeners look up heard by
  // name on each call, so they go on writing to the new table.
  std::vector<std::string> LuaHeard() {
    return lua->DoString<std::vector<std::string>>("local h = heard; heard = {}; return h");
  }
};

TEST_F(DropdownScript, TellsItsListenersOnceWhenItsListOpensAndClosesUntilTheyLeave) {
  const auto object = Add(R"({"name": "Class", "components": [{"type": "Engine.RectTransform", "sizeDelta": [200, 40]},
      {"type": "Engine.UI.Image"},
      {"type": "Tavrine.DropdownEx", "options": ["A", "B"], "listTemplate": "#./List",
       "activeSceneObject": ["#./Open"], "inactiveSceneObject": ["#./Closed"]}],
    "children": [{"name": "Open", "active": false}, {"name": "Closed"},
      {"name": "List", "active": false, "components": [{"type": "Engine.RectTransform", "sizeDelta": [0, 80]}, {"type": "Engine.UI.Image"}],
       "children": [{"name": "Rows", "components": [{"type": "Engine.RectTransform"}], "children": [
         {"name": "Row", "components": [{"type": "Engine.RectTransform", "sizeDelta": [0, 30]}, {"type": "Engine.UI.Toggle"}]}]}]}]})");
  const auto dropdown = object->GetComponent<DropdownEx>();
  lua->SetGlobal("dropdown", dropdown);
  // The first listener is a named global so that the same function value can be passed again to
  // remove it. The second has no name and stays to the end.
  RunLua(R"(
    heard = {}
    function first(open) table.insert(heard, 'first ' .. tostring(open)) end
    dropdown:AddListChangeListener(first)
    dropdown:AddListChangeListener(function(open) table.insert(heard, 'second ' .. tostring(open)) end))");
  const auto active = [&](std::string_view name) {
    return object->GetTransform()->Find(name)->GetSceneObject()->IsActiveSelf();
  };
  dropdown->Show();
  RunFrames();
  EXPECT_THAT(LuaHeard(), ElementsAre("first true", "second true"));
  EXPECT_TRUE(RunLua<bool>("return dropdown.ListShowStatus"));
  EXPECT_TRUE(active("Open"));
  EXPECT_FALSE(active("Closed"));

  // Removed while the list is open, so the close must reach the second listener alone.
  RunLua("dropdown:RemoveListChangeListener(first)");
  dropdown->Hide();
  RunFrames(30);
  EXPECT_THAT(LuaHeard(), ElementsAre("second false"));
  EXPECT_FALSE(RunLua<bool>("return dropdown.ListShowStatus"));
  EXPECT_FALSE(active("Open"));
  EXPECT_TRUE(active("Closed"));

  // A script may set the state itself; only a change is told.
  RunLua("dropdown.ListShowStatus = true dropdown.ListShowStatus = true");
  // Two assignments of true give one notice. The linked objects follow the property too, though
  // the list itself was not opened by Show.
  EXPECT_THAT(LuaHeard(), ElementsAre("second true"));
  EXPECT_TRUE(active("Open"));
}

TEST_F(SmallBehavioursTest, TapEffectsComeInTurnAndEachReleasesTheOneBefore) {
  // Three templates whose names carry their number, so the order of the taps can be read from the
  // names of the clones.
  Sources sources;
  for (int i = 1; i <= 3; ++i) {
    sources.emplace(Format("misc/clickeffect/clickeffect{0}.template", i),
                    Format(R"({{"name": "Effect{0}", "components": [{{"type": "Engine.RectTransform"}}]}})", i));
  }
  PooledContent content(sources);
  const auto clicker =
      Add(R"({"name": "Taps", "components": [{"type": "Engine.RectTransform"}, {"type": "Tavrine.UIMouseClick",
    "normal_scale": [2, 2, 2]}]})")
          ->GetComponent<UIMouseClick>();
  // Finds the first child that is really visible; effects already released are inactive and passed
  // over.
  const auto activeEffect = [&]() -> Ref<SceneObject> {
    for (int i = 0; i < clicker->GetTransform()->GetChildCount(); ++i) {
      const auto child = clicker->GetTransform()->GetChild(i)->GetSceneObject();
      if (child->IsActiveInHierarchy()) return child;
    }
    return nullptr;
  };
  std::vector<std::string> shown;
  Ref<SceneObject> previous;
  for (int i = 0; i < 4; ++i) {
    clicker->ShowClickEffect();
    // An effect may need frames to arrive, and the one before can stay visible until then, so the
    // wait also asks for a different object.
    ASSERT_TRUE(RunUntil([&] { return activeEffect() && activeEffect() != previous; }));
    const auto effect = activeEffect();
    shown.push_back(effect->GetName());
    EXPECT_EQ(effect->GetTransform()->GetLocalScale(), Vector3(2));
    if (previous) {
      EXPECT_FALSE(previous->IsActiveInHierarchy()) << "released to the pool";
    }
    previous = effect;
  }
  // The fourth tap wraps round to the first effect.
  EXPECT_THAT(shown, ElementsAre("Effect1(Clone)", "Effect2(Clone)", "Effect3(Clone)", "Effect1(Clone)"));
}

}  // namespace
}  // namespace tavrine
