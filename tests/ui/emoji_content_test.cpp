/*
 * Boots a whole client against a test server and checks emoji text from the download of its
 * content to the pixels on screen. The fixture supplies the emoji table, atlas, font and chat
 * view, and a startup script that opens the view and records clicks. A test first starts the
 * client, then opens a line of markup and waits for its font, and finally reads pixels at the
 * middle of a glyph's quad. Failures are injected at the server, after which the tests check that
 * a later request succeeds.
 */
#include "engine/assets/resources.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/screen_points.h"
#include "support/client/client_test.h"
#include "support/client/pooled_content.h"
#include "ui/emoji/emoji_text.h"
#include "ui/emoji/emoji_texts.h"
#include "ui/fonts/font_attachs.h"
#include "ui/toolkit/base/ui_data.h"

namespace tavrine {
namespace {

using testing::HasSubstr;
using Fault = HttpServer::Fault;

// The two colours share no channel, so sampling a wrong atlas cell cannot be mistaken for the
// right one.
constexpr Color kProbe{0, 1, 0}, kElsewhere{1, 0, 0};

/// Four by four cells of 8 pixels, all red but the second of the top row.
std::string MakeAtlas() {
  Bitmap picture{32, 32};
  for (int index = 0; index < 32 * 32; ++index) {
    // Rows count from the bottom, so row 3 is the top. Index 776 is pixel (8, 24), thus column 1
    // and row 3, which matches the 0.25 and 0.75 in the emoji table.
    const int column = index % 32 / 8, rowFromBottom = index / 32 / 8;
    picture.pixels.emplace_back(column == 1 && rowFromBottom == 3 ? kProbe : kElsewhere);
  }
  return std::string(AsText(picture.EncodePng()));
}

/// The whole client with the emoji table, its material and atlas, the default font, and a chat view whose line is an
/// emoji text, which waits for the downloaded font.
class EmojiContent : public ClientTest {
 protected:
  void Start() {
    Boot({{"misc/bundle/emoji.txt", "id\tname\tcount\tx\ty\tw\th\tkind\n1\tprobe\t1\t0.25\t0.75\t0.25\t0.25\t1\n"},
          {"misc/bundle/uiemoji.mat", R"({"shader": "packaged/ui/ui_emoji.shader"})"},
          {"uis/emoji_atlas/emoji_tex.png", MakeAtlas()},
          {"font_ttfs/fzhtjw.font", R"({"name": "fzhtjw.ttf", "installed": "truetype/wqy/wqy-microhei.ttc"})"},
          {"uis/view/chat/chat.template", R"({"name": "Chat",
            "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.Canvas"}, {"type": "Engine.UI.GraphicRaycaster"},
                           {"type": "UIBaseView"}],
            "children": [{"name": "Line", "components": [
              {"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
               "sizeDelta": [40, 40]},
              {"type": "EmojiTextSpace.EmojiText", "fontData": {"fontSize": 24}},
              {"type": "SrpEngine.WebGL.FontAttach", "fontType": "DefaultTTF"}]}]})"},
          {kStartup, R"(
            function GameUpdate() end
            Id = StringPool.LuaStringToId
            clicks = {}
            function Open(markup)
              line = nil
              SceneObjects.CreateInId(Id("uis/view/chat"), Id("chat.template"), true, function(_, made)
                line = made.transform:Find("Line"):GetComponent(EmojiTextSpace.EmojiText)
                line.text = markup
                line:AddClickListener(function(x, y) table.insert(clicks, 7) end, 7)
              end, LoadPriority.High)
            end)"}});
    // The loading screen's canvas would otherwise cover the pixels the tests read.
    FindLoadingPart("Background")->GetComponentInParent<Canvas>(true)->GetSceneObject()->SetActive(false);
    AddCamera();
  }

  /// Opens the chat view with that line and waits until its font has come.
  Ref<EmojiText> Open(const std::string& markup) {
    // The script resets `line` before it loads the view, so the wait below cannot end on an
    // earlier line. The markup goes between single quotes and must not contain one.
    Lua(Format("Open('{0}')", markup));
    // Returns null when the view or the font does not arrive, so callers assert the result before
    // using it.
    if (!RunUntilLua("line") || !RunUntil(IsFontDownloaded)) return nullptr;
    RunFrames(2);
    return SceneObject::Find("Line")->GetComponent<EmojiText>();
  }

  /// The boot makes the packaged font the default; the download replaces it.
  static bool IsFontDownloaded() {
    // Comparing with the packaged font is what tells the download from the boot's default; a
    // default font being set is not enough.
    return FontData::defaultFont && FontData::defaultFont != Resources::Load<Font>("default.font");
  }

  /// The screen pixel at the middle of quad `quad` of the text's mesh.
  static Color32 PixelOfQuad(const Ref<EmojiText>& text, int quad) {
    const std::vector<Vector3>& positions = text->GetWorkerMesh()->GetData().positions;
    // Vertices 0 and 2 of a quad are opposite corners, so their mean is its centre. Quad 2, for
    // example, uses vertices 8 and 10.
    const Vector3 middle = (positions[quad * 4] + positions[quad * 4 + 2]) * 0.5f;
    const Ref<Camera> camera = text->GetCanvas()->GetRootCanvas()->GetWorldCamera();
    const Vector2 point = ScreenPoints::FromWorld(text->GetTransform()->TransformPoint(middle), camera);
    // Reads the picture drawn last, so callers render after changing the text.
    return Pixel(static_cast<int>(point.x), static_cast<int>(point.y));
  }
};

TEST_F(EmojiContent, AnUnderlineDrawsInTheColourOfItsSpan) {
  Start();
  const Ref<EmojiText> line = Open("<line>WWWW</line>");
  ASSERT_TRUE(line);
  // Thickens the underline so that its middle surely covers the sampled pixel, and the move up
  // then keeps it on screen.
  line->SetLineScale(4);
  line->GetRectTransform()->SetAnchoredPosition({0, 40});
  RunFrames();
  // Five quads of four vertices. The underline comes after the glyphs and is quad 4.
  ASSERT_EQ(line->GetWorkerMesh()->GetVertexCount(), 20) << "four glyphs and the underline";
  Render();
  EXPECT_THAT(PixelOfQuad(line, 4), IsColor(kWhite));
}

TEST_F(EmojiContent, AnEmojiShowsItsAtlasCellOnceTheAtlasArrivesAndAgainAfterAFailureAndARestart) {
  Start();
  // The fault has to be in place before the line opens, because parsing an emoji is what starts
  // the atlas download.
  content->server.Inject("/uis/emoji_atlas_", Fault::NotFound);
  Ref<EmojiText> line = Open("ab[probe]");
  ASSERT_TRUE(line);
  // The download layer tries a while before it gives up.
  ASSERT_TRUE(RunUntil([] { return EmojiTexts::GetLoadState() == EmojiTexts::LoadState::None; }, 1));
  EXPECT_THAT(TakeErrors(), testing::Contains(HasSubstr("[EmojiTexts] TryLoadEmoj 失败: uis/emoji_atlas")));
  Render();
  EXPECT_THAT(PixelOfQuad(line, 2), IsColor(kBlack)) << "transparent without its atlas";
  content->server.ClearFaults();
  // The failed attempts may be several, so their number is kept and the retry is counted from
  // there.
  const int failed = content->server.CountRequests("/uis/emoji_atlas_");

  // The next parse that emits an emoji asks again.
  Lua("line.text = 'ba[probe]'");
  ASSERT_TRUE(RunUntil([] { return EmojiTexts::HasTexture(); }));
  Render();
  EXPECT_THAT(PixelOfQuad(line, 2), IsColor(kProbe));
  EXPECT_THAT(PixelOfQuad(line, 0), testing::Not(IsColor(kProbe)));
  // One more request must do: the atlas is not fetched repeatedly once it has come.
  EXPECT_EQ(content->server.CountRequests("/uis/emoji_atlas_"), failed + 1);

  GameRoot::Instance->Restart();
  ASSERT_EQ(AwaitBoot(), std::nullopt);
  EXPECT_EQ(EmojiTexts::GetLoadState(), EmojiTexts::LoadState::None);
  EXPECT_FALSE(IsFontDownloaded()) << "the downloaded font went with the restart";
  // The restarted client has a new loading screen, which must be hidden again.
  FindLoadingPart("Background")->GetComponentInParent<Canvas>(true)->GetSceneObject()->SetActive(false);
  // The emoji is now the first character, so it is quad 0. The old line belonged to the client
  // before the restart.
  line = Open("[probe]");
  ASSERT_TRUE(line);
  ASSERT_TRUE(RunUntil([] { return EmojiTexts::HasTexture(); }));
  Render();
  EXPECT_THAT(PixelOfQuad(line, 0), IsColor(kProbe));
}

TEST_F(EmojiContent, TextWaitsHiddenForItsFontAndAFailedFontIsAskedForAgain) {
  Start();
  content->server.Inject("/font_ttfs_", Fault::NotFound);
  // Calls the script directly, since the fixture's own Open would wait for a font that cannot come
  // yet.
  Lua("Open('x')");
  ASSERT_TRUE(RunUntilLua("line"));
  const Ref<EmojiText> line = SceneObject::Find("Line")->GetComponent<EmojiText>();
  std::vector<std::string> errors;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Taking the errors empties the list, so they are gathered across polls and one that came
        // early is not lost.
        std::ranges::move(TakeErrors(), std::back_inserter(errors));
        return std::ranges::any_of(
            errors, [](const std::string& line) { return line.find("LoadDefaultFont：Fail") != std::string::npos; });
      },
      1));
  // The object stays active and enabled; the text is held back by the rendering switch until its
  // font is there.
  EXPECT_TRUE(line->IsForceRenderingOff());
  EXPECT_FALSE(IsFontDownloaded());

  // Enabling it again starts the download once more; now it comes.
  content->server.ClearFaults();
  line->GetSceneObject()->SetActive(false);
  line->GetSceneObject()->SetActive(true);
  ASSERT_TRUE(RunUntil(IsFontDownloaded));
  EXPECT_FALSE(line->IsForceRenderingOff());
  EXPECT_EQ(line->GetFont(), FontData::defaultFont);
}

TEST_F(EmojiContent, AClickOnASpanCallsTheScriptOnce) {
  Start();
  const Ref<EmojiText> line = Open("<button><7>WWWW</button>");
  ASSERT_TRUE(line);
  const Ref<Canvas> view = line->GetCanvas()->GetRootCanvas();
  // The view is given a camera so that the click is resolved through it to a place in the text.
  view->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
  view->SetWorldCamera(AddCamera());
  Click(line->GetSceneObject());
  RunFrames(2);
  // The count of 1 shows that one click reaches the listener once, and the 7 is what the listener
  // stored.
  EXPECT_EQ(Lua("return #clicks, clicks[1]"), "1 7");
}

}  // namespace
}  // namespace tavrine
