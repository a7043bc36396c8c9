// The colour combo's face (words, swatch, frame, empty for a mixed
// selection) and the font combo over the pinned test fonts: rows in the
// enumeration's order, SelectedFontName in any letter case selecting and
// scrolling, type-to-select through the sorted copy, and a drawn row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <memory>

#include "HX.AdvEditFont.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.FontCombo.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

using test::EnsureApp;

QImage PaintFace(ThxColorCombo& Combo) {
  QImage image(Combo.Width(), Combo.Height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  ThxCanvas canvas(image);
  Combo.Paint(canvas);
  return image;
}

TColor PixelAt(const QImage& Image, int X, int Y) {
  const QRgb p = Image.pixel(X, Y);
  return static_cast<TColor>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

class ColorComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    Combo = std::make_unique<ThxColorCombo>(nullptr);
    Combo->SetBounds(0, 0, 120, 23);
  }
  std::unique_ptr<ThxColorCombo> Combo;
};

TEST_F(ColorComboTest, SwatchFillsTheFocusAreaWithAFrame) {
  Combo->SetSelectedColor(0x0000FF);
  const QImage red = PaintFace(*Combo);
  EXPECT_EQ(PixelAt(red, 30, 11), 0x0000FFu);
  // Black is a black swatch; a grey one gets a silver frame to stay visible.
  Combo->SetSelectedColor(0);
  const QRgb black = PaintFace(*Combo).pixel(30, 11);
  EXPECT_LE(qRed(black), 1);
  EXPECT_EQ(qGreen(black), 0);
  EXPECT_EQ(qBlue(black), 0);
  Combo->SetSelectedColor(0x808080);
  const QImage gray = PaintFace(*Combo);
  const TRect area = [&] {
    TRect r(0, 0, Combo->ClientWidth(), Combo->ClientHeight());
    r.Right = Combo->ButtonRect().Left;
    return r;
  }();
  // The frame runs along the swatch's edge: its top-left corner is two pixels in.
  EXPECT_EQ(PixelAt(gray, area.Left + 2, area.Top + 2), 0xC0C0C0u);
  Combo->SetSelectedColor(0x00FF00);
  EXPECT_EQ(PixelAt(PaintFace(*Combo), area.Left + 2, area.Top + 2), 0x808080u);
}

TEST_F(ColorComboTest, AutomaticAndGrayedShowWordsOrNothing) {
  Combo->SetSelectedColor(0x0000FF);
  Combo->SetIsGrayed(true);
  const QImage grayed = PaintFace(*Combo);
  EXPECT_NE(PixelAt(grayed, 30, 11), 0x0000FFu);
  Combo->SetIsGrayed(false);
  Combo->SetIsAuto(true);
  const QImage automatic = PaintFace(*Combo);
  EXPECT_NE(PixelAt(automatic, 30, 11), 0x0000FFu);
  EXPECT_NE(automatic, grayed);  // the word is written
  Combo->SetIsAuto(false);
  Combo->SetSelectedColor(clNone);
  const QImage none = PaintFace(*Combo);
  EXPECT_NE(none, grayed);
  EXPECT_NE(none, automatic);
}

class FontComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    Form = std::make_unique<ThxWinControl>(nullptr);
    Form->SetBounds(0, 0, 400, 300);
    Combo = new ThxFontCombo(Form.get());
    Combo->SetParent(Form.get());
    Combo->SetBounds(10, 10, 200, 23);
    Combo->HandleNeeded();
  }
  int RowOf(const std::u16string& Name) const {
    const auto& list = Combo->FontList();
    return static_cast<int>(std::find(list.begin(), list.end(), Name) - list.begin());
  }
  ThxScreensOverride Screens{{MakeScreen(1280, 1000, 96)}};
  std::unique_ptr<ThxWinControl> Form;
  ThxFontCombo* Combo = nullptr;
};

TEST_F(FontComboTest, RowsAreTheValidFontsAndTheFirstIsSelected) {
  ThxStringList fonts;
  TaeFontEnumerator::GetValidFonts(fonts);
  ASSERT_FALSE(fonts.empty());
  EXPECT_EQ(Combo->FontList(), fonts);
  EXPECT_EQ(Combo->ItemCount(), static_cast<int>(fonts.size()));
  EXPECT_EQ(Combo->ListBoxStyle(), lbVirtualOwnerDraw);
  EXPECT_EQ(Combo->DropDownCount(), 20);
  EXPECT_EQ(Combo->ItemIndex(), 0);
  EXPECT_EQ(Combo->SelectedFontName(), fonts[0]);
  EXPECT_EQ(Combo->ItemHeight(), 25);
}

// A combo whose window is not made yet (the font options popup loads its
// controls before it shows) still knows every family.
TEST(FontComboWithoutWindow, OffersTheFamiliesBeforeItsWindowIsMade) {
  EnsureApp();
  ThxScreensOverride screens{{MakeScreen(1280, 1000, 96)}};
  ThxWinControl form(nullptr);
  auto* combo = new ThxFontCombo(&form);
  combo->SetParent(&form);
  ASSERT_FALSE(combo->HandleAllocated());
  combo->SetSelectedFontName(u"DejaVu Serif");
  EXPECT_EQ(combo->SelectedFontName(), u"DejaVu Serif");
  EXPECT_GT(combo->ItemCount(), 1);
  EXPECT_EQ(combo->DoDataFind(nullptr, u"dejavu se"), combo->ItemIndex());
}

TEST_F(FontComboTest, SelectedFontNameInAnotherCaseSelectsAndScrollsToIt) {
  const int row = RowOf(u"Liberation Sans");
  ASSERT_LT(row, Combo->ItemCount());
  Combo->SetSelectedFontName(u"liberation SANS");
  EXPECT_EQ(Combo->ItemIndex(), row);
  EXPECT_EQ(Combo->TopIndex(), row);
  EXPECT_EQ(Combo->SelectedFontName(), u"Liberation Sans");
  EXPECT_EQ(Combo->Text(), u"Liberation Sans");
  // The open list shows it at the top (as far as the list can scroll).
  int top = -1, selected = -1, rows = 0;
  QTimer::singleShot(0, qApp, [&] {
    if (ThxComboListBox* list = Combo->ListBox()) {
      top = list->TopIndex();
      selected = list->ItemIndex();
      rows = list->VisibleRows();
    }
    Combo->CloseUp();
  });
  Combo->DropDown();
  EXPECT_EQ(rows, std::min(20, Combo->ItemCount()));
  EXPECT_EQ(top, std::min(row, Combo->ItemCount() - rows));
  EXPECT_EQ(selected, row);
  Combo->SetSelectedFontName(u"No Such Family");
  EXPECT_EQ(Combo->ItemIndex(), -1);
}

TEST_F(FontComboTest, TypingSelectsTheFirstFamilyStartingWithTheLetters) {
  Combo->SetFontList({u"Zeta", u"Tahoma", u"Times", u"tiny", u"Arial"});
  SetTickCountSource([] { return 5000u; });
  Combo->Perform(WM_CHAR, u't', 1);
  EXPECT_EQ(Combo->SelectedFontName(), u"Tahoma");
  Combo->Perform(WM_CHAR, u'i', 1);
  EXPECT_EQ(Combo->SelectedFontName(), u"Times");
  SetTickCountSource(nullptr);
  EXPECT_EQ(Combo->DoDataFind(nullptr, u"q"), -1);
  EXPECT_EQ(Combo->DoDataFind(nullptr, u"TIN"), 3);
}

TEST_F(FontComboTest, DrawsARowWithItsNameOnTheSelectionColour) {
  Combo->SetFontList({u"DejaVu Sans"});
  TCustomListBox list(nullptr);
  list.SetBounds(0, 0, 300, 25);
  QImage image(300, 25, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    ThxCanvas canvas(image);
    list.OnDrawItem = [&](TCustomListBox* c, int i, const TRect& r, TOwnerDrawState s) {
      EXPECT_TRUE(Combo->DoDrawItem(c, i, s, r));
    };
    list.SetStyle(lbOwnerDrawFixed);
    list.AddItem(u"x");
    list.SetItemHeight(25);
    list.SetItemIndex(0);
    list.PaintTo(canvas);
  }
  // Selection colour at the edge, ink of the text inside the name part.
  EXPECT_EQ(image.pixel(1, 1), ToQColor(SystemColor(COLOR_HIGHLIGHT)).rgb());
  bool ink = false;
  for (int x = 2; x < 190 && !ink; ++x)
    for (int y = 5; y < 20 && !ink; ++y) ink = image.pixel(x, y) != image.pixel(1, 1);
  EXPECT_TRUE(ink);
}

}  // namespace
}  // namespace zv
