// zvprobe-media-ui as a user runs it: the dialogs shown modally, loading
// after the show, then the script - offscreen, and on an X server of the
// test's own (the dialog's window mapped, its preview presenting into a
// real X window). The media properties dialog marks a clip on the playing
// file and OK writes it with the poster frame; "Reset" stores no clip; the
// feed editor, with no camera here, says so and keeps the edited feed's uid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HX.MediaFixtures.h"
#include "zv_test_support.h"
#include "zv_xvfb.h"

namespace zv {
namespace {

// The number after "key=" in the probe's "row:" line; -2 when missing.
long long RowValue(const std::string& Out, const std::string& Key) {
  const std::string row = test::ProbeValue(Out, "row");
  const size_t at = row.find(" " + Key + "=");
  if (at == std::string::npos) return -2;
  return std::atoll(row.c_str() + at + Key.size() + 2);
}

class MediaUiProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", Data(), "en_US"}).exit_code, 0);
    const std::string clip = FDir.file("clip.mp4");
    test::RunFFmpegTool({"-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=5", "-c:v", "libx264", "-pix_fmt",
                         "yuv420p", "-g", "25", "-bf", "0", "-threads", "1", clip});
    const test::ProcessResult added = test::RunProbe("zvprobe-media-ui", {"add", Data(), "video", "Clip", clip});
    ASSERT_EQ(added.exit_code, 0) << added.err;
    Row = test::ProbeValue(added.out, "row");
  }
  std::string Data() const { return FDir.file("data"); }

  test::TempDir FDir;
  std::string Row;
};

TEST_F(MediaUiProbe, MarksOnThePlayingFileAreWrittenWithThePosterFrame) {
  const test::ProcessResult run =
      test::RunProbe("zvprobe-media-ui", {"props", Data(), Row, "mark-in 1; mark-out 1.5; mark-out 3.5; ok"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(test::ProbeValue(run.out, "loaded"), "yes") << run.out;
  EXPECT_EQ(test::ProbeValue(run.out, "saved"), "yes") << run.out;
  // Within a frame of the marks (the file plays on meanwhile); the
  // half-second clip was refused.
  EXPECT_NEAR(double(RowValue(run.out, "start_pos")), 10000000.0, 400000.0) << run.out;
  EXPECT_NEAR(double(RowValue(run.out, "end_pos")), 35000000.0, 400000.0) << run.out;
  EXPECT_EQ(RowValue(run.out, "duration"), 50000000) << run.out;
  EXPECT_EQ(test::ProbeValue(run.out, "poster_frame"), "yes");
}

TEST_F(MediaUiProbe, ResetStoresNoClip) {
  const test::ProcessResult run =
      test::RunProbe("zvprobe-media-ui", {"props", Data(), Row, "mark-out 2; reset; ok"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(RowValue(run.out, "start_pos"), -1) << run.out;
  EXPECT_EQ(RowValue(run.out, "end_pos"), -1) << run.out;
}

TEST_F(MediaUiProbe, OnAnXServerTheShownDialogsLoadAndSave) {
  test::XvfbServer x;
  if (!x.Ok()) GTEST_SKIP() << "no Xvfb";
  test::ScopedEnv display("DISPLAY", x.Display()), platform("QT_QPA_PLATFORM", "xcb");
  const test::ProcessResult props =
      test::RunProbe("zvprobe-media-ui", {"props", Data(), Row, "title  ; ok; title Sunrise; mark-in 1; ok"});
  ASSERT_EQ(props.exit_code, 0) << props.err;
  EXPECT_NE(props.out.find("message: Please enter a valid title!\n"), std::string::npos) << props.out;
  EXPECT_NE(props.out.find("row: " + Row + " title=Sunrise "), std::string::npos) << props.out;
  EXPECT_EQ(test::ProbeValue(props.out, "poster_frame"), "yes");

  // No camera here: the feed editor offers none and says so; the feed is
  // stored without a device and keeps its uid when edited. (The editor
  // over capture devices that come and go is the feed editor tests' part.)
  const test::ProcessResult added = test::RunProbe("zvprobe-media-ui", {"feed", Data(), "name Pulpit; ok"});
  ASSERT_EQ(added.exit_code, 0) << added.err;
  EXPECT_NE(added.out.find("devices: <unassigned>=\n"), std::string::npos) << added.out;
  EXPECT_NE(added.out.find("status: There are no video devices connected to your computer!\n"), std::string::npos)
      << added.out;
  const std::string feedRow = test::ProbeValue(added.out, "row");
  ASSERT_NE(feedRow.find("title=Pulpit"), std::string::npos) << added.out;
  const std::string id = feedRow.substr(0, feedRow.find(' '));
  const std::string uid = feedRow.substr(feedRow.find("uid="), feedRow.find(" title=") - feedRow.find("uid="));

  const test::ProcessResult edited = test::RunProbe("zvprobe-media-ui", {"feed", Data(), id, "name Altar Cam; ok"});
  ASSERT_EQ(edited.exit_code, 0) << edited.err;
  EXPECT_NE(edited.out.find("row: " + id + " " + uid + " title=Altar Cam "), std::string::npos) << edited.out;

  const test::ProcessResult camera = test::RunProbe("zvprobe-media-ui", {"feed", Data(), "ok", "--camera"});
  EXPECT_NE(camera.exit_code, 0);
  EXPECT_NE(camera.err.find("no capture device is present"), std::string::npos) << camera.err;
}

}  // namespace
}  // namespace zv
