/*
 * Checks the parsers at three levels: whole lyrics texts and JSON results through tables of cases,
 * the text helpers directly, and the built shared library through its exported functions. The
 * table tests create an object, compare its getters with the expected values and give it up with
 * Release. Live counts are read around the objects in the lyrics and library tests, so a lost
 * reference shows up as a failure. The library tests need the path of the built library in an
 * environment variable.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>

#include "ZV.LyricGrabJS.h"
#include "ZV.SongPageParser.h"

namespace zv {
namespace {

// Ends every line with CR LF, the last one included, so the parser also meets text that finishes
// with a line break.
std::u16string Lines(std::initializer_list<const char16_t*> L) {
  std::u16string out;
  for (const char16_t* l : L) out += std::u16string(l) + u"\r\n";
  return out;
}

// The expected fields are compared only when Valid is true, so cases that must fail leave them
// out.
struct LyricsCase {
  const char* Name;
  std::u16string Text;
  bool Valid = false;
  std::u16string SongNumber = {}, Author = {}, Copyright = {}, Admin = {}, Words = {};
};

class LyricsFooter : public ::testing::TestWithParam<LyricsCase> {};

TEST_P(LyricsFooter, ParsesAsTheMarkersSay) {
  // Counts are compared with this starting value, so the test does not depend on what else is
  // alive in the process.
  const int64_t before = LiveParsedObjectCount();
  auto* data = new ThxParsedLyricsData(GetParam().Text);
  EXPECT_EQ(LiveParsedObjectCount(), before + 1);
  EXPECT_EQ(data->GetValid(), GetParam().Valid);
  if (GetParam().Valid) {
    EXPECT_EQ(std::u16string(data->GetTitle()), u"Amazing Grace");
    EXPECT_EQ(std::u16string(data->GetSongNumber()), GetParam().SongNumber);
    EXPECT_EQ(std::u16string(data->GetAuthor()), GetParam().Author);
    EXPECT_EQ(std::u16string(data->GetCopyright()), GetParam().Copyright);
    EXPECT_EQ(std::u16string(data->GetAdmin()), GetParam().Admin);
    EXPECT_EQ(std::u16string(data->GetWords()), GetParam().Words);
  }
  data->Release();
  EXPECT_EQ(LiveParsedObjectCount(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LyricsFooter,
    ::testing::Values(
        LyricsCase{"plain",
                   Lines({u"Amazing Grace;  ", u"", u"Verse 1", u"Amazing grace", u"", u"", u"(Chorus 2)",
                          u"How sweet", u"CCLI Song # 22025", u"John Newton", u"Public Domain (Admin. by Someone)",
                          u"For use solely with the SongSelect Terms of Use."}),
                   true, u"22025", u"John Newton", u"Public Domain", u"Someone",
                   u"Verse 1\r\nAmazing grace\r\n\r\nChorus 2\r\nHow sweet"},
        LyricsCase{"noLicence",
                   Lines({u"Amazing Grace", u"", u"Verse 1", u"CCLI Song # 22025", u"John Newton", u"Public Domain"}),
                   false},
        LyricsCase{"licenceAbove",
                   Lines({u"Amazing Grace", u"For use solely with the SongSelect Terms", u"CCLI Song # 22025",
                          u"John Newton", u"Public Domain"}),
                   false},
        LyricsCase{"footerAtLineZero",
                   Lines({u"CCLI Song # 1", u"John Newton", u"Public Domain", u"For use solely with the SongSelect"}),
                   false},
        LyricsCase{"noCopyrightLine",
                   Lines({u"Amazing Grace", u"Words", u"CCLI Song # 7", u"John Newton",
                          u"For use solely with the SongSelect"}),
                   true, u"7", u"John Newton", u"For use solely with the SongSelect", u"", u"Words"},
        LyricsCase{"german",
                   Lines({u"Amazing Grace", u"Worte", u"CCLI-Liednummer 4711", u"Autor", u"Kein Admin",
                          u"Nutzung ausschließlich im Rahmen der SongSelect Nutzungsbedingungen"}),
                   true, u"4711", u"Autor", u"Kein Admin", u"", u"Worte"},
        LyricsCase{"korean",
                   Lines({u"Amazing Grace", u"Words", u"CCLI 곡 번호 99", u"Author", u"C",
                          u"SongSelect® 이용약관 에 명시된 권리 용도로만 사용가능 합니다. 모든 권리"}),
                   true, u"99", u"Author", u"C", u"", u"Words"},
        LyricsCase{"emptyAdmin",
                   Lines({u"Amazing Grace", u"Words", u"CCLI Song # 5", u"Author", u"Copy (Admin. by)",
                          u"For use solely with the SongSelect"}),
                   true, u"5", u"Author", u"Copy", u"", u"Words"},
        LyricsCase{"miscLines",
                   Lines({u"Amazing Grace", u"misc 12", u"Miscellaneous ", u"MISC 3a", u"(not a label)", u"Line",
                          u"CCLI Song # 5", u"Author", u"C", u"For use solely with the SongSelect"}),
                   true, u"5", u"Author", u"C", u"", u"MISC 3a\r\n(not a label)\r\nLine"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SongPageHelpers, SeparatorsNumbersAndCopyright) {
  EXPECT_EQ(StripTrailingSeparators(u"Title ; ;\t"), u"Title");
  EXPECT_EQ(StripTrailingSeparators(u"Title"), u"Title");
  EXPECT_EQ(ExtractSongNumberDigits(u"CCLI Song # 12345"), u"12345");
  // Only digits at the end count, so 34 wins over 12; the next check shows that text without
  // digits comes back unchanged.
  EXPECT_EQ(ExtractSongNumberDigits(u"Song 12 and 34 ;"), u"34");
  EXPECT_EQ(ExtractSongNumberDigits(u"no digits"), u"no digits");
  std::u16string c, a;
  SplitCopyrightAdmin(u"  2001 Music (Admin. by Capitol CMG)  ;", c, a);
  EXPECT_EQ(c, u"2001 Music");
  EXPECT_EQ(a, u"Capitol CMG");
  // The same two strings are passed again, so this also proves that the administrator of the call
  // before is cleared.
  SplitCopyrightAdmin(u"Public Domain", c, a);
  EXPECT_EQ(c, u"Public Domain");
  EXPECT_EQ(a, u"");
  // Counted in UTF-16 units, with the final blank as part of the marker: 4 + 1 + 4 + 1 + 1 + 1 =
  // 12.
  EXPECT_EQ(MarkerLength(u"CCLI Sång # 3", 0), 12u);
  // One character in front of the marker is enough for no match.
  EXPECT_EQ(TextAfterMarker(u"xCCLI Song # 3", 0), u"");
  EXPECT_EQ(DropLabelNumberLine(u"Misc ", u"Misc"), u"");
  // Without the blank after it, the word is not taken as a numbered label and stays.
  EXPECT_EQ(DropLabelNumberLine(u"Misc", u"Misc"), u"Misc");
  EXPECT_EQ(UnwrapParenthesizedLabel(u"(Chorus 1)"), u"Chorus 1");
  EXPECT_EQ(UnwrapParenthesizedLabel(u"()"), u"()");
}

// Expected texts that a case does not name default to empty and are still compared, for invalid
// results too.
struct JSONCase {
  const char* Name;
  std::string JSON;
  bool Valid = false;
  std::u16string Error = {}, Title = {}, SongNumber = {}, Copyright = {}, Admin = {};
};

class PageResult : public ::testing::TestWithParam<JSONCase> {};

TEST_P(PageResult, ReadsTheScriptsJSON) {
  auto* data = new ThxSongSelectParsedSongData(GetParam().JSON);
  EXPECT_EQ(data->GetValid(), GetParam().Valid);
  EXPECT_EQ(std::u16string(data->GetError()), GetParam().Error);
  EXPECT_EQ(std::u16string(data->GetTitle()), GetParam().Title);
  EXPECT_EQ(std::u16string(data->GetSongNumber()), GetParam().SongNumber);
  EXPECT_EQ(std::u16string(data->GetCopyright()), GetParam().Copyright);
  EXPECT_EQ(std::u16string(data->GetAdmin()), GetParam().Admin);
  // Neither parser ever fills the key, so it is empty in every case.
  EXPECT_EQ(std::u16string(data->GetKey()), u"");
  data->Release();
}

// The first case uses the js delimiter because its JSON contains a closing bracket followed by a
// quote, which would end a plain raw string. It also has no RawAuthor and is still valid, since
// only the flag and the two addresses are required.
INSTANTIATE_TEST_SUITE_P(
    Table, PageResult,
    ::testing::Values(
        JSONCase{"full",
                 R"js({"LyricGrabSuccess":true,"ReferringURL":"r","DownloadURL":"d","RawTitle":"Grace ; ",)js"
                 R"js("RawSongNumber":"CCLI Song # 22025","RawCopyright":"Words (Admin. by A B)"})js",
                 true, u"", u"Grace", u"22025", u"Words", u"A B"},
        JSONCase{"noDownload", R"({"LyricGrabSuccess":true,"ReferringURL":"r"})", false, u"Invalid JSON"},
        JSONCase{"error", R"({"LyricGrabSuccess":false,"LyricGrabError":"wrong url: x"})", false, u"wrong url: x"},
        JSONCase{"noFlag", R"({"ReferringURL":"r"})", false, u"Invalid JSON"},
        JSONCase{"array", R"([1,2])", false, u"Invalid JSON"},
        JSONCase{"garbage", "{not json", false, u"Invalid JSON"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- The library itself, as the program binds it

class Library : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("ZV_LYRICGRAB2");
    ASSERT_NE(path, nullptr);
    // RTLD_NOW resolves all functions at once, so a missing dependency fails here and not in the
    // middle of a test.
    FHandle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(FHandle, nullptr) << dlerror();
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when the handle may still be null.
    if (FHandle) dlclose(FHandle);
  }
  template <class F>
  F Bind(const char* Name) {
    // The pointer is valid only while the library stays open. A missing name gives null, so the
    // caller tests the pointers before using them.
    return reinterpret_cast<F>(dlsym(FHandle, Name));
  }
  void* FHandle = nullptr;
};

TEST_F(Library, ExportsTheSixFunctionsAndCountsEveryObject) {
  auto count = Bind<TGetDLLDataInstanceCount>("GetDLLDataInstanceCount");
  auto parse_js = Bind<TParseJavaScriptResultForSongData>("ParseJavaScriptResultForSongData");
  auto parse_lyrics = Bind<TParseLyrics>("ParseLyrics");
  auto get_label = Bind<TGetLabel>("GetLabel");
  auto compare = Bind<TCompareLabel>("CompareLabel");
  auto script = Bind<TGetSongSelectParserJS>("GetSongSelectParserJS");
  ASSERT_TRUE(count && parse_js && parse_lyrics && get_label && compare && script);
  EXPECT_EQ(count(), 0);
  IhxParsedSongData* song = nullptr;
  parse_js(u"{\"LyricGrabSuccess\":false}", &song);
  // An invalid result is handed out as null and was already released inside the library, so the
  // count is back at 0 with nothing for the caller to do.
  EXPECT_EQ(song, nullptr);
  EXPECT_EQ(count(), 0);
  parse_js(u"{\"LyricGrabSuccess\":true,\"ReferringURL\":\"r\",\"DownloadURL\":\"d\"}", &song);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(std::u16string(song->GetDownloadURL()), u"d");
  // Must come before TearDown closes the library, because the code that destroys the object lives
  // there.
  song->Release();
  EXPECT_EQ(count(), 0);
  IhxParsedLyricsData* lyrics = nullptr;
  parse_lyrics(u"x", &lyrics);
  EXPECT_EQ(lyrics, nullptr);
  EXPECT_EQ(count(), 0);
  // Copied into a string at once, since the returned text lives in a buffer that the thread's next
  // call overwrites.
  EXPECT_EQ(std::u16string(get_label(u"Chorus 2")), u"Chorus");
  EXPECT_TRUE(compare(u"Verse 1", u"verse 2"));
  EXPECT_FALSE(compare(u"Verse 1", u"Chorus"));
  EXPECT_NE(std::u16string(script()).find(u"viewlyrics"), std::u16string::npos);
  // Compares the texts and not the pointers: the script linked into this test must equal the one
  // in the library.
  EXPECT_EQ(std::u16string(script()), std::u16string(ThxLyricGrabJS::Script()));
}

}  // namespace
}  // namespace zv
