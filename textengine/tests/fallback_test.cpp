// The fallback table, its template files, the fallback search and the
// installed-font list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "HX.AdvEditFont.h"
#include "HX.AdvEditFontFallback.h"
#include "HX.SysUtils.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Six UTF-16 units, a length the run test further down counts on.
const std::u16string kThai = u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35";  // "hello" in Thai
// Index of the Thai block in the block table. It is also its line in a template, because the left
// out surrogate blocks come later.
constexpr int kThaiBlock = 30;
constexpr int kTemplateLines = kUnicodeBlockCount - 3;  // the surrogate blocks are never written

// The process-wide fallback object with the defaults, for one test.
class GlobalFallbacks {
 public:
  GlobalFallbacks() { InitFontFallbacks(); }
  ~GlobalFallbacks() { DoneFontFallbacks(); }
  // Asks for the global object on each use and keeps no pointer of its own.
  ThxAdvFontFallback& operator*() { return *ThxAdvFontFallback::Global(); }
  ThxAdvFontFallback* operator->() { return ThxAdvFontFallback::Global(); }
};

TEST(FontFallbackTable, DefaultsClearAndAssign) {
  ThxAdvFontFallback a;
  // A new table is empty; the defaults come in with the next call and not with the constructor.
  EXPECT_EQ(a.GetFontFallbackForBlock(kThaiBlock), u"");
  a.AddOrSetDefaultFallbacks();
  EXPECT_EQ(a.GetFontFallbackForCodePoint(0x0E01), u"Tahoma");
  // Block names are compared without regard to letter case, and a name that no block has gives an
  // empty family.
  EXPECT_EQ(a.GetFontFallbackForScript(u"hebrew"), u"Times New Roman");
  EXPECT_EQ(a.GetFontFallbackForScript(u"Klingon"), u"");
  // U+0860 belongs to no block of the table, which also gives an empty answer instead of an error.
  EXPECT_EQ(a.GetFontFallbackForCodePoint(0x0860), u"");

  a.AddOrSetFallback(u"Thai", u"Leelawadee UI");
  a.AddOrSetFallback(u"Klingon", u"Nothing");  // ignored
  // The count is one past the last valid index, so this write must be dropped like the unknown
  // name above.
  a.AddOrSetFallback(kUnicodeBlockCount, u"Nothing");
  ThxAdvFontFallback b;
  b.Assign(a);
  EXPECT_EQ(b.GetFontFallbackForBlock(kThaiBlock), u"Leelawadee UI");
  // Assigning a table to itself must not clear it before it is copied.
  b.Assign(b);
  EXPECT_EQ(b.GetFontFallbackForBlock(kThaiBlock), u"Leelawadee UI");
  b.Clear();
  for (int i = 0; i < kUnicodeBlockCount; ++i) EXPECT_EQ(b.GetFontFallbackForBlock(i), u"") << i;
}

// Two tables assigned to each other on two threads at once: each assign
// holds one lock at a time, so neither waits for the other for ever.
TEST(FontFallbackTable, TwoTablesAssignedToEachOtherOnTwoThreadsBothEnd) {
  // Both tables hold the same family, so the result is known however the two loops interleave.
  ThxAdvFontFallback a, b;
  a.AddOrSetFallback(kThaiBlock, u"Tahoma");
  b.AddOrSetFallback(kThaiBlock, u"Tahoma");
  std::thread other([&] {
    for (int i = 0; i < 2000; ++i) b.Assign(a);
  });
  for (int i = 0; i < 2000; ++i) a.Assign(b);
  // Joined before the checks, so the tables are read when no assign is running.
  other.join();
  EXPECT_EQ(a.GetFontFallbackForBlock(kThaiBlock), u"Tahoma");
  EXPECT_EQ(b.GetFontFallbackForBlock(kThaiBlock), u"Tahoma");
}

TEST(FontFallbackTable, TemplateListsEveryNonSurrogateBlock) {
  ThxStringList lines;
  // Without a table each line is the block's name and a colon with nothing after it.
  ThxAdvFontFallback::SaveUnicodeBlockFontFallbackTemplate(lines, nullptr);
  ASSERT_EQ(lines.size(), size_t(kTemplateLines));
  EXPECT_EQ(lines[0], u"Basic Latin:");
  EXPECT_EQ(lines[144], u"Hangul Jamo Extended-B:");
  // From here on a line's index is three less than its block's index.
  EXPECT_EQ(lines[145], u"Private Use Area:") << "the surrogate blocks are left out";
  EXPECT_EQ(lines.back(), u"Supplementary Private Use Area-B:");

  ThxAdvFontFallback defaults;
  defaults.AddOrSetDefaultFallbacks();
  // The list still holds the lines from above, and the count below stays the same: saving replaces
  // the contents and does not append.
  defaults.SaveToTemplate(lines);
  ASSERT_EQ(lines.size(), size_t(kTemplateLines));
  EXPECT_EQ(lines[kThaiBlock], u"Thai:Tahoma");
}

TEST(FontFallbackTable, TemplateLinesSetTheNamedBlocks) {
  ThxAdvFontFallback f;
  f.AddOrSetDefaultFallbacks();
  // A line is split at its first colon, so "Two:Colons" keeps its own. Lines without a usable name
  // or family are skipped, and the valid lines after them still count.
  f.AddOrSetFallbacksFromTemplate({
      u" Thai : Noto Sans Thai ",  // both parts trimmed
      u"hebrew:Liberation Serif",  // any letter case
      u"Arabic:",                  // ends at the colon: no change
      u":Nothing",                 // no block name
      u"Klingon:Nothing",          // unknown block
      u"no colon at all",
      u"Lao: Two:Colons",          // the family runs to the end of the line
  });
  EXPECT_EQ(f.GetFontFallbackForScript(u"Thai"), u"Noto Sans Thai");
  EXPECT_EQ(f.GetFontFallbackForScript(u"Hebrew"), u"Liberation Serif");
  // The default stays, as an empty family in a template does not clear an entry.
  EXPECT_EQ(f.GetFontFallbackForScript(u"Arabic"), u"Arial");
  EXPECT_EQ(f.GetFontFallbackForScript(u"Lao"), u"Two:Colons");
}

TEST(FontFallbackTable, NonDefaultsTemplate) {
  ThxAdvFontFallback f;
  f.AddOrSetDefaultFallbacks();
  f.AddOrSetFallback(u"Thai", u"Leelawadee UI");
  f.AddOrSetFallback(u"Hebrew", u"times new roman");  // differs only in case: a default
  ThxStringList lines;
  // Every block gets a line, but a family follows the colon just where it differs from the
  // default; here that is Thai alone.
  f.SaveNonDefaultsToTemplate(lines);
  ASSERT_EQ(lines.size(), size_t(kTemplateLines));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == kThaiBlock)
      EXPECT_EQ(lines[i], u"Thai:Leelawadee UI");
    else
      EXPECT_EQ(lines[i].back(), u':') << Utf16ToUtf8(lines[i]);
  }
}

TEST(FontFallbackTable, FileRoundTripAndClearedDefaults) {
  test::TempDir dir;
  const std::string file = dir.file("CustomFontFallbacks.dat");
  ThxAdvFontFallback saved;
  saved.AddOrSetDefaultFallbacks();
  saved.AddOrSetFallback(u"Thai", u"Noto Serif Thai");
  // It is saved as a bare "Hebrew:", which loading reads as no change. A cleared default therefore
  // does not survive the round trip, and the loaded table has Times New Roman again.
  saved.AddOrSetFallback(u"Hebrew", u"");  // a cleared default is not written
  saved.SaveNonDefaultsToTemplateFile(file);

  ThxAdvFontFallback loaded;
  loaded.AddOrSetDefaultFallbacks();
  loaded.AddOrSetFallbacksFromTemplateFile(file);
  EXPECT_EQ(loaded.GetFontFallbackForScript(u"Thai"), u"Noto Serif Thai");
  EXPECT_EQ(loaded.GetFontFallbackForScript(u"Hebrew"), u"Times New Roman");

  // Reading a missing file is silently ignored, while writing to a folder that does not exist
  // throws.
  loaded.AddOrSetFallbacksFromTemplateFile(dir.file("missing.dat"));  // ignored
  EXPECT_EQ(loaded.GetFontFallbackForScript(u"Thai"), u"Noto Serif Thai");
  EXPECT_THROW(saved.SaveNonDefaultsToTemplateFile(dir.file("no/such/folder/x.dat")), Exception);
}

TEST(FontFallbackTable, TemplateFileWithBomAndCrLf) {
  test::TempDir dir;
  // The byte order mark has to be removed or the first name would not match "Thai", and the
  // carriage return must not end up in the family. No defaults are set, so both answers come from
  // the file.
  test::WriteFile(dir.file("t.dat"), "\xEF\xBB\xBFThai:Noto Sans Thai\r\nLao : Noto Sans Lao\r\n");
  ThxAdvFontFallback f;
  f.AddOrSetFallbacksFromTemplateFile(dir.file("t.dat"));
  EXPECT_EQ(f.GetFontFallbackForScript(u"Thai"), u"Noto Sans Thai");
  EXPECT_EQ(f.GetFontFallbackForScript(u"Lao"), u"Noto Sans Lao");
}

TEST(InstalledFonts, SortedOutlineFamiliesOnly) {
  ThxStringList fonts;
  TaeFontEnumerator::GetValidFonts(fonts);
  ASSERT_FALSE(fonts.empty());
  for (const char16_t* family : {u"Tahoma", u"Liberation Sans", u"DejaVu Sans", u"Noto Sans Thai"})
    EXPECT_NE(std::find(fonts.begin(), fonts.end(), family), fonts.end()) << Utf16ToUtf8(family);
  // The bitmap faces of the Windows folder are no outline fonts.
  EXPECT_EQ(std::find(fonts.begin(), fonts.end(), u"MS Sans Serif"), fonts.end());
  // Folds ASCII letters only, which is enough to compare the order of these names.
  auto lower = [](std::u16string s) {
    for (auto& c : s) c = (c >= u'A' && c <= u'Z') ? c + 32 : c;
    return s;
  };
  // Strictly less, so the check also rules out a family listed twice, even in different letter
  // case.
  for (size_t i = 1; i < fonts.size(); ++i) EXPECT_LT(lower(fonts[i - 1]), lower(fonts[i]));
  EXPECT_TRUE(IsValidFontFamily(u"tahoma"));
  // This font is not installed on the test system; another test below uses it as an unknown base
  // font.
  EXPECT_FALSE(IsValidFontFamily(u"Segoe UI"));
}

TEST(InstalledFonts, ProgramConfigurationAddsTheWindowsFontsFolder) {
  TaeFontMatch tahoma;
  std::string file;
  {
    // Without the variable the program uses a configuration file of its own instead of the one the
    // tests set.
    auto unpinned = test::ScopedEnv::Unset("FONTCONFIG_FILE");
    // The enumerator keeps what it has loaded, so it must be reset after the variable changes and
    // once more at the end of the scope; otherwise later tests would go on with this
    // configuration.
    TaeFontEnumerator::Reset();
    file = FontConfigurationFile();
    // Asks for bold. The font has a real bold file, so that file is found and no bold has to be
    // imitated.
    tahoma = ResolveFont(u"Tahoma", true, false);
    TaeFontEnumerator::Reset();
  }
  EXPECT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_EQ(std::filesystem::path(file).filename(), "zevarinthal-fonts.conf");
  // The match is still used after the reset, so it must keep its face alive by itself.
  ASSERT_TRUE(tahoma.Face);
  EXPECT_EQ(tahoma.Family, u"Tahoma");
  EXPECT_EQ(tahoma.Face->FileName(), "/usr/share/wine/fonts/tahomabd.ttf");
  EXPECT_FALSE(tahoma.SyntheticBold);
}

TEST(InstalledFonts, AtSignFacesAreNeverListed) {
  // A font folder of our own where fontconfig renames one face "@DejaVu Serif" when it scans it.
  test::TempDir dir;
  std::filesystem::create_directories(dir.file("fonts"));
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir.file("fonts/DejaVuSans.ttf"));
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", dir.file("fonts/DejaVuSerif.ttf"));
  // The rule applies while fonts are scanned, so the second file enters the list under a name with
  // "@". The cache also lies in the temporary folder, which keeps the renamed face out of the
  // normal one.
  test::WriteFile(dir.file("fonts.conf"),
                  "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + dir.file("fonts") + "</dir>\n  <cachedir>" +
                      dir.file("cache") +
                      "</cachedir>\n  <match target=\"scan\">\n    <test name=\"family\"><string>DejaVu "
                      "Serif</string></test>\n    <edit name=\"family\" mode=\"assign\"><string>@DejaVu "
                      "Serif</string></edit>\n  </match>\n</fontconfig>\n");
  ThxStringList fonts;
  {
    test::ScopedEnv env("FONTCONFIG_FILE", dir.file("fonts.conf"));
    TaeFontEnumerator::Reset();
    TaeFontEnumerator::GetValidFonts(fonts);
    TaeFontEnumerator::Reset();
  }
  // The renamed family is dropped by its first character, though its file is a valid outline font.
  EXPECT_EQ(fonts, ThxStringList{u"DejaVu Sans"});
}

TEST(FontFallbackSearch, BlockFallbackThenLinkedFamilies) {
  GlobalFallbacks global;
  // The linked families, fetched on their own, are the order that the step by step search has to
  // reproduce.
  const std::vector<std::u16string> linked = FallbackFamiliesForText(u"Tahoma", kThai);
  ASSERT_FALSE(linked.empty());
  for (const auto& family : linked) EXPECT_TRUE(TaeLogicalFont(family, 16, false, false).HasGlyphsFor(kThai));

  TFindFontLinkFallback search;
  ASSERT_TRUE(FindFontLinkFallback(u"Tahoma", kThai, search));
  EXPECT_EQ(search.FontName, u"Tahoma");  // the Thai block's default
  // The first answer came from the block table; the links start with the next call.
  EXPECT_FALSE(search.FontLinkStarted);
  // Collects the names after the first. The loop tests FOpen before it asks for another, as the
  // search closes itself when the list is used up.
  std::vector<std::u16string> seen;
  while (search.FOpen && FindNextFontLinkFallback(search)) seen.push_back(search.FontName);
  EXPECT_EQ(seen, linked);
  EXPECT_FALSE(search.FOpen);
  EXPECT_EQ(search.LinkListIndex, -1) << "the search is reset at its end";
}

TEST(FontFallbackSearch, WithoutBlockFallbackTheLinksComeFirst) {
  GlobalFallbacks global;
  // An empty family set directly clears the entry, unlike an empty one in a template line.
  global->AddOrSetFallback(u"Thai", u"");
  const std::vector<std::u16string> linked = FallbackFamiliesForText(u"Tahoma", kThai);
  TFindFontLinkFallback search;
  ASSERT_TRUE(FindFontLinkFallback(u"Tahoma", kThai, search));
  EXPECT_TRUE(search.FontLinkStarted);
  // Index of the link to try next: the first was given out already, so the search goes on at 1.
  EXPECT_EQ(search.TryNext, 1);
  // Here the first answer is itself a link and must be counted in for the lists to match.
  std::vector<std::u16string> seen{search.FontName};
  while (search.FOpen && FindNextFontLinkFallback(search)) seen.push_back(search.FontName);
  EXPECT_EQ(seen, linked);
}

TEST(FontFallbackSearch, UnknownBaseFontFallsToTahomaAndItsLinks) {
  GlobalFallbacks global;
  global->AddOrSetFallback(u"Thai", u"");
  TFindFontLinkFallback search;
  // The base font is unknown, so Tahoma takes its place and is the first answer. It is not a link,
  // which is why TryNext is still 0 and the next call gives the first one.
  ASSERT_TRUE(FindFontLinkFallback(u"Segoe UI", kThai, search));  // not installed here
  EXPECT_EQ(search.FontName, u"Tahoma");
  EXPECT_EQ(search.TryNext, 0);
  ASSERT_TRUE(FindNextFontLinkFallback(search));
  EXPECT_EQ(search.FontName, FallbackFamiliesForText(u"Tahoma", kThai).front());
}

// The answers are remembered by family and characters: the same
// characters in another order, or the family in other case, give the same
// answer, other characters their own, and a new font configuration new ones.
TEST(FontFallbackSearch, RememberedAnswersFollowTheCharactersAndTheConfiguration) {
  const std::vector<std::u16string> thai = FallbackFamiliesForText(u"Tahoma", kThai);
  ASSERT_FALSE(thai.empty());
  std::u16string reversed(kThai.rbegin(), kThai.rend());
  // Twice the same characters, half of them in reverse, and the family in capitals: the set of
  // characters is the same, so the answer must be too.
  EXPECT_EQ(FallbackFamiliesForText(u"TAHOMA", reversed + kThai), thai);
  const std::vector<std::u16string> latin = FallbackFamiliesForText(u"Tahoma", u"abc");
  EXPECT_GT(latin.size(), thai.size()) << "more fonts have Latin letters than Thai";

  // A configuration with one font that has no Thai: nothing to fall back to.
  test::TempDir dir;
  std::filesystem::create_directories(dir.file("fonts"));
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir.file("fonts/DejaVuSans.ttf"));
  test::WriteFile(dir.file("fonts.conf"), "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + dir.file("fonts") +
                                              "</dir>\n  <cachedir>" + dir.file("cache") +
                                              "</cachedir>\n</fontconfig>\n");
  {
    test::ScopedEnv env("FONTCONFIG_FILE", dir.file("fonts.conf"));
    TaeFontEnumerator::Reset();
    // The same question was answered before with a list that was not empty. An empty answer here
    // proves that the reset also drops the remembered ones.
    EXPECT_TRUE(FallbackFamiliesForText(u"Tahoma", kThai).empty());
    TaeFontEnumerator::Reset();
  }
  // Back under the first configuration the search must find the old list again, and not the empty
  // answer from inside the scope.
  EXPECT_EQ(FallbackFamiliesForText(u"Tahoma", kThai), thai);
}

TEST(FontFallbackSearch, NothingForTextNoFontHas) {
  // No test font has Hangul syllables (the block's default is searched only with the global table).
  const std::u16string hangul = u"\uAC00";
  TFindFontLinkFallback search;
  // No GlobalFallbacks object exists in this test, so the block table is not asked, and the links
  // have nothing to offer.
  EXPECT_FALSE(FindFontLinkFallback(u"Tahoma", hangul, search));
  EXPECT_FALSE(search.FOpen);
  // A failed search still gives a usable chain: the base font and then Tahoma, which happen to be
  // the same here.
  EXPECT_EQ(FontFallbackChainForText(u"Tahoma", hangul), (std::vector<std::u16string>{u"Tahoma", u"Tahoma"}));
}

TEST(FontFallbackSearch, ChainForLatinAndThai) {
  GlobalFallbacks global;
  // The base font covers the text, so the chain ends with it.
  EXPECT_EQ(FontFallbackChainForText(u"Tahoma", u"Hello"), std::vector<std::u16string>{u"Tahoma"});
  auto chain = FontFallbackChainForText(u"Tahoma", kThai);
  // At least three: the base font, the block's default and one linked family that has the glyphs.
  ASSERT_GE(chain.size(), 3u);
  EXPECT_EQ(chain[0], u"Tahoma");
  EXPECT_EQ(chain[1], u"Tahoma");  // the block default, which lacks Thai here
  EXPECT_TRUE(TaeLogicalFont(chain.back(), 16, false, false).HasGlyphsFor(kThai));

  // The space after the Thai word stays in the Thai run. The Latin run therefore starts at 6 + 1 =
  // 7, counted from 0, and needs no fallback.
  auto runs = FontFallbackRunsForText(u"Tahoma", kThai + u" and Latin");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Text, kThai + u" ");
  EXPECT_EQ(runs[1].Start, 7);
  EXPECT_EQ(runs[1].Chain, std::vector<std::u16string>{u"Tahoma"});
}

TEST(FontFallbackProbe, BlockAndFallbackSubcommands) {
  // The probe is a process of its own, so it does not see tables set up here. A code point outside
  // all blocks prints -1 and is no error.
  auto blocks = test::RunProbe("zvprobe-textengine", {"block", "0x0860", "0x0E01"});
  ASSERT_EQ(blocks.exit_code, 0) << blocks.err;
  EXPECT_EQ(blocks.out, "0x0860: -1\n0x0E01: 30 Thai | fallback Tahoma\n");

  test::TempDir dir;
  test::WriteFile(dir.file("t.dat"), " Thai : Noto Serif Thai \n");
  auto templ = test::RunProbe("zvprobe-textengine", {"block", "0x0E01", "--template", dir.file("t.dat")});
  EXPECT_EQ(templ.out, "0x0E01: 30 Thai | fallback Noto Serif Thai\n");

  auto thai = test::RunProbe("zvprobe-textengine", {"fallback", "Tahoma", Utf16ToUtf8(kThai)});
  ASSERT_EQ(thai.exit_code, 0) << thai.err;
  // Takes the family after the last "font: ", which is 6 characters long, and then drops the line
  // end.
  auto font = thai.out.substr(thai.out.rfind("font: ") + 6);
  font.pop_back();
  EXPECT_TRUE(TaeLogicalFont(Utf8ToUtf16(font), 16, false, false).HasGlyphsFor(kThai)) << thai.out;
  auto latin = test::RunProbe("zvprobe-textengine", {"fallback", "Tahoma", "Hello"});
  EXPECT_EQ(latin.out, "run 0 \"Hello\": Tahoma\nfont: Tahoma\n");
  // An argument that is not a number gives exit code 1.
  auto bad = test::RunProbe("zvprobe-textengine", {"block", "zz"});
  EXPECT_EQ(bad.exit_code, 1);
}

}  // namespace
}  // namespace zv
