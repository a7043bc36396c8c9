// Each overlay layer of an output, judged by the pixels of the golive
// probe's frames of the main window offscreen on a fixture profile: the
// nursery box, the message ticker, a message with a clock token and the
// fold-back output's clock tag. A layer shows its box with the glyphs of
// its text in it (a box of one colour fails) and changes nothing outside
// its box.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "probe_fixture.h"
#include "zv_test_support.h"

namespace zv {
namespace {

struct TBox {
  int Left = 0, Top = 0, Right = -1, Bottom = -1;  // inclusive
  bool Empty() const { return Right < Left; }
  bool Holds(int X, int Y) const { return X >= Left && X <= Right && Y >= Top && Y <= Bottom; }
};

bool Near(QRgb P, QRgb Colour) {
  return std::abs(qRed(P) - qRed(Colour)) <= 3 && std::abs(qGreen(P) - qGreen(Colour)) <= 3 &&
         std::abs(qBlue(P) - qBlue(Colour)) <= 3;
}
bool IsGlyph(QRgb P) { return qRed(P) >= 200 && qGreen(P) >= 200 && qBlue(P) >= 200; }

// The bounds of the pixels of the box colour within the quarter of the
// picture the layer sits in.
TBox BoxOf(const QImage& Image, QRgb Colour, bool Top, bool Right) {
  TBox b{Image.width(), Image.height(), -1, -1};
  const int x0 = Right ? Image.width() / 2 : 0, y0 = Top ? 0 : Image.height() * 3 / 4;
  const int y1 = Top ? Image.height() / 4 : Image.height();
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < Image.width(); ++x)
      if (Near(Image.pixel(x, y), Colour)) {
        b.Left = std::min(b.Left, x), b.Top = std::min(b.Top, y);
        b.Right = std::max(b.Right, x), b.Bottom = std::max(b.Bottom, y);
      }
  return b.Right < 0 ? TBox{} : b;
}

int Glyphs(const QImage& Image, const TBox& Box) {
  int n = 0;
  for (int y = Box.Top; y <= Box.Bottom; ++y)
    for (int x = Box.Left; x <= Box.Right; ++x) n += IsGlyph(Image.pixel(x, y));
  return n;
}

// The largest channel difference of two pictures outside Box.
int DifferenceOutside(const QImage& A, const QImage& B, const TBox& Box) {
  if (A.size() != B.size()) return 256;
  int worst = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) {
      if (Box.Holds(x, y)) continue;
      const QRgb a = A.pixel(x, y), b = B.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b))});
    }
  return worst;
}

QImage Picture(const std::string& File) {
  return QImage(QString::fromStdString(File)).convertToFormat(QImage::Format_RGB32);
}

constexpr QRgb kAlertRed = 0xFFFF0000, kFoldBackGrey = 0xFF515151;

TEST(AlertLayers, EachLayerShowsItsTextInItsBoxAndNothingElseChanges) {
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
    const TBox box = BoxOf(shown, c.Colour, c.Top, c.Right);
    ASSERT_FALSE(box.Empty()) << "the layer's box";
    EXPECT_GT(Glyphs(shown, box), 30) << "its text's glyphs, not only the box colour";
    if (c.Alone) EXPECT_LE(DifferenceOutside(shown, base, box), 2) << "nothing outside the box changes";
  }
}

}  // namespace
}  // namespace zv
