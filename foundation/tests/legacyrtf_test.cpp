/*
 * Checks ConvertLegacyRTF, which turns hex escapes of a code page into Unicode escapes and drops
 * certain formatting words. A table of cases drives one parameterised test of the text form. Two
 * further tests cover an unusable code page and the form that rewrites a stream in place.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "HX.DataSetParadox.h"
#include "HX.Streams.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

// One conversion with its expected result; Name becomes the suffix of the test's name. CodePage 0
// stands for the system code page.
struct TConversionCase {
  const char* Name;
  const char* Text;
  int32_t CodePage;
  const char* Expected;
};

class LegacyRTFConversion : public ::testing::TestWithParam<TConversionCase> {};

TEST_P(LegacyRTFConversion, GivesTheExpectedText) {
  const TConversionCase& c = GetParam();
  EXPECT_EQ(ConvertLegacyRTF(c.Text, c.CodePage), c.Expected);
}

const TConversionCase kCases[] = {
    {"SingleSizeDroppedWithItsBlank", R"({\fs24 caf\'e9})", 1252, R"({caf\u233?})"},
    {"RepeatedSingleSizeDroppedEverywhere", R"({\fs24 a\par\fs24 b})", 1252, R"({a\par b})"},
    {"TwoSizesBothKept", R"({\fs24 caf\'e9\fs32 x})", 1252, R"({\fs24 caf\u233?\fs32 x})"},
    // A control word before a dropped one keeps the blank that ends it.
    {"BlankKeptAfterControlWord", R"({\pard\qc Amen\f0\fs24 x\li-20\fs24 y})", 1252,
     R"({\pard Amen\f0 x\li-20 y})"},
    {"BlankDroppedAfterEscapedBackslash", R"(\\par\qc x)", 1252, R"(\\parx)"},
    {"UpperCaseHexDigits", R"(\'E9)", 1252, R"(\u233?)"},
    {"SystemCodePageForZero", R"(\'e9)", 0, R"(\u233?)"},
    {"CyrillicLetter", R"(\'e0\'ff)", 1251, R"(\u1072?\u1103?)"},
    {"ValueFrom32768UpIsNegative", R"(\'b1)", 932, R"(\u-143?)"},
    {"AlignmentsAlwaysDropped", R"({\qc Hello\par\ql1 x\qj\qr})", 1252, R"({Hello\par x})"},
    {"IncompleteEscapeKept", R"(a\'e b\'z1 \f0 \fs)", 1252, R"(a\'e b\'z1 \f0 \fs)"},
    {"ControlWordsAreCaseSensitive", R"(\FS24 \QC \Fs2)", 1252, R"(\FS24 \QC \Fs2)"},
    // A lead byte and its trail byte are one character of the code page.
    {"ShiftJISPair", R"(\'82\'a0)", 932, R"(\u12354?)"},
    {"GBKPair", R"(\'c4\'e3\'ba\'c3)", 936, R"(\u20320?\u22909?)"},
    {"KoreanPairAbove32767", R"(\'c7\'d1)", 949, R"(\u-10916?)"},
    {"Big5PairWithASCIITrail", R"(\'a7\'41)", 950, R"(\u20320?)"},
    {"TwoSingleByteCharactersStayTwo", R"(\'b1\'b2)", 932, R"(\u-143?\u-142?)"},
    {"ASCIIBytesInDoubleBytePageStayTwo", R"(\'41\'42)", 936, R"(\u65?\u66?)"},
    {"LeadByteAloneIsSubstituted", R"(\'82x)", 932, R"(\u26?x)"},
    {"PairsOnlyInDoubleBytePages", R"(\'c4\'e3)", 1252, R"(\u196?\u227?)"},
};

// The test framework needs these names to be unique and made of plain letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, LegacyRTFConversion, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(LegacyRTF, TextWithoutControlWordsNeedsNoCodePage) {
  // The code page matters once there is a hex escape to decode, so 99999 passes here and raises in
  // the next call.
  EXPECT_EQ(ConvertLegacyRTF(R"({\rtf1 plain \b text})", 99999), R"({\rtf1 plain \b text})");
  EXPECT_THROW(ConvertLegacyRTF(R"(\'e9)", 99999), Exception);
}

TEST(LegacyRTF, StreamContentIsReplacedAndReadFromItsStart) {
  TMemoryStream stream;
  const std::string text = R"({\fs20 \qc na\'efve})";
  // Writing leaves the position at the end, and no seek follows: the conversion itself must go
  // back to the start.
  stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  ConvertLegacyRTF(stream, 1252);
  const std::string expected = R"({na\u239?ve})";
  // The 20 input bytes become 12, so the size shows that no old tail is left. It is asserted first
  // because the comparison below reads that many bytes from the stream's memory.
  ASSERT_EQ(stream.Size(), static_cast<int64_t>(expected.size()));
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), expected.size()), expected);
}

}  // namespace
}  // namespace zv
