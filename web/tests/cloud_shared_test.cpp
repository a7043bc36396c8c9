// The page protocol's shared rules: substitution, message fields, the
// preferred size, the origin gate, address resolution and "gui?" pairs.
#include <gtest/gtest.h>

#include "HX.SysUtils.h"
#include "HX.WebBrowser.Cloud.Shared.h"

namespace zv {
namespace {

struct TSubstCase {
  const char* Text;
  std::vector<std::pair<const char*, const char*>> Vars;
  bool WantClear;
  const char* Result;
};

class Substitution : public ::testing::TestWithParam<TSubstCase> {};

// WantClear decides what becomes of a name without a value: "f(hxpb_unknown)" turns into "f()"
// when it is set and stays as it is otherwise.
TEST_P(Substitution, ReplacesOnlyWholeNamesBetweenDelimiters) {
  const TSubstCase& c = GetParam();
  ThxwbcVariableList list;
  for (const auto& [name, value] : c.Vars) list.SetVariable(Utf8ToUtf16(name), Utf8ToUtf16(value));
  EXPECT_EQ(Utf16ToUtf8(list.ReplaceVariables(Utf8ToUtf16(c.Text), c.WantClear)), c.Result) << c.Text;
}

// A name must stand between delimiters, so "xhxpb_id" stays even when clearing, and hxpb_id does
// not match the start of hxpb_idx. Where a value lands matters: "a b" becomes "a%20b" in an
// address query but goes in unchanged between parentheses. A name in single quotes is left alone,
// while the search text in double quotes is replaced with its quotes escaped. The last case has a
// value equal to its own name, which must not loop.
INSTANTIATE_TEST_SUITE_P(
    Cases, Substitution,
    ::testing::Values(
        TSubstCase{"doImport(hxpb_id)", {{"hxpb_id", "12"}}, false, "doImport(12)"},
        TSubstCase{"go('hxpb_id')", {{"hxpb_id", "12"}}, false, "go('hxpb_id')"},
        TSubstCase{"go/x?id=hxpb_id", {{"hxpb_id", "a b"}}, false, "go/x?id=a%20b"},
        TSubstCase{"f(hxpb_id)", {{"hxpb_id", "a b"}}, false, "f(a b)"},
        TSubstCase{"xhxpb_id", {{"hxpb_id", "12"}}, true, "xhxpb_id"},
        TSubstCase{"f(hxpb_idx)", {{"hxpb_id", "12"}, {"hxpb_idx", "7"}}, false, "f(7)"},
        TSubstCase{"f(hxpb_idx)", {{"hxpb_id", "12"}}, false, "f(hxpb_idx)"},
        TSubstCase{"f(hxpb_unknown)", {}, true, "f()"},
        TSubstCase{"f(hxpb_unknown)", {}, false, "f(hxpb_unknown)"},
        // A computer value holding a browser name is scanned again later.
        TSubstCase{"f(hxpc_a)", {{"hxpc_a", "hxpb_b"}, {"hxpb_b", "9"}}, false, "f(9)"},
        TSubstCase{"a=hxpg_x&b=hxpu_y", {{"hxpg_x", "1"}, {"hxpu_y", "2"}}, false, "a=1&b=2"},
        TSubstCase{"f(hxpb_é1)", {{"hxpb_é1", "ok"}}, false, "f(ok)"},
        TSubstCase{"hxpb_a@hxpb_b", {{"hxpb_a", "1"}, {"hxpb_b", "2"}}, false, "1@2"},
        TSubstCase{"f(HXPB_id)", {{"hxpb_id", "12"}}, false, "f(HXPB_id)"},
        TSubstCase{"search('hxpb_searchtext')", {{"hxpb_searchtext", "it's"}}, false, "search('hxpb_searchtext')"},
        TSubstCase{"search(\"hxpb_searchtext\")", {{"hxpb_searchtext", "a\"b'c"}}, false, "search(\"a\\\"b\\'c\")"},
        TSubstCase{"hxpb_a hxpb_a", {{"hxpb_a", "hxpb_a"}}, false, "hxpb_a hxpb_a"}));

// The readers do not convert between kinds: a number read as text is empty, and the text "1" is 0
// as a number and false as a flag. An object read as text gives its JSON. The value 256 guards
// against a flag cut down to its low byte, which would be 0.
TEST(WebMsgFields, FollowTheReadingRules) {
  ThxJSONObject msg = ThxJSONObject::parse(
      R"({"s":"x","o":{"a":1},"n":7,"f":2.9,"t":true,"z":0,"b":256,"str":"1"})");
  EXPECT_EQ(Utf16ToUtf8(WebMsgText(msg, u"s")), "x");
  EXPECT_EQ(Utf16ToUtf8(WebMsgText(msg, u"o")), R"({"a":1})");
  EXPECT_EQ(Utf16ToUtf8(WebMsgText(msg, u"n")), "");
  EXPECT_EQ(WebMsgInt(msg, u"n"), 7);
  EXPECT_EQ(WebMsgInt(msg, u"str"), 0);
  EXPECT_TRUE(WebMsgBool(msg, u"t"));
  EXPECT_TRUE(WebMsgBool(msg, u"b"));
  EXPECT_FALSE(WebMsgBool(msg, u"z"));
  EXPECT_FALSE(WebMsgBool(msg, u"str"));
  EXPECT_EQ(Utf16ToUtf8(WebMsgValueText(msg["n"])), "7");
  EXPECT_EQ(Utf16ToUtf8(WebMsgValueText(msg["t"])), "true");
  ThxJSONObject parsed;
  // An array is valid JSON but no message; only an object is accepted.
  EXPECT_FALSE(ParseWebMsg(u"[1,2]", parsed));
  EXPECT_FALSE(ParseWebMsg(u"not json", parsed));
  EXPECT_TRUE(ParseWebMsg(u"{\"type\":\"x\"}", parsed));
}

TEST(PreferredSize, PrefersTheBodyAttributesThenTheScrollSize) {
  // The input is a JSON string that itself holds JSON, so it must be unpacked twice. Width and
  // height are chosen separately: pw gives 500 even as text, while ph is null and the height falls
  // back to sh, 600.
  TwbcPreferredSize s = ParsePreferredSize(u"\"{\\\"pw\\\":\\\"500\\\",\\\"ph\\\":null,\\\"sw\\\":800,\\\"sh\\\":600}\"");
  EXPECT_TRUE(s.IsObject);
  EXPECT_EQ(s.Width, 500);
  EXPECT_EQ(s.Height, 600);
  // Here the object comes unwrapped and pw is a number. The text "abc" is no number, so the height
  // again comes from the scroll size.
  s = ParsePreferredSize(u"{\"pw\":320,\"ph\":\"abc\",\"sw\":1,\"sh\":2}");
  EXPECT_EQ(s.Width, 320);
  EXPECT_EQ(s.Height, 2);
  s = ParsePreferredSize(u"null");
  EXPECT_FALSE(s.IsObject);
  EXPECT_EQ(s.Width, 0);
}

// A raw line break would end the string literal, and "</script>" would end the script block of a
// page, so the break is written as an escape and "<" as \x3c.
TEST(JavaScriptString, EscapesQuotesAndBreaks) {
  EXPECT_EQ(Utf16ToUtf8(JavaScriptStringText(u"it's \"a\"\\\n</script>")),
            "it\\'s \\\"a\\\"\\\\\\n\\x3c/script>");
}

class CloudAddresses : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCloudEndpoints({u"http://127.0.0.1:4000/store/", u"https://account.example/api/", u"/tmp/zvweb"});
  }
  void TearDown() override { SetCloudEndpoints({}); }
};

// For web addresses scheme, host and port must match, but the path is free, so "/elsewhere"
// passes. The host ignores case, and port 443 is the same as none for https. For files the folder
// must match as a whole, so "zvweb2" fails, as does a ".." that leads out of it.
TEST_F(CloudAddresses, OnlyTheStoreAccountAndWebFolderAreOurs) {
  EXPECT_TRUE(IsCloudOrigin(u"http://127.0.0.1:4000/store/item?x=1"));
  EXPECT_TRUE(IsCloudOrigin(u"http://127.0.0.1:4000/elsewhere"));
  EXPECT_TRUE(IsCloudOrigin(u"https://ACCOUNT.example/login"));
  EXPECT_TRUE(IsCloudOrigin(u"https://account.example:443/login"));
  EXPECT_TRUE(IsCloudOrigin(u"file:///tmp/zvweb/precheck.html?featureUrl=x"));
  EXPECT_FALSE(IsCloudOrigin(u"http://127.0.0.1:4001/store/"));
  EXPECT_FALSE(IsCloudOrigin(u"https://127.0.0.1:4000/store/"));
  EXPECT_FALSE(IsCloudOrigin(u"http://account.example/login"));
  EXPECT_FALSE(IsCloudOrigin(u"file:///tmp/zvweb2/x.html"));
  EXPECT_FALSE(IsCloudOrigin(u"file:///tmp/zvweb/../etc/x.html"));
  EXPECT_FALSE(IsCloudOrigin(u""));
  EXPECT_FALSE(IsCloudOrigin(u"about:blank"));
}

// A leading "/" replaces the whole path and the query, a bare name replaces only the last segment,
// and a full address is taken as it is.
TEST_F(CloudAddresses, RelativeAddressesResolveAgainstThePage) {
  EXPECT_EQ(Utf16ToUtf8(ResolvePageURL(u"https://store.example/a/b?x=1", u"/store/item")),
            "https://store.example/store/item");
  EXPECT_EQ(Utf16ToUtf8(ResolvePageURL(u"https://store.example/a/b", u"c")), "https://store.example/a/c");
  EXPECT_EQ(Utf16ToUtf8(ResolvePageURL(u"https://store.example/a/b", u"http://other/x")), "http://other/x");
}

// The last path segment may be "gui" in either case, with a digit after it, but a longer word such
// as "guide" is no match.
TEST_F(CloudAddresses, GuiAddressesAndTheirPairs) {
  EXPECT_TRUE(IsStoreGuiURL(u"http://127.0.0.1:4000/store/GUI?action=cancel"));
  EXPECT_TRUE(IsStoreGuiURL(u"http://127.0.0.1:4000/store/gui2?x"));
  EXPECT_FALSE(IsStoreGuiURL(u"http://127.0.0.1:4000/store/guide?x"));
  // The split keeps five pairs, counting "flag" with an empty value and "=v" with an empty name.
  // Values are decoded, and only the first "=" divides a pair, so "a=b=c" gives "b=c".
  const auto pairs = SplitGuiParams(u"x/gui?result=success&accountGuid=%7Bab%7D&flag&=v&a=b=c");
  ASSERT_EQ(pairs.size(), 5u);
  EXPECT_EQ(Utf16ToUtf8(pairs[1].first), "accountGuid");
  EXPECT_EQ(Utf16ToUtf8(pairs[1].second), "{ab}");
  EXPECT_EQ(Utf16ToUtf8(pairs[2].second), "");
  EXPECT_EQ(Utf16ToUtf8(pairs[4].second), "b=c");
}

// The cases fit 48 times the scale, plus the same amount times zoom / 50. At zoom 100 and scale 1
// that is 48 + 96 = 144.
TEST(CloudImageSize, Is96AtZoom50AndScale1) {
  EXPECT_EQ(CloudImageSize(50, 1.0f), 96);
  EXPECT_EQ(CloudImageSize(100, 1.0f), 144);
  EXPECT_EQ(CloudImageSize(50, 1.5f), 144);
  EXPECT_EQ(CloudImageSize(25, 1.25f), 90);  // 60 + 30
}

}  // namespace
}  // namespace zv
