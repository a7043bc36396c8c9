/*
 * Checks the string, formatting, sorting, id and rounding helpers, mostly with tables of input and
 * expected result. Three kinds of state outlive a call: the system format settings, ICU's default
 * locale and the thread's floating-point rounding mode. A test that changes one of them puts it
 * back at its end. The id test goes further and uses a second thread and a forked child, since ids
 * are drawn from a buffer per thread.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "scoped_icu_locale.h"

namespace zv {
namespace {

// Converts results to UTF-8, so they can be compared with plain literals and show up readable when
// a check fails.
std::string U8(const std::u16string& s) { return Utf16ToUtf8(s); }

TEST(Format, IntegersWidthPrecisionAndHex) {
  EXPECT_EQ(U8(Format(u"%d", 42)), "42");
  // For integers a precision is the least number of digits, filled with zeros and without counting
  // the sign; a width fills with blanks.
  EXPECT_EQ(U8(Format(u"%.2d", 5)), "05");
  EXPECT_EQ(U8(Format(u"%.3d", -5)), "-005");
  EXPECT_EQ(U8(Format(u"%5d|%-5d|", 42, 42)), "   42|42   |");
  EXPECT_EQ(U8(Format(u"%4.4d.%2.2d.%2.2d", 2026, 7, 1)), "2026.07.01");
  EXPECT_EQ(U8(Format(u"%x", 255)), "FF");
  EXPECT_EQ(U8(Format(u"%.8x", 255)), "000000FF");
  // Negative numbers show the bits of the argument's own type: 8 digits for an int, 16 for an
  // int64_t.
  EXPECT_EQ(U8(Format(u"%x", -1)), "FFFFFFFF");
  EXPECT_EQ(U8(Format(u"%x", int64_t(-1))), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(U8(Format(u"%u", -1)), "4294967295");
  EXPECT_EQ(U8(Format(u"%d", uint64_t(18446744073709551615ull))), "18446744073709551615");
  EXPECT_EQ(U8(Format(u"%d", int64_t(-9223372036854775807LL - 1))), "-9223372036854775808");
  EXPECT_EQ(U8(Format(u"%*d", 4, 7)), "   7");
  // An index also moves the running position. After %0:s the next plain %s takes argument 1, so
  // "b" appears twice.
  EXPECT_EQ(U8(Format(u"%1:s %0:s %s", u"a", u"b")), "b a b");
  EXPECT_EQ(U8(Format(u"100%%")), "100%");
}

TEST(Format, TextsAndUtf8) {
  EXPECT_EQ(U8(Format(u"[%s]", u"\u00e9t\u00e9")), "[\xC3\xA9t\xC3\xA9]");
  // For text a precision is the greatest length, so the rest is cut off.
  EXPECT_EQ(U8(Format(u"%.2s", u"abcdef")), "ab");
  EXPECT_EQ(U8(Format(u"%s=%s", std::string("k"), "v")), "k=v");
  EXPECT_EQ(Format("%s-%d", "x", 3), "x-3");
  EXPECT_EQ(U8(Format(u"%s", u'Z')), "Z");
}

TEST(Format, FloatsRoundHalvesAwayAndUseTheSettingsSeparator) {
  struct Case {
    const char16_t* pattern;
    double value;
    const char* expected;
  } cases[] = {
      {u"%g", 0.5, "0.5"},
      {u"%g", 1.0 / 3, "0.333333333333333"},
      {u"%g", 100.0, "100"},
      {u"%g", 1e20, "1E20"},
      {u"%g", 1e-5, "1E-5"},
      {u"%g", 0.0001, "0.0001"},
      {u"%g", 123456789012345.0, "123456789012345"},
      {u"%g", 1234567890123456.0, "1.23456789012346E15"},
      {u"%g", -2.5, "-2.5"},
      {u"%g", 0.0, "0"},
      {u"%.3g", 2.0 / 3, "0.667"},
      {u"%f", 1.0, "1.00"},
      {u"%.2f", 0.125, "0.13"},
      {u"%.2f", -0.125, "-0.13"},
      {u"%.0f", 2.5, "3"},
      {u"%.2f", 1.005, "1.00"},  // 1.00499999... in binary
      {u"%.2f", -0.001, "0.00"},
      {u"%.1f", 9.96, "10.0"},
      {u"%e", 1.5, "1.50000000000000E+000"},
      {u"%.3e", -12345.0, "-1.23E+004"},
      {u"%n", 1234567.891, "1,234,567.89"},
      {u"%8.1f|", 3.14159, "     3.1|"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(Format(c.pattern, c.value)), c.expected) << U8(c.pattern) << " " << c.value;
  TFormatSettings comma;
  comma.DecimalSeparator = u',';
  comma.ThousandSeparator = u'.';
  // Settings passed in replace both separators for this call: 1234.5 becomes 1.234,50.
  EXPECT_EQ(U8(FormatWith(comma, u"%.2f %g %n", 1.5, 0.25, 1234.5)), "1,50 0,25 1.234,50");
  EXPECT_EQ(U8(Format(u"%g", std::numeric_limits<double>::infinity())), "INF");
}

// Arguments are not converted between whole numbers, floats and text, so a format that does not
// fit its argument raises. Unknown letters and a lone % at the end do too.
TEST(Format, MismatchAndMissingArgumentsRaise) {
  EXPECT_THROW(Format(u"%d", 1.5), EConvertError);
  EXPECT_THROW(Format(u"%f", 1), EConvertError);
  EXPECT_THROW(Format(u"%s", 1), EConvertError);
  EXPECT_THROW(Format(u"%q", 1), EConvertError);
  EXPECT_THROW(Format(u"abc %"), EConvertError);
  try {
    Format(u"%d %d", 1);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "No argument for format '%d %d'");
  }
  try {
    Format(u"%d", u"x");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Format '%d' invalid or incompatible with argument");
  }
}

TEST(FormatFallback, StoredNumbersCarryADotUnderACommaLocale) {
  TFormatSettings german;
  german.DecimalSeparator = u',';
  german.ThousandSeparator = u'.';
  // Changes the settings for the whole program, so the last line of the test sets them back.
  SetSystemFormatSettings(german);
  // Text meant for storage keeps the dot whatever the system settings say, or a file written under
  // one locale could not be read under another.
  EXPECT_EQ(U8(FormatFallback(u"%g", 2.5)), "2.5");
  EXPECT_EQ(U8(FloatToTextG(0.1)), "0.1");
  EXPECT_EQ(FormatFallback("%.2f;%d", 1.25, 3), "1.25;3");
  EXPECT_THROW(FormatFallback(u"%d", 2.5), EConvertError);

  double v = 0;
  EXPECT_TRUE(VarStrToDouble(u"1.5", v));
  EXPECT_EQ(v, 1.5);
  // The dot is tried first and the comma second. A text mixing both, such as 1,5.5, fails either
  // way.
  EXPECT_TRUE(VarStrToDouble(u"1,25", v));  // the comma attempt
  EXPECT_EQ(v, 1.25);
  EXPECT_TRUE(VarStrToDouble(u" -2.5e3 ", v));
  EXPECT_EQ(v, -2500);
  for (const char16_t* bad : {u"", u"abc", u"1.2.3", u"1e", u"1.5x", u".", u"1,5.5"})
    EXPECT_FALSE(VarStrToDouble(bad, v)) << U8(bad);
  float f = 0;
  EXPECT_TRUE(VarStrToSingle(u"0.5", f));
  EXPECT_EQ(f, 0.5f);
  // A valid double, but beyond the range of a float.
  EXPECT_FALSE(VarStrToSingle(u"1e300", f));
  SetSystemFormatSettings(InvariantFormatSettings());
}

TEST(TextToFloat, OnlyTheSettingsSeparatorIsAccepted) {
  TFormatSettings comma;
  comma.DecimalSeparator = u',';
  double v = 0;
  EXPECT_FALSE(TryTextToFloat(u"1.5", v, comma));
  EXPECT_TRUE(TryTextToFloat(u"1,5", v, comma));
  EXPECT_EQ(v, 1.5);
  EXPECT_FALSE(TryTextToFloat(u"1,5", v, InvariantFormatSettings()));
  // A number too large is refused, while one too small to represent is accepted as 0.
  EXPECT_FALSE(TryTextToFloat(u"1e400", v, InvariantFormatSettings()));  // overflow
  EXPECT_TRUE(TryTextToFloat(u"1e-400", v, InvariantFormatSettings()));  // underflow is 0
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(TryTextToFloat(u"2.", v, InvariantFormatSettings()));
  EXPECT_EQ(v, 2);
  EXPECT_TRUE(TryTextToFloat(u".5", v, InvariantFormatSettings()));
  EXPECT_EQ(v, 0.5);
}

TEST(Quoting, DoubleAndSingleQuotes) {
  // Two rules apply at once: single quotes are doubled, and double quotes inside the text get a
  // backslash.
  EXPECT_EQ(U8(DoubleQuoteEscaped(u"it's \"x\"")), "\"it''s \\\"x\\\"\"");
  EXPECT_EQ(U8(DoubleQuoteEscaped(u"")), "\"\"");
  EXPECT_EQ(U8(SingleQuoted(u"O'Brien")), "'O''Brien'");
}

TEST(DelimitedField, QuotesGroupAndBackslashesEscape) {
  const std::u16string text = u"a; \"b;c\" ;d";
  EXPECT_EQ(U8(GetDelimitedField(text, 0, u';')), "a");
  // Quotes keep the separator inside the field and are removed, along with the blanks around them.
  EXPECT_EQ(U8(GetDelimitedField(text, 1, u';')), "b;c");
  EXPECT_EQ(U8(GetDelimitedField(text, 2, u';')), "d");
  // An index past the last field gives an empty text, the same as an empty field.
  EXPECT_EQ(U8(GetDelimitedField(text, 3, u';')), "");
  EXPECT_EQ(U8(GetDelimitedField(u"\"word\"", 0, u';')), "word");
  EXPECT_EQ(U8(GetDelimitedField(u"\"x;y\";z", 0, u';')), "x;y");
  // \" stays as both characters and does not open a quoted part: the ";" splits.
  EXPECT_EQ(U8(GetDelimitedField(u"a\\\"b;c", 0, u';')), "a\\\"b");
  EXPECT_EQ(U8(GetDelimitedField(u"a\\\"b;c", 1, u';')), "c");
  EXPECT_EQ(U8(GetDelimitedField(u"", 0, u';')), "");
  EXPECT_EQ(U8(GetDelimitedField(u"x,y", 1, u',')), "y");
}

TEST(DelimitedField, IndexAndLookupUseTheOtherField) {
  const ThxStringList list = {u"en;English", u"de;Deutsch", u"fr;Fran\u00e7ais"};
  EXPECT_EQ(IndexOfDelimitedField(list, u"de", 0), 1);
  // Keys are compared with their case.
  EXPECT_EQ(IndexOfDelimitedField(list, u"DE", 0), -1);
  EXPECT_EQ(IndexOfDelimitedField(list, u"Deutsch", 1), 1);
  EXPECT_EQ(U8(LookupDelimitedField(list, u"fr", 1)), "Fran\xC3\xA7" "ais");  // wanted 1: key is field 0
  EXPECT_EQ(U8(LookupDelimitedField(list, u"English", 0)), "en");        // wanted 0: key is field 1
  EXPECT_EQ(U8(LookupDelimitedField(list, u"es", 1)), "");
}

TEST(CompareLogical, NumbersByValueCaseIgnored) {
  EXPECT_LT(CompareLogical(u"img9", u"img10"), 0);
  EXPECT_GT(CompareLogical(u"img10", u"img9"), 0);
  EXPECT_EQ(CompareLogical(u"IMG10", u"img10"), 0);
  EXPECT_LT(CompareLogical(u"a", u"B"), 0);
  EXPECT_LT(CompareLogical(u"song 2 v3", u"song 2 v12"), 0);
  // Digit runs may be longer than any integer type, so they must not be converted to a number,
  // which would overflow.
  EXPECT_LT(CompareLogical(u"x99999999999999999999998", u"x99999999999999999999999"), 0);
  EXPECT_LT(CompareLogical(u"x9", u"x100000000000000000000000"), 0);
  EXPECT_LT(CompareLogical(u"1abc", u"abc"), 0);
  EXPECT_LT(CompareLogical(u"abc", u"abcd"), 0);
  EXPECT_EQ(CompareLogical(u"", u""), 0);
  EXPECT_EQ(CompareLogical(u"\u00c9t\u00e9", u"\u00e9T\u00c9"), 0);

  // Letters by the collator, not by code point.
  EXPECT_LT(CompareLogical(u"\u00C4pfel", u"Zebra"), 0);
  EXPECT_LT(CompareLogical(u"\u00E9cole", u"foo"), 0);
  EXPECT_LT(CompareLogical(u"ecole", u"\u00E9cole"), 0) << "accents still count";
  EXPECT_EQ(CompareLogical(u"\u00C4PFEL 10", u"\u00E4pfel 10"), 0);
  EXPECT_LT(CompareLogical(u"\u00C4pfel 9", u"\u00E4pfel 10"), 0);
  EXPECT_LT(CompareLogical(u"a1", u"a-"), 0) << "a digit before any other character";
  ThxStringList words = {u"Zebra", u"\u00E9cole", u"foo", u"\u00C4pfel", u"apfel 2", u"Apfel 10"};
  SortLogical(words);
  // Length is decided before the accent: the umlaut word is the shorter one and precedes "apfel
  // 2", and 2 comes before 10 by value.
  EXPECT_EQ(words, (ThxStringList{u"\u00C4pfel", u"apfel 2", u"Apfel 10", u"\u00E9cole", u"foo", u"Zebra"}));

  ThxStringList list = {u"img10.png", u"img9.png", u"Img1.png", u"img100.png"};
  // Takes positions in the list, not texts: item 1 is img9.png and item 0 is img10.png.
  EXPECT_LT(CompareLogicalItems(list, 1, 0), 0);
  SortLogical(list);
  EXPECT_EQ(list, (ThxStringList{u"Img1.png", u"img9.png", u"img10.png", u"img100.png"}));
}

TEST(CompareLogical, LettersFollowTheDefaultLocale) {
  {
    // The letter order must follow the default locale at the time of the call. A collator kept
    // from an earlier locale would fail one of the two halves.
    test::ScopedIcuLocale swedish("sv_SE");  // Swedish sorts \u00C4 after Z
    EXPECT_GT(CompareLogical(u"\u00C4pfel", u"Zebra"), 0);
    EXPECT_LT(CompareLogical(u"\u00E4pfel 9", u"\u00C4PFEL 10"), 0);
  }
  test::ScopedIcuLocale german("de_DE");
  EXPECT_LT(CompareLogical(u"\u00C4pfel", u"Zebra"), 0);
}

TEST(Lines, FirstLineAndKeepFirstLines) {
  EXPECT_EQ(U8(FirstLine(u"one\r\ntwo")), "one");
  EXPECT_EQ(U8(FirstLine(u"one\rtwo")), "one");
  EXPECT_EQ(U8(FirstLine(u"")), "");
  // Any kind of line break becomes CR LF, and blanks and breaks at the end are dropped.
  EXPECT_EQ(U8(KeepFirstLines(u"a\nb\r\nc  \r\n", 5)), "a\r\nb\r\nc");
  EXPECT_EQ(U8(KeepFirstLines(u"a\nb\nc", 2)), "a\r\nb");
  ThxStringList list = {u"old"};
  const std::u16string texts[] = {u"x", u"y"};
  // Replaces the old contents and does not append to them.
  SetStringsArray(list, texts);
  EXPECT_EQ(list, (ThxStringList{u"x", u"y"}));
}

TEST(UID, ThirtyEightLowerCaseCharactersAndUnique) {
  TGUID g;
  g.D1 = 0x0123ABCD;
  g.D2 = 0x4567;
  g.D3 = 0x89EF;
  const uint8_t tail[8] = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
  std::copy(tail, tail + 8, g.D4);
  // The first number is padded to 8 digits, and the first two bytes of D4 form a group of their
  // own, fedc.
  EXPECT_EQ(U8(GUIDToUID(g)), "1-0123abcd-4567-89ef-fedc-ba9876543210");
  std::set<std::u16string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::u16string uid = CreateUID();
    // Two characters of prefix and 36 of id.
    ASSERT_EQ(uid.size(), 38u);
    EXPECT_EQ(uid.substr(0, 2), u"1-");
    for (char16_t c : uid.substr(2)) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || c == u'-');
    EXPECT_TRUE(seen.insert(uid).second);
  }
}

// Ids come from a block of kernel randomness per thread: past the end of
// one block, across threads and in a forked child none repeats, and every
// one is a version 4 id of the RFC 4122 variant.
TEST(UID, UniqueAcrossBlocksThreadsAndFork) {
  std::set<std::u16string> seen;
  auto take = [&seen](const std::u16string& Uid) { return seen.insert(Uid).second; };
  const TGUID first = NewGUID();
  // The top four bits of D3 hold the version, 4, and the top two bits of D4[0] hold the variant,
  // binary 10.
  EXPECT_EQ(first.D3 & 0xF000, 0x4000);
  EXPECT_EQ(first.D4[0] & 0xC0, 0x80);
  EXPECT_TRUE(take(GUIDToUID(first)));
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(take(CreateUID())) << i;

  // Filled by the worker alone and read after join, so it needs no lock.
  std::vector<std::u16string> other(300);
  std::thread worker([&other] {
    for (auto& uid : other) uid = CreateUID();
  });
  worker.join();
  for (const auto& uid : other) EXPECT_TRUE(take(uid));

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The child starts with a copy of the parent's memory, including randomness fetched but not yet
  // used. Unless the fork is noticed, both would hand out the same id next.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string uid = U8(CreateUID());
    const ssize_t written = write(fds[1], uid.data(), uid.size());
    // _exit ends the child without the cleanup of the test program, whose state it shares as a
    // copy.
    _exit(written == ssize_t(uid.size()) ? 0 : 1);
  }
  // With the parent's write end closed, read returns at once if the child ends without writing,
  // and does not block forever.
  close(fds[1]);
  char buffer[64] = {};
  const ssize_t got = read(fds[0], buffer, sizeof buffer);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(got, 38);
  const std::string childUid(buffer, size_t(got));
  const std::string parentUid = U8(CreateUID());
  EXPECT_NE(childUid, parentUid);
  EXPECT_TRUE(take(Utf8ToUtf16(childUid)));
  EXPECT_TRUE(take(Utf8ToUtf16(parentUid)));
}

TEST(Base36, Digits) {
  // Zero has no digits, so a caller that wants "0" has to handle it itself.
  EXPECT_EQ(U8(IntToBase36(0)), "");
  EXPECT_EQ(U8(IntToBase36(35)), "Z");
  EXPECT_EQ(U8(IntToBase36(36)), "10");
  EXPECT_EQ(U8(IntToBase36(UINT64_MAX)), "3W5E11264SGSF");
  EXPECT_EQ(Base36Digit(9), u'9');
  EXPECT_EQ(Base36Digit(10), u'A');
}

TEST(Rounding, SafeRoundSaturatesLikeRound) {
  struct Case {
    long double value;
    int64_t expected;
  } cases[] = {{1e300L, INT64_MAX},
               {-1e300L, INT64_MIN},
               {0x1p63L, INT64_MAX},
               {0x1p63L - 0.5L, INT64_MAX},  // rounds up to 2^63
               {0x1p63L - 1.0L, INT64_MAX},
               {0x1p63L - 2.0L, INT64_MAX - 1},
               {-0x1p63L, INT64_MIN},
               {-0x1p63L - 1.0L, INT64_MIN},
               {std::numeric_limits<long double>::infinity(), INT64_MAX},
               {-std::numeric_limits<long double>::infinity(), INT64_MIN},
               {std::numeric_limits<long double>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(RoundSafe(c.value), c.expected) << static_cast<double>(c.value);
    // Two cases are not compared with Round. NaN is left out, and 2^63 - 2 has no exact double:
    // the cast gives 2^63, which would saturate.
    if (!std::isnan(c.value) && c.expected != INT64_MAX - 1)
      EXPECT_EQ(RoundSafe(c.value), Round(static_cast<double>(c.value))) << static_cast<double>(c.value);
  }
}

TEST(Rounding, SafeHelpersIgnoreTheThreadsMode) {
  // Rounding upward would turn 2.5 into 3 and -2.5 into -2. RoundSafe has to give the even
  // neighbour of a half whatever the mode, so 2.5 gives 2 and 3.5 gives 4.
  std::fesetround(FE_UPWARD);
  EXPECT_EQ(RoundSafe(2.5L), 2);
  EXPECT_EQ(RoundSafe(3.5L), 4);
  EXPECT_EQ(RoundSafe(-2.5L), -2);
  EXPECT_EQ(std::fegetround(), FE_UPWARD);  // the caller's mode comes back
  // This helper rounds halves away from zero, unlike RoundSafe. The first argument is a power of
  // ten: -2 rounds to hundredths, 1 to tens, so 25 becomes 30.
  EXPECT_DOUBLE_EQ(SimpleRoundToSafe(-2, 0.125), 0.13);
  EXPECT_DOUBLE_EQ(SimpleRoundToSafe(-2, -0.125), -0.13);
  EXPECT_DOUBLE_EQ(SimpleRoundToSafe(0, 2.5), 3);
  EXPECT_DOUBLE_EQ(SimpleRoundToSafe(1, 25), 30);
  EXPECT_DOUBLE_EQ(SimpleRoundToSafe(-3, 16.0 / 9), 1.778);
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  // The mode belongs to the thread and would otherwise carry over into later tests.
  std::fesetround(FE_TONEAREST);
  EXPECT_DOUBLE_EQ(DivideSafe(1, 4), 0.25);
}

TEST(Rounding, MulDivRound) {
  // A zero divisor gives -1 and does not raise. The same value can also be a true result.
  EXPECT_EQ(MulDivRound(1, 2, 0), -1);
  // The product, 10,000,000,000, does not fit 32 bits, so it must be held in a wider type before
  // dividing.
  EXPECT_EQ(MulDivRound(100000, 100000, 400000), 25000);
  EXPECT_EQ(MulDivRound(5, 1, 2), 2);    // 2.5 -> 2
  EXPECT_EQ(MulDivRound(7, 1, 2), 4);    // 3.5 -> 4
  EXPECT_EQ(MulDivRound(-7, 1, 2), -4);  // -3.5 -> -4
  EXPECT_EQ(MulDivRound(-5, 1, 2), -2);
  EXPECT_EQ(MulDivRound(10, 1, 3), 3);
  EXPECT_EQ(MulDivRound(20, 1, -3), -7);
  EXPECT_EQ(MulDivRound(INT32_MAX, 2, 2), INT32_MAX);
}

TEST(SmallHelpers, BitsBetweenAndExe) {
  EXPECT_EQ(CountBits(0), 0);
  EXPECT_EQ(CountBits(0xFFFFFFFFu), 32);
  EXPECT_EQ(CountBits(0x10101u), 3);
  // The two bounds may come in either order, here 2 and 0, and both belong to the range.
  EXPECT_TRUE(FloatBetween(1, 2, 0));
  EXPECT_TRUE(FloatBetween(2, 2, 0));
  EXPECT_FALSE(FloatBetween(3, 2, 0));
  EXPECT_EQ(ExePath().back(), u'/');
  EXPECT_EQ(ExeFileName().substr(0, ExePath().size()), ExePath());
  unsigned char buf[4] = {1, 2, 3, 4};
  ZeroFill(buf, 3);
  EXPECT_EQ(buf[2], 0);
  // The count is in bytes, and the byte after it stays untouched.
  EXPECT_EQ(buf[3], 4);
}

}  // namespace
}  // namespace zv
