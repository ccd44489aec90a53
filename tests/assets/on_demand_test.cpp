/*
 * Boots the whole client on files served from memory and judges what it shows by the colour of one
 * pixel in the middle of the screen. The start-up script defines AskForSign, which takes the
 * creation function to use and leaves its outcome in the Lua globals `sign` and `signId`. The
 * tests stall one download on the server, ask for the sign, look at the pixel or the globals while
 * the download hangs, and then either let it go or restart the client.
 */
#include "assets/loading/scene_objects.h"
#include "assets/pools/sprite_atlas_pools.h"
#include "engine/base/encoding.h"
#include "engine/canvas/canvas.h"
#include "support/client/client_test.h"
#include "support/client/pooled_content.h"

namespace tavrine {
namespace {

/// A triangle that covers the middle of the screen, and faces the camera.
std::string MakeModel() {
  ByteWriter buffer;
  // Nine floats of four bytes make the 36 bytes that both `byteLength` fields below promise;
  // change one and the others must follow.
  for (const float number : {-1, -1, 0, 0, 1, 0, 1, -1, 0}) buffer.Write<float>(number);
  return R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"name": "Body", "mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
    "bufferViews": [{"buffer": 0, "byteLength": 36}],
    "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,)" +
         ToBase64(buffer.GetBytes()) + "\"}]}";
}

/// The whole client, whose scripts ask for a template that has its mesh and its texture in bundles of their own.
class OnDemand : public ClientTest {
 protected:
  OnDemand() {
    Boot({{"props/sign.template",
           R"({"components": [{"type": "Engine.MeshFilter", "mesh": "models/sign.gltf"}, {"type": "Engine.MeshRenderer",
                                                     "materials": ["paints/sign.mat"]}]})"},
          {"models/sign.gltf", MakeModel()},
          {"paints/sign.mat", R"({"shader": "Engine/Unlit", "textures": {"_MainTex": "pictures/sign.png"}})"},
          {"pictures/sign.png", MakePng(kPaint)},
          {"uis/a.aliasatlases", R"({"MainUI": ["pictures"]})"},
          {kStartup, R"(
            function GameUpdate() end
            function AskForSign(create)
              sign = nil
              local bundle, asset = StringPool.LuaStringToId("props"), StringPool.LuaStringToId("sign.template")
              signId = create(bundle, asset, true, function(_, made) sign = made end, LoadPriority.Normal)
            end)"}});
    // The canvas of the loading screen would otherwise be free to cover the pixel that the tests
    // read.
    FindLoadingPart("Background")->GetComponentInParent<Canvas>(true)->GetSceneObject()->SetActive(false);
    AddCamera();
  }

  static Color32 Middle() { return Pixel(80, 45); }
  bool RunUntilStalled() {
    return RunUntil([&] { return content->server.CountStalled() > 0; });
  }

  static constexpr Color kPaint{1, 0.5f, 0};
};

TEST_F(OnDemand, ATemplateStaysHiddenUntilAllOfItHasArrivedThenShowsAndIsReused) {
  // One request for the pictures' bundle hangs until Release, while the template and the mesh can
  // still arrive.
  content->server.Inject("/pictures_", HttpServer::Fault::Stall, 1);
  Lua("AskForSign(SceneObjects.CreateInId)");
  ASSERT_TRUE(RunUntilLua("sign"));
  ASSERT_TRUE(RunUntilStalled());
  // With the mesh in, the picture is what is still missing, so a black pixel after five more
  // frames means hidden, not merely unloaded.
  ASSERT_TRUE(RunUntil([] { return MeshPools::Instance().assetCount == 1; }));
  RunFrames(5);
  EXPECT_THAT(Middle(), IsColor(kBlack));

  content->server.Release();
  // Stops at the first colour that is not black, so a sign that showed for a moment without its
  // picture would fail the next check.
  ASSERT_TRUE(RunUntil([] { return !IsColor(kBlack).Matches(Middle()); }));
  EXPECT_THAT(Middle(), IsColor(kPaint));

  // Keeps the released object in `first`, to compare it with what the second request is given.
  Lua("first = sign; SceneObjects.Release(signId)");
  RunFrames();
  EXPECT_THAT(Middle(), IsColor(kBlack));
  Lua("AskForSign(SceneObjects.CreateInId)");
  RunFrames(3);
  EXPECT_EQ(Lua("return sign == first"), "true");
  EXPECT_THAT(Middle(), IsColor(kPaint));
  // Counted over both requests for the sign: the second one downloads nothing again.
  for (const char* file : {"/props_", "/models_", "/pictures_"})
    EXPECT_EQ(content->server.CountRequests(file), 1) << file;
  EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(OnDemand, WithItsAttachmentsPreloadedAnInstanceComesLateAndWholeAndPinningKeepsThem) {
  content->server.Inject("/pictures_", HttpServer::Fault::Stall, 1);
  // The pinning comes before the request. Unlike CreateInId above, this creation function does not
  // answer while the picture is stalled, so `sign` stays nil.
  Lua("ScriptCall.SetDonotDestroyGoAndAttach('props', 'sign.template') AskForSign(SceneObjects.CreateAndAttachInId)");
  ASSERT_TRUE(RunUntilStalled());
  RunFrames(5);
  EXPECT_EQ(Lua("return sign"), "nil");
  content->server.Release();
  ASSERT_TRUE(RunUntilLua("sign"));
  EXPECT_THAT(Middle(), IsColor(kPaint));
  // One template was named, yet three assets are counted, so the pinning reaches what it attaches.
  EXPECT_EQ(WebGLAssetPools::totalAssetMemPolicyCount, 3);
}

TEST_F(OnDemand, TheBootLoaderBringsTheMainAtlasAndARestartEndsWhatIsInFlight) {
  Lua("WebGLGameEngineEvent.OnSetNowRole(3, 1, 1) GameRoot.Instance:PreDownloadLuaBundles()");
  ASSERT_TRUE(RunUntil([] { return SpriteAtlasPools::Instance().pools.assetCount == 1; }));

  content->server.Inject("/props_", HttpServer::Fault::Stall, 1);
  // Both requests wait for the same stalled bundle when the restart comes.
  Lua("AskForSign(SceneObjects.CreateInId) AskForSign(SceneObjects.CreateInId)");
  ASSERT_TRUE(RunUntilStalled());
  Lua("GameRoot.Instance:Restart()");
  ASSERT_EQ(AwaitBoot(), std::nullopt);
  // Ids start from 1 again after the restart, and the single instance counted below shows that
  // neither earlier request left one behind.
  EXPECT_EQ(Lua("AskForSign(SceneObjects.CreateInId) return signId"), "1");
  EXPECT_TRUE(RunUntilLua("sign"));
  EXPECT_EQ(SceneObjects::GetCounts().goCount, 1);
}

}  // namespace
}  // namespace tavrine
