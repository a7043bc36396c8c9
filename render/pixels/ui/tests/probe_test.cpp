/*
 * Runs the probe program and checks its printed lines, its exit code and the images it writes.
 * Probe starts a command that is expected to succeed and returns its output; BoxLines splits that
 * output, while Load and MaxDifference compare the picture files. Scripts and pictures made by a
 * test go into a temporary folder, and the canvas fixture is held against one stored image per
 * pixel format. The refusal test starts the program directly, since it needs a failing exit code.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <sstream>

#include "zv_test_support.h"

namespace zv {
namespace {

const char* kProbe = "zvprobe-pixels-ui";

std::string Probe(const std::vector<std::string>& args) {
  const test::ProcessResult r = test::RunProbe(kProbe, args);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

// The largest difference of any channel; -1 when the sizes differ.
int MaxDifference(const QImage& a, const QImage& b) {
  // Equal sizes are also what makes the scan below valid, since it reads a row of y for every row
  // of x.
  if (a.size() != b.size()) return -1;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  int worst = 0;
  for (int row = 0; row < x.height(); ++row) {
    const uchar* p = x.constScanLine(row);
    const uchar* q = y.constScanLine(row);
    // Both copies have four bytes a pixel, so alpha counts like a colour channel.
    for (int i = 0; i < x.width() * 4; ++i) worst = std::max(worst, std::abs(int(p[i]) - int(q[i])));
  }
  return worst;
}

QImage Load(const std::string& file) {
  QImage image(QString::fromStdString(file));
  EXPECT_FALSE(image.isNull()) << file;
  return image;
}

// The "NAME: BOX" lines the canvas command prints, one per drawing.
std::vector<std::string> BoxLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(PixelsUiProbe, CanvasFixtureMatchesItsGoldenImagesOnBothBlendPaths) {
  test::TempDir dir;
  const std::string script = test::TestData("canvas.txt");
  for (const char* format : {"32", "24"}) {
    const std::string golden = test::TestData(std::string("canvas-") + format + ".png");
    const std::string system = dir.file(std::string("system-") + format + ".png");
    const std::string software = dir.file(std::string("software-") + format + ".png");
    const std::string out = Probe({"canvas", script, system, "--format", format});
    Probe({"canvas", script, software, "--format", format, "--no-system-blend"});
    EXPECT_EQ(MaxDifference(Load(system), Load(golden)), 0) << format << "-bit against its golden image";
    const int paths = MaxDifference(Load(software), Load(system));
    // A size mismatch gives -1, which the upper limit alone would let through.
    EXPECT_GE(paths, 0);
    EXPECT_LE(paths, 1) << format << "-bit, software against system blend";

    const std::vector<std::string> lines = BoxLines(out);
    ASSERT_GE(lines.size(), 10u) << out;
    // "line 2 2 60 2": x 2 to 60 inclusive on row 2, nothing more.
    EXPECT_EQ(lines[2], "line: 2 2 61 3") << format;
    // An up arrow in the 9 x 9 square at (34, 44): a centred 9 x 5 box.
    EXPECT_EQ(lines[8], "arrow: 34 46 43 51") << format;
  }
}

TEST(PixelsUiProbe, DragImageIsSixPixelsLargerForFiveCopies) {
  test::TempDir dir;
  const std::string script = dir.file("drag.txt");
  // Five copies are cut to three, each 3 pixels further on: 12 + 2 * 3 = 18.
  test::WriteFile(script, "dragimage " + test::TestData("sprite.png") + " 5\n");
  const std::string out = Probe({"canvas", script, dir.file("drag.png")});
  EXPECT_NE(out.find("dragimage: 18x18 from 12x12"), std::string::npos) << out;
  EXPECT_EQ(Load(dir.file("drag.png")).size(), QSize(18, 18));
}

TEST(PixelsUiProbe, BlendPrintsTheSamePixelOnBothPaths) {
  struct TCase {
    const char *src, *dst, *expected;
  };
  const TCase cases[] = {
      {"255,0,0,255", "0,0,0,0", "(255,0,0,255)"},
      {"128,0,0,128", "255,255,255,255", "(255,127,127,255)"},
  };
  for (const TCase& c : cases) {
    const std::string out = Probe({"blend", c.src, c.dst});
    // The whole output is compared, so the system line has to come first.
    EXPECT_EQ(out, std::string("system: ") + c.expected + "\nsoftware: " + c.expected + "\n") << c.src;
  }
}

TEST(PixelsUiProbe, CanvasRefusesBadScriptsClearly) {
  test::TempDir dir;
  const std::string script = dir.file("bad.txt");
  // circle needs seven words with its own name, and this line has three.
  test::WriteFile(script, "circle 1 2\n");
  const test::ProcessResult r = test::RunProbe(kProbe, {"canvas", script, dir.file("x.png")});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.err.find("too few words: circle"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zv
