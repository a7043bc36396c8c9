// The hmsf, timeedit, spin and drives probe commands, run as programs: the
// issue's examples, the in-tree drive list gaining and losing a labelled
// disc, and bad arguments.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv {
namespace {

// One run of the probe: its arguments and the complete standard output expected from it.
struct TProbeCase {
  std::vector<std::string> Args;
  std::string Out;
};

TEST(SpinProbe, TheTimeEditorsAndTheSpinEditShowWhatTheyHold) {
  // Ticks are 100 nanoseconds. At 25 frames a second a frame is 400000 ticks, so the last 0.04 s
  // of 37230400000 show as frame 01. 29900000 is 74.75 frames and is shown rounded as 3 seconds,
  // while the stored ticks stay as given. Values past a limit are clamped: 75 typed minutes become
  // 59, and a typed 150 stands until enter brings it to 100.
  const TProbeCase cases[] = {
      {{"hmsf", "25", "37230400000"}, "text: 01:02:03.01\nticks: 37230400000\n"},
      {{"hmsf", "25", "29900000"}, "text: 00:00:03.00\nticks: 29900000\n"},
      {{"hmsf", "25", "37230400000", "--max", "36000000000"}, "text: 01:00:00.00\nticks: 36000000000\n"},
      {{"timeedit", "600000", "--type", "minutes", "75"},
       "text: 00:59:00.00\nshown: 00:59:00.00\nms: 3540000\n"},
      {{"timeedit", "90000", "minutes,seconds"}, "text: 00:01:30.00\nshown: 01:30\nms: 90000\n"},
      {{"spin", "0", "360", "0", "--wrap", "down"}, "start: 0\nvalue: 360\n"},
      {{"spin", "0", "360", "360", "--wrap", "up", "up"}, "start: 360\nvalue: 0\nvalue: 1\n"},
      {{"spin", "0", "100", "50", "type:150", "enter", "up"},
       "start: 50\nvalue: 150\nvalue: 100\nvalue: 100\n"},
  };
  for (const TProbeCase& c : cases) {
    auto r = test::RunProbe("zvprobe-controls", c.Args);
    ASSERT_EQ(r.exit_code, 0) << c.Args[0] << ": " << r.err;
    EXPECT_EQ(r.out, c.Out) << c.Args[0] << " " << c.Args[1];
  }
}

TEST(SpinProbe, TheInTreeDriveShowsTheDiscLabelAfterInsertionAndNothingWithoutDrives) {
  auto r = test::RunProbe("zvprobe-controls",
                          {"drives", "--fake", "drive:DVD-RW,insert:SUNDAY@/media/SUNDAY,eject,remove"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The events act in turn on one drive list. The name shows the disc label only while a disc is
  // in, and after eject it falls back to the drive's own name with an empty path. The device stays
  // the same throughout.
  EXPECT_EQ(r.out,
            "drives: 0\n"
            "event: drive:DVD-RW\ndevice: /dev/sr0\nname: DVD-RW (sr0)\npath: \n"
            "event: insert:SUNDAY@/media/SUNDAY\ndevice: /dev/sr0\nname: SUNDAY (sr0)\npath: /media/SUNDAY\n"
            "event: eject\ndevice: /dev/sr0\nname: DVD-RW (sr0)\npath: \n"
            "event: remove\ndrives: 0\n");
}

TEST(SpinProbe, TheSystemImageListsPicturesGoIntoAStrip) {
  test::TempDir temp;
  const std::string file = temp.file("icons.png");
  auto r = test::RunProbe("zvprobe-controls", {"shellicons", file, "--large"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "count: 6\nsize: 32\n");
  const QImage strip(QString::fromStdString(file));
  // The icons lie side by side in one row, so the width is count times size: 6 * 32 = 192.
  EXPECT_EQ(strip.size(), QSize(6 * 32, 32));
}

TEST(SpinProbe, BadArgumentsAreOneErrorLine) {
  const std::vector<std::vector<std::string>> cases = {{"hmsf", "0", "100"},
                                                       {"timeedit", "5", "weeks"},
                                                       {"spin", "0", "9", "1", "sideways"},
                                                       {"drives", "--fake", "fly"}};
  for (const auto& args : cases) {
    auto r = test::RunProbe("zvprobe-controls", args);
    EXPECT_EQ(r.exit_code, 1) << args[0];
    // Qt may warn first; the probe's own complaint is the one last line.
    const size_t line = r.err.rfind('\n', r.err.size() > 1 ? r.err.size() - 2 : 0);
    // The search for the last line starts before the final newline: in "warn\nerror: x\n" it finds
    // the newline at 4 and compares from 5. With no earlier newline the comparison starts at 0,
    // and the size check above keeps the unsigned subtraction from wrapping on very short text.
    EXPECT_EQ(r.err.compare(line == std::string::npos ? 0 : line + 1, 7, "error: "), 0) << r.err;
  }
}

}  // namespace
}  // namespace zv
