// The control families as a user sees them: the probe's screen form on the
// test's own X server at 96 and 192 pixels per inch, grabbed from the
// screen (ImageMagick's import) and driven through xdotool.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "HX.Geometry.h"
#include "xvfb.h"

namespace zv {
namespace {

struct TScreenRun {
  std::string Text;
  QImage Shot;
  std::map<std::string, TRect> Rects;
  std::map<std::string, int> Fonts;
};

std::string PointAfter(const std::string& Line, size_t Words) {
  std::istringstream in(Line);
  std::string w;
  for (size_t i = 0; i < Words; ++i) in >> w;
  int x = 0, y = 0;
  in >> x >> y;
  return std::to_string(x) + " " + std::to_string(y);
}

// Shows the form at PPI; grabs it when ready, clicks each child of the
// disabled panel and the disabled edit typing "abc" after each, then Done.
TScreenRun RunScreenForm(int PPI) {
  TScreenRun run;
  test::XvfbServer x;
  if (x.Display().empty()) return run;
  test::XcbProbeEnv env(x.Display());
  test::TempDir dir;
  const std::string shot = dir.file("shot.png");
  run.Text = test::RunProbeWithXdotool(
      "screen-form --ppi " + std::to_string(PPI) + " --timeout 10000", [&](const std::string& L) -> std::string {
        std::istringstream in(L);
        std::string tag, name;
        in >> tag >> name;
        if (tag == "ready:") {
          if (std::system(("import -window " + name + " " + shot).c_str()) != 0) run.Text += "grab failed\n";
          run.Shot.load(QString::fromStdString(shot));
        } else if (tag == "rect:") {
          TRect r;
          in >> r.Left >> r.Top >> r.Right >> r.Bottom;
          run.Rects[name] = r;
        } else if (tag == "font:") {
          in >> run.Fonts[name];
        } else if (tag == "click:") {
          return "mousemove " + PointAfter(L, 2) + " click 1 type abc";
        } else if (tag == "done:") {
          return "mousemove " + PointAfter(L, 1) + " click 1";
        }
        return "";
      });
  return run;
}

bool Available() {
  return !test::XvfbServer().Display().empty() && test::HasCommand("xdotool") && test::HasCommand("import");
}

int Gray(QRgb c) { return (qRed(c) + qGreen(c) + qBlue(c)) / 3; }

// The pixels of R that differ clearly from R's top-left pixel (the
// background behind the drawing), and the box they cover.
int InkIn(const QImage& Shot, const TRect& R, TRect* Box = nullptr) {
  const QRgb back = Shot.pixel(std::clamp(R.Left, 0, Shot.width() - 1), std::clamp(R.Top, 0, Shot.height() - 1));
  int n = 0;
  TRect box(R.Right, R.Bottom, R.Left, R.Top);
  for (int y = std::max(R.Top, 0); y < std::min(R.Bottom, Shot.height()); ++y)
    for (int x = std::max(R.Left, 0); x < std::min(R.Right, Shot.width()); ++x) {
      const QRgb c = Shot.pixel(x, y);
      if (std::abs(qRed(c) - qRed(back)) + std::abs(qGreen(c) - qGreen(back)) + std::abs(qBlue(c) - qBlue(back)) <
          60)
        continue;
      ++n;
      box = TRect(std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1));
    }
  if (Box) *Box = box;
  return n;
}

// The darkest pixel of R.
int DarkestIn(const QImage& Shot, const TRect& R) {
  int dark = 255;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) dark = std::min(dark, Gray(Shot.pixel(x, y)));
  return dark;
}

TRect Inner(const TRect& R, int By) { return TRect(R.Left + By, R.Top + By, R.Right - By, R.Bottom - By); }

class XScreenForm : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!Available()) return;
    Runs[96] = RunScreenForm(96);
    Runs[192] = RunScreenForm(192);
  }
  void SetUp() override {
    if (!Available()) GTEST_SKIP() << "no Xvfb, xdotool or import";
    for (int ppi : {96, 192}) {
      ASSERT_FALSE(Runs[ppi].Shot.isNull()) << ppi << "\n" << Runs[ppi].Text;
      ASSERT_EQ(Runs[ppi].Text.find("timeout"), std::string::npos) << Runs[ppi].Text;
    }
  }
  static inline std::map<int, TScreenRun> Runs;
};

TEST_F(XScreenForm, ShapesAwayFromTheWindowCornerAreOnTheScreen) {
  for (int ppi : {96, 192}) {
    const TScreenRun& run = Runs[ppi];
    for (const char* name : {"combo-button", "spin-up", "spin-down", "time-up", "time-down"}) {
      ASSERT_TRUE(run.Rects.count(name)) << name << "\n" << run.Text;
      EXPECT_GT(InkIn(run.Shot, Inner(run.Rects.at(name), 2)), 3) << name << " at " << ppi;
    }
    // The radio circle: the left square of the control.
    const TRect radio = run.Rects.at("radio");
    const TRect circle(radio.Left, radio.Top, radio.Left + radio.Height(), radio.Bottom);
    EXPECT_GT(InkIn(run.Shot, circle), 10) << "radio at " << ppi;
  }
}

TEST_F(XScreenForm, SizesFollowTheDpi) {
  const TScreenRun &small = Runs[96], &large = Runs[192];
  // The combo's text: its editor's font and the ink of its letters.
  EXPECT_GE(large.Fonts.at("combo-editor"), small.Fonts.at("combo-editor") * 17 / 10) << large.Text;
  TRect smallInk, largeInk;
  InkIn(small.Shot, Inner(small.Rects.at("combo-editor"), 1), &smallInk);
  InkIn(large.Shot, Inner(large.Rects.at("combo-editor"), 1), &largeInk);
  EXPECT_GE(largeInk.Height(), smallInk.Height() * 17 / 10) << smallInk.Height() << " " << largeInk.Height();
  // The check glyph: the box drawn in the left square of the check box.
  TRect smallCheck, largeCheck;
  const TRect sc = small.Rects.at("check"), lc = large.Rects.at("check");
  const int sg = small.Fonts.at("check-glyph"), lg = large.Fonts.at("check-glyph");
  InkIn(small.Shot, TRect(sc.Left, sc.Top, sc.Left + sg + 1, sc.Bottom), &smallCheck);
  InkIn(large.Shot, TRect(lc.Left, lc.Top, lc.Left + lg + 1, lc.Bottom), &largeCheck);
  EXPECT_GE(largeCheck.Width(), smallCheck.Width() * 17 / 10) << smallCheck.Width() << " " << largeCheck.Width();
  EXPECT_GE(large.Fonts.at("check-glyph"), small.Fonts.at("check-glyph") * 17 / 10);
  // The track bar's thumb.
  EXPECT_GE(large.Rects.at("track-thumb").Height(), small.Rects.at("track-thumb").Height() * 17 / 10);
}

TEST_F(XScreenForm, ListRowsHoldTheirTextWithoutOverlapping) {
  for (int ppi : {96, 192}) {
    const TScreenRun& run = Runs[ppi];
    const TRect row0 = run.Rects.at("list-row-0"), row1 = run.Rects.at("list-row-1");
    EXPECT_GE(row0.Height(), run.Fonts.at("list")) << ppi;
    // The text of each row lies inside it: no ink on the line between two.
    TRect ink;
    ASSERT_GT(InkIn(run.Shot, TRect(row0.Left + 1, row0.Top, row0.Right - 1, row0.Bottom), &ink), 0) << ppi;
    EXPECT_GE(ink.Top, row0.Top) << ppi;
    EXPECT_LE(ink.Bottom, row1.Top) << ppi;
    EXPECT_EQ(InkIn(run.Shot, TRect(row0.Left + 1, row1.Top - 1, row0.Right - 1, row1.Top + 1)), 0) << ppi;
  }
}

TEST_F(XScreenForm, DisabledChildrenTakeNoClickFocusOrText) {
  for (int ppi : {96, 192}) {
    const std::string& text = Runs[ppi].Text;
    EXPECT_NE(text.find("clicks: 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("text: panel-edit ''\n"), std::string::npos) << text;
    EXPECT_NE(text.find("text: disabled-edit 'HHHH'\n"), std::string::npos) << text;
    EXPECT_NE(text.find("enters: panel-edit 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("enters: disabled-edit 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("focus: first\n"), std::string::npos) << text;
  }
}

TEST_F(XScreenForm, ADisabledEditShowsTheDisabledTextColour) {
  for (int ppi : {96, 192}) {
    const TScreenRun& run = Runs[ppi];
    const int enabled = DarkestIn(run.Shot, Inner(run.Rects.at("enabled-edit"), 3));
    const int disabled = DarkestIn(run.Shot, Inner(run.Rects.at("disabled-edit"), 3));
    EXPECT_LT(enabled, 0x40) << ppi;
    EXPECT_GT(disabled, 0x50) << ppi;
  }
}

}  // namespace
}  // namespace zv
