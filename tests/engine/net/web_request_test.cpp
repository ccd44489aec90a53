/*
 * Exercises WebRequest against local HTTP and HTTPS servers that can be told to fail, stall or
 * redirect. A test starts a request, may watch it through the server's counters, and passes it to
 * Finish, which begins a frame and waits for the end. Eventually does the waiting in real time
 * without beginning frames, which lets a test tell a completed transfer from a finished request.
 * The time-out scale and the trusted certificates are static and shared by all requests, so the
 * fixture resets them after each test.
 */
#include "engine/net/web_request.h"

#include <gmock/gmock.h>

#include <thread>

#include "engine/base/clock.h"
#include "support/engine/http_server.h"

namespace tavrine {
namespace {

using testing::HasSubstr;
using Fault = HttpServer::Fault;
using Result = WebRequest::Result;

/// No frame passes meanwhile.
bool Eventually(const std::function<bool()>& condition) {
  // At least 20 seconds pass before this gives up, as each of the 20,000 tries sleeps for a
  // millisecond or more.
  for (int tries = 0; tries < 20'000 && !condition(); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Asks once more after the last sleep, so the condition must bear being called again after it
  // has held.
  return condition();
}

std::shared_ptr<WebRequest> Finish(std::shared_ptr<WebRequest> request) {
  // A request ends only in a frame later than the one it was started in. One is begun here because
  // Eventually begins none, and without it the wait could run out.
  Time::BeginFrame();
  EXPECT_TRUE(Eventually([&] { return request->IsDone(); }));
  return request;
}

class WebRequestTest : public testing::Test {
 protected:
  WebRequestTest() { server.Serve("/file", "0123456789"); }
  ~WebRequestTest() override {
    WebRequest::timeoutScale = 1;
    WebRequest::trustedCertificates.clear();
  }

  HttpServer server;
};

TEST_F(WebRequestTest, TransfersWithoutFramesButEndsOnlyInALaterOne) {
  // Three bytes of UTF-8 byte order mark and 3 MiB of text: GetText drops the mark, TakeBytes
  // keeps it.
  const std::string body = "\xEF\xBB\xBF" + std::string(3 << 20, 'x');
  server.Serve("/large", body);
  const auto request = WebRequest::Get(server.GetUrl("/large"));
  ASSERT_TRUE(Eventually([&] { return request->GetDownloadedBytes() == std::ssize(body); }));
  // All bytes have arrived, but no frame has begun since the start.
  EXPECT_FALSE(request->IsDone());

  EXPECT_TRUE(Finish(request)->IsSuccess());
  EXPECT_TRUE(request->GetText() == body.substr(3));
  EXPECT_TRUE(request->TakeBytes() == ToBytes(body));
}

TEST_F(WebRequestTest, SendsAddressesAsBuilt) {
  // Only the space and 图, which is E5 9B BE in UTF-8, are escaped on the way out. The dot
  // segments, the plus and the existing %41 stay as they are.
  const std::string url = server.GetUrl("/a/../图 1?data=a+b/c==&x=%41");
  EXPECT_EQ(Finish(WebRequest::Get(url))->GetUrl(), url);
  EXPECT_EQ(server.GetRequests().at(0).target, "/a/../%E5%9B%BE%201?data=a+b/c==&x=%41");
}

TEST_F(WebRequestTest, TellsNetworkErrorsFromHttpErrorsAndNeverRetries) {
  // Cut and Shortened both deliver five bytes, but only Cut counts as an error. Corrupt succeeds
  // with the last five bytes inverted, such as '5', 0x35, turned into 0xCA.
  const std::tuple<Fault, Result, std::string> cases[] = {
      {Fault::NotFound, Result::HttpError, "not found"}, {Fault::ServerError, Result::HttpError, "server error"},
      {Fault::Reset, Result::NetworkError, ""},          {Fault::Cut, Result::NetworkError, "01234"},
      {Fault::Shortened, Result::Success, "01234"},      {Fault::Corrupt, Result::Success, "01234\xCA\xC9\xC8\xC7\xC6"},
  };
  for (const auto& [fault, result, text] : cases) {
    SCOPED_TRACE(ToText(fault));
    // Starts the count afresh for each case, so that the 1 expected below means that this request
    // was sent once.
    server.ClearRequests();
    server.Inject("/file", fault, 1);
    const auto request = Finish(WebRequest::Get(server.GetUrl("/file")));
    EXPECT_EQ(request->GetResult(), result);
    EXPECT_EQ(request->GetText(), text);
    EXPECT_EQ(request->GetError().empty(), result == Result::Success);
    EXPECT_EQ(server.CountRequests(), 1);
  }
  EXPECT_EQ(Finish(WebRequest::Get(HttpServer::GetDeadUrl()))->GetResult(), Result::NetworkError);
  EXPECT_EQ(Finish(WebRequest::Get(""))->GetResult(), Result::NetworkError);
}

TEST_F(WebRequestTest, AnAnswerPastItsBoundIsANetworkErrorAndKeepsNoMoreThanThat) {
  server.Serve("/large", std::string(3 << 20, 'x'));
  // The bound is inclusive: ten bytes pass a bound of 10.
  EXPECT_TRUE(Finish(WebRequest::GetAtMost(server.GetUrl("/file"), 0, 10))->IsSuccess());
  const auto large = Finish(WebRequest::GetAtMost(server.GetUrl("/large"), 0, 1 << 20));
  EXPECT_EQ(large->GetResult(), Result::NetworkError);
  EXPECT_THAT(large->GetError(), HasSubstr("too large"));
  EXPECT_LE(large->GetBytes().size(), size_t{1} << 20);
}

TEST_F(WebRequestTest, AStalledBodyTimesOutOnlyWithATimeOut) {
  // Shrinks the time-out of 1 used below to a tenth, to keep the test short.
  WebRequest::timeoutScale = 0.1;
  server.Inject("/file", Fault::StallMidway);
  const auto patient = WebRequest::Get(server.GetUrl("/file"));
  // Makes sure that the request without a time-out is already stuck while the other one runs into
  // its own.
  ASSERT_TRUE(Eventually([&] { return server.CountStalled() == 1; }));

  EXPECT_EQ(Finish(WebRequest::Get(server.GetUrl("/file"), 1))->GetResult(), Result::NetworkError);
  server.Release();
  EXPECT_EQ(Finish(patient)->GetText(), "0123456789");
}

TEST_F(WebRequestTest, RunsManyAtOnceAndHangsUpOnDroppedOnes) {
  server.Inject("/file", Fault::Stall);
  std::vector<std::shared_ptr<WebRequest>> requests(32);
  for (auto& request : requests) request = WebRequest::Get(server.GetUrl("/file"));
  // All 32 must be stalled at the same moment, which a queue with fewer running at once would
  // never reach.
  ASSERT_TRUE(Eventually([&] { return server.CountStalled() == 32; }));

  // Drops the last references to 30 requests. With one more aborted, 32 - 30 - 1 leaves a single
  // stalled connection.
  requests.resize(2);
  requests[1]->Abort();
  EXPECT_TRUE(Eventually([&] { return server.CountStalled() == 1; }));
  server.Release();
  EXPECT_TRUE(Finish(requests[0])->IsSuccess());
  EXPECT_EQ(requests[1]->GetResult(), Result::NetworkError);
}

TEST_F(WebRequestTest, EncodesTheThreeKindsOfBody) {
  WebForm form;
  // The explicit length keeps the zero byte, at which a plain C string would end.
  form.AddFile("file", std::string("a\0b", 3), "report.txt", "text/plain");
  Finish(WebRequest::Post(server.GetUrl("/text"), "a=1&b=x y\t+图-_."));
  Finish(WebRequest::PostForm(server.GetUrl("/form"), form));
  Finish(WebRequest::Put(server.GetUrl("/raw"), {0, 255, '&'}));
  Finish(WebRequest::Put(server.GetUrl("/empty"), {}));

  const auto seen = server.GetRequests();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].method, "POST");
  // Post escapes the whole string as one value, so even = and & become %3D and %26 and the body
  // holds no separate fields.
  EXPECT_EQ(seen[0].body, "a%3D1%26b%3Dx%20y%09%2B%E5%9B%BE-_.");
  EXPECT_EQ(seen[0].headers.at("content-type"), "application/x-www-form-urlencoded");
  EXPECT_THAT(seen[1].headers.at("content-type"), HasSubstr("multipart/form-data; boundary="));
  EXPECT_THAT(seen[1].body, HasSubstr("name=\"file\"; filename=\"report.txt\"\r\nContent-Type: text/plain\r\n\r\n" +
                                      std::string("a\0b\r\n", 5)));
  EXPECT_EQ(seen[2].method, "PUT");
  EXPECT_EQ(seen[2].body, std::string("\0\xFF&", 3));
  EXPECT_EQ(seen[3].body, "");
}

TEST_F(WebRequestTest, NoAddressReachesALocalFile) {
  const Path file = "/etc/os-release";
  EXPECT_EQ(Finish(WebRequest::GetFile(file))->GetText(), ReadTextFile(file).value());
  EXPECT_EQ(Finish(WebRequest::GetFile("/no/such/file"))->GetResult(), Result::NetworkError);

  // A redirect is the second way to a file address, so both it and the direct one are tried below.
  server.Redirect("/local", "file://" + file.string());
  for (const std::string& url : {"file://" + file.string(), server.GetUrl("/local")}) {
    const auto request = Finish(WebRequest::Get(url));
    EXPECT_EQ(request->GetResult(), Result::NetworkError) << url;
    EXPECT_EQ(request->GetText(), "");
  }
}

TEST_F(WebRequestTest, VerifiesCertificatesAndNeverLeavesHttps) {
  HttpServer secure(HttpServer::Scheme::Https);
  secure.Serve("/file", "secret");
  // The redirects cover each change of scheme: /up goes from http to https, /down from https to
  // http, and /up-and-down does one after the other.
  secure.Redirect("/down", server.GetUrl("/file"));
  server.Redirect("/up", secure.GetUrl("/file"));
  server.Redirect("/up-and-down", secure.GetUrl("/down"));
  // Must run before the certificate is trusted below, since it expects the refusal.
  EXPECT_THAT(Finish(WebRequest::Get(secure.GetUrl("/file")))->GetError(), HasSubstr("certificate"));

  WebRequest::trustedCertificates = secure.GetCertificate();
  const auto request = Finish(WebRequest::Get(server.GetUrl("/up")));
  EXPECT_EQ(request->GetText(), "secret");
  // After a redirect GetUrl gives the address that answered, not the one asked for.
  EXPECT_EQ(request->GetUrl(), secure.GetUrl("/file"));
  for (const std::string& url : {secure.GetUrl("/down"), server.GetUrl("/up-and-down")}) {
    EXPECT_THAT(Finish(WebRequest::Get(url))->GetError(), HasSubstr("from https to http"));
  }
  // The plain server was never asked for the file, so the downgrade was refused before a request
  // went out.
  EXPECT_EQ(server.CountRequests("/file"), 0);
}

}  // namespace
}  // namespace tavrine
