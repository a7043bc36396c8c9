#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "HX.InternetUtils.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

struct CodecCase {
  std::u16string Plain, Encoded;
};

class URLCodec : public ::testing::TestWithParam<CodecCase> {};

TEST_P(URLCodec, EncodesAsUTF8PercentBytesAndReadsThemBack) {
  EXPECT_EQ(URLEncode(GetParam().Plain), GetParam().Encoded);
  EXPECT_EQ(URLDecode(GetParam().Encoded), GetParam().Plain);
}

INSTANTIATE_TEST_SUITE_P(Cases, URLCodec,
                         ::testing::Values(CodecCase{u"a b", u"a%20b"}, CodecCase{u"\u00fc", u"%C3%BC"},
                                           CodecCase{u"\u20ac", u"%E2%82%AC"}, CodecCase{u"a/b-c_d.e", u"a/b-c_d.e"},
                                           CodecCase{u"x+y&z", u"x%2By%26z"},
                                           CodecCase{u"\U0001F600", u"%F0%9F%98%80"}, CodecCase{u"", u""}));

TEST(URLDecode, BrokenEscapesAndPlusStayAsWritten) {
  EXPECT_EQ(URLDecode(u"100%"), u"100%");
  EXPECT_EQ(URLDecode(u"%zz%4"), u"%zz%4");
  EXPECT_EQ(URLDecode(u"%41+"), u"A+");
  // A byte run that is no UTF-8 keeps each byte as its character.
  EXPECT_EQ(URLDecode(u"%FC"), u"\u00fc");
}

TEST(URLParameters, GetDecodesAndKeepsPlus) {
  std::u16string value;
  EXPECT_TRUE(GetURLParameter(u"https://h/p?a=1&n=two%20words+x#f", u"n", value));
  EXPECT_EQ(value, u"two words+x");
  EXPECT_FALSE(GetURLParameter(u"https://h/p?a=1", u"b", value));
  EXPECT_FALSE(GetURLParameter(u"no address?a=1", u"a", value));
}

struct SetCase {
  std::u16string URL, Name, Value, Expected;
};

class SetParameter : public ::testing::TestWithParam<SetCase> {};

TEST_P(SetParameter, ReplacesAtTheEndAndKeepsTheFragmentLast) {
  std::u16string url = GetParam().URL;
  SetURLParameter(url, GetParam().Name, GetParam().Value);
  EXPECT_EQ(url, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetParameter,
    ::testing::Values(SetCase{u"https://h/p", u"a", u"1", u"https://h/p?a=1"},
                      SetCase{u"https://h/p?a=1&b=2", u"a", u"1", u"https://h/p?a=1&b=2"},
                      SetCase{u"https://h/p?a=1&b=2", u"a", u"3", u"https://h/p?b=2&a=3"},
                      SetCase{u"https://h/p?a=1#top", u"b c", u"d&e", u"https://h/p?a=1&b%20c=d%26e#top"},
                      // A second "?" is part of the query and stays.
                      SetCase{u"https://h/p?a=1?x&b=2", u"c", u"3", u"https://h/p?a=1?x&b=2&c=3"}));

TEST(URLParameters, RemoveIgnoresCaseAndTakesTheQuestionMarkWithTheLast) {
  std::u16string url = u"https://h/p?Name=1&b=2&NAME&name=3#f";
  EXPECT_TRUE(RemoveURLParameter(url, u"name"));
  EXPECT_EQ(url, u"https://h/p?b=2#f");
  EXPECT_TRUE(RemoveURLParameter(url, u"B"));
  EXPECT_EQ(url, u"https://h/p#f");
  EXPECT_FALSE(RemoveURLParameter(url, u"b"));
  EXPECT_EQ(url, u"https://h/p#f");
  // "ab" is not "a".
  url = u"https://h/p?ab=1";
  EXPECT_FALSE(RemoveURLParameter(url, u"a"));
}

TEST(URLParts, HostPathAndSlashes) {
  EXPECT_EQ(URLHost(u"https://user:pw@example.org:8443/a/b/?q=1"), u"example.org");
  EXPECT_EQ(URLHostAndPath(u"https://example.org/a/b/?q=1"), u"example.org/a/b");
  const TURI uri = ParseURL(u"https://user:pw@example.org:8443/a?x=1&y=2#frag");
  EXPECT_EQ(uri.Scheme, u"https");
  EXPECT_EQ(uri.Username, u"user");
  EXPECT_EQ(uri.Password, u"pw");
  EXPECT_EQ(uri.Port, u"8443");
  EXPECT_EQ(uri.Path, u"/a");
  EXPECT_EQ(uri.Bookmark, u"frag");
  EXPECT_EQ(uri.Params, (std::vector<std::u16string>{u"x=1", u"y=2"}));
  EXPECT_TRUE(ParseURL(u"example.org").Empty());
  EXPECT_TRUE(ParseURL(u"ht tp://::/").Empty());
  EXPECT_EQ(ExcludeTrailingURLSlash(u"a//"), u"a/");
  EXPECT_EQ(IncludeTrailingURLSlash(u""), u"/");
  EXPECT_EQ(IncludeTrailingURLSlash(u"a/"), u"a/");
  EXPECT_EQ(FileNameToURL(u"/tmp/a\\b.txt"), u"file:///tmp/a/b.txt");
  EXPECT_TRUE(IsURL(u"a/b"));
  EXPECT_FALSE(IsURL(u"ab"));
}

TEST(URLForLog, NeverCarriesTheQuery) {
  EXPECT_EQ(URLForLog("https://h/login?user=a&password=secret#x"), "https://h/login");
}

struct StateCase {
  int State;
  bool Connected;
};

class ConnectedState : public ::testing::TestWithParam<StateCase> {};

TEST_P(ConnectedState, OnlyAsleepAndDisconnectedAreOffline) {
  SetNetworkStateSource([] { return GetParam().State; });
  EXPECT_EQ(IsInternetConnected(), GetParam().Connected);
  SetNetworkStateSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectedState,
                         ::testing::Values(StateCase{-1, true}, StateCase{10, false}, StateCase{20, false},
                                           StateCase{30, true}, StateCase{60, true}, StateCase{70, true}));

// The real check (no state source) runs its helper program on a worker
// thread with the environment the program started with, so a variable set
// meanwhile on another thread (the web engine sets some when it starts)
// meets no read of the environment; the thread sanitizer shows the race.
TEST(InternetCheck, ReadsNoEnvironmentWhileAnotherThreadSetsIt) {
  std::atomic<bool> done{false};
  std::thread setter([&] {
    for (int i = 0; !done.load(); ++i) ::setenv("ZV_INTERNET_CHECK_TEST", std::to_string(i % 7).c_str(), 1);
  });
  for (int i = 0; i < 5; ++i) (void)IsInternetConnected();
  done = true;
  setter.join();
  ::unsetenv("ZV_INTERNET_CHECK_TEST");
  SUCCEED();
}

TEST(OpenURL, RefusesWhatIsNoWebAddressMailOrExistingFile) {
  EXPECT_TRUE(IsOpenableURL(u"https://example.org/"));
  EXPECT_TRUE(IsOpenableURL(u"HTTP://example.org/"));
  EXPECT_TRUE(IsOpenableURL(u"mailto:a@example.org"));
  EXPECT_FALSE(IsOpenableURL(u"javascript:alert(1)"));
  EXPECT_FALSE(IsOpenableURL(u"file:///no/such/file"));
  EXPECT_FALSE(IsOpenableURL(u"/no/such/file"));
  EXPECT_FALSE(IsOpenableURL(u"relative/file"));
  EXPECT_EQ(OpenURL(u"smb://server/share"), -1);
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  EXPECT_TRUE(IsOpenableURL(Utf8ToUtf16(dir.string())));
}

}  // namespace
}  // namespace zv
