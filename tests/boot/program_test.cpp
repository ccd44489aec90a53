// The real program, in a process of its own.

#include <gmock/gmock.h>
#include <unistd.h>

#include "engine/base/text.h"
#include "support/client/sample.h"
#include "support/engine/engine_test.h"
#include "support/engine/http_server.h"
#include "support/engine/process.h"

namespace tavrine {
namespace {

using testing::HasSubstr;

// Runs the built client as a child process against a sample content tree and judges it by what it
// prints and by its exit status. A test builds the tree, puts a server in front of it and writes
// the settings that name the server, and only then starts the command that Client composes. Runs
// in one test share the `data` folder, so what an earlier run downloaded is there for the next
// unless the test deletes it.
class Program : public testing::Test {
 protected:
  static constexpr const char* kRunning = "The sample is running";

  /// Puts a hand-written answer beside the tree and points the client at it.
  void HostAt(const std::string& base) {
    // Doubled braces come out of Format as single ones. The file is named plainly `query`, so a
    // server that only hands out files answers `/query` with it.
    WriteFile(folder / "tree/query", Format(R"({{"param_list": {{"update_url": "{0}"}}}})", base));
    WriteFile(folder / "settings.json", Format(R"({{"queryUrl": "{0}/query"}})", base));
  }

  // The `cd` makes `data`, the settings and a screenshot's name relative to the test's folder.
  // With `exec` the client replaces the shell, so its own status or signal is what the test sees.
  // The options go in last and unquoted, so they may hold shell syntax such as a redirection.
  std::string Client(std::string_view options = "--frames 3000") const {
    return Format("cd {0} && exec '{1}' --headless --size 320x180 --data-dir data --settings settings.json {2}",
                  folder.GetPath().native(), GetProgram("tavrine"), options);
  }

  /// Puts a login pack of another tool's making in the tree, with no scripts but `startup`.
  void PackLogin(const std::string& startup) const {
    WriteFile(folder / "startup.lua", startup);
    // The pack is a 12-byte header (whole size, 1, unpacked size) and a Brotli stream. Unpacked,
    // it holds the directory's length, the directory and the files' bytes; offsets count from the
    // first file's byte, so `startup` lies at 0 after the empty `login_strpool`. The block header
    // keeps the length less one in 16 bits from bit 4, so a body may have at most 65536 bytes: for
    // 100 bytes it is 99 << 4 | 1 << 20, or 1050160. The pack overwrites the one BuildSample made,
    // under the same name, so the tree must be built first.
    WriteFile(folder / "pack.py", R"(
import glob, struct, sys
files = {b"login_strpool": b"", b"startup": open(sys.argv[2], "rb").read()}
directory, offset = b"", 0
for name, text in files.items():
    directory += struct.pack("<i", len(name)) + name + struct.pack("<ii", offset, len(text))
    offset += len(text)
body = struct.pack("<i", len(directory)) + directory + b"".join(files.values())
# A Brotli stream of one uncompressed block and an empty last one.
stream = ((len(body) - 1) << 4 | 1 << 20).to_bytes(3, "little") + body + b"\x03"
with open(glob.glob(sys.argv[1] + "/lzmas/lua_login_brotli_*")[0], "wb") as pack:
    pack.write(struct.pack("<iii", 12 + len(stream), 1, len(body)) + stream)
)");
    const std::string pack =
        Format("python3 {0} {1} {2}", (folder / "pack.py").native(), tree, (folder / "startup.lua").native());
    ASSERT_THAT(Process(pack).Finish(), HasSubstr("exit 0"));
  }

  TempFolder folder;
  // Built from `folder`, so it has to be declared after it.
  const std::string tree = folder / "tree";
};

TEST_F(Program, BootsFromAStaticServerAndFromALoginPackThatAnotherToolWrote) {
  BuildSample(tree);
  // Port 0 lets the system choose a free port, and `-u` keeps Python from holding back the
  // greeting that tells which.
  Process server(Format("exec python3 -u -m http.server 0 --bind 127.0.0.1 --directory {0}", tree));
  const std::string& greeting = server.ReadUntil("(http://");
  // Cuts out the address from its scheme up to the closing slash, which is left off because HostAt
  // appends `/query` itself.
  HostAt(greeting.substr(greeting.find("http://"), greeting.find("/)") - greeting.find("http://")));
  EXPECT_THAT(Process(Client()).ReadUntil(kRunning), HasSubstr(kRunning));

  // The status 7 is the script's own choice, so seeing it proves that the script from this pack
  // ran.
  PackLogin(R"(
  UpdateBeat, LateUpdateBeat, FixedUpdateBeat = {}, {}, {}
  function GameUpdate() Engine.Application.Quit(7) end)");
  std::filesystem::remove_all(folder / "data");
  EXPECT_THAT(Process(Client("--frames 3000 --screenshot last.png")).Finish(), HasSubstr("exit 7"));
  EXPECT_THAT(ReadTextFile(folder / "last.png"), testing::Optional(testing::StartsWith("\x89PNG")));
}

TEST_F(Program, AHeadlessRunTellsByItsExitStatusWhetherTheBootReachedTheGame) {
  BuildSample(tree);
  // The part of the version text before the first underscore names the file: `12_34` would give
  // `lzmas/initcfg_brotli_12`.
  const std::string initCfg =
      Format("lzmas/initcfg_brotli_{0}", SplitOnce(*ReadTextFile(tree + "/version.txt"), '_').first);
  HttpServer server;
  server.ServeFolder(tree);
  const std::string query = Format("exec '{0}' query {1} {2}", GetProgram("tavrine-content"), tree, server.GetUrl());
  ASSERT_THAT(Process(query).Finish(), HasSubstr("exit 0"));
  WriteFile(folder / "settings.json", Format(R"({{"queryUrl": "{0}/query"}})", server.GetUrl()));
  // Frames at the display's pace: the sample reaches the game within a second of them.
  const auto run = [&] { return Process(Client("--frames 300")).Finish(); };
  EXPECT_THAT(run(), testing::AllOf(testing::StartsWith("exit 0\n"), HasSubstr(kRunning)));

  // The download never completes, so the 300 frames run out first, which has a status of its own,
  // 4, apart from the 3 of a failed load.
  server.Inject(initCfg, HttpServer::Fault::StallMidway);
  std::filesystem::remove_all(folder / "data");
  EXPECT_THAT(run(), testing::AllOf(testing::StartsWith("exit 4\n"),
                                    HasSubstr("the frames ran out while the boot was at the step InitCfgLzma")));

  // The stall has to go first, or the run would hang on it again instead of meeting the missing
  // file.
  server.ClearFaults();
  std::filesystem::remove_all(folder / "data");
  std::filesystem::remove(folder / "tree" / initCfg);
  EXPECT_THAT(run(), testing::AllOf(testing::StartsWith("exit 3\n"),
                                    HasSubstr(Format("OnLoadFail: InitCfgLzma, {0}/{1}\n", server.GetUrl(), initCfg))));

  WriteFile(folder / "settings.json", Format(R"({{"queryUrl": "{0}/query"}})", HttpServer::GetDeadUrl()));
  EXPECT_THAT(run(),
              testing::AllOf(testing::StartsWith("exit 3\n"),
                             HasSubstr(Format("OnLoadFail: QueryUrl, {0}/query?os=", HttpServer::GetDeadUrl()))));
}

// Standard output and standard error in one file, as a terminal or a log collector shows them.
TEST_F(Program, PrintedLinesKeepTheirPlaceAmongTheLogsAndATracebackHasALineAStep) {
  BuildSample(tree);
  HttpServer server;
  server.ServeFolder(tree);
  HostAt(server.GetUrl());
  PackLogin(R"(
  UpdateBeat, LateUpdateBeat, FixedUpdateBeat = {}, {}, {}
  print("printed first")
  print_error("logged second")
  print("printed third")
  local frames = 0
  function GameUpdate()
    frames = frames + 1
    if frames == 3 then Engine.Application.Quit(7) end
    local broken
    return broken.part
  end)");
  const std::string output = Process(Client()).Finish();
  // A missing text is reported here, since npos is the largest value and would pass for a late
  // place on the right of a comparison.
  const auto placeOf = [&](const std::string& text) {
    const size_t at = output.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    return at;
  };
  EXPECT_LT(placeOf("\nprinted first\n"), placeOf("logged second\n"));
  EXPECT_LT(placeOf("logged second\n"), placeOf("\nprinted third\n"));
  EXPECT_THAT(output, testing::AllOf(HasSubstr("\nException: lib/startup.lua:11: attempt to index local 'broken'"),
                                     HasSubstr("\nException: stack traceback:\n"), testing::Not(HasSubstr("\\n"))));
}

TEST_F(Program, StartsAfterBeingKilledInADownloadOrInAWriteAndWithAFullDisk) {
  BuildSample(tree);
  HttpServer server;
  server.ServeFolder(tree);
  HostAt(server.GetUrl());
  // Each pack stalls once, and the client is dropped while it waits for the rest. The data folder
  // is kept between rounds, so each start also has to cope with what the last one left.
  for (const char* pack : {"initcfg", "initres", "lua_login"}) {
    server.ClearRequests();
    server.Inject(pack, HttpServer::Fault::StallMidway, 1);
    const Process killed(Client());
    // Polls every millisecond, for 30000 rounds or about 30 seconds at the least, until the
    // request for the pack has arrived.
    for (int wait = 0; wait < 30000 && server.CountRequests(pack) == 0; ++wait) usleep(1000);
    ASSERT_EQ(server.CountRequests(pack), 1);
  }
  EXPECT_THAT(Process(Client()).ReadUntil(kRunning), HasSubstr(kRunning));

  // A limit on the size of files ends the process in its first write, or, with the signal ignored, fails every write.
  std::filesystem::remove_all(folder / "data");
  // No core file is written, and Mesa's shader cache is off so that the driver's own files do not
  // run into the limit.
  const std::string limit = "export MESA_SHADER_CACHE_DISABLE=true; ulimit -c 0 -f 0; ";
  EXPECT_THAT(Process(limit + Client()).Finish(), HasSubstr("exit -1"));
  // An ignored signal stays ignored across `exec`, so writes return an error and the client must
  // reach the game without storing anything.
  EXPECT_THAT(Process(limit + "trap '' XFSZ; " + Client()).ReadUntil(kRunning),
              testing::AllOf(HasSubstr("File too large"), HasSubstr(kRunning)));
  EXPECT_THAT(Process(Client()).ReadUntil(kRunning), HasSubstr(kRunning));
}

TEST_F(Program, RefusesABadCommandLineWithAReason) {
  WriteFile(folder / "settings.json", "{}");
  WriteFile(folder / "typo.json", R"({"querUrl": ""})");
  // The options follow Client's own, so the settings cases count on the later `--settings` being
  // the one that is read.
  for (const auto& [options, reason] : {std::pair{"--size 0x10", "--size"},
                                        {"--settings absent.json", "absent.json: cannot be read"},
                                        {"--settings typo.json", "querUrl"}}) {
    const std::string outcome = Process(Client(options)).Finish();
    EXPECT_THAT(outcome, testing::AllOf(HasSubstr(reason), testing::Not(HasSubstr("exit 0")))) << options;
  }
}

TEST_F(Program, SaysWhatANumberOptionTakesOnStandardErrorWithTheParsersStatus) {
  WriteFile(folder / "settings.json", "{}");
  const std::string frames = "--frames: expected a whole number of frames, 1 or more";
  const std::string step = "--fixed-step: expected a number of seconds above 0, such as 0.02";
  // The last cases are about range: 99999999999 does not fit a 32-bit integer, 1e39 is above the
  // largest float, and 1e-50 would round to zero as a float.
  for (const auto& [value, reason] : {std::pair{"--frames abc", frames},
                                      {"--frames -5", frames},
                                      {"--frames 0", frames},
                                      {"--frames 1.5", frames},
                                      {"--frames 99999999999", frames},
                                      {"--fixed-step abc", step},
                                      {"--fixed-step 0", step},
                                      {"--fixed-step -0.5", step},
                                      {"--fixed-step nan", step},
                                      {"--fixed-step inf", step},
                                      {"--fixed-step 1e39", step},
                                      {"--fixed-step 1e-50", step}}) {
    // Standard output is thrown away, so what is left came on standard error. A value that slipped through would run
    // one frame rather than on and on.
    const std::string outcome = Process(Client(Format("--frames 1 {0} >/dev/null", value))).Finish();
    const auto [status, errors] = SplitOnce(outcome, '\n');
    // Takes the number after the space, as 105 from `exit 105`. From 100 up it cannot be mistaken
    // for the 3 or 4 of a boot that failed.
    EXPECT_GE(ParseNumber<int>(status.substr(status.find(' ') + 1)), 100) << value;
    // Compares the whole text, so any further line on standard error fails the case too.
    EXPECT_EQ(errors, reason + "\nRun with --help for more information.\n") << value;
  }
}

}  // namespace
}  // namespace tavrine
