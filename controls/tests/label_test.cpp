// The label's number codes and the labels' automatic size.
#include <gtest/gtest.h>

#include <memory>

#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

TEST(LabelNumbers, CodesBecomeCharactersAndMalformedOnesAreDropped) {
  struct Case {
    std::u16string In, Out;
  } cases[] = {
      {u"One#13#10Two", u"One\r\nTwo"},
      {u"##", u"#"},
      {u"a##13", u"a#13"},
      {u"#65#066C", u"ABC"},
      {u"x#y", u"x"},  // a sign before a non-digit drops both
      {u"end#", u"end"},
      {u"#128512", u"\U0001F600"},           // above U+FFFF: a surrogate pair
      {u"#1114111.", u"\U0010FFFF."},        // the last code point
      {u"a#1114112b", u"ab"},                // above U+10FFFF
      {u"a#55357b", u"ab"},                  // a surrogate code
      {u"a#99999999999999999999b", u"ab"},   // a run that overflows
      {u"#0000065", u"A"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertCaptionNumbers(c.In), c.Out) << std::string(c.In.begin(), c.In.end());
}

TEST(LabelNumbers, TheLabelConvertsOnlyWhenAskedAndKeepsTheRawCaption) {
  test::EnsureApp();
  ThxWinControl parent(nullptr);
  auto* label = new ThxLabel(&parent);
  label->SetParent(&parent);
  label->SetCaption(u"One#13#10Two");
  EXPECT_EQ(label->Text(), u"One#13#10Two");
  const int oneLine = label->Height();
  label->SetConvertNumbers(true);
  EXPECT_EQ(label->Text(), u"One\r\nTwo");
  EXPECT_EQ(label->CaptionConverted(), u"One#13#10Two");
  EXPECT_GT(label->Height(), oneLine * 3 / 2) << "two lines";
  label->SetWidth(500);
  EXPECT_LT(label->Width(), 500) << "auto-size comes back after a resize";
  label->SetConvertNumbers(false);
  EXPECT_EQ(label->Height(), oneLine);
}

// "&N" is an underlined N, not an ampersand: the label is as wide as
// "Name", and the accelerator focuses its focus control.
TEST(LabelAccelerator, TheAcceleratorIsShownAndFocusesTheFocusControl) {
  test::EnsureApp();
  ThxWinControl parent(nullptr);
  auto* label = new ThxLabel(&parent);
  label->SetParent(&parent);
  label->SetCaption(u"Name");
  const int plain = label->Width();
  label->SetCaption(u"&Name");
  EXPECT_EQ(label->Width(), plain);
  label->SetShowAccelChar(false);
  EXPECT_GT(label->Width(), plain) << "the ampersand is drawn";
  label->SetShowAccelChar(true);

  auto* edit = new ThxEdit(&parent);
  edit->SetParent(&parent);
  parent.Show();
  test::DrainEvents();
  EXPECT_EQ(label->Perform(CM_DIALOGCHAR, u'n'), 0) << "no focus control yet";
  label->SetFocusControl(edit);
  EXPECT_EQ(label->Perform(CM_DIALOGCHAR, u'x'), 0);
  EXPECT_EQ(label->Perform(CM_DIALOGCHAR, u'n'), 1);
  test::DrainEvents();
  EXPECT_TRUE(edit->Focused() || !parent.Widget()->isActiveWindow());
  delete edit;
  EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST(LabelNumbers, TheStaticTextKeepsItsSizeAfterAResize) {
  test::EnsureApp();
  ThxWinControl parent(nullptr);
  auto* text = new ThxStaticText(&parent);
  text->SetParent(&parent);
  text->SetCaption(u"Static");
  const int w = text->Width();
  text->SetWidth(w + 100);
  EXPECT_EQ(text->Width(), w);
  text->SetAutoSize(false);
  text->SetWidth(w + 100);
  EXPECT_EQ(text->Width(), w + 100);
}

}  // namespace
}  // namespace zv
