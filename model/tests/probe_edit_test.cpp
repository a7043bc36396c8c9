// The model probe's edit and sizer commands: rotating snaps to 0 and 45
// within five degrees and not with Ctrl held, the handle a turned element
// shows, a constrained corner taking the larger candidate, Alt doubling
// the change and a turned element keeping its left edge on the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "HX.ContextTypes.h"
#include "zv_test_support.h"

namespace zv::test {
namespace {

// The output after each script line, in order ("> line" and what follows).
std::vector<std::pair<std::string, std::string>> RunEdit(const std::string& Fixture) {
  const ProcessResult result = RunProbe("zvprobe-model", {"edit", TestData(Fixture)});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::vector<std::pair<std::string, std::string>> lines;
  std::istringstream out(result.out);
  for (std::string line; std::getline(out, line);) {
    if (line.rfind("> ", 0) == 0)
      lines.emplace_back(line.substr(2), "");
    else if (!lines.empty())
      lines.back().second += line + "\n";
  }
  return lines;
}

// The element's printed line after the script line; empty when none.
std::string ElementAfter(const std::vector<std::pair<std::string, std::string>>& Lines,
                         const std::string& Line, const std::string& UID, int Occurrence = 0) {
  for (const auto& [line, out] : Lines) {
    if (line != Line || Occurrence-- > 0) continue;
    const size_t at = out.find("  " + UID + " ");
    return at == std::string::npos ? "" : out.substr(at + 2, out.find('\n', at) - at - 2);
  }
  return "";
}

TEST(ProbeEditTest, RotatingSnapsWithinFiveDegreesAndNotWithCtrl) {
  const auto lines = RunEdit("edit-rotate.txt");
  const std::pair<std::string, int> drags[] = {
      {"rotate -5.2336 0.13705", 0},           {"rotate 5.2336 0.13705", 0},
      {"rotate -66.91306 25.68552", 45},       {"rotate -76.60444 35.72124", 45},
      {"rotate -77.7146 37.06796", 51},        {"rotate -5.2336 0.13705 --ctrl", 3},
      {"rotate -66.91306 25.68552 --ctrl", 42}};
  for (const auto& [drag, rotation] : drags)
    EXPECT_NE(ElementAfter(lines, drag, "BOX").find(" rotation=" + std::to_string(rotation) + " "),
              std::string::npos)
        << drag << ": " << ElementAfter(lines, drag, "BOX");
  // The whole drag is one undo step after the selection.
  for (const auto& [line, out] : lines)
    if (line == "undo-all") EXPECT_NE(out.find("undo-all: 2 steps\n"), std::string::npos) << out;
}

TEST(ProbeEditTest, TheSizerOfATurnedElement) {
  const std::pair<std::string, std::string> cases[] = {
      {"90", "BottomLeft"}, {"-90", "TopRight"}, {"22", "TopLeft"}, {"23", "LeftCenter"}};
  for (const auto& [rotation, expected] : cases) {
    const ProcessResult result = RunProbe("zvprobe-model", {"sizer", "TopLeft", rotation});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "sizer: " + expected + "\n") << rotation;
  }
  EXPECT_EQ(RunProbe("zvprobe-model", {"sizer", "esMove", "90"}).out, "sizer: Move\n");
  const ProcessResult bad = RunProbe("zvprobe-model", {"sizer", "Middle", "0"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("error: unknown sizer: esMiddle"), std::string::npos) << bad.err;
}

// "rect=L,T,W,H rotation=R" of a printed element.
ThxVectorRectF RectOf(const std::string& Printed, int* Rotation = nullptr) {
  ThxVectorRectF r;
  int rotation = 0;
  const size_t at = Printed.find("rect=");
  if (at == std::string::npos || std::sscanf(Printed.c_str() + at, "rect=%f,%f,%f,%f rotation=%d", &r.Left,
                                             &r.Top, &r.Width, &r.Height, &rotation) != 5)
    ADD_FAILURE() << "no rectangle in: " << Printed;
  if (Rotation) *Rotation = rotation;
  return r;
}

TEST(ProbeEditTest, ConstrainedCornersAltAndATurnedElement) {
  const auto lines = RunEdit("edit-size.txt");
  EXPECT_EQ(ElementAfter(lines, "size BottomRight 40 10 --ctrl", "KEPT"),
            "KEPT rect=400.00,300.00,440.00,220.00 rotation=0 overrides=mofDims");
  EXPECT_EQ(ElementAfter(lines, "size BottomRight 10 40 --ctrl", "KEPT"),
            "KEPT rect=400.00,300.00,480.00,240.00 rotation=0 overrides=mofDims");
  EXPECT_EQ(ElementAfter(lines, "size RightCenter 40 0 --alt --ctrl", "FREE"),
            "FREE rect=360.00,600.00,480.00,200.00 rotation=0 overrides=mofDims");
  // The press found the handle the turned element shows on top.
  for (const auto& [line, out] : lines)
    if (line == "press 1400 200") EXPECT_NE(out.find("press: TURNED TopCenter\n"), std::string::npos) << out;
  int rotation = 0;
  const ThxVectorRectF before = RectOf(ElementAfter(lines, "press 1400 200", "TURNED"), &rotation);
  const ThxVectorRectF after = RectOf(ElementAfter(lines, "size TopCenter 0 -60 --ctrl", "TURNED"));
  EXPECT_FLOAT_EQ(after.Width, 460);
  EXPECT_FLOAT_EQ(after.Height, 200);
  // The middle of its left edge, turned with it, stays on the screen.
  const auto leftMiddle = [rotation](const ThxVectorRectF& r) {
    return r.GetAnglePt(rotation, TPointF(r.Left, r.Top + r.Height / 2));
  };
  EXPECT_NEAR(leftMiddle(after).X, leftMiddle(before).X, 0.01);
  EXPECT_NEAR(leftMiddle(after).Y, leftMiddle(before).Y, 0.01);
  for (const auto& [line, out] : lines)
    if (line == "undo-all") EXPECT_NE(out.find("undo-all: 6 steps\n"), std::string::npos) << out;
}

TEST(ProbeEditTest, AnUnknownLineEndsTheRunWithItsNumber) {
  const TempDir dir;
  const std::string script = dir.path() + "/edit-bad.txt";
  WriteFile(script, "presentation ptPresentation\nwobble 1 2\n");
  const ProcessResult result = RunProbe("zvprobe-model", {"edit", script});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("error: line 2: unknown edit line: wobble"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace zv::test
