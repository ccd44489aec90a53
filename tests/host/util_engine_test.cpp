/*
 * Tests the request helpers of UtilEngine against a local HTTP server that can also cut or stall a
 * reply. The fixture sets routineOwner, the component that requests live on, before a test makes
 * one, and supplies a file with known content. Results arrive as notes while frames run, so tests
 * wait with AwaitNotes and ignore the order where requests overlap.
 */
#include "host/util_engine.h"

#include "core/report_service.h"
#include "core/webgl_login_log.h"
#include "engine/net/web_request.h"
#include "host/bridge/sdk_scheduler.h"
#include "host/host_test.h"
#include "support/engine/http_server.h"

namespace tavrine {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;
using testing::UnorderedElementsAre;

class UtilEngineTest : public HostTest {
 protected:
  UtilEngineTest() {
    UtilEngine::routineOwner = SceneObject::Create("Owner")->AddComponent<SdkScheduler>();
    server.Serve("/echo", [](const HttpServer::Request& request) {
      return HttpServer::Response{request.method + " " + request.body};
    });
    WriteFile(file, "old");
  }

  HttpServer server;
  // Declared after server, since members are initialised in order of declaration and these ask it
  // for URLs.
  const std::string echo = server.GetUrl("/echo"), missing = server.GetUrl("/missing");
  const Path file = dataFolder / "file.bin";
};

TEST_F(UtilEngineTest, ReportsTheBodyOrTheError) {
  UtilEngine::RequestGet(echo, Note("get"), 5);
  UtilEngine::RequestPost(echo, "a=b c", Note("post"), 5);
  EXPECT_TRUE(UtilEngine::Upload(echo, file, Note("put"), 5));
  // The whole text is escaped, its = included, so a=b c arrives as a%3Db%20c.
  EXPECT_THAT(AwaitNotes(3), UnorderedElementsAre("get True GET ", "post True POST a%3Db%20c", "put True PUT old"));

  UtilEngine::RequestGet(missing, {}, 5);
  UtilEngine::RequestGet(HttpServer::GetDeadUrl(), Note("get"), 5);
  UtilEngine::RequestPostWWWForm(missing, WebForm(), Note("form"), 5);
  UtilEngine::Upload(missing, file, Note("put"), 5);
  EXPECT_FALSE(UtilEngine::Upload(echo, dataFolder / "absent", Note("never"), 5));
  // Five calls but three notes: the missing GET has no callback, and Upload of an absent file
  // returns false, logs an error and leaves its callback alone.
  EXPECT_THAT(AwaitNotes(3), UnorderedElementsAre(StartsWith("get False "), StartsWith("form False "),
                                                  AllOf(StartsWith("put False "), HasSubstr("404"))));
  EXPECT_THAT(TakeErrors(), ElementsAre(StartsWith("Upload Exception:")));
}

TEST_F(UtilEngineTest, DownloadsIntoAFileOnlyWhatArrivedWhole) {
  server.Serve("/data", "new bytes");
  // Cuts one reply only, so the first download fails and leaves the old content in place, while
  // the next one gets the full body.
  server.Inject("/data", HttpServer::Fault::Cut, 1);
  const auto download = [&](const Path& path) {
    UtilEngine::Download(server.GetUrl("/data"), path, Note("done"), 1);
    return AwaitNotes(1).at(0);
  };
  EXPECT_THAT(download(file), StartsWith("done False "));
  EXPECT_EQ(ReadTextFile(file), "old");
  EXPECT_EQ(download(dataFolder / "a/b/c"), "done True ");
  EXPECT_EQ(ReadTextFile(dataFolder / "a/b/c"), "new bytes");
  EXPECT_EQ(download(file / "below"), "done False Exception");
  EXPECT_THAT(TakeErrors(), ElementsAre(StartsWith("DownloadHelper Exception:")));
}

TEST_F(UtilEngineTest, ARequestEndsSilentlyWithItsOwner) {
  server.Inject("/echo", HttpServer::Fault::Stall);
  UtilEngine::RequestGet(echo, Note("never"), 0);
  ASSERT_TRUE(RunUntil([&] { return server.CountStalled() == 1; }));
  // Destroying the owner has to close the connection too, which the server's stalled count shows.
  Destroy(UtilEngine::routineOwner);
  EXPECT_TRUE(RunUntil([&] { return server.CountStalled() == 0; }));
  EXPECT_THAT(TakeNotes(), IsEmpty());
}

TEST_F(UtilEngineTest, TheTimelineGetsABodysLengthAndNotTheBody) {
  struct Reports : IReportService {
    void UploadFile(const std::string&, const std::string& content, const std::string&, Completion) override {
      uploaded = content;
    }
    void DownLoadFile(const std::string&, Completion) override {}
    std::string GetReportTitle() override { return "title"; }
    std::string uploaded;
  } reports;
  WebGLLoginLog::Open();
  UtilEngine::RequestPost(echo, "token=secret", 5);
  IReportService::instance = &reports;
  WebGLLoginLog::Report({});
  // The static pointer has to be cleared before reports, a local of this test, goes out of scope.
  IReportService::instance = nullptr;
  // The body token=secret has 12 characters, and that number is logged in its place.
  EXPECT_THAT(reports.uploaded, AllOf(HasSubstr("[UtilEngine] WWW : " + echo + ", 12"), Not(HasSubstr("secret"))));
}

}  // namespace
}  // namespace tavrine
