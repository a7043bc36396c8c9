// The typed font size: what is refused, what is held, and that the user's
// decimal separator is the one read.
#include <gtest/gtest.h>

#include "ZV.EditorFontSize.h"

namespace zv {
namespace {

struct TSizeCase {
  const char16_t* Text;
  std::optional<double> Expected;
};

TEST(EditorFontSize, ReadsHoldsAndRefuses) {
  const TSizeCase cases[] = {
      {u"12", 12.0},     {u" 24 ", 24.0},   {u"0.5", 1.0},      {u"-3", 1.0},    {u"5000", 1638.0},
      {u"1638", 1638.0}, {u"10.5", 10.5},   {u"abc", std::nullopt}, {u"", std::nullopt},
      {u"   ", std::nullopt}, {u"1e999", std::nullopt}, {u"-1e999", std::nullopt}, {u"12pt", std::nullopt},
      {u"nan", std::nullopt}, {u"inf", std::nullopt},
  };
  for (const TSizeCase& c : cases) {
    SCOPED_TRACE(std::string(c.Text, c.Text + std::char_traits<char16_t>::length(c.Text)));
    EXPECT_EQ(ReadTypedFontSize(c.Text, InvariantFormatSettings()), c.Expected);
  }
}

TEST(EditorFontSize, UsesTheGivenDecimalSeparator) {
  TFormatSettings comma = InvariantFormatSettings();
  comma.DecimalSeparator = u',';
  EXPECT_EQ(ReadTypedFontSize(u"10,5", comma), 10.5);
  EXPECT_EQ(ReadTypedFontSize(u"10.5", comma), std::nullopt);
}

}  // namespace
}  // namespace zv
