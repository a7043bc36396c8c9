// The alert text control: tags kept sorted in selector mode, the selection
// after deleting tags, and the display styles as render overrides that
// leave the stored text alone.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

#include "HX.AdvEditFormatBase.h"
#include "HX.AdvEditFormattedItem.h"

#include "HX.AdvEditStartup.h"
#include "HX.Canvas.h"
#include "ZVctrl.AlertEdit.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

std::unique_ptr<ThxAlertEdit> MakeAlertEdit(bool Selector, int W = 300, int H = 200) {
  test::EnsureApp();
  // A local static is initialised once, so the text engine starts with the first control and not
  // again for each test.
  static bool engine = [] {
    InitTextEngine();
    return true;
  }();
  (void)engine;
  auto edit = std::make_unique<ThxAlertEdit>(nullptr);
  TFont font;
  font.Name = u"Liberation Sans";
  font.Height = -15;
  edit->SetFont(font);
  edit->SetBounds(0, 0, W, H);
  edit->HandleNeeded();
  // Hands the control its client size directly, so text layout has a width to work with although
  // no window is shown.
  edit->Perform(WM_SIZE, 0, MakeLParamPoint(edit->ClientWidth(), edit->ClientHeight()));
  edit->SetAlertEditDisplayStyle(ThxAlertEditDisplayStyle::aedsRichMinimal);
  edit->SetSelectorMode(Selector);
  return edit;
}

std::vector<std::u16string> Captions(const ThxAlertEdit& Edit) {
  std::vector<std::u16string> out;
  for (int32_t i = 0; i < Edit.TagCount(); ++i) out.push_back(Edit.TagCaption(i));
  return out;
}

// Ordering by character code would give Name, Room, clock, as capitals come before small letters.
// The UIDs must travel with their captions, and inserting must not select anything.
TEST(AlertEdit, TagsInSelectorModeAreSortedWithoutRegardToCase) {
  auto edit = MakeAlertEdit(true);
  edit->InsertTag(u"Room", u"R");
  edit->InsertTag(u"clock", u"C");
  edit->InsertTag(u"Name", u"N");
  EXPECT_EQ(Captions(*edit), (std::vector<std::u16string>{u"clock", u"Name", u"Room"}));
  EXPECT_EQ(edit->TagUID(0), u"C");
  EXPECT_EQ(edit->TagUID(2), u"R");
  EXPECT_EQ(edit->SelectedIndex(), -1);
}

TEST(AlertEdit, SelectingByUIDAndIndexAgree) {
  auto edit = MakeAlertEdit(true);
  edit->InsertTag(u"Room", u"R");
  edit->InsertTag(u"clock", u"C");
  edit->SetSelectedUID(u"R");
  // Sorting puts clock at 0 and Room at 1, although Room was inserted first.
  EXPECT_EQ(edit->SelectedIndex(), 1);
  EXPECT_EQ(edit->SelectedName(), u"Room");
  edit->SetSelectedIndex(5);  // past the end: the last tag, never the empty paragraph
  EXPECT_EQ(edit->SelectedIndex(), 1);
  edit->SetSelectedIndex(-1);
  EXPECT_TRUE(edit->SelectedUID().empty());
  edit->SetSelectedUID(u"missing");
  EXPECT_EQ(edit->SelectedIndex(), -1);
}

TEST(AlertEdit, DeletingTheSelectedLastTagSelectsTheOneBefore) {
  auto edit = MakeAlertEdit(true);
  // The first element names std::pair and fixes the list's type; the braced ones after it convert
  // to that.
  for (auto [caption, uid] : {std::pair{u"Room", u"R"}, {u"clock", u"C"}, {u"Name", u"N"}})
    edit->InsertTag(caption, uid);
  edit->SetSelectedUID(u"R");
  edit->DeleteTag(u"R");
  EXPECT_EQ(Captions(*edit), (std::vector<std::u16string>{u"clock", u"Name"}));
  // Room stood at index 2 of clock, Name, Room; with it gone 2 is past the end, so the selection
  // falls back to Name at 1.
  EXPECT_EQ(edit->SelectedIndex(), 1);
  EXPECT_EQ(edit->SelectedUID(), u"N");
}

TEST(AlertEdit, DeletingTheOnlyTagLeavesNoSelection) {
  auto edit = MakeAlertEdit(true);
  edit->InsertTag(u"Only", u"O");
  edit->SetSelectedIndex(0);
  edit->DeleteTag(u"O");
  EXPECT_EQ(edit->TagCount(), 0);
  EXPECT_EQ(edit->SelectedIndex(), -1);
  EXPECT_TRUE(edit->SelectedUID().empty());
}

TEST(AlertEdit, UpdatingATagMovesItToItsSortedPlace) {
  auto edit = MakeAlertEdit(true);
  edit->InsertTag(u"Alpha", u"A");
  edit->InsertTag(u"Beta", u"B");
  // The UID finds the tag and stays the same while the caption changes, so Alpha at 0 becomes Zulu
  // at 1, behind Beta.
  edit->UpdateTag(u"Zulu", u"A");
  EXPECT_EQ(Captions(*edit), (std::vector<std::u16string>{u"Beta", u"Zulu"}));
}

QImage Render(ThxAlertEdit& Edit) {
  QImage image(Edit.Width(), Edit.Height(), QImage::Format_ARGB32);
  // A known background is needed because the images are later compared pixel by pixel.
  image.fill(Qt::white);
  {
    ThxCanvas canvas(image);
    Edit.PaintToCanvas(canvas);
  }
  return image;
}

float TextRight(ThxAlertEdit& Edit) {
  float right = 0;
  // Takes the furthest right edge among the laid out items, or 0 without any; the test calls it
  // after Render, for the text just drawn.
  for (const auto& item : Edit.TextFormatter().GetMeasuredItems()) right = std::max(right, item->GetLayoutBounds().Right);
  return right;
}

int DarkPixels(const QImage& Image) {
  int dark = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if (qGray(Image.pixel(x, y)) < 100) ++dark;
  return dark;
}

TEST(AlertEdit, RichMinimalRendersBoldTextUnboldedAndKeepsTheStoredBold) {
  const std::u16string bold = u"{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\b Bold words\\b0\\par}";
  const std::u16string plain = u"{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 Bold words\\par}";
  auto edit = MakeAlertEdit(false);
  edit->SetRTF(bold);
  // The space after the control word matters: without it the closing \b0 would match as well.
  EXPECT_NE(edit->RTF().find(u"\\b "), std::u16string::npos) << QString::fromStdU16String(edit->RTF()).toStdString();
  TaeTextAttributes attributes;
  attributes.SetBoldOn();
  attributes.SetShadowOn();
  // Changes the attributes passed in, which is how the style drops bold and shadow for drawing
  // only.
  edit->RenderRunAttributes(attributes);
  EXPECT_FALSE(attributes.IsBold());
  EXPECT_FALSE(attributes.IsShadowed());
  const QImage minimalBold = Render(*edit);
  const float boldRight = TextRight(*edit);
  edit->SetRTF(plain);
  const QImage minimalPlain = Render(*edit);
  // Two blank images would be equal too, so the comparison below means something only once text
  // has been drawn.
  ASSERT_GT(DarkPixels(minimalPlain), 30);
  EXPECT_EQ(minimalBold, minimalPlain);
  EXPECT_FLOAT_EQ(boldRight, TextRight(*edit));
  edit->SetRTF(bold);
  edit->SetAlertEditDisplayStyle(ThxAlertEditDisplayStyle::aedsKitchenSink);
  const QImage kitchenSink = Render(*edit);
  // Bold glyphs run wider, so a larger right edge shows that the stored bold is back in the
  // drawing and that the equality above came from the style, not from a font without a bold face.
  EXPECT_GT(TextRight(*edit), boldRight);
  EXPECT_NE(kitchenSink, minimalPlain);
}

}  // namespace
}  // namespace zv
