#include "support/client/art_font.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/screen_points.h"
#include "engine/gfx/shading/material.h"
#include "support/client/client_test.h"
#include "ui/fonts/font_attachs.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {
namespace {

using Fault = HttpServer::Fault;

constexpr Color kSmall{1, 0, 0}, kFull{0, 1, 0};

/// The whole client with an art font whose two pictures have colours of their own, and views of a number in that font.
class ArtFont : public ClientTest {
 protected:
  void Start() {
    Sources sources = ArtFontSources(kSmall, kFull);
    sources[kStartup] = R"(
            function GameUpdate() end
            Id = StringPool.LuaStringToId
            function Show(name)
              shown = false
              SceneObjects.CreateInId(Id("uis/fonts_bundle"), Id("number.template"), true, function(_, made)
                made.name = name
                shown = true
              end, LoadPriority.High)
            end)";
    Boot(sources);
    FindLoadingPart("Background")->GetComponentInParent<Canvas>(true)->GetSceneObject()->SetActive(false);
    AddCamera();
  }

  /// Makes a number of that name and waits until it is there.
  Ref<Text> Show(std::string_view name) {
    Lua(Format("Show('{0}')", name));
    if (!RunUntilLua("shown")) return nullptr;
    return SceneObject::Find(Format("{0}/Digits", name))->GetComponent<Text>();
  }
  static bool IsArtFont(FontAttachs::LoadState state) {
    return FontAttachs::GetLoadState(FontAttach::FontType::ArtFont) == state;
  }
  /// The screen pixel at the middle of the text's glyph.
  Color32 GlyphPixel(const Ref<Text>& text) {
    Render();
    const std::vector<Vector3>& positions = text->GetWorkerMesh()->GetData().positions;
    const Vector3 middle = (positions[0] + positions[2]) * 0.5f;
    const Vector2 point = ScreenPoints::FromWorld(text->GetTransform()->TransformPoint(middle), nullptr);
    return Pixel(static_cast<int>(point.x), static_cast<int>(point.y));
  }
};

TEST_F(ArtFont, ATextEnabledWhileTheSmallPictureIsInUseShowsAtOnceAndIsRedrawnWithTheFullOne) {
  Start();
  // The full picture waits until it is let through. On a loaded machine that may take longer than its time-out, which
  // only sends it again, to be held again.
  content->server.Inject(content->GetFileName("uis/fonts_texture"), Fault::Stall);
  const Ref<Text> first = Show("First");
  ASSERT_TRUE(first);
  ASSERT_TRUE(RunUntil([] { return IsArtFont(FontAttachs::LoadState::LODLoaded); }));
  EXPECT_FALSE(first->IsForceRenderingOff());
  const Ref<Texture> small = first->GetFont()->GetMaterial()->GetMainTexture();
  ASSERT_TRUE(small);

  const Ref<Text> second = Show("Second");
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->IsForceRenderingOff()) << "not hidden while the small picture stands in";
  RunFrames(2);
  EXPECT_THAT(GlyphPixel(second), IsColor(kSmall));

  int redrawn = 0;
  second->m_OnDirtyVertsCallback += [&] { ++redrawn; };
  ASSERT_TRUE(RunUntil([&] { return content->server.CountStalled() > 0; }));
  content->server.ClearFaults();
  content->server.Release();
  ASSERT_TRUE(RunUntil([] { return IsArtFont(FontAttachs::LoadState::Loaded); }));
  EXPECT_EQ(redrawn, 1);
  RunFrames(2);
  EXPECT_THAT(GlyphPixel(second), IsColor(kFull));
  EXPECT_THAT(GlyphPixel(first), IsColor(kFull));
  EXPECT_FALSE(small) << "the small picture goes once the full one is in";
}

}  // namespace
}  // namespace tavrine
