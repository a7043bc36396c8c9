#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <sstream>

#include "richedit_x_support.h"
#include "zv_test_support.h"
#include "zv_xvfb.h"

namespace zv {
namespace {

// The options dialog shown on the test's own X server: xdotool types a
// word into the added-words edit and presses Enter, which adds it to the
// list and the file; the window grabbed from the screen shows the sample's
// misspelling wave.
TEST(XSpellOptions, AWordTypedOnScreenIsAddedAndTheSampleShowsItsMark) {
  test::XvfbServer x;
  if (x.Display().empty() || !richtest::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  test::ScopedEnv display("DISPLAY", x.Display()), platform("QT_QPA_PLATFORM", "xcb");
  test::TempDir dir;
  const std::string shot = dir.path() + "/options.png";
  const std::string text = richtest::RunDriven(
      test::BinDir() + "/zvprobe-richedit spell-options --show --timeout 8000 --shot " + shot,
      [](const std::string& Ready, std::string& Text) {
        int ex = 0, ey = 0;
        std::istringstream(Ready) >> ex >> ey;
        const std::string keys = "xdotool mousemove " + std::to_string(ex) + " " + std::to_string(ey) +
                                 " click 1 sleep 0.2 type --delay 30 Yeshua && xdotool key Return";
        if (std::system(keys.c_str()) != 0) Text += "xdotool failed\n";
      });
  EXPECT_EQ(test::ProbeValue(text, "added"), "Yeshua,hosanna") << text;
  EXPECT_EQ(test::ProbeValue(text, "file"), "Yeshua,hosanna") << text;
  EXPECT_EQ(test::ProbeValue(text, "sample_marks"), "sentance") << text;
  ASSERT_EQ(test::ProbeValue(text, "shot").rfind("1 ", 0), 0u) << text;
  EXPECT_EQ(test::ProbeValue(text, "window_x").rfind("mapped ", 0), 0u) << text;

  // The wave under "sentance": reddish pixels inside the sample edit.
  QImage image(QString::fromStdString(shot));
  ASSERT_FALSE(image.isNull());
  int sx = 0, sy = 0, sw = 0, sh = 0;
  std::istringstream(test::ProbeValue(text, "sample_rect")) >> sx >> sy >> sw >> sh;
  ASSERT_GT(sw, 0) << text;
  int red = 0;
  for (int y = sy; y < sy + sh && y < image.height(); ++y)
    for (int x = sx; x < sx + sw && x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      red += c.red() > c.green() + 60 && c.red() > c.blue() + 60;
    }
  EXPECT_GT(red, 5) << text;
}

// New on screen: a click on the button opens the name form, the name typed
// there and Enter make the dictionary, which becomes the active one.
TEST(XSpellOptions, ANameTypedIntoTheNewFormMakesTheDictionary) {
  test::XvfbServer x;
  if (x.Display().empty() || !richtest::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  test::ScopedEnv display("DISPLAY", x.Display()), platform("QT_QPA_PLATFORM", "xcb");
  test::TempDir dir;
  const std::string shot = dir.path() + "/options.png", query = dir.path() + "/query.png";
  const std::string text = richtest::RunDriven(
      test::BinDir() + "/zvprobe-richedit spell-options --show --new --timeout 8000 --shot " + shot +
          " --query-shot " + query,
      [step = 0](const std::string& Ready, std::string& Text) mutable {
        // First the New button, then the name form's edit.
        int x = 0, y = 0;
        std::istringstream(Ready) >> x >> y;
        const std::string at = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1";
        const std::string keys = step++ == 0 ? at : at + " sleep 0.2 type --delay 30 Psalms && xdotool key Return";
        if (std::system(keys.c_str()) != 0) Text += "xdotool failed\n";
      });
  EXPECT_EQ(test::ProbeValue(text, "queried"), "1") << text;
  EXPECT_EQ(test::ProbeValue(text, "active_custom"), "Psalms.adu") << text;
  EXPECT_EQ(test::ProbeValue(text, "adu_files"), "Hymns.adu,Psalms.adu") << text;
  EXPECT_EQ(test::ProbeValue(text, "query_shot").rfind("1 ", 0), 0u) << text;
  EXPECT_FALSE(QImage(QString::fromStdString(query)).isNull());
}

}  // namespace
}  // namespace zv
