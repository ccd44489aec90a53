/*
 * Builds small source trees and checks what comes out, both as files on disk and as the client
 * reads them. Most tests go through the fixture's content, while some call BuildBundles,
 * ServedTree or BuildContent directly, or run the builder as a process. Broken sources must end in
 * an Error whose text names the file and the field, and a failed BuildContent must leave its
 * output folder empty. The last tests cover the query answer and the development server, which
 * hand the built tree to a client.
 */
#include "content/content_test.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "content/packs/webgl_database.h"
#include "content/packs/webgl_init_cfg_lzma_bundle.h"
#include "content/packs/webgl_lua_confuse.h"
#include "content/packs/webgl_lua_lzma_bundles.h"
#include "content/served/content_server.h"
#include "core/query_answer.h"
#include "engine/base/compression.h"
#include "engine/base/encoding.h"
#include "engine/base/text.h"
#include "engine/gfx/resources/bitmap.h"
#include "support/engine/process.h"
#include "support/engine/sounds.h"

namespace tavrine {
namespace {

using ServedTrees = ContentTest;
using testing::StartsWith;

// Maps the path of each file to the MD5 of its bytes, so that comparing two maps finds added, lost
// and changed files alike.
std::map<Path, std::string> Digest(const Path& folder) {
  std::map<Path, std::string> digests;
  for (const Path& file : ListFiles(folder)) digests[file] = Md5Hex(*ReadFile(folder / file));
  return digests;
}

TEST_F(ServedTrees, HoldEverythingTheClientAsksFor) {
  // The pattern is written in capitals and still selects ui/a and ui/b. Both packs list fonts, and
  // the login pack is expected without it.
  Mount({"ui/a", "ui/b", "fonts"},
        R"({"packs": {"login_baseres": ["UI/*", "fonts"], "initres": ["fonts"]}, "renames": {"Find": "f"}})",
        {{"lua/login/lib/StartUp.lua", "print(1)"}, {"ui/a/more.txt", ""}});
  // The first three are not among the bundles given to Mount, yet a client must find them loaded
  // once it has mounted.
  for (const char* bundle : {"misc/bundle", "misc/material", "shaders", "fonts"}) EXPECT_TRUE(IsLoaded(bundle));
  EXPECT_THAT(*WebGLLzmaBundles::GetAllABName(WebGLLzmaBundles::loginBaseresLzma), ElementsAre("ui/a", "ui/b"));
  // One asset is the a.txt that Mount adds to each bundle, the other is more.txt.
  EXPECT_EQ(WebGLAssetBundleManifest::GetABAssetCount("ui/a"), 2);
  EXPECT_EQ(WebGLLuaConfuse::TryGetNewName("Find"), "f");
  EXPECT_THAT(*ReadTextFile(content.GetFolder() / "version.txt"), testing::StartsWith(content.GetVersion() + "_"));

  std::vector<std::string> scripts;
  for (const auto& listed : WebGLAssetBundleManifest::luaAbList) {
    // The first pack is served under the content version and the later ones under their own MD5.
    // The list of scripts is empty just until the first pack has been read, so it tells the two
    // cases apart; this relies on the first pack holding a script.
    const std::string name = Format("{0}_{1}", listed.name, scripts.empty() ? content.GetVersion() : listed.md5);
    const Bytes file = ReadFile(content.GetFolder() / name).value();
    EXPECT_EQ(Md5Hex(file), listed.md5);
    // The same bytes are also served below lzmas/profile under the same file name.
    EXPECT_EQ(ReadFile(content.GetFolder() / "lzmas/profile" / Path(name).filename()), file);
    const auto pack =
        WebGLLuaLzmaBundles::ReadLzma(listed.name, listed.md5, MakeFetchedBuffer(file), name, true, false);
    for (const std::string& script : pack->GetAllAssetNames()) scripts.push_back(listed.name + ":" + script);
  }
  // Five packs are listed although the scripts come from three of them, so a pack without scripts
  // is listed too.
  EXPECT_EQ(WebGLAssetBundleManifest::luaAbList.size(), 5u);
  EXPECT_THAT(scripts, ElementsAre("lzmas/lua_login_brotli:login_strpool", "lzmas/lua_login_brotli:startup",
                                   "lzmas/lua_xinshou_brotli:xinshou_strpool", "lzmas/lua_misc_brotli:game_strpool"));
}

TEST_F(ServedTrees, AreTheSameForTheSameSourcesAndChangeVersionWithAnyOfThem) {
  const Sources sources = {
      {"ui/a.txt", "--1"}, {"misc/bundle/a.txt", "--1"}, {"lua/login/a.lua", "--1"}, {"lua/game/b.lua", "--1"}};
  content.Build(sources);
  const auto first = Digest(content.GetFolder());
  std::set<std::string> versions = {content.GetVersion()};
  for (const auto& [path, text] : sources) {
    // Each round starts from the original sources and changes one file, so a repeated version can
    // be blamed on that file. The insertion reports false when the version was seen before, the
    // unchanged one included.
    Sources changed = sources;
    changed[path] = "--2";
    content.Build(changed);
    EXPECT_TRUE(versions.insert(content.GetVersion()).second) << path;
  }
  // The builds in between wrote to the same folder, so equal digests also show that none of their
  // files stayed behind.
  content.Build(sources);
  EXPECT_EQ(Digest(content.GetFolder()), first);
}

TEST_F(ServedTrees, CarryWhatPassesAndThePlanGiveThem) {
  ServedTree tree;
  tree.AddBundle(BuildBundles({{"ui/a.txt", ""}}).at(0).bytes);
  // The asset is written with a capital A although the source is a.txt; the load found further
  // down must refer to the string of the real name.
  tree.AddSource("content.json", ToBytes(R"({"backgroundLoads": [
      {"asset": "ui/A.txt", "type": "SceneObject", "level": 7, "sex": 1, "lowMemory": false}]})"));
  tree.lowDetailPacks = {{"lod", {"ui"}}};
  // The tree gives out this number now, and the client's database has to turn it back into the
  // same path after reading the written configuration.
  const int guid = tree.GetGuidId("ui", "a.txt");
  // Write returns the ending of the configuration's file name, so the name cannot be put together
  // before the tree is written.
  const std::string name = "lzmas/initcfg_brotli_" + tree.Write(dataFolder / "tree");
  const Bytes file = *ReadFile(dataFolder / "tree" / name);

  content.Start();
  ASSERT_TRUE(WebGLInitCfgLzmaBundle::ReadLzma("cfg", "1", MakeFetchedBuffer(file), name));
  std::string bundle, asset;
  ASSERT_TRUE(WebGLDatabase::GuidToPath(guid, bundle, asset));
  EXPECT_EQ(bundle + "/" + asset, "ui/a.txt");

  // The unpacked size is a 32-bit number at byte 8, and the Brotli stream follows it at byte 8 + 4
  // = 12. The body is given that size before it is filled.
  ByteReader header(file);
  header.Seek(8);
  Bytes body(header.Read<int32_t>());
  ASSERT_TRUE(BrotliDecompress(ByteView(file).subspan(12), body));
  ByteReader loads(body);
  loads.Seek(4 + 8 * 8);
  // The argument is worked out before the reader moves: the number at byte 4 + 8 * 8 = 68 is read
  // first and then added to 4 + 8 * 11 = 92.
  loads.Seek(4 + 8 * 11 + loads.Read<int32_t>());
  EXPECT_THAT((loads.Read<std::array<int32_t, 4>>()),
              ElementsAre(1, 0, tree.GetStringId("ui"), tree.GetStringId("a.txt")));
  EXPECT_THAT((loads.Read<std::array<int16_t, 4>>()), ElementsAre(7, 3, -1, 1));
  EXPECT_EQ(loads.Read<int32_t>(), 1);
  // The two texts stand one after the other and are read in the order of their declarators. Joined
  // by an underscore they must name a file that the tree has written, so a wrong offset earlier on
  // shows up here as well.
  const std::string_view pack = loads.ReadText<int16_t>(), md5 = loads.ReadText<int16_t>();
  EXPECT_TRUE(ReadFile(dataFolder / "tree" / Format("{0}_{1}", pack, md5)));
}

TEST_F(ServedTrees, MistakesNameTheirFileAndField) {
  // Each case holds the path of a source, its text and a part of the complaint expected for it.
  const std::array<const char*, 3> cases[] = {
      {"content.json", R"({"pack": {}})", "content.json: there is no field \"pack\""},
      {"content.json", R"({"packs": {"base": ["iu*"]}})", "content.json: packs: base: there is no bundle \"iu*\""},
      {"content.json", R"({"packs": {"lua_game": ["ui"]}})", "\"lua_game\" is taken"},
      {"content.json", R"({"packs": {"a/../../../x": ["ui"]}})", "cannot be the name of a served file"},
      {"content.json", R"({"backgroundDownloads": [{"bundles": ["ui"]}]})", "backgroundDownloads: [0]: level: "},
      {"content.json", R"({"backgroundLoads": [{"asset": "ui/b.txt", "type": "Mesh", "level": 1}]})", "\"ui/b.txt\""},
      {"lua/other/a.lua", "", "lua/other/a.lua: scripts belong below"},
      {"lua/game/view/Main.lua", "", "lua/game/view/Main.lua: scripts are found by file name alone"}};
  for (const auto& [path, text, complaint] : cases) {
    // The two common sources are there for the cases to collide with: main.lua differs from
    // view/Main.lua by folder and capitals alone, and the bundle ui makes the plans fail for the
    // intended reason instead of for an unknown bundle.
    const Sources sources = {{"ui/a.txt", ""}, {"lua/game/main.lua", ""}, {path, text}};
    EXPECT_THAT([&] { content.Build(sources); }, testing::ThrowsMessage<Error>(HasSubstr(complaint)));
  }
}

TEST_F(ServedTrees, PicturesBelowWebAreServedAsTheyAreAndABrokenOneNamesItsFile) {
  // Two pixels, one red and one blue, are enough for a real PNG whose bytes can be compared
  // exactly.
  const Bitmap picture{2, 1, {{255, 0, 0, 255}, {0, 0, 255, 255}}};
  const std::string png(AsText(picture.EncodePng()));
  content.Build({{"ui/a.txt", ""}, {"web/portraits/hero.png", png}});
  EXPECT_EQ(ReadTextFile(content.GetFolder() / "web/portraits/hero.png"), png);
  // Bundles are served as their name, an underscore and a digest, so such a file would mean that
  // the folder had been packed as a bundle too.
  for (const Path& file : ListFiles(content.GetFolder())) EXPECT_FALSE(file.native().starts_with("web/portraits_"));
  EXPECT_THAT(
      [&] {
        // A PNG has 8 bytes of signature, 8 of chunk length and type, then 4 of width. Twenty
        // bytes thus end before the height, with a signature that is still right.
        content.Build({{"ui/a.txt", ""}, {"web/portraits/hero.png", png.substr(0, 20)}});
      },
      testing::ThrowsMessage<Error>(HasSubstr("web/portraits/hero.png")));
}

TEST_F(ServedTrees, AFailedBuildWritesNothing) {
  const TempFolder sources, output;
  // The bundle itself is in order and could be written; the name of its pack is what must stop the
  // build beforehand.
  WriteSources(sources.GetPath(), {{"ui/a.txt", ""}, {"content.json", R"({"packs": {"../../x": ["ui"]}})"}});
  EXPECT_THAT([&] { BuildContent(sources.GetPath(), {}, output.GetPath()); },
              testing::ThrowsMessage<Error>(HasSubstr("cannot be the name of a served file")));
  EXPECT_THAT(ListFiles(output.GetPath()), IsEmpty());
}

TEST_F(ServedTrees, ABuildReportsTheMistakesOfEveryFileAndWritesNothing) {
  const TempFolder sources, output;
  // The Lua text breaks on its third line, after an empty one, which is where the expected
  // "main.lua:3" comes from. The file fine.lua is correct and must not appear in the list.
  WriteSources(sources.GetPath(), {{"ui/a.txt", ""},
                                   {"lua/game/main.lua", "local x = 1\n\nfunction ("},
                                   {"lua/game/fine.lua", "return 1"},
                                   {"ui/icon.png", "not read before its options"},
                                   {"ui/icon.png.json", R"({"wrap": "Mirrored"})"},
                                   {"sfx/beep.wav", "RIFF, but no sound"}});
  try {
    BuildContent(sources.GetPath(), {}, output.GetPath());
    // Reached when nothing was thrown, which would otherwise let the test pass without a single
    // check of the message.
    ADD_FAILURE() << "it built";
  } catch (const Error& error) {
    // One message carries all complaints, a line each and ordered by path. The picture's own bytes
    // are no PNG either, but its options are rejected first, so it gives one line and not two.
    EXPECT_THAT(Split(error.what(), '\n'),
                ElementsAre(StartsWith("lua/game/main.lua:3: "), "sfx/beep.wav: not a WAV file",
                            "ui/icon.png.json: wrap: Wrap has no value \"Mirrored\": it is Repeat, Clamp or Mirror"));
  }
  EXPECT_THAT(ListFiles(output.GetPath()), IsEmpty());
}

// As a game team meets it: a build beside no packaged folder, with sounds and a model that were not copied whole.
TEST_F(ServedTrees, TheBuilderMarksEachMistakeOnALineOfItsOwnThatNamesItsFileAndField) {
  const TempFolder project;
  const std::string wav = MakeWav({440, 0.1f});
  // The tag "data" takes four bytes and the chunk's size four more, so the samples begin 8 bytes
  // after the tag. What remains of the file is the full length of the chunk.
  const size_t samples = wav.find("data") + 8, length = wav.size() - samples;
  // The address reads as "box", an escaped space and "0.bin", so the file to look for is "box
  // 0.bin".
  const std::string model = R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 36, "uri": "box%200.bin"}]})";
  // The first sound loses its last 100 bytes and the second keeps 16 bytes of samples. Both
  // headers still promise the full length.
  WriteSources(project / "content", {{"audio/cut.wav", wav.substr(0, wav.size() - 100)},
                                     {"m/box.gltf", model},
                                     {"sfx/cut.wav", wav.substr(0, samples + 16)},
                                     {"ui/a.mat", R"({"shader": "packaged/render/lit.shader"})"}});
  Process build(Format("exec '{0}' build {1} {2}", GetProgram("tavrine-content"), (project / "content").native(),
                       (project / "out").native()));
  // Gives the complaint for a sound that has this many bytes of samples left: length - 100 for the
  // one in audio and 16 for the one in sfx.
  const auto cut = [&](size_t left) {
    return Format("cut.wav: the file is cut short inside its \"data\" chunk, which has {0} of its {1} bytes", left,
                  length);
  };
  // Finish puts the exit code on the first line. The empty text at the end comes from splitting
  // after the last line break.
  EXPECT_THAT(Split(build.Finish(), '\n'),
              ElementsAre("exit 1",
                          testing::AllOf(StartsWith("error: /"),
                                         HasSubstr("/packaged: the packaged folder was not found there")),
                          "error: audio/" + cut(length - 100),
                          "error: m/box.gltf: buffers[0].uri: there is no file m/box 0.bin", "error: sfx/" + cut(16),
                          "error: ui/a.mat: shader: there is no Engine.Shader \"packaged/render/lit.shader\"", ""));
}

TEST_F(ServedTrees, WalkGridsNameTheLineThatIsWrong) {
  const std::array<const char*, 2> cases[] = {{"", "a/map.walkgrid: the grid has no cells"},
                                              {" \n\n", "a/map.walkgrid: the grid has no cells"},
                                              {"..#\n..\n", "a/map.walkgrid: line 2: 3 cells expected, got 2"}};
  for (const auto& [rows, complaint] : cases) {
    EXPECT_THAT([&] { BuildBundles({{"a/map.walkgrid", rows}}); }, testing::ThrowsMessage<Error>(HasSubstr(complaint)));
  }
}

TEST_F(ServedTrees, ModelsReadTheirBuffersFromInsideTheSourcesOnly) {
  // The address is put in by Replace, since Format would need each brace of the JSON doubled.
  const auto model = [](const std::string& uri) {
    return Replace(R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}], "buffers": [{"byteLength": 36, "uri": "$U"}]})",
                   "$U", uri);
  };
  // Three positions of three 4-byte floats make 3 * 3 * 4 = 36 bytes, the byteLength that the
  // model states.
  const std::string triangle(36, '\0');
  // Leaving the model's own folder is allowed as long as the path stays within the sources.
  EXPECT_NO_THROW(BuildBundles({{"a/x.gltf", model("../b/x.bin")}, {"b/x.bin", triangle}}));

  const std::string secret = (dataFolder / "secret.bin").string();
  WriteFile(secret, triangle);
  std::string climb;
  // Going up from the root of the file system stays at the root, so more steps than the folder is
  // deep do no harm. The absolute path without its first slash then leads to the same file.
  for (int step = 0; step < 32; ++step) climb += "../";
  // Both addresses name a file that exists and has the right size, so the refusal cannot come from
  // a failed read.
  for (const std::string& uri : {secret, climb + secret.substr(1)}) {
    EXPECT_THAT(
        [&] {
          BuildBundles({{"a/x.gltf", model(uri)}});
        },
        testing::ThrowsMessage<Error>(HasSubstr("a/x.gltf: buffers[0].uri: \"" + uri + "\" leads out of the sources")))
        << uri;
  }
}

TEST_F(ServedTrees, AStaticAnswerNamesOnlyWhatItIsGiven) {
  // The slashes at the end of the base are to be dropped. The whole of param_list is compared, so
  // an address that was not given, such as one for reports, may not turn up in it.
  const Path file = dataFolder / "query";
  WriteQueryAnswer(content.GetFolder(), "https://cdn.example/game//", {.gameHost = "play.example", .gamePort = 9000},
                   file);
  const Value answer = Value::FromJson(ReadTextFile(file).value());
  EXPECT_EQ(answer["param_list"], Value(Value::Record{{"update_url", "https://cdn.example/game"}}));
  EXPECT_EQ(answer["version_info"]["assets_info"]["version"].AsText(),
            ReadTextFile(content.GetFolder() / "version.txt"));
  EXPECT_EQ(answer["game_server"], Value(Value::Record{{"host", "play.example"}, {"port", 9000}}));

  // Returns the message of the error, or an empty text when nothing is thrown, which then fails
  // the check for a part of it.
  const auto refusal = [&](const Path& folder, const char* base) {
    try {
      WriteQueryAnswer(folder, base, {}, file);
    } catch (const Error& error) {
      return std::string(error.what());
    }
    return std::string();
  };
  EXPECT_THAT(refusal(content.GetFolder(), "ftp://cdn.example"), HasSubstr("no http or https address"));
  // The parent is the data folder, which was not built as content.
  EXPECT_THAT(refusal(file.parent_path(), "http://cdn.example"), HasSubstr("version.txt is missing"));
}

TEST_F(ServedTrees, TheDevelopmentServerAnswersQueriesFilesAndReports) {
  // Lies beside the reports folder, so a name that climbs one step would reach it.
  WriteFile(dataFolder / "secret", "no");
  // Port 0 lets the system choose a free port, and the tests learn it from GetUrl.
  const ContentServer served(content.GetFolder(), dataFolder / "reports", 0);
  // Frames run until the request is done. A success gives the body and a failure the status as
  // text, so one comparison covers both.
  const auto await = [&](const std::shared_ptr<WebRequest>& request) {
    EXPECT_TRUE(RunUntil([&] { return request->IsDone(); }));
    return request->IsSuccess() ? request->GetText() : ToText(request->GetStatus());
  };
  const auto upload = [&](const char* name) {
    WebForm form;
    form.AddFile("file", "a,b", name, "application/csv");
    return await(WebRequest::PostForm(served.GetUrl() + "/profile/report?game_id=1", form));
  };

  const auto answer = QueryAnswer::Parse(await(WebRequest::Get(served.GetUrl() + "/query?os=android&data=a+b/=")));
  ASSERT_TRUE(answer);
  // The address and the version are taken from the parsed answer, as a client would do it, and the
  // query after the file name must not keep the file from being served.
  EXPECT_EQ(await(WebRequest::Get(answer->GetText({"param_list", "update_url"}) + "/version.txt?version=5")),
            answer->GetText({"version_info", "assets_info", "version"}));
  await(WebRequest::Post(answer->GetText({"param_list", "report_url"}), "12\t9000"));
  EXPECT_THAT(TakeLog(), HasLine("12\t9000"));

  EXPECT_EQ(upload("fps.csv"), "ok");
  EXPECT_EQ(upload("../secret"), "400");
  EXPECT_EQ(await(WebRequest::Get(served.GetUrl() + "/profile/report/fps.csv")), "a,b");
  // The escaped slash makes this "../secret" once decoded, and that file does exist.
  EXPECT_EQ(await(WebRequest::Get(served.GetUrl() + "/profile/report/..%2Fsecret")), "404");

  // The first server still holds this port, so a second one has to fail in its constructor.
  const int port = std::stoi(served.GetUrl().substr(served.GetUrl().rfind(':') + 1));
  EXPECT_THROW(ContentServer(content.GetFolder(), dataFolder / "reports", port), Error);
}

}  // namespace
}  // namespace tavrine
