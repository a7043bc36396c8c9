// The panes probe's transport, live preview and preview commands over a
// schedule the probe's package writer wrote, read back by the program's
// loader: an empty bar, the time at an hour, a held seek that a stop leaves
// on until the release, the compact bar too narrow for its position bar, a
// presentation's first slide with no previous, the live preview of an
// output without size and with the bar beside it, and the resource preview
// pane composing one background at a time.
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

// A schedule of the probe's own writing in a folder of the test's.
class PanesSchedule {
 public:
  explicit PanesSchedule(const std::vector<std::string>& Items) {
    std::vector<std::string> args = {"schedule", File()};
    args.insert(args.end(), Items.begin(), Items.end());
    EXPECT_TRUE(Has(Probe(args), "items: " + std::to_string(Items.size())));
  }
  std::string File() const { return FDir.file("main.db"); }

 private:
  test::TempDir FDir;
};

TEST(PanesProbe, Transport) {
  const PanesSchedule schedule({"image:Still:1", "video:Clip:1", "presentation:Talk:3"});
  EXPECT_TRUE(Has(Probe({"transport", schedule.File(), "Still", "400"}), "height: 0"));
  const std::string hour =
      Probe({"transport", schedule.File(), "Clip", "400", "--duration", "3600", "--progress", "3600"});
  EXPECT_TRUE(Has(hour, "time: 1:00:00 / 1:00:00")) << hour;
  EXPECT_TRUE(Has(hour, "position: 100000")) << hour;
  // A short press seeks nothing; a held one seeks until released, though
  // the clip stopped meanwhile.
  const std::string held = Probe({"transport", schedule.File(), "Clip", "400", "--script",
                                  "press fwd 300; hold fwd 900; stop; release"});
  EXPECT_NE(held.find("step: press fwd 300\nplay_state: playing\nin_seek: 0\n"
                      "step: hold fwd 900\nplay_state: playing\nin_seek: 1\n"
                      "step: stop\nplay_state: stopped\nin_seek: 1\n"
                      "step: release\nplay_state: stopped\nin_seek: 0\n"),
            std::string::npos)
      << held;
  const std::string mini = Probe({"transport", schedule.File(), "Clip", "100", "--mini"});
  EXPECT_TRUE(Has(mini, "visible: playpause rewind forward")) << mini;
  const std::string talk = Probe({"transport", schedule.File(), "Talk", "400"});
  EXPECT_TRUE(Has(talk, "visible: previous next slideinfo")) << talk;
  EXPECT_TRUE(Has(talk, "enabled: next slideinfo")) << talk;
}

TEST(PanesProbe, LivePreview) {
  const PanesSchedule schedule({"image:Still:1", "video:Clip:1"});
  const std::string unsized = Probe({"livepreview", schedule.File(), "Still", "0", "0", "400", "300"});
  EXPECT_EQ(unsized, Probe({"livepreview", schedule.File(), "Still", "640", "480", "400", "300"}));
  EXPECT_TRUE(Has(unsized, "output: 370x278+15+11")) << unsized;
  const std::string side =
      Probe({"livepreview", schedule.File(), "Clip", "1920", "1080", "400", "300", "--side"});
  EXPECT_TRUE(Has(side, "side_by_side: 1")) << side;
  // Sizes are read as the user's numbers.
  const test::ProcessResult wide = test::RunProbe(
      "zvprobe-output-panes", {"livepreview", schedule.File(), "Still", "-1", "0", "400", "300"});
  EXPECT_NE(wide.exit_code, 0);
  EXPECT_NE(wide.err.find("not in 0 to 16384"), std::string::npos) << wide.err;
}

TEST(PanesProbe, Preview) {
  const PanesSchedule items(
      {"song:Hymn:3", "video:Clouds:1", "audio:Organ:1", "image:Sunset:1", "video:Alone:1"});
  const std::string schedule = items.File();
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
  const test::ProcessResult kind =
      test::RunProbe("zvprobe-output-panes", {"preview", schedule, "video Hymn"});
  EXPECT_NE(kind.exit_code, 0);
  EXPECT_NE(kind.err.find("Hymn is a song, not a video"), std::string::npos) << kind.err;
  const test::ProcessResult slide =
      test::RunProbe("zvprobe-output-panes", {"preview", schedule, "song Hymn 4"});
  EXPECT_NE(slide.exit_code, 0);
  EXPECT_NE(slide.err.find("(not in 1 to 3)"), std::string::npos) << slide.err;
}

}  // namespace
}  // namespace zv
