// The model probe's media commands: still pictures (hashes that follow the
// file, EXIF orientation against a golden picture, transparency, gradient
// sizes), seeking a clip the ffmpeg tool makes, and the feed arbitration's
// messages.
#include <gtest/gtest.h>

#include <sstream>

#include "media_fixture.h"
#include "probe_clip.h"
#include "zv_test_support.h"

namespace zv::test {
namespace {

// Success is expected here, so the tests of bad input call RunProbe themselves.
std::string Probe(const std::vector<std::string>& Args) {
  const ProcessResult result = RunProbe("zvprobe-model", Args);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  return result.out;
}

TEST(ProbeStill, AnUnchangedFileKeepsItsDataHashAndAChangedOneGetsANewOne) {
  TempFolder temp;
  const std::string file = temp.File("p.png"), out = temp.File("out.png");
  WritePicture(file, 4, 4, 0xFF336699u);
  // The two runs are separate processes with equal arguments, so a hash that took in anything
  // belonging to one process, such as an address, would differ between them.
  const std::string first = ProbeValue(Probe({"still", file, "640", "360", out}), "data_hash");
  const std::string again = ProbeValue(Probe({"still", file, "640", "360", out}), "data_hash");
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, again);
  // Path and colour stay the same and only the picture's size changes, so a hash made from the
  // path alone would fail the next check.
  WritePicture(file, 200, 100, 0xFF336699u);
  EXPECT_NE(ProbeValue(Probe({"still", file, "640", "360", out}), "data_hash"), first);
}

TEST(ProbeStill, AnExifRotatedJpegComesOutUpright) {
  TempFolder temp;
  const std::string file = temp.File("turned.jpg"), out = temp.File("out.png");
  WriteTurnedJpeg(file, 6);
  // The program's picture loader fits a picture to the largest media size:
  // the upright 32 x 64 picture comes out 540 x 1080.
  const std::string printed = Probe({"still", file, "1920", "1080", out});
  EXPECT_EQ(ProbeValue(printed, "texture"), "540x1080");
  ThxBitmap result, golden;
  ASSERT_TRUE(result.LoadFromFile(out));
  ASSERT_TRUE(golden.LoadFromFile(TestData("exif-orientation-6.upright.png")));
  // The products compare the two aspect ratios without dividing. For instance, 540 x 1080 against
  // 32 x 64 gives 34560 on both sides. The sampling below relies on this, as it scales each axis
  // by itself.
  ASSERT_EQ(result.Width() * golden.Height(), result.Height() * golden.Width());
  TBitmapData a, b;
  // Both bitmaps stay mapped until the loop is done, because left and right read the mapped
  // pixels.
  ASSERT_TRUE(result.Map(TMapAccess::Read, a));
  ASSERT_TRUE(golden.Map(TMapAccess::Read, b));
  const ThxBitmapData left(a), right(b);
  // Each golden pixel against the middle of its block in the larger picture.
  int worst = 0;
  for (int y = 0; y < right.Height; ++y)
    for (int x = 0; x < right.Width; ++x) {
      // The centre of golden pixel x lies at (x + 1/2) / width, written in whole numbers by
      // doubling both parts. With widths 540 and 32, x = 0 reads column 540 / 64 = 8 and x = 31
      // reads 63 * 540 / 64 = 531, so the last sample stays inside the picture. Sampling the
      // middle keeps clear of block edges, where scaling blends neighbours.
      const int sx = (2 * x + 1) * left.Width / (2 * right.Width), sy = (2 * y + 1) * left.Height / (2 * right.Height);
      // Four bytes make a pixel and each is compared, so the largest difference in any one channel
      // decides.
      for (int c = 0; c < 4; ++c)
        worst = std::max(worst, std::abs(int(left.LineAddress(sy)[sx * 4 + c]) - int(right.LineAddress(y)[x * 4 + c])));
    }
  result.Unmap(a);
  golden.Unmap(b);
  // Decoders may round a JPEG's colours a little differently.
  EXPECT_LE(worst, 8);
}

TEST(ProbeStill, OneTranslucentPixelMakesAPngTransparent) {
  TempFolder temp;
  const std::string file = temp.File("t.png"), out = temp.File("out.png");
  ThxBitmap bitmap(3, 3);
  bitmap.ClearColor(0xFF000000u);
  TBitmapData map;
  ASSERT_TRUE(bitmap.Map(TMapAccess::Write, map));
  // In rows of three pixels, index 4 is row 1, column 1: the middle pixel. Its top byte, the
  // alpha, is 0x40 while the other eight pixels keep 0xFF.
  reinterpret_cast<uint32_t*>(map.Data)[4] = 0x40000000u;
  bitmap.Unmap(map);
  bitmap.SaveToFile(file);
  EXPECT_EQ(ProbeValue(Probe({"still", file, "100", "100", out}), "transparent"), "yes");
  // The same path is overwritten with an opaque picture of the same size, so the answer must come
  // from the pixels and not from the file type.
  WritePicture(file, 3, 3, 0xFF000000u);
  EXPECT_EQ(ProbeValue(Probe({"still", file, "100", "100", out}), "transparent"), "no");
}

// The longer side becomes 256 for the drawing and 32 for the texture, and the other side follows
// the output's ratio: 256 * 1080 / 1920 = 144 and 32 * 1080 / 1920 = 18. A portrait output swaps
// the numbers.
TEST(ProbeStill, AGradientDrawsSmallAndKeepsItsTextureTinier) {
  TempFolder temp;
  const std::string out = temp.File("g.png");
  const std::string wide = Probe({"still", "gradient:270:FF0000,0000FF", "1920", "1080", out});
  EXPECT_EQ(ProbeValue(wide, "drawing"), "256x144");
  EXPECT_EQ(ProbeValue(wide, "texture"), "32x18");
  const std::string tall = Probe({"still", "gradient:270:FF0000,0000FF", "1080", "1920", out});
  EXPECT_EQ(ProbeValue(tall, "drawing"), "144x256");
  EXPECT_EQ(ProbeValue(tall, "texture"), "18x32");
  EXPECT_EQ(ProbeValue(Probe({"still", "color:FF8000", "1920", "1080", out}), "texture"), "5x5");
}

TEST(ProbeStill, BadInputIsAnError) {
  const ProcessResult missing = RunProbe("zvprobe-model", {"still", "/nonexistent.png", "10", "10", "/tmp/x.png"});
  EXPECT_EQ(missing.exit_code, 1);
  // Searching backwards from position 0 can match only at the very start, so nothing may be
  // printed ahead of "error:".
  EXPECT_EQ(missing.err.rfind("error:", 0), 0u) << missing.err;
}

// The positions printed after each tick, in seconds.
std::vector<double> SeekPositions(const std::string& Out) {
  std::vector<double> positions;
  std::istringstream lines(Out);
  for (std::string line; std::getline(lines, line);) {
    // Lines without ": " carry no position and are skipped. std::stod reads the number and ignores
    // what follows it, but it throws if no number comes after the colon.
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) positions.push_back(std::stod(line.substr(colon + 2)));
  }
  return positions;
}

// A minute's clip at 20 frames a second: every step is whole frames.
TEST(ProbeSeek, TicksAccelerateAndStopAtTheEnds) {
  TempFolder temp;
  const std::string clip = temp.File("clip.mp4");
  MakeClip(clip, 60, 20);
  const std::vector<double> forward = SeekPositions(Probe({"seek", clip, "90"}));
  ASSERT_EQ(forward.size(), 90u);
  double before = 0;
  for (int tick = 1; tick <= 90; ++tick) {
    // At 20 frames a second the steps are 1, 7, 13, 19 and 25 frames. They add up to 0.4 s after
    // tick 8, 6.35 s after 25, 22.6 s after 50 and 46.35 s after 75. Tick 85 then reaches 58.85 s,
    // and tick 86 would pass the end and is held at 60.
    const double step = tick <= 8 ? 0.05 : tick <= 25 ? 0.35 : tick <= 50 ? 0.65 : tick <= 75 ? 0.95 : 1.25;
    const double expected = std::min(before + step, 60.0);
    EXPECT_NEAR(forward[size_t(tick - 1)], expected, 0.006) << "tick " << tick;
    // The next expectation starts from the printed position, not the computed one, so rounding in
    // the print-out cannot add up over 90 ticks.
    before = forward[size_t(tick - 1)];
  }
  EXPECT_DOUBLE_EQ(forward.back(), 60.0);
  const std::vector<double> back = SeekPositions(Probe({"seek", clip, "90", "--rewind"}));
  // Rewinding begins at the clip's end, so its first tick is one frame back from 60. The same 90
  // ticks are enough to reach 0 and stay there.
  EXPECT_DOUBLE_EQ(back.front(), 59.95);
  EXPECT_DOUBLE_EQ(back.back(), 0.0);
}

TEST(ProbeSeek, BadInputIsAnError) {
  TempFolder temp;
  const std::string clip = temp.File("clip.mp4"), text = temp.File("notes.mp4");
  MakeClip(clip, 1, 20);
  WriteFile(text, "not a clip\n");
  // In turn: a file that does not exist, a negative tick count, one that is too large, an unknown
  // option, and a text file named like a clip.
  const std::vector<std::vector<std::string>> cases = {
      {"seek", temp.File("missing.mp4"), "3"}, {"seek", clip, "-1"}, {"seek", clip, "100001"},
      {"seek", clip, "3", "--back"}, {"seek", text, "3"}};
  for (const auto& args : cases) {
    const ProcessResult result = RunProbe("zvprobe-model", args);
    EXPECT_EQ(result.exit_code, 1) << args[1] << " " << args[2];
    EXPECT_EQ(result.err.rfind("error:", 0), 0u) << result.err;
  }
}

TEST(ProbeFeeds, TheLiveOutputTakesAndReturnsThePreviewsDeviceAndTheLaterPreviewWins) {
  TempFolder temp;
  const std::string script = temp.File("feeds.txt");
  WriteFile(script, "preview A cam\nlive B cam\nstop B\npreview C cam2\npreview D cam2\n");
  const std::string out = Probe({"feeds", script});
  // Each searched text holds the echoed script line and the message right after it, so the message
  // must be the first thing that step prints. A loses the device when B goes live and gets it back
  // when B stops, while C loses cam2 to D.
  EXPECT_NE(out.find("> live B cam\nmessage A: flag 0 priority 2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("> stop B\nmessage A: flag 1 priority 2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("> preview D cam2\nmessage C: flag 0 priority 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("D: device=cam2 priority=0 active=yes"), std::string::npos) << out;
  // The program's feed backend finds no such camera here, and the outputs
  // say so as the feed editor does.
  EXPECT_NE(out.find("B: device=cam priority=2 active=no in_use=no found=no status=Device not connected!\n"),
            std::string::npos)
      << out;
}

TEST(ProbeFeeds, BadScriptsAreErrors) {
  TempFolder temp;
  const std::string twice = temp.File("twice.txt"), unknown = temp.File("unknown.txt");
  WriteFile(twice, "preview A cam\nlive A cam\n");
  WriteFile(unknown, "stop A\n");
  // The first script uses the name A twice, the second stops an output that was never made, and
  // the third file is not written at all.
  for (const std::string& script : {twice, unknown, temp.File("missing.txt")}) {
    const ProcessResult result = RunProbe("zvprobe-model", {"feeds", script});
    EXPECT_EQ(result.exit_code, 1) << script << "\n" << result.out;
    EXPECT_EQ(result.err.rfind("error:", 0), 0u) << result.err;
  }
}

}  // namespace
}  // namespace zv::test
