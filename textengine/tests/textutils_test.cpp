/*
 * These tests cover small text helpers: list numbering, cleaning of separators, UTF-8 detection on
 * a stream, lower-casing, and word indexing and counting. Most feed fixed inputs and compare the
 * exact result, with the odd inputs placed beside the ordinary ones. AddWordsToStringList brings
 * two parts together, since it normalises the words of a text and files them in a
 * TaeSortedStringList, which keeps them sorted, free of duplicates and paired with a number.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "HX.AdvEditTextUtils.h"

namespace zv {
namespace {

TEST(TextUtils, RomanAndLetterNumbering) {
  struct {
    int32_t n;
    const char16_t* roman;
  } romans[] = {{1, u"I"}, {4, u"IV"}, {9, u"IX"}, {40, u"XL"}, {90, u"XC"}, {400, u"CD"},
                {0, u"0"}, {-5, u"-5"}, {1994, u"MCMXCIV"}, {4000, u"MMMM"}};
  for (auto c : romans) EXPECT_EQ(IntToRoman(c.n), c.roman) << c.n;
  struct {
    int32_t n;
    const char16_t* letters;
  } latin[] = {{1, u"a"}, {26, u"z"}, {27, u"aa"}, {52, u"az"}, {53, u"ba"}, {676, u"yz"},
               {677, u"za"}, {702, u"zz"}, {703, u"aaa"}, {0, u"0"}};
  for (auto c : latin) EXPECT_EQ(IntToLatinLetters(c.n), c.letters) << c.n;
}

TEST(TextUtils, SeparatorsAndPlainText) {
  // The leading space is removed, but the one before the closing separator is kept.
  EXPECT_EQ(TrimParaSeparators(u" x \u2029"), u"x ");
  EXPECT_EQ(TrimParaSeparators(u"\u2029x"), u"x");
  EXPECT_EQ(RemoveTrailingParaSeparator(u"x\u2029\u2029"), u"x\u2029");
  EXPECT_EQ(TextToPlainText(u"a\tb\u00A0c\u2029"), u"a\tb c\r\n");
  // CR and LF are replaced one by one, which leaves two spaces.
  EXPECT_EQ(LinesToSingleLine(u"one\r\ntwo"), u"one  two");
  EXPECT_EQ(LinesToSingleLine(u"  x  "), u"x");
  // The explicit length is needed to get the NUL into the string at all; the result ends in front
  // of it.
  EXPECT_EQ(LinesToSingleLine(std::u16string(u"a\0b", 3)), u"a");
  EXPECT_TRUE(EndsWithWhiteSpace(u"a\t"));
  EXPECT_FALSE(EndsWithWhiteSpace(u""));
  EXPECT_TRUE(ContainsLetterOrDigit(u"-- 7 --"));
  EXPECT_FALSE(ContainsLetterOrDigit(u"-- ! --"));
}

TEST(TextUtils, UTF8Sniffing) {
  auto valid = [](const std::string& bytes, int32_t max) {
    std::istringstream s(bytes);
    // Starting at byte 1 shows that the check covers the stream from its beginning. Read from
    // there, C3 41 would be a plain A and pass.
    s.seekg(1 < bytes.size() ? 1 : 0);
    auto before = s.tellg();
    bool result = IsValidUTF8Stream(s, max);
    EXPECT_EQ(s.tellg(), before);  // the position is restored
    return result;
  };
  EXPECT_TRUE(valid("", 0));
  EXPECT_TRUE(valid("\xC3\xA9", 0));
  EXPECT_FALSE(valid("\xC3\x41", 0));
  // A limit of 3 ends the check inside the three-byte character, and a sequence cut off by the
  // limit is not held against the text. A limit of 0 checks everything.
  EXPECT_TRUE(valid(std::string("ab\xE2\x82\xAC") + "12345", 3));  // cut by the limit
  EXPECT_FALSE(valid(std::string("ab\xE2\x41\x41") + "12345", 0));
}

TEST(TextUtils, LowerCaseMapsOneCharacterToOne) {
  EXPECT_EQ(LowerCaseInvariant(u"\u0130stanbul"), u"istanbul") << "no combining dot from the full mapping";
  EXPECT_EQ(LowerCaseInvariant(u"\u039F\u03A3"), u"\u03BF\u03C3") << "no final sigma by position";
  EXPECT_EQ(LowerCaseInvariant(u"\U00010400x"), u"\U00010428x") << "supplementary letters lower-case too";
  EXPECT_EQ(LowerCaseInvariant(u""), u"");
  TaeSortedStringList words;
  AddWordsToStringList(u"\u0130STANBUL", 1, words);
  ASSERT_EQ(words.Count(), 1);
  EXPECT_EQ(words[0].Text, u"istanbul");
}

TEST(TextUtils, WordIndexAndCount) {
  TaeSortedStringList list(true);
  AddWordsToStringList(u"Don't, STOP don't", 4, list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0].Text, u"dont");
  EXPECT_EQ(list[1].Text, u"stop");
  // The second dont leaves the number at 4, and a later call with 8 makes it 12. The numbers
  // combine like bit flags, 4 or 8, and are not a tally of occurrences.
  EXPECT_EQ(list[0].Data, 4);
  AddWordsToStringList(u"dont stop", list, 8);
  EXPECT_EQ(list[0].Data, 12);
  EXPECT_EQ(list[1].Data, 12);

  struct {
    const char16_t* text;
    int32_t words;
  } counts[] = {{u"", 0}, {u"a b", 2}, {u"  a  b  ", 2}, {u"don't stop", 2}, {u"'", 1}};
  for (auto c : counts) EXPECT_EQ(CountWords(c.text), c.words);
}

TEST(TextUtils, CommaText) {
  TaeSortedStringList list(true);
  list.SetCommaText(u"beta,alpha,\"two words\",alpha");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.CommaText(), u"alpha,beta,\"two words\"");
  // A NUL delimits like the other control characters; it never stops the parser.
  list.SetCommaText(std::u16string_view(u"a\0b,\0\"c\0\"\0", 9));
  // The comma and the NUL after it act as one break, with no empty item between them. Inside the
  // quotes the NUL is kept as text, so the last item is two characters long.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0].Text, u"a");
  EXPECT_EQ(list[1].Text, u"b");
  EXPECT_EQ(list[2].Text, std::u16string(u"c\0", 2));
  TaeSortedStringList folded(false);
  folded.Add(u"Word");
  EXPECT_EQ(folded.IndexOf(u"WORD"), 0);
}

}  // namespace
}  // namespace zv
