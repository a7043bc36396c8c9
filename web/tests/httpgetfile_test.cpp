/*
 * Drives the HTTP transfer object against a loopback server and checks the error number, status,
 * data and request log that each outcome leaves. Simple cases go through Fetch, which starts one
 * transfer, waits for it and returns its results; tests of events, verbs and aborts handle the
 * object themselves. Two tables feed the parameterized suites for status codes and for dates.
 * Events can be queued for the test's thread, so the tests that count them call CheckSynchronize
 * before they judge the count.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "HX.HttpGetFile.h"
#include "HX.InternetUtils.h"
#include "HX.Thread.h"
#include "zv_loopback_server.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::TzvLoopbackServer;
using test::TzvRoute;

// The parameters are set before the copy call because that call starts the transfer. Dst matters
// only for hgfctFile, and hgfctData takes the default branch.
ThxHttpGetFileResults Fetch(const std::string& URL, ThxHttpGetFileCopyType Type, bool Redirect = false,
                            const std::string& CA = "", const std::string& Dst = "") {
  ThxHttpGetFile get;
  get.Params.AllowRedirect = Redirect;
  get.Params.CAFile = CA;
  switch (Type) {
    case hgfctFile: get.CopyFile(URL, Dst); break;
    case hgfctDateOnly: get.CopyFileDate(URL); break;
    case hgfctBytes: get.CopyBytes(URL); break;
    default: get.CopyData(URL); break;
  }
  // The wait's own answer is not used: a failure reaches the caller as ErrorNo in the results.
  get.WaitForCopy(0, nullptr);
  ThxHttpGetFileResults r;
  get.GetResults(r);
  return r;
}

// Serves the tests that need a transfer still open when they abort it, stop waiting for it or let
// it run into the response timeout.
TzvRoute StallRoute() {
  TzvRoute stall;
  stall.GeneratedSize = 1000;
  stall.Stall = true;
  return stall;
}

struct ErrorCase {
  const char* Name;
  TzvRoute Route;
  bool Redirect;
  // Status is compared with ErrorNoEx. For a followed redirect it is the final answer's 200, not
  // the 301 or 302 on the way.
  uint32_t ErrorNo, Status;
};

class HttpErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(HttpErrors, EndInTheTablesNumber) {
  TzvLoopbackServer server;
  server.Route("/target", TzvRoute{200, "OK", {}, "arrived"});
  // The server's address is known only at run time, so the table holds the placeholder "TARGET".
  // It is replaced in this copy, as GetParam() is const.
  TzvRoute route = GetParam().Route;
  for (auto& [k, v] : route.Headers)
    if (v == "TARGET") v = server.URL("/target");
  server.Route("/x", route);
  const ThxHttpGetFileResults r = Fetch(server.URL("/x"), hgfctData, GetParam().Redirect);
  EXPECT_EQ(r.ErrorNo, GetParam().ErrorNo);
  EXPECT_EQ(r.ErrorNoEx, GetParam().Status);
  // The flag has to agree with the number: false for 0, true for any other.
  EXPECT_EQ(r.Error, GetParam().ErrorNo != 0);
  EXPECT_EQ(r.ErrorMsg, ThxHttpGetFile::ErorrNoToStr(GetParam().ErrorNo));
}

// Each row's name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores. In "head405" the route's main status is 200 and only HEAD answers 405, so
// the expected 405 shows that HEAD decides. The 301 and 302 answers appear twice: error 3 with
// redirects off, error 0 and status 200 with them on.
INSTANTIATE_TEST_SUITE_P(
    Table, HttpErrors,
    ::testing::Values(ErrorCase{"ok", TzvRoute{200, "OK", {}, "body"}, false, 0, 200},
                      ErrorCase{"head405", TzvRoute{200, "OK", {}, "x", 0, false, false, 405}, false, 6, 405},
                      ErrorCase{"missing", TzvRoute{404, "Not Found"}, false, 4, 404},
                      ErrorCase{"timeout408", TzvRoute{408, "Request Timeout"}, false, 7, 408},
                      ErrorCase{"server500", TzvRoute{500, "Internal"}, false, 6, 500},
                      ErrorCase{"moved301", TzvRoute{301, "Moved", {{"Location", "TARGET"}}}, false, 3, 301},
                      ErrorCase{"found302", TzvRoute{302, "Found", {{"Location", "TARGET"}}}, false, 3, 302},
                      ErrorCase{"followed301", TzvRoute{301, "Moved", {{"Location", "TARGET"}}}, true, 0, 200},
                      ErrorCase{"followed302", TzvRoute{302, "Found", {{"Location", "TARGET"}}}, true, 0, 200}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(HttpGetFile, HeadRefusedSendsNoGet) {
  TzvLoopbackServer server;
  server.Route("/f", TzvRoute{200, "OK", {}, "x", 0, false, false, 405});
  const ThxHttpGetFileResults r = Fetch(server.URL("/f"), hgfctData);
  EXPECT_EQ(r.ErrorNo, hgfError);
  // The comparison covers the whole log, so a GET sent after the refused HEAD would fail it.
  EXPECT_EQ(server.Log(), std::vector<std::string>{"HEAD /f"});
}

TEST(HttpGetFile, RedirectNotFollowedGivesTheLocation) {
  TzvLoopbackServer server;
  server.Route("/r", TzvRoute{301, "Moved", {{"Location", "https://example.org/new/"}}});
  const ThxHttpGetFileResults r = Fetch(server.URL("/r"), hgfctDateOnly);
  EXPECT_EQ(r.ErrorNo, hgfPageRedirected);
  // With redirects off the target is only reported, so the caller can decide what to do with it.
  EXPECT_EQ(r.URL, "https://example.org/new/");
}

TEST(HttpGetFile, SuccessWithoutLocationLeavesTheURLEmptyAndDataIsUTF8) {
  TzvLoopbackServer server;
  // The bytes E2 82 AC are the UTF-8 form of U+20AC and must become one UTF-16 unit. The plus sign
  // must stay a plus and not be read as an encoded space.
  server.Route("/t", TzvRoute{200, "OK", {}, "a+b \xE2\x82\xAC"});
  const ThxHttpGetFileResults r = Fetch(server.URL("/t"), hgfctData);
  EXPECT_FALSE(r.Error);
  // The URL result stands for a redirect's target; it does not echo the requested address.
  EXPECT_EQ(r.URL, "");
  EXPECT_EQ(r.Data, u"a+b \u20ac");
}

struct DateCase {
  std::vector<std::pair<std::string, std::string>> Headers;
  TDateTime Expected;
  uint32_t ErrorNo;
};

class HttpDates : public ::testing::TestWithParam<DateCase> {};

// A TDateTime counts days from 1899-12-30, which puts the Unix epoch at 25569. The upload
// timestamp is in milliseconds: 1772366400999 gives 1772366400 whole seconds, or 20513.5 days, and
// 25569 + 20513.5 = 46082.5. The odd 999 ms are dropped; kept, they would fail the comparison.
// "12.5" is no whole number and counts as no date, error 4. The three Last-Modified rows write the
// same moment in the three HTTP date forms.
TEST_P(HttpDates, LastModifiedThenUploadTimestampInUTC) {
  TzvLoopbackServer server;
  server.Route("/d", TzvRoute{200, "OK", GetParam().Headers, "x"});
  const ThxHttpGetFileResults r = Fetch(server.URL("/d"), hgfctDateOnly);
  EXPECT_EQ(r.ErrorNo, GetParam().ErrorNo);
  EXPECT_DOUBLE_EQ(r.ModifiedDate, GetParam().Expected);
}

// 2026-03-01 12:00:00 UTC = 46082.5
INSTANTIATE_TEST_SUITE_P(
    Table, HttpDates,
    ::testing::Values(DateCase{{{"X-Bz-Upload-Timestamp", "0"}}, 25569.0, 0},
                      DateCase{{{"Last-Modified", "Sun, 01 Mar 2026 12:00:00 GMT"}}, 46082.5, 0},
                      DateCase{{{"Last-Modified", "Sunday, 01-Mar-26 12:00:00 GMT"}}, 46082.5, 0},
                      DateCase{{{"Last-Modified", "Sun Mar  1 12:00:00 2026"}}, 46082.5, 0},
                      DateCase{{{"X-Bz-Upload-Timestamp", "1772366400999"}}, 46082.5, 0},
                      DateCase{{{"X-Bz-Upload-Timestamp", "12.5"}}, 0, 4}, DateCase{{}, 0, 4}));

TEST(HttpGetFile, DateOnlyPostFailsAtOnce) {
  TzvLoopbackServer server;
  ThxHttpGetFile get;
  get.Params.Verb = hgfvPost;
  get.CopyFileDate(server.URL("/d"));
  get.WaitForCopy(0, nullptr);
  ThxHttpGetFileResults r;
  get.GetResults(r);
  EXPECT_EQ(r.ErrorNo, hgfError);
  // The empty log shows that the refusal comes before any request is sent.
  EXPECT_TRUE(server.Log().empty());
}

TEST(HttpGetFile, PostSendsItsQueryWithoutAHead) {
  TzvLoopbackServer server;
  server.Route("/p", TzvRoute{200, "OK", {}, "posted"});
  ThxHttpGetFile get;
  get.Params.Verb = hgfvPost;
  get.CopyData(server.URL("/p?user=a"));
  ASSERT_TRUE(get.WaitForCopy(0, nullptr));
  ThxHttpGetFileResults r;
  get.GetResults(r);
  EXPECT_EQ(r.Data, u"posted");
  // A GET transfer is preceded by a HEAD; here the single line proves that the POST went out
  // alone. The query stays in the logged address, while the route is found by "/p".
  EXPECT_EQ(server.Log(), std::vector<std::string>{"POST /p?user=a"});
}

TEST(HttpGetFile, OfflineStateFailsWithoutARequest) {
  TzvLoopbackServer server;
  SetNetworkStateSource([] { return 20; });
  bool done = false;
  ThxHttpGetFile get;
  // Has to be set before CopyData, since the offline failure calls it from inside that call.
  get.SetOnDone([&done] { done = true; });
  get.CopyData(server.URL("/x"));
  // The source is shared by the whole process, so the online value that the test environment uses
  // is put back before anything is checked.
  SetNetworkStateSource([] { return 70; });
  EXPECT_TRUE(done);  // on the calling thread, at once
  ThxHttpGetFileResults r;
  get.GetResults(r);
  EXPECT_EQ(r.ErrorNo, hgfUnableToConnect);
  // Waiting afterwards keeps the reason.
  EXPECT_FALSE(get.WaitForCopy(0, nullptr));
  get.GetResults(r);
  EXPECT_EQ(r.ErrorNo, hgfUnableToConnect);
  EXPECT_TRUE(server.Log().empty());
}

TEST(HttpGetFile, WaitingWithoutATransferIsError6) {
  ThxHttpGetFile get;
  // No copy was started, so there is nothing to wait for; the wait must fail at once and still
  // leave an error number.
  EXPECT_FALSE(get.WaitForCopy(0, nullptr));
  ThxHttpGetFileResults r;
  get.GetResults(r);
  EXPECT_EQ(r.ErrorNo, hgfError);
}

TEST(HttpGetFile, ProgressIsRelayedOnlyWhenThePercentChanges) {
  TzvLoopbackServer server;
  TzvRoute big;
  big.GeneratedSize = 8u << 20;
  server.Route("/big", big);
  TzvRoute unknown{200, "OK", {}, std::string(300000, 'u')};
  // Without a length there is no total to take a percentage of, so this path must end with
  // progress 0 and no events, although all the data arrives.
  unknown.NoLength = true;
  server.Route("/unknown", unknown);
  test::TempDir dir;
  for (const char* path : {"/big", "/unknown"}) {
    int events = 0;
    uint32_t last = 0;
    ThxHttpGetFile get;
    get.SetOnProgress([&](ThxHttpGetFile*) { ++events; });
    get.CopyFile(server.URL(path), dir.file("out"));
    ASSERT_TRUE(get.WaitForCopy(0, nullptr));
    // Progress events are queued for this thread; counted before this call, some could be missing.
    ThxThread::CheckSynchronize();
    ThxHttpGetFileResults r;
    get.GetResults(r);
    last = r.Progress;
    EXPECT_FALSE(r.Error) << path;
    if (std::string(path) == "/big") {
      EXPECT_EQ(last, 100u);
      EXPECT_GE(events, 1);
      // The percentage can take 101 values, 0 to 100. Relaying each change once stays within that,
      // however many blocks the 8 MiB arrive in.
      EXPECT_LE(events, 101);
      EXPECT_EQ(test::ReadFile(dir.file("out")).size(), size_t(8u << 20));
    } else {
      EXPECT_EQ(r.TotalBytes, 0u);
      EXPECT_EQ(last, 0u);
      EXPECT_EQ(events, 0);
    }
  }
}

TEST(HttpGetFile, AbortEventEndsTheWaitWithTimeoutWhileTheTransferGoesOn) {
  TzvLoopbackServer server;
  server.Route("/s", StallRoute());
  auto abort = ThxEventObj::Create(true);
  ThxHttpGetFile get;
  get.CopyData(server.URL("/s"));
  EXPECT_FALSE(get.WaitForCopy(0, abort));
  ThxHttpGetFileResults r;
  get.GetResults(r);
  // The timeout describes the wait, not the transfer, which is still open and is therefore aborted
  // before the server stops.
  EXPECT_EQ(r.ErrorNo, hgfTimeout);
  get.AbortCopy();
  server.Stop();
}

// Aborted at once, the worker most often drops the run before it starts:
// its end (one OnDone) must come all the same.
TEST(HttpGetFile, AnAbortRightAfterTheStartStillEndsTheTransferOnce) {
  TzvLoopbackServer server;
  server.Route("/s", StallRoute());
  for (int round = 0; round < 10; ++round) {
    int done = 0;
    ThxHttpGetFile get;
    get.SetOnDone([&] { ++done; });
    get.CopyData(server.URL("/s"));
    get.AbortCopy();
    // At most 2000 rounds of 5 ms, about 10 seconds, so a lost OnDone fails the test instead of
    // hanging it.
    for (int i = 0; i < 2000 && done == 0; ++i) {
      ThxThread::CheckSynchronize();
      if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The loop stops at the first OnDone. This extra call lets a second one arrive and spoil the
    // count.
    ThxThread::CheckSynchronize();
    EXPECT_EQ(done, 1) << "round " << round;
  }
  server.Stop();
}

TEST(HttpGetFile, MemoryBodiesAreCapped) {
  TzvLoopbackServer server;
  TzvRoute big;
  // One byte over the limit is the smallest body that must be refused.
  big.GeneratedSize = kHttpMemoryBodyLimit + 1;
  server.Route("/huge", big);
  EXPECT_EQ(Fetch(server.URL("/huge"), hgfctBytes).ErrorNo, hgfError);
}

TEST(HttpGetFile, UncreatableFileIsError5) {
  TzvLoopbackServer server;
  server.Route("/f", TzvRoute{200, "OK", {}, "x"});
  // The server would answer normally, so the error can come only from the local path.
  EXPECT_EQ(Fetch(server.URL("/f"), hgfctFile, false, "", "/no/such/folder/f").ErrorNo, hgfUnableToCreateFile);
}

TEST(HttpsGetFile, VerifiesTheServerAgainstTheGivenCA) {
  TzvLoopbackServer server(true);
  server.Route("/t", TzvRoute{200, "OK", {}, "secure"});
  const ThxHttpGetFileResults good = Fetch(server.URL("/t"), hgfctData, false, server.CAFile());
  EXPECT_EQ(good.ErrorNo, hgfOK);
  EXPECT_EQ(good.Data, u"secure");
  // Server and route are the same as above and only the CA differs, so the failure comes from the
  // certificate check.
  EXPECT_EQ(Fetch(server.URL("/t"), hgfctData, false, server.OtherCAFile()).ErrorNo, hgfUnableToConnectTo);
}

TEST(HttpsGetFile, NeverFollowsARedirectFromHttpsToHttp) {
  TzvLoopbackServer plain;
  plain.Route("/t", TzvRoute{200, "OK", {}, "plain"});
  TzvLoopbackServer server(true);
  server.Route("/r", TzvRoute{302, "Found", {{"Location", plain.URL("/t")}}});
  // Redirects are allowed and the plain server has a working route, so only the refused step from
  // https to http can keep its log empty.
  const ThxHttpGetFileResults r = Fetch(server.URL("/r"), hgfctData, true, server.CAFile());
  EXPECT_TRUE(r.Error);
  EXPECT_TRUE(plain.Log().empty());
}

TEST(HttpGetFile, AStalledBodyFailsAfterTheResponseTimeOut) {
  TzvLoopbackServer server;
  server.Route("/s", StallRoute());
  // A stalled body ends in the same number as a failed connection, not in hgfTimeout, which an
  // interrupted wait gives. Fetch blocks here until the response timeout has passed.
  EXPECT_EQ(Fetch(server.URL("/s"), hgfctData).ErrorNo, hgfUnableToConnectTo);
}

}  // namespace
}  // namespace zv
