// The settings probe as a user runs it: the monitor lists, Init with dropped
// elements, a key output stored back, a hand-edited width, the samples and
// the previews of four pages, read from the X server, against goldens made
// on this stack.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

test::ProcessResult Probe(const std::vector<std::string>& Args) { return test::RunProbe("zvprobe-settings", Args); }

TEST(ProbeSettings, ListsOneMonitorWithCustomAndStream) {
  const test::ProcessResult r = Probe({"options"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "init"), "true");
  EXPECT_EQ(test::ProbeValue(r.out, "monitor 0"), "Monitor 1 (Primary)");
  EXPECT_EQ(test::ProbeValue(r.out, "monitor 1"), "Custom Position");
  EXPECT_EQ(test::ProbeValue(r.out, "monitor 2"), "NDI Stream");
  EXPECT_EQ(test::ProbeValue(r.out, "monitor 3"), "<missing monitor 3>");
}

TEST(ProbeSettings, ListsThreeMonitorsWithTheSecondPrimary) {
  const test::ProcessResult r = Probe({"options", "--monitors", "0,0,1280,720;1280,0,1920,1080,primary;3200,0,1280,720"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const char* expected[] = {"Monitor 1 (Secondary)", "Monitor 2 (Primary)", "Monitor 3", "Custom Position",
                            "NDI Stream"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(test::ProbeValue(r.out, "monitor " + std::to_string(i)), expected[i]);
}

TEST(ProbeSettings, DroppedElementsDecideInit) {
  const std::pair<const char*, const char*> cases[] = {
      {"SONG/COPYRIGHT", "false"}, {"MASTER/CONTENT", "false"}, {"MASTER/FOLDBACK_CLOCK", "true"}};
  for (const auto& [drop, result] : cases) {
    const test::ProcessResult r = Probe({"options", "--drop", drop});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(test::ProbeValue(r.out, "init"), result) << drop;
  }
}

TEST(ProbeSettings, AKeyOutputCustomBesideAScreenShowsDisabledAndIsStoredZero) {
  const test::ProcessResult r =
      Probe({"options", "--monitors", "0,0,1920,1080,primary;1920,0,1920,1080", "--set",
             "C/Live_Output_Monitor/Monitor_Number=2", "--set", "C/Live_Output_Monitor/Alpha_Monitor_Number=-1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "ComboBox_SelectLiveMonitor"), "Monitor 2 (Secondary) enabled visible");
  EXPECT_EQ(test::ProbeValue(r.out, "ComboBox_LiveAlphaChannel"), "Disabled enabled visible");
  EXPECT_EQ(test::ProbeValue(r.out, "stored alpha"), "0");
}

TEST(ProbeSettings, AHandEditedZeroWidthLaysOutAs1024By768) {
  const test::ProcessResult r = Probe({"options", "--set", "C/Live_Output_Monitor/Monitor_Number=-1", "--set",
                                       "C/Live_Output_Monitor/Width=0"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "init"), "true");
  EXPECT_EQ(test::ProbeValue(r.out, "target live"), "1024x768");
}

TEST(ProbeSettings, TheScriptureSampleFollowsTheOptions) {
  const std::string set = "--set";
  test::ProcessResult r =
      Probe({"sample", "scripture", set, "Scripture_Attributes/Show_Reference=true", set,
             "Scripture_Attributes/Reference_Location=0", set, "Scripture_Attributes/One_Verse_Per_Slide=false", set,
             "Scripture_Attributes/Abbr_Book_Names=false", set, "Scripture_Attributes/Only_Show_Reference=false"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "[202] \"Genesis 1:1-2 (KJV)\"\nnew line\n[203] \"1\\u00a0\"\n"
            "[201] \"In the beginning God created the heaven and the earth.\\u00a0\"\n[203] \"2\\u00a0\"\n"
            "[201] \"And the earth was without form, and void; and darkness was upon the face of the deep. And the "
            "Spirit of God moved upon the face of the waters.\"\n");
  r = Probe({"sample", "scripture", set, "Scripture_Attributes/Show_Reference=true", set,
             "Scripture_Attributes/Reference_Location=0", set, "Scripture_Attributes/One_Verse_Per_Slide=true", set,
             "Scripture_Attributes/Show_Complete_Passage=true", set, "Scripture_Attributes/Abbr_Book_Names=true"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "[202] \"GEN 1:1-2 (KJV)\"");
  EXPECT_EQ(r.out.find("[203] \"2"), std::string::npos);
}

TEST(ProbeSettings, AnEmptyLicenseLeavesTheSeparatorOut) {
  test::ProcessResult r = Probe({"sample", "copyright", "--set", "Song_Copyright_Attributes/License_Info="});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "[103] \"Song Title Example - Author\"");
  r = Probe({"sample", "copyright", "--set", "Song_Copyright_Attributes/License_Info=CCLI 99"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "[103] \"Song Title Example - Author; CCLI 99\"");
}

// Largest difference of a channel between two pictures of one size,
// outside Moving; 256 for pictures of different sizes.
int MaxDifference(const QImage& A, const QImage& B, const QRect& Moving = QRect()) {
  if (A.size() != B.size()) return 256;
  int worst = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) {
      if (Moving.contains(x, y)) continue;
      const QColor a = A.pixelColor(x, y), b = B.pixelColor(x, y);
      worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                        std::abs(a.blue() - b.blue())});
    }
  return worst;
}

// Pixels of Area alike (within 2 a channel) in both pictures, out of 100.
int PercentAlike(const QImage& A, const QImage& B, const QRect& Area) {
  int alike = 0;
  for (int y = Area.top(); y <= Area.bottom(); ++y)
    for (int x = Area.left(); x <= Area.right(); ++x) {
      const QColor a = A.pixelColor(x, y), b = B.pixelColor(x, y);
      alike += std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    }
  return alike * 100 / std::max(1, Area.width() * Area.height());
}

// Each page shows its own output's preview: the three previews lie in one
// place, and the fold-back one, made last, covered the others on the X
// server whatever page was chosen.
TEST(ProbeSettings, PreviewsEqualTheirGoldens) {
  test::XvfbServer x;
  if (x.Display().empty()) GTEST_SKIP() << "Xvfb is not installed";
  test::XcbProbeEnv env(x.Display());
  test::TempDir dir;
  // The scrolling alert of pages 105 and 203 moves on as long as it shows:
  // where its words are when the picture is taken depends on the machine's
  // speed (on a slow build the whole message has come in), so the rows of
  // its words are only checked to be mostly the band's colour; the band's
  // rows above and below them are compared like the rest.
  const QRect words(0, 107, 160, 11);
  const std::map<std::string, QRect> moving = {{"105", words}, {"203", words}};
  for (const char* page : {"100", "102", "105", "203"}) {
    SCOPED_TRACE(page);
    const std::string out = dir.path() + "/preview_" + page + ".png";
    const test::ProcessResult r = Probe({"options", "--page", page, "--time", "10:30", "--preview", out});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const QImage made = QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
    const QImage golden = QImage(QString::fromStdString(test::TestData(std::string("preview_") + page + ".png")))
                              .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(golden.isNull());
    const auto band = moving.find(page);
    const QRect scroller = band == moving.end() ? QRect() : band->second;
    EXPECT_LE(MaxDifference(made, golden, scroller), 2);
    // The whole message within the band still leaves half of it red.
    if (!scroller.isNull() && made.size() == golden.size()) EXPECT_GE(PercentAlike(made, golden, scroller), 33);
  }
}

}  // namespace
}  // namespace zv
