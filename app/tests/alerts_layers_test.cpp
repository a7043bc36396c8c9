// Each overlay layer of an output, judged by the pixels of the golive
// probe's frames (read from an X server of the test's own, two monitors
// wide) of the main window on a fixture profile: the
// nursery box, the message ticker, a message with a clock token and the
// fold-back output's clock tag. A layer shows its box with the glyphs of
// its text in it (a box of one colour fails) and changes nothing outside
// its box.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>

#include "alert_pixels.h"
#include "probe_fixture.h"
#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::ChannelDifference;
using test::GlyphPixels;
using test::kAlertRed;
using test::kFoldBackGrey;
using test::TAlertBox;

// The box of Colour in the quarter of the picture the layer sits in.
TAlertBox BoxOf(const QImage& Image, QRgb Colour, bool Top, bool Right) {
  const int w = Image.width(), h = Image.height();
  return test::ColourBounds(Image, Colour, {Right ? w / 2 : 0, Top ? 0 : h * 3 / 4, w - 1, Top ? h / 4 : h - 1});
}

QImage Picture(const std::string& File) {
  return QImage(QString::fromStdString(File)).convertToFormat(QImage::Format_RGB32);
}

TEST(AlertLayers, EachLayerShowsItsTextInItsBoxAndNothingElseChanges) {
  // The probe reads an output's frame from the X server, as a user sees it.
  test::XvfbServer x({}, "3840x1080x24");
  if (!x.Ok()) GTEST_SKIP() << "no Xvfb";
  const test::ScopedEnv display("DISPLAY", x.Display()), platform("QT_QPA_PLATFORM", "xcb");
  test::TempDir home;
  const std::string root = home.path();
  for (const char* sub : {"common", "shared", "runtime"}) std::filesystem::create_directories(root + "/" + sub);
  std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  test::ScopedEnv common("ZV_COMMON_APPDATA", root + "/common"), shared("ZV_COMMON_DOCUMENTS", root + "/shared"),
      runtime("XDG_RUNTIME_DIR", root + "/runtime"), monitors("ZV_TEST_MONITORS", "1920x1080+0+0,1920x1080+1920+0");
  const std::string fixture = home.file("fixture"), schedule = home.file("evening.zvsx");
  const std::string songs = test::SourceRoot() + "/render/tests/data/";
  const test::ProcessResult made = test::RunProbe(
      "zvprobe-app", {"fixture", fixture, "Test", songs + "second-song.rtf", songs + "third-song.rtf", "--schedule",
                      schedule, "--output-monitor", "2", "--mode", "2", "--show-live"});
  ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
  test::ScopedEnv fixtureHome("HOME", fixture);
  test::ScopedEnv config(test::ScopedEnv::Unset("XDG_CONFIG_HOME")), data(test::ScopedEnv::Unset("XDG_DATA_HOME"));

  const auto frame = [&](const std::string& Name) { return home.file(Name + ".png"); };
  // Each run a program of its own: the clock message is the queue's first.
  const auto run = [&](const std::string& Name, const std::string& Lines) {
    const std::string script = home.file(Name + ".txt");
    std::ofstream(script) << "foldback on\nschedule " << schedule << "\nselect 2\nenter\n" << Lines;
    const test::ProcessResult r = test::RunProbe("zvprobe-app", {"golive", fixture, "Test", script});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    return r.out;
  };
  const std::string out =
      run("layers", "frame live " + frame("base") + "\nnursery add 12\nframe live " + frame("nursery") +
                        "\nnursery remove 12\nmessage Hello everyone\nwait 3000\nframe live " + frame("ticker") +
                        " now\n");
  EXPECT_NE(test::ReportAfter(out, "nursery add 12").find("nursery: 12\n"), std::string::npos) << out;
  run("clock", "template Clock static Service at {clock}\nuse Clock\nwait 2500\nframe live " + frame("clock") +
                   " now\nframe foldback " + frame("foldback") + " now\n");

  const QImage base = Picture(frame("base"));
  ASSERT_FALSE(base.isNull());
  ASSERT_TRUE(BoxOf(base, kAlertRed, true, true).Empty()) << "no layer shows before";
  struct Case {
    const char* Layer;
    std::string Frame;
    QRgb Colour;
    bool Top, Right;
    bool Alone;  // nothing else of the frame changes
  };
  const Case cases[] = {
      {"nursery box", frame("nursery"), kAlertRed, true, true, true},
      {"message ticker", frame("ticker"), kAlertRed, false, false, true},
      {"clock token", frame("clock"), kAlertRed, false, false, true},
      {"fold-back clock tag", frame("foldback"), kFoldBackGrey, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Layer);
    const QImage shown = Picture(c.Frame);
    ASSERT_FALSE(shown.isNull());
    const TAlertBox box = BoxOf(shown, c.Colour, c.Top, c.Right);
    ASSERT_FALSE(box.Empty()) << "the layer's box";
    EXPECT_GT(GlyphPixels(shown, box), 30) << "its text's glyphs, not only the box colour";
    if (c.Alone) EXPECT_LE(ChannelDifference(shown, base, box, false), 2) << "nothing outside the box changes";
  }
}

}  // namespace
}  // namespace zv
