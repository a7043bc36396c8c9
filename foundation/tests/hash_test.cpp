#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "HX.Hash.h"
#include "HX.SysUtils.h"

namespace zv {

TEST(FNV1a, KnownVectors) {
  struct Case {
    const char* text;
    uint32_t hash;
  } cases[] = {{"", 0x811C9DC5u}, {"a", 0xE40C292Cu}, {"foobar", 0xBF9CF968u}};
  for (const auto& c : cases) {
    uint32_t h = FNV1aInit();
    FNV1aUpdate(c.text, std::char_traits<char>::length(c.text), h);
    EXPECT_EQ(h, c.hash) << c.text;
  }
}

TEST(FNV1a, SplitUpdateEqualsOneUpdate) {
  uint32_t one = FNV1aInit(), two = FNV1aInit();
  FNV1aUpdate("foobar", 6, one);
  FNV1aUpdate("foo", 3, two);
  FNV1aUpdate("bar", 3, two);
  EXPECT_EQ(one, two);
}

TEST(FNV1a, Utf16TextHashesItsLittleEndianBytes) {
  uint32_t text = FNV1aInit(), bytes = FNV1aInit();
  FNV1aUpdateUTF16(u"A\u20AC", text);
  const uint8_t le[] = {0x41, 0x00, 0xAC, 0x20};
  FNV1aUpdate(le, sizeof le, bytes);
  EXPECT_EQ(text, bytes);
  uint32_t empty = FNV1aInit();
  FNV1aUpdateUTF16(u"", empty);
  EXPECT_EQ(empty, FNV1aInit());
}

TEST(Lookup3, ReferenceVectors) {
  // The self-test values printed by Bob Jenkins' lookup3.c driver5().
  EXPECT_EQ(HashLittle("", 0, 0), 0xdeadbeefu);
  EXPECT_EQ(HashLittle("", 0, 0xdeadbeef), 0xbd5b7ddeu);
  EXPECT_EQ(HashLittle("Four score and seven years ago", 30, 0), 0x17770551u);
  EXPECT_EQ(HashLittle("Four score and seven years ago", 30, 1), 0xcd628161u);
}

TEST(Round, HalvesGoToEven) {
  struct Case {
    double v;
    int64_t r;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.4999, 1}, {1.5001, 2}};
  for (const auto& c : cases) EXPECT_EQ(Round(c.v), c.r) << c.v;
}

TEST(Round, OutOfRangeSaturatesAndNaNIsZero) {
  EXPECT_EQ(Round(1e300), INT64_MAX);
  EXPECT_EQ(Round(-1e300), INT64_MIN);
  EXPECT_EQ(Round(std::numeric_limits<double>::infinity()), INT64_MAX);
  EXPECT_EQ(Round(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(Round(4503599627370497.0), 4503599627370497);  // exact integers stay
}

TEST(Utf, RoundTripsAndReplacesInvalid) {
  std::string s = "a\xC3\xA9\xE2\x80\xA9\xF0\x9F\x98\x80";  // a é U+2029 U+1F600
  std::u16string w = Utf8ToUtf16(s);
  ASSERT_EQ(w.size(), 5u);
  EXPECT_EQ(w[2], u'\u2029');
  EXPECT_EQ(Utf16ToUtf8(w), s);
  EXPECT_EQ(Utf8ToUtf16("\xFF"), u"\uFFFD");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace zv
