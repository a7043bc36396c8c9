/*
 * Derives the sample texts of the numbering popup from the id alone: the quotient of id minus 1 by
 * 3 picks the kind of number, the remainder its punctuation. The constructor turns each sample
 * into a button through the base class and lays them out; a theme refresh repeats only the layout.
 */
#include "ZVframe.BulletNumberSelector.VCL.h"

namespace zv {

namespace {

// The n-th number (1 to 3) in the kind of numbering (0 arabic, 1 upper
// roman, 2 lower roman, 3 upper letters, 4 lower letters).
std::u16string NumberText(int Kind, int N) {
  static const char16_t* const kRoman[] = {u"I", u"II", u"III"};
  static const char16_t* const kRomanLower[] = {u"i", u"ii", u"iii"};
  switch (Kind) {
    case 0: return std::u16string(1, char16_t(u'0' + N));
    case 1: return kRoman[N - 1];
    case 2: return kRomanLower[N - 1];
    case 3: return std::u16string(1, char16_t(u'A' + N - 1));
    default: return std::u16string(1, char16_t(u'a' + N - 1));
  }
}

// The number of the style wrapped in its punctuation (0 "1.", 1 "1)", 2 "(1)").
std::u16string Wrap(int Punct, const std::u16string& Number) {
  switch (Punct) {
    case 0: return Number + u".";
    case 1: return Number + u")";
    default: return u"(" + Number + u")";
  }
}

}  // namespace

std::u16string NumberingStyle(int ID) {
  if (ID < 1 || ID > 15) return {};
  // Id 8 gives 7 / 3 = 2 and 7 % 3 = 1, so a lower roman number in punctuation 1: "i)".
  return Wrap((ID - 1) % 3, NumberText((ID - 1) / 3, 1));
}

std::u16string NumberingSample(int ID) {
  if (ID < 1 || ID > 15) return {};
  std::u16string sample;
  for (int n = 1; n <= 3; ++n) {
    if (n > 1) sample += u"\n";
    sample += Wrap((ID - 1) % 3, NumberText((ID - 1) / 3, n)) + u" \u2014\u2014\u2014";
  }
  return sample;
}

TFrame_BulletNumberSelector::TFrame_BulletNumberSelector(ThxComponent* AOwner) : TFrame_BaseInspectorSelector(AOwner) {
  SetName(u"Frame_BulletNumberSelector");
  AddSampleButton(0, u"None");
  for (int id = 1; id <= 15; ++id) AddSampleButton(id, NumberingSample(id));
  LayoutSamples();
}

void TFrame_BulletNumberSelector::ThemeChanged() { LayoutSamples(); }

}  // namespace zv
