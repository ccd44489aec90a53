/*
 * Exercises three kinds of picture source: a raw image filled from an address, a mesh built from a
 * sprite, and a texture read back from a rectangle of the screen. The address tests encode small
 * PNGs, serve them over HTTP or write them to a temporary folder, assign the address through Lua,
 * and then look at the texture, size and enabled state of the raw image. Web loads finish in later
 * frames and are waited for, while plain local paths are checked straight after the assignment.
 * The mesh test looks at vertex data, and the GPU tests compare rendered or captured pixels.
 */
#include "widgets/images/image_sources.h"

#include "engine/assets/resources.h"
#include "engine/gfx/resources/bitmap.h"
#include "engine/gfx/shading/shader.h"
#include "support/engine/gpu_test.h"
#include "support/engine/http_server.h"
#include "support/engine/lua_fixture.h"
#include "ui/toolkit/layout/layout_component.h"
#include "widgets/widget_test.h"
#include "widgets/widgets_bindings.h"

namespace tavrine {
namespace {

using testing::HasSubstr;

// Replaces the whole pixel array with one colour before encoding, so the array always matches the
// bitmap's dimensions: {8, 8} gives 64 equal pixels. The bytes come back as a string because the
// server and the file writer are both handed one.
std::string Picture(Vector2Int size, const Color& color) {
  Bitmap bitmap{size.x, size.y};
  bitmap.pixels.assign(static_cast<size_t>(size.x * size.y), Color32(color));
  const Bytes png = bitmap.EncodePng();
  return {png.begin(), png.end()};
}

class ImageSourcesTest : public WithLua<WidgetTest> {
 protected:
  // The bindings come first, since the scripts reach the loader through its Lua property. The
  // rectangle starts at 10 x 10, a size that no test picture has, so a fitted size cannot be
  // mistaken for the initial one.
  ImageSourcesTest() {
    BindWidgets(*lua);
    portrait = Add(R"({"name": "Portrait", "components": [{"type": "Engine.RectTransform", "sizeDelta": [10, 10]},
      {"type": "Engine.UI.RawImage"}, {"type": "Engine.UI.AspectRatioFitter"},
      {"type": "Tavrine.LoadRawImageURL", "autoFitNativeSize": true, "autoUpdateAspectRatio": true}]})");
    loader = portrait->GetComponent<LoadRawImageURL>();
    image = portrait->GetComponent<RawImage>();
    lua->SetGlobal("loader", loader);
  }
  // Hands the address over as a global instead of splicing it into the script, so quotes or
  // backslashes in a path cannot break the Lua source.
  void SetUrl(const std::string& address) {
    lua->SetGlobal("address", address);
    RunLua("loader.URL = address");
  }
  // Tests false while the image has no texture, which is how the tests ask whether a picture is
  // showing.
  Ref<Texture2D> Shown() const { return image->GetTexture().As<Texture2D>(); }

  HttpServer server;
  Ref<SceneObject> portrait;
  Ref<LoadRawImageURL> loader;
  Ref<RawImage> image;
};

TEST_F(ImageSourcesTest, APictureFromTheWebShowsAtItsSizeAndTheLastAddressWins) {
  EXPECT_FALSE(image->IsEnabled()) << "no picture yet";
  server.Serve("/red.png", Picture({40, 20}, Color(1, 0, 0, 1)));
  server.Serve("/blue.png", Picture({8, 8}, Color(0, 0, 1, 1)));
  // Holds back the answer for red, so that blue, although asked for second, is the first to
  // arrive.
  server.Inject("/red.png", HttpServer::Fault::Stall, 1);
  SetUrl(server.GetUrl("/red.png"));
  SetUrl(server.GetUrl("/blue.png"));
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(Shown()); }));
  // Lets the stale red answer through and gives it frames to do damage. Had it been applied, the
  // width would be 40 instead of 8.
  server.Release();
  RunFrames(5);
  EXPECT_EQ(Shown()->GetWidth(), 8);
  EXPECT_EQ(Shown()->GetPixel(3, 3), Color(0, 0, 1, 1));
  EXPECT_TRUE(image->IsEnabled());
  // autoFitNativeSize has resized the rectangle from 10 x 10 to the 8 x 8 of the picture.
  EXPECT_EQ(portrait->GetComponent<RectTransform>()->GetRect().GetSize(), Vector2(8, 8));

  // Setting the same address again loads nothing.
  const int asked = server.CountRequests();
  SetUrl(server.GetUrl("/blue.png"));
  RunFrames(3);
  EXPECT_EQ(server.CountRequests(), asked);

  // An address that the server refuses clears the picture.
  SetUrl(server.GetUrl("/gone.png"));
  ASSERT_TRUE(RunUntil([&] { return !Shown(); }));
  EXPECT_FALSE(image->IsEnabled());
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(HasSubstr("is no picture")));
}

TEST_F(ImageSourcesTest, OnlyWebAndFileAddressesAreFetchedAndNoRedirectReachesAFile) {
  const TempFolder folder;
  WriteFile(folder / "secret.png", Picture({4, 4}, kWhite));
  // The target exists and is a valid picture, so a followed redirect would show it. With a missing
  // file the test would pass for the wrong reason.
  server.Redirect("/portrait.png", "file://" + (folder / "secret.png").string());
  SetUrl(server.GetUrl("/portrait.png"));
  RunFrames(1);
  // Stops on either outcome, so that a picture fails the next expectation and not the wait.
  // TakeErrors also empties the log, which is why the ftp check below finds its own message alone.
  ASSERT_TRUE(RunUntil([&] { return !TakeErrors().empty() || Shown(); }));
  EXPECT_FALSE(Shown());

  // The scheme is judged during the assignment: the error is there without a frame being run.
  SetUrl("ftp://127.0.0.1/portrait.png");
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(HasSubstr("neither a web address nor a file")));
  // The same file loads when the script names it directly, so what was refused above is the
  // redirect and not the file or its format.
  SetUrl("file://" + (folder / "secret.png").string());
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(Shown()); }));
  EXPECT_EQ(Shown()->GetFormat(), TextureFormat::RGBA32);
}

TEST_F(ImageSourcesTest, ALocalFileThatIsShortOrBrokenShowsNothingAndLogs) {
  const TempFolder folder;
  WriteFile(folder / "good.png", Picture({6, 3}, kWhite));
  // Three bytes are fewer than the eight of a PNG signature, so a reader that compares the
  // signature must check the length first. The other file starts with the right four bytes and
  // goes wrong after them.
  WriteFile(folder / "short", std::string("xPN"));
  WriteFile(folder / "broken.png", std::string("\x89PNG broken"));
  SetUrl((folder / "good.png").string());
  // No frames run between the assignment and this check, so a local path has to load
  // synchronously.
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Shown()->GetFormat(), TextureFormat::RGBA32);
  // The picture is 6 x 3, and 6 / 3 = 2.
  EXPECT_EQ(portrait->GetComponent<AspectRatioFitter>()->GetAspectRatio(), 2);
  // Holding this reference does not keep the texture alive; it tests false once the texture is
  // destroyed, which the check after the loop relies on.
  const Ref<Texture2D> first = Shown();
  // The first pass must remove the good picture that is still showing; the second starts from an
  // empty image.
  for (const char* name : {"short", "broken.png"}) {
    SetUrl((folder / name).string());
    EXPECT_FALSE(Shown()) << name;
    EXPECT_FALSE(image->IsEnabled()) << name;
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(HasSubstr("is no picture"))) << name;
  }
  // Frames run before the question, so a deferred destruction counts as well.
  RunFrames();
  EXPECT_FALSE(first) << "a replaced picture is freed";
  // A file that cannot be read raises an error in the script that assigns it, whereas one that
  // cannot be decoded is only logged.
  EXPECT_THAT(GetLuaError(Format("loader.URL = '{0}'", (folder / "missing.png").string())), HasSubstr("cannot read"));
  RunLua("loader.URL = ''");
  EXPECT_EQ(loader->url, "");
}

TEST_F(ImageSourcesTest, AMeshSpriteBuildsAMeshOfItsSpriteAndFreesTheOneBefore) {
  const auto object = SceneObject::Create("Banner");
  object->AddComponent<MeshFilter>();
  object->AddComponent<MeshRenderer>();
  const auto sprite = object->AddComponent<MeshSprite>();
  EXPECT_FALSE(object->GetComponent<MeshFilter>()->GetMesh()) << "nothing without a sprite";
  Bitmap pixels{64, 32};
  pixels.pixels.assign(64 * 32, Color32(kWhite));
  const auto texture = Texture2D::FromBitmap(pixels);
  // Takes the right half of a 64 x 32 texture at 32 pixels per unit with a central pivot. The quad
  // is therefore one unit wide and runs from -0.5 to 0.5, and its first u is 32 / 64 = 0.5.
  sprite->SetSprite(Sprite::Create(texture, {32, 0, 32, 32}, {0.5f, 0.5f}, 32));
  const Ref<Mesh> first = object->GetComponent<MeshFilter>()->GetMesh();
  ASSERT_TRUE(first);
  // Refers into the first mesh, so it must not be read after the next SetSprite, which gets that
  // mesh freed.
  const MeshData& data = first->GetData();
  EXPECT_EQ(data.positions.size(), 4u);
  EXPECT_EQ(data.indices.size(), 6u);
  EXPECT_EQ(data.positions[0], Vector3(-0.5f, -0.5f, 0));
  EXPECT_EQ(data.uv0[0], Vector4(0.5f, 0, 0, 0));
  sprite->SetSprite(Sprite::Create(texture, {0, 0, 32, 32}));
  RunFrames();
  EXPECT_FALSE(first);
  EXPECT_EQ(object->GetComponent<MeshRenderer>()->GetSharedMaterials().at(0), MeshSprite::GetMaterial());
}

using MeshSpriteTest = GpuTest;

TEST_F(MeshSpriteTest, DrawsItsSpriteWithThePackagedShader) {
  Resources::Load<Shader>("ui_sprite_mesh.shader");
  AddCamera();
  const auto object = SceneObject::Create("Banner");
  object->AddComponent<MeshFilter>();
  object->AddComponent<MeshRenderer>();
  Bitmap pixels{2, 2};
  pixels.pixels.assign(4, Color32(Color(1, 0.5f, 0, 1)));
  // Two pixels at 2 pixels per unit make a quad of one unit. The pivot {} is (0, 0), so the quad
  // extends right and up from the object's origin and leaves the pixel at x = 16 uncovered.
  object->AddComponent<MeshSprite>()->SetSprite(Sprite::Create(Texture2D::FromBitmap(pixels), {0, 0, 2, 2}, {}, 2));
  Render();
  EXPECT_THAT(Pixel(48, 48), IsColor({1, 0.5f, 0}));
  EXPECT_THAT(Pixel(16, 48), IsColor(kBlack)) << "left of the sprite";
}

class ScreenCaptureTest : public GpuTest {
 protected:
  ConnectedClient connected;
};

TEST_F(ScreenCaptureTest, ARectangleThatLeavesTheScreenIsReadOnlyWhereItIsOn) {
  SetScreenSize(200, 100);
  // Red is a strip 50 wide along the left edge over the full height. Area has no graphic and just
  // marks the rectangle to read; Snapshot names it by a path that goes up to the parent and down
  // to its sibling.
  const auto ui = InstantiateSource(R"({"name": "Ui", "components": [{"type": "Engine.Canvas"}], "children": [
    {"name": "Red", "components": [{"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0], "sizeDelta": [50, 0]},
      {"type": "Engine.UI.Image", "color": [1, 0, 0, 1]}]},
    {"name": "Area", "components": [{"type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
      "anchoredPosition": [-20, 80], "sizeDelta": [60, 30]}]},
    {"name": "Snapshot", "components": [{"type": "Engine.RectTransform", "anchoredPosition": [60, 0], "sizeDelta": [60, 30]},
      {"type": "Engine.UI.RawImage"}, {"type": "Tavrine.ReadUIRender", "m_UIRectRender": "#./../Area"}]}]})");
  AddCamera();
  Render();
  Render();
  const auto texture =
      ui->GetTransform()->Find("Snapshot")->GetSceneObject()->GetComponent<RawImage>()->GetTexture().As<Texture2D>();
  ASSERT_TRUE(texture);
  // The texture keeps the full 60 x 30 of the rectangle, although only 40 x 20 of it lies on the
  // screen. Texture pixel (x, y) therefore stands for screen pixel (x - 20, y + 80), and the part
  // off the screen is opaque black.
  EXPECT_EQ(texture->GetWidth(), 60);
  EXPECT_EQ(texture->GetHeight(), 30);
  // The rectangle runs from (-20, 80) to (40, 110) of a 200 x 100 screen.
  EXPECT_EQ(Color32(texture->GetPixel(5, 5)), Color32(0, 0, 0, 255)) << "left of the screen";
  // Screen pixel (10, 85), inside the red strip.
  EXPECT_EQ(Color32(texture->GetPixel(30, 5)), Color32(255, 0, 0, 255));
  // Screen pixel (10, 105), past the height of 100, although its column is red further down.
  EXPECT_EQ(Color32(texture->GetPixel(30, 25)), Color32(0, 0, 0, 255)) << "above the screen";
}

}  // namespace
}  // namespace tavrine
