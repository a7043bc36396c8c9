/*
 * Paints single parts of the style into small images and reads pixels back, and checks which
 * widgets get a hook when they are polished. The golden pictures are painted by the probe in a
 * process of its own; the other tests run here and share the process-wide ThemeColors(), which is
 * set back to light after each painting test. The hook tests replace the registrations made at
 * start-up and install them again afterwards, because the last test depends on them.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "HX.DPIHelper.VCL.h"
#include "HX.StyleEngine.VCL.h"
#include "HX.ThemeColors.VCL.h"
#include "HX.ThemeColors.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class StyleEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
  // A test that leaves dark active would change the colours the next one expects, so light is
  // restored even after a failed assertion.
  void TearDown() override { ThemeColors().SetInterfaceColor(icLight); }
};

// The element pictures were made on our stack by the probe; each line of
// cases.txt is ELEMENT STATE THEME WxH, the golden named after the first three.
TEST_F(StyleEngineTest, ElementsMatchTheGoldenPictures) {
  const std::string data = test::TestData("style/");
  std::ifstream cases(data + "cases.txt");
  ASSERT_TRUE(cases) << data;
  test::TempDir dir;
  std::string line;
  int checked = 0;
  while (std::getline(cases, line)) {
    std::istringstream in(line);
    std::string element, state, theme, size;
    in >> element >> state >> theme >> size;
    std::string name = element + "-" + state + "-" + theme + ".png";
    // A state may join several words with '+', while the golden's file name has '_' there: a state
    // a+b is looked up as a_b. The size is not part of the name, so two lines that differ only in
    // size would share one golden.
    for (char& c : name)
      if (c == '+') c = '_';
    const std::string out = dir.file(name);
    auto r = test::RunProbe("zvprobe-controls", {"style", element, state, theme, size, out});
    ASSERT_EQ(r.exit_code, 0) << line << r.err;
    QImage got(QString::fromStdString(out)), want(QString::fromStdString(data + name));
    // A picture that cannot be loaded is a null image, and two null images compare equal.
    // Requiring the golden to exist keeps the comparison below from passing on nothing.
    ASSERT_FALSE(want.isNull()) << name;
    // QImage equality also compares the pixel format, which can differ between two loaded PNG
    // files, so both are brought to one format first.
    EXPECT_EQ(got.convertToFormat(QImage::Format_ARGB32), want.convertToFormat(QImage::Format_ARGB32)) << name;
    ++checked;
  }
  // An empty cases.txt would otherwise pass without comparing a picture.
  EXPECT_GT(checked, 0);
}

TEST_F(StyleEngineTest, PopupMenusAreThreePixelsTaller) {
  ThxStyle style;
  // Plain Fusion gets the same option and contents size, so the three pixels can only come from
  // ThxStyle, whatever Fusion itself adds.
  std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  QStyleOptionMenuItem option;
  const QSize ours = style.sizeFromContents(QStyle::CT_Menu, &option, QSize(100, 60));
  const QSize theirs = fusion->sizeFromContents(QStyle::CT_Menu, &option, QSize(100, 60));
  EXPECT_EQ(ours.height(), theirs.height() + 3);
  EXPECT_EQ(ours.width(), theirs.width());
}

TEST_F(StyleEngineTest, PaletteFollowsTheTheme) {
  ThxStyle style;
  QPalette palette;
  ThemeColors().SetInterfaceColor(icDark);
  style.polish(palette);
  EXPECT_EQ(palette.color(QPalette::Window).rgba(), 0xFF363636u);
  EXPECT_EQ(palette.color(QPalette::Base).rgba(), 0xFF2C2C2Cu);
  EXPECT_EQ(palette.color(QPalette::Highlight).rgba(), 0xFF3A6DCEu);
}

TEST_F(StyleEngineTest, ScrollBarGradientsAreRebuiltWhenTheThemeChanges) {
  // Paints the gutter afresh and answers its leftmost pixel at half height. It runs once before
  // and once after the switch, so a gradient kept from the light theme would show up again in the
  // second result.
  auto gutterPixel = [] {
    QImage image(17, 40, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    ThxThemeState state;
    state.Enabled = true;
    ThxStyle::DrawScrollBarPart(p, sbpGutter, Qt::Vertical, image.rect(), state);
    p.end();
    return image.pixel(0, 20);
  };
  const QRgb light = gutterPixel();
  ThemeColors().SetInterfaceColor(icDark);
  const QRgb dark = gutterPixel();
  // The gutter's first band starts across the bar (smoothed by the stretch).
  EXPECT_NEAR(qRed(light), 0xDE, 4);
  EXPECT_NEAR(qRed(dark), 0x3C, 4);
}

TEST_F(StyleEngineTest, DarkSeparatorIsTheDividerLine) {
  ThemeColors().SetInterfaceColor(icDark);
  QImage image(20, 9, QImage::Format_ARGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  ThxStyle::DrawMenuSeparator(p, image.rect());
  p.end();
  // The rectangle is 9 high, so the middle row is 4. Row 3 must keep the black fill, which shows
  // that the line does not spread upwards.
  EXPECT_EQ(image.pixel(5, 4), 0xFF5D5D5Du);
  EXPECT_EQ(image.pixel(5, 3), 0xFF000000u);
}

TEST_F(StyleEngineTest, RebarGripperIsAGridOfDotsInTheTrimmedCentre) {
  // 13 x 10 trims to 12 x 8 from (0, 1); the grid rows start one below that.
  QImage image(13, 10, QImage::Format_ARGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  ThxStyle::DrawRebarGripper(p, image.rect());
  p.end();
  const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
  // Halves each colour channel and keeps the alpha. The mask drops the bit that the shift moves in
  // from the neighbouring channel: 0xFFF0F0F0 shifts to 0x7FF87878, is masked to 0x00787878 and
  // becomes 0xFF787878.
  const QRgb shade = (item.ButtonFace & 0xFF000000u) | ((item.ButtonFace >> 1) & 0x007F7F7Fu);
  const QRgb light = item.ButtonHighlight;
  // Dots repeat every four pixels, three of them painted and one left as a gap. Starting at 0, 4
  // and 8 they fill the 12 trimmed columns; starting at rows 2 and 6 they end at row 8, the last
  // trimmed one.
  for (int x : {0, 4, 8})
    for (int y : {2, 6}) {
      EXPECT_EQ(image.pixel(x, y), shade) << x << "," << y;
      EXPECT_EQ(image.pixel(x + 1, y + 1), shade);
      EXPECT_EQ(image.pixel(x + 2, y + 2), light);
      EXPECT_EQ(image.pixel(x + 2, y + 1), light);
      EXPECT_EQ(image.pixel(x + 3, y), 0xFF000000u);
    }
  for (int x = 0; x < 13; ++x) {
    EXPECT_EQ(image.pixel(x, 1), 0xFF000000u) << "above the first row";
    EXPECT_EQ(image.pixel(x, 9), 0xFF000000u) << "below the trimmed grid";
  }
  EXPECT_EQ(image.pixel(12, 2), 0xFF000000u) << "right of the trimmed grid";
}

TEST_F(StyleEngineTest, ComboRectanglesAndCaption) {
  ThxWinControl combo(nullptr);
  combo.SetBounds(0, 0, 100, 24);
  // The button's width is asked for this control instead of being written as a number, since it
  // need not be the same on every system.
  const int button = GetSystemMetricsForControl(&combo, SM_CXVSCROLL);
  ASSERT_GT(button, 0);
  // A border of 2 on each side of 100 x 24 leaves 2 to 98 across and 2 to 22 down.
  EXPECT_EQ(TComboBoxStyleHookExt::GetClientRect(&combo), TRect(2, 2, 98, 22));
  EXPECT_EQ(TComboBoxStyleHookExt::GetButtonRect(&combo), TRect(98 - button, 2, 98, 22));
  combo.SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(TComboBoxStyleHookExt::GetButtonRect(&combo), TRect(2, 2, 2 + button, 22));
  // The caption limits below assume the button on the right.
  combo.SetBiDiMode(bdLeftToRight);

  // A long caption stays between the indent and the button; a disabled one
  // is embossed in highlight and shadow.
  auto paint = [&] {
    QImage image(100, 24, QImage::Format_RGB32);
    image.fill(Qt::black);
    ThxCanvas canvas(image);
    // Pure green reads the same in BGR and RGB order and stands out from the greys of a disabled
    // caption.
    canvas.Font.Color = 0x00FF00;
    TComboBoxStyleHookExt::DrawCaption(&combo, u"WWWWWWWWWWWWWWWWWWWWWWWWWWWW", 1.0, button, canvas);
    return image;
  };
  // The first and last column holding a pixel the test accepts.
  auto columns = [](const QImage& Image, const std::function<bool(QRgb)>& Inked) {
    // Both stay -1 when no pixel is accepted, which the disabled case uses to prove that a colour
    // is absent.
    int first = -1, last = -1;
    for (int x = 0; x < Image.width(); ++x)
      for (int y = 0; y < Image.height(); ++y)
        if (Inked(Image.pixel(x, y))) {
          if (first < 0) first = x;
          last = x;
        }
    return std::make_pair(first, last);
  };
  auto anyInk = [](QRgb C) { return (C & 0xFFFFFFu) != 0; };
  // The margin of 40 keeps grey or nearly grey pixels from counting as green.
  auto greenish = [](QRgb C) { return qGreen(C) > qRed(C) + 40 && qGreen(C) > qBlue(C) + 40; };
  const auto [first, last] = columns(paint(), anyInk);
  // The client area starts at 2 and the indent takes 4 more; the same 4 are kept free before the
  // button on the other side.
  EXPECT_GE(first, 2 + 4);
  EXPECT_LT(last, 98 - button - 4);
  combo.SetEnabled(false);
  const QImage disabled = paint();
  EXPECT_GE(columns(disabled, anyInk).first, 2 + 4);
  EXPECT_EQ(columns(disabled, greenish).first, -1) << "not in the font colour";
  const QRgb shadow = ToQColor(SystemColor(COLOR_BTNSHADOW)).rgb();
  EXPECT_GE(columns(disabled, [&](QRgb C) { return C == shadow; }).first, 0) << "the shadow text in place";
}

}  // namespace
}  // namespace zv

#include <QMenu>
#include <QMessageBox>

#include "HX.CustomStyleEngine.VCL.h"

namespace zv {
namespace {

// Registers a counting hook factory for two widget classes, so that a test can tell both whether a
// widget has a hook and how many were made.
class CustomStyleEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    auto make = [this](QWidget* w) {
      ++FMade;
      return std::make_unique<ThxSysStyleHook>(w);
    };
    ThxCustomStyleEngine::RegisterSysStyleHook("QMenu", make);
    ThxCustomStyleEngine::RegisterSysStyleHook("QFrame", make);
  }
  void TearDown() override {
    // The names are written in another case than at registration, so this depends on a lookup that
    // ignores case. The factories hold this fixture's address and must not outlive it.
    ThxCustomStyleEngine::UnRegisterSysStyleHook("qmenu");
    ThxCustomStyleEngine::UnRegisterSysStyleHook("QFRAME");
    InstallApplicationStyle();  // the start-up's own registration again
  }
  // As at a widget's first show.
  void Polish(QWidget* Widget) {
    // The style is set on the widget itself, so polishing goes through FStyle whatever the
    // application's style is, and no window has to be shown.
    Widget->setStyle(&FStyle);
    Widget->ensurePolished();
  }
  // QWidget::setStyle does not take ownership. As a member the style outlives the widgets, which
  // are locals of the test bodies.
  ThxStyle FStyle;
  int FMade = 0;
};

TEST_F(CustomStyleEngineTest, HooksByClassNameGoWithTheirWidget) {
  auto menu = std::make_unique<QMenu>();
  Polish(menu.get());
  ASSERT_NE(ThxCustomStyleEngine::HookOf(menu.get()), nullptr);
  EXPECT_EQ(ThxCustomStyleEngine::HookOf(menu.get())->Widget(), menu.get());
  QWidget plain;
  Polish(&plain);
  EXPECT_EQ(ThxCustomStyleEngine::HookOf(&plain), nullptr);  // no class registered
  // Kept only as a key for the lookup; it is not dereferenced once the menu is gone.
  const QWidget* gone = menu.get();
  menu.reset();
  EXPECT_EQ(ThxCustomStyleEngine::HookOf(gone), nullptr);
}

TEST_F(CustomStyleEngineTest, WindowsMadeWhileAStandardDialogIsOpenGetNoHook) {
  auto box = std::make_unique<QMessageBox>();
  // Polishing the message box is what raises the count, without it being shown; its destruction
  // lowers the count again.
  Polish(box.get());
  EXPECT_EQ(ThxCustomStyleEngine::OpenDialogCount(), 1);
  QMenu during;
  Polish(&during);
  EXPECT_EQ(ThxCustomStyleEngine::HookOf(&during), nullptr);
  box.reset();
  EXPECT_EQ(ThxCustomStyleEngine::OpenDialogCount(), 0);
  QMenu after;
  Polish(&after);
  EXPECT_NE(ThxCustomStyleEngine::HookOf(&after), nullptr);
}

TEST_F(CustomStyleEngineTest, AChildOfAHookedWindowGetsARecordThatDiesWithIt) {
  QFrame parent;
  // The parent has to be polished before the child: the child gets a record because its parent
  // already has a hook, although QFrame is registered for it too.
  Polish(&parent);
  ASSERT_NE(ThxCustomStyleEngine::HookOf(&parent), nullptr);
  auto* child = new QFrame(&parent);
  Polish(child);
  const ThxChildControlRecord* record = ThxCustomStyleEngine::ChildRecordOf(child);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Parent, &parent);
  EXPECT_EQ(ThxCustomStyleEngine::HookOf(child), nullptr);
  const QWidget* gone = child;
  delete child;
  EXPECT_EQ(ThxCustomStyleEngine::ChildRecordOf(gone), nullptr);  // no stale record for a later widget
  // The factory ran for the parent alone.
  EXPECT_EQ(FMade, 1);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// No fixture here, so the hook found must come from the application's own registration, and the
// menu is polished without being given a style of its own.
TEST(ApplicationStyle, TheStartUpInstallsTheStyleAndThePopupHook) {
  test::EnsureApp();
  EXPECT_NE(dynamic_cast<ThxStyle*>(QApplication::style()), nullptr);
  QMenu menu;
  menu.ensurePolished();
  EXPECT_NE(ThxCustomStyleEngine::HookOf(&menu), nullptr);
}

}  // namespace
}  // namespace zv
