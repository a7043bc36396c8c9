// The feed preview's refresh: a live feed that reported a change (message
// 36887), or whose editor closed without a save, is previewed anew while
// the media list still has it selected; the resources probe on a profile
// whose media library holds a picture and a feed.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "probe_fixture.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::Loads;
using test::ReportAfter;

// A profile whose media library holds a picture (tree row 3) and a live
// feed, "Camera" (row 4, the feeds).
class FeedPreviewProbe : public test::FixtureHomeTest {
 protected:
  void SetUp() override {
    std::ofstream(Dir.file("Grace.rtf")) << "{\\rtf1\\ansi Grace first line\\par}";
    QImage picture(16, 9, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(QString::fromStdString(Dir.file("dawn.png")), "PNG"));
    MakeFixture({Dir.file("Grace.rtf")},
                {"--schedule", Dir.file("unused.zvsx"), "--output-monitor", "1", "--media", Dir.file("dawn.png")});
    const size_t at = FixtureOut.find("data: ");
    ASSERT_NE(at, std::string::npos) << FixtureOut;
    const std::string data = FixtureOut.substr(at + 6, FixtureOut.find('\n', at) - at - 6);
    const test::ProcessResult feed = test::RunProbe("zvprobe-media-ui", {"add", data, "feed", "Camera", "-"});
    ASSERT_EQ(feed.exit_code, 0) << feed.err << feed.out;
  }
};

TEST_F(FeedPreviewProbe, AChangedFeedOrItsEditorClosedWithoutSavingShowsTheFeedAnew) {
  const test::ProcessResult r = Run("resources", "tab 2\nnode media 4\nmessage 36887 1 0\nmessage 36887 1 1\n"
                                                 "action Action_ResourceFeedEdit\nnode media 3\nmessage 36887 1 0\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const std::string shown = ReportAfter(r.out, "node media 4");
  ASSERT_NE(shown.find("shows=\"Camera\""), std::string::npos) << shown;
  const int before = Loads(shown);
  // The feed's change notice: one new preview; a notice of its own
  // preview (second 1) makes none.
  EXPECT_EQ(Loads(ReportAfter(r.out, "message 36887 1 0", 1)), before + 1) << r.out;
  EXPECT_EQ(Loads(ReportAfter(r.out, "message 36887 1 1")), before + 1) << r.out;
  // The editor closed without a save.
  const std::string edited = ReportAfter(r.out, "action Action_ResourceFeedEdit");
  EXPECT_NE(edited.find("editor: Feed Editor\n"), std::string::npos) << edited;
  EXPECT_EQ(Loads(edited), before + 2) << edited;
  // With the picture selected a feed's notice changes nothing.
  const std::string picture = ReportAfter(r.out, "node media 3");
  EXPECT_EQ(Loads(ReportAfter(r.out, "message 36887 1 0", 2)), Loads(picture)) << r.out;
}

}  // namespace
}  // namespace zv
