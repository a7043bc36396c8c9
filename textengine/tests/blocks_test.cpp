// The Unicode block table and its lookups.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "HX.AdvEditFontFallback.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

// Finds a block by exact, case-sensitive name without going through the lookups under test. It
// returns -1 for an unknown name, so a misspelt name in an expected value would silently turn into
// an expectation of "no block".
int BlockNamed(const char16_t* name) {
  for (int i = 0; i < kUnicodeBlockCount; ++i)
    if (std::u16string(kUnicodeBlocks[i].Name) == name) return i;
  return -1;
}

TEST(UnicodeBlocks, TableHoldsTheBlocksOfUnicode8InCodePointOrder) {
  EXPECT_EQ(std::u16string(kUnicodeBlocks[0].Name), u"Basic Latin");
  EXPECT_EQ(kUnicodeBlocks[0].First, 0x0000u);
  EXPECT_EQ(kUnicodeBlocks[0].Last, 0x007Fu);
  EXPECT_EQ(std::u16string(kUnicodeBlocks[261].Name), u"Supplementary Private Use Area-B");
  EXPECT_EQ(kUnicodeBlocks[261].First, 0x100000u);
  EXPECT_EQ(kUnicodeBlocks[261].Last, 0x10FFFFu);
  // The surrogate blocks sit at 145 to 147, and the tests below use these indexes as plain
  // numbers.
  EXPECT_EQ(std::u16string(kUnicodeBlocks[145].Name), u"High Surrogates");
  EXPECT_EQ(std::u16string(kUnicodeBlocks[146].Name), u"High Private Use Surrogates");
  EXPECT_EQ(std::u16string(kUnicodeBlocks[147].Name), u"Low Surrogates");
  for (int i = 0; i < kUnicodeBlockCount; ++i) {
    EXPECT_LE(kUnicodeBlocks[i].First, kUnicodeBlocks[i].Last) << i;
    // Together with First <= Last, strict growth from row to row means that the ranges are sorted
    // and do not overlap. Gaps between blocks are allowed.
    if (i > 0) EXPECT_GT(kUnicodeBlocks[i].First, kUnicodeBlocks[i - 1].Last) << i;
  }
  // Blocks of later versions are not in the table.
  for (const char16_t* later : {u"Adlam", u"Syriac Supplement", u"Cyrillic Extended-C", u"Tangut", u"Arabic Extended-B"})
    EXPECT_EQ(BlockNamed(later), -1);
}

TEST(UnicodeBlocks, NamesAndRangesAreThoseOfTheStandardFile) {
  std::ifstream in("/usr/share/unicode/Blocks.txt");
  if (!in) GTEST_SKIP() << "unicode-data is not installed";
  std::regex line(R"(^([0-9A-F]+)\.\.([0-9A-F]+); (.+)$)");
  std::string text;
  int matched = 0;
  while (std::getline(in, text)) {
    std::smatch m;
    if (!std::regex_match(text, m, line)) continue;
    int index = BlockNamed(Utf8ToUtf16(m[3].str()).c_str());
    // The installed file may belong to a later Unicode version, so names that the table lacks are
    // passed over. The count at the end catches the opposite case, a table row that the file does
    // not confirm.
    if (index < 0) continue;
    ++matched;
    EXPECT_EQ(kUnicodeBlocks[index].First, std::stoul(m[1].str(), nullptr, 16)) << m[3];
    EXPECT_EQ(kUnicodeBlocks[index].Last, std::stoul(m[2].str(), nullptr, 16)) << m[3];
  }
  EXPECT_EQ(matched, kUnicodeBlockCount);
}

TEST(UnicodeBlocks, CodePointLookup) {
  struct Case {
    char32_t cp;
    int block;
  } cases[] = {
      {0x0000, 0},   {0x007F, 0},   {0x0080, 1},   {0x0E01, BlockNamed(u"Thai")},
      {0x0860, -1},  // between Mandaic and Arabic Extended-A
      {0x1C80, -1},  // Cyrillic Extended-C came with Unicode 9.0
      {0x1F900, BlockNamed(u"Supplemental Symbols and Pictographs")},
      {0xDC00, 147}, {0x10FFFF, 261}, {0x110000, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(UnicodeBlockOfCodePoint(c.cp), c.block) << std::hex << uint32_t(c.cp);
  // Ties the bare index 30 in the other tests to Thai.
  EXPECT_EQ(BlockNamed(u"Thai"), 30);
}

TEST(UnicodeBlocks, TextLookupCombinesSurrogatePairs) {
  // The emoji is stored as two UTF-16 units, D83D and DE00. Looked up unit by unit it would land
  // in High Surrogates; the text after it plays no part.
  EXPECT_EQ(UnicodeBlockOfText(u"\U0001F600 smile"), BlockNamed(u"Emoticons"));
  EXPECT_EQ(UnicodeBlockOfText(u"\u0E01\u0E02"), 30);
  // Unpaired surrogates in text give -1, although the code point lookup above places 0xDC00 in
  // block 147. The three cases are a low unit first, a high unit before a letter, and a high unit
  // ending the text.
  EXPECT_EQ(UnicodeBlockOfText(std::u16string(1, char16_t(0xDC00)) + u"a"), -1);
  EXPECT_EQ(UnicodeBlockOfText(std::u16string(1, char16_t(0xD83D)) + u"a"), -1);
  EXPECT_EQ(UnicodeBlockOfText(std::u16string(1, char16_t(0xD83D))), -1);
  EXPECT_EQ(UnicodeBlockOfText(u""), -1);
}

TEST(UnicodeBlocks, NameLookupIgnoresCase) {
  EXPECT_EQ(UnicodeBlockOfName(u"Thai"), 30);
  EXPECT_EQ(UnicodeBlockOfName(u"tHAI"), 30);
  EXPECT_EQ(UnicodeBlockOfName(u"basic latin"), 0);
  // Case is forgiven but spacing is not: one trailing space makes the lookup miss.
  EXPECT_EQ(UnicodeBlockOfName(u"Thai "), -1);
  EXPECT_EQ(UnicodeBlockOfName(u"Klingon"), -1);
  EXPECT_EQ(UnicodeBlockOfName(u""), -1);
}

TEST(UnicodeBlocks, SurrogateBlocks) {
  EXPECT_TRUE(IsNonSurrogateBlock(144));
  EXPECT_FALSE(IsNonSurrogateBlock(145));
  EXPECT_FALSE(IsNonSurrogateBlock(146));
  EXPECT_FALSE(IsNonSurrogateBlock(147));
  EXPECT_TRUE(IsNonSurrogateBlock(148));
  // A failed lookup's -1 can be passed straight in; it gives false, as does the index just past
  // the table.
  EXPECT_FALSE(IsNonSurrogateBlock(-1));
  EXPECT_FALSE(IsNonSurrogateBlock(kUnicodeBlockCount));
}

TEST(UnicodeBlocks, DefaultFamilies) {
  int empty = 0;
  for (int i = 0; i < kUnicodeBlockCount; ++i)
    if (DefaultFontFallbackForBlock(i).empty()) ++empty;
  // Pins the number of blocks without a default family, so giving a block a family or taking one
  // away means changing this count too.
  EXPECT_EQ(empty, 117);
  EXPECT_EQ(DefaultFontFallbackForBlock(30), u"Tahoma");
  EXPECT_EQ(DefaultFontFallbackForBlock(UnicodeBlockOfName(u"Hebrew")), u"Times New Roman");
  EXPECT_EQ(DefaultFontFallbackForBlock(UnicodeBlockOfName(u"Tai Viet")), u"Tai Heritage Pro");
  EXPECT_EQ(DefaultFontFallbackForBlock(UnicodeBlockOfName(u"Cuneiform")), u"Segoe UI Historic");
  // An empty string stands both for a block without a family, here Basic Latin, and for an index
  // outside the table.
  EXPECT_EQ(DefaultFontFallbackForBlock(0), u"");
  EXPECT_EQ(DefaultFontFallbackForBlock(-1), u"");
}

}  // namespace
}  // namespace zv
