// The panes probe's transport and live preview commands: an empty bar, the
// time at an hour, a chaptered press and hold with a stop before the
// release, the compact bar too narrow for its position bar, the live
// preview of an output without size and with the bar beside it, and the
// resource preview pane composing one background at a time over a
// schedule's items (written by the probe's package writer, read back by the
// program's loader).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv {
namespace {

std::string Probe(const std::vector<std::string>& Args) {
  const test::ProcessResult r = test::RunProbe("zvprobe-output-panes", Args);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

bool Has(const std::string& Out, const std::string& Line) {
  return Out.find(Line + "\n") != std::string::npos;
}

TEST(PanesProbe, Transport) {
  EXPECT_TRUE(Has(Probe({"transport", "none", "400"}), "height: 0"));
  const std::string hour = Probe(
      {"transport", "seeking,progress,progressenabled", "400", "--duration", "3600", "--progress", "3600"});
  EXPECT_TRUE(Has(hour, "time: 1:00:00 / 1:00:00")) << hour;
  EXPECT_TRUE(Has(hour, "position: 100000")) << hour;
  const std::string held = Probe({"transport", "seeking,progress,progressenabled,chapters", "400", "--script",
                                  "press fwd 300; hold fwd 900; stop; release"});
  EXPECT_TRUE(Has(held, "calls: next, seek, pause 16, stop, seek end")) << held;
  const std::string mini = Probe({"transport", "seeking,progress,progressenabled", "100", "--mini"});
  EXPECT_TRUE(Has(mini, "visible: playpause rewind forward")) << mini;
}

TEST(PanesProbe, LivePreview) {
  const std::string unsized = Probe({"livepreview", "0", "0", "400", "300"});
  EXPECT_EQ(unsized, Probe({"livepreview", "640", "480", "400", "300"}));
  EXPECT_TRUE(Has(unsized, "output: 370x278+15+11")) << unsized;
  const std::string side =
      Probe({"livepreview", "1920", "1080", "400", "300", "--attrs", "seeking,progress", "--side"});
  EXPECT_TRUE(Has(side, "side_by_side: 1")) << side;
}

TEST(PanesProbe, Preview) {
  test::TempDir dir;
  const std::string schedule = dir.file("main.db");
  EXPECT_TRUE(Has(Probe({"schedule", schedule, "song:Hymn:3", "video:Clouds:1", "audio:Organ:1", "image:Sunset:1",
                         "video:Alone:1"}),
                  "items: 5"));
  const std::string out =
      Probe({"preview", schedule,
             "song Hymn 2; compose on; video Clouds; audio Organ; image Sunset; song Hymn 3; "
             "compose off; video Alone; compose on; empty; enter"});
  EXPECT_NE(out.find("step: image Sunset\ncomposed: main,image,audio\npreview_type: song\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("step: compose on\ncomposed: video\n"), std::string::npos)
      << "nothing to compose over a video";
  EXPECT_NE(out.find("step: empty\ncomposed: none\npreview_type: none\nslide: 0\nbar: hidden\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("step: enter\ncomposed: none\npreview_type: none\nslide: 0\nbar: hidden\n"),
            std::string::npos)
      << out;
  // An item of another kind, and a slide the item does not have, are the
  // script's errors.
  const test::ProcessResult kind = test::RunProbe("zvprobe-output-panes", {"preview", schedule, "video Hymn"});
  EXPECT_NE(kind.exit_code, 0);
  EXPECT_NE(kind.err.find("Hymn is a song, not a video"), std::string::npos) << kind.err;
  const test::ProcessResult slide = test::RunProbe("zvprobe-output-panes", {"preview", schedule, "song Hymn 4"});
  EXPECT_NE(slide.exit_code, 0);
  EXPECT_NE(slide.err.find("(not in 1 to 3)"), std::string::npos) << slide.err;
}

}  // namespace
}  // namespace zv
