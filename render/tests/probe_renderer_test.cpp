// The renderer probe's subcommands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "HX.Bitmap.h"
#include "zv_test_support.h"

namespace {

using zv::test::ProbeValue;
using zv::test::RunProbe;

TEST(ProbeRenderer, ASlowConsumerGetsAtMostTwoFramesTheLastBeingTheNewest) {
  const auto r = RunProbe("zvprobe-renderer", {"paintbuffer", "10", "50"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const int delivered = std::stoi(ProbeValue(r.out, "frames delivered"));
  EXPECT_GE(delivered, 1);
  EXPECT_LE(delivered, 2);
  EXPECT_EQ(ProbeValue(r.out, "last delivered"), "10");
}

TEST(ProbeRenderer, ABadCountIsAnError) {
  const auto r = RunProbe("zvprobe-renderer", {"paintbuffer", "-1", "5"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.rfind("error:", 0), 0u) << r.err;
}

// Both pictures decode to the same size and pixels.
void ExpectSamePicture(const std::string& Actual, const std::string& Golden) {
  auto a = zv::ThxBitmap::CreateFromFile(Actual);
  auto g = zv::ThxBitmap::CreateFromFile(Golden);
  ASSERT_TRUE(a && g) << Actual;
  ASSERT_EQ(a->Width(), g->Width());
  ASSERT_EQ(a->Height(), g->Height());
  zv::TBitmapData da, dg;
  ASSERT_TRUE(a->Map(zv::TMapAccess::Read, da));
  ASSERT_TRUE(g->Map(zv::TMapAccess::Read, dg));
  int differing = 0;
  for (int y = 0; y < a->Height(); ++y)
    if (std::memcmp(static_cast<const uint8_t*>(da.Data) + ptrdiff_t(y) * da.Pitch,
                    static_cast<const uint8_t*>(dg.Data) + ptrdiff_t(y) * dg.Pitch, size_t(a->Width()) * 4) != 0)
      ++differing;
  a->Unmap(da);
  g->Unmap(dg);
  EXPECT_EQ(differing, 0) << "rows differing from " << Golden;
}

TEST(ProbeRenderer, ALiveOutputPaintsOnItsThreadAndItsFrameEqualsTheGolden) {
  zv::test::TempDir dir;
  const auto r = RunProbe("zvprobe-renderer", {"frames", "1", dir.path(), "--mode", "live"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ProbeValue(r.out, "paint thread"), "ThreadRenderer (Live)");
  EXPECT_GT(std::stoi(ProbeValue(r.out, "frames presented")), 0);
  ExpectSamePicture(dir.file("master.png"), zv::test::TestData("frames_live_master.png"));
}

TEST(ProbeRenderer, ChildrenArePaintedOnTheMastersThreadAndTheirFramesEqualTheGolden) {
  zv::test::TempDir dir;
  const auto r = RunProbe("zvprobe-renderer", {"frames", "1", dir.path(), "--children", "foldback,alt"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  for (const char* child : {"foldback", "alt"}) {
    SCOPED_TRACE(child);
    EXPECT_GT(std::stoi(ProbeValue(r.out, std::string("child ") + child + " frames presented")), 0);
    EXPECT_EQ(ProbeValue(r.out, std::string("child ") + child + " painted on"), ProbeValue(r.out, "painted on"));
    // The children paint the same pattern as the master.
    ExpectSamePicture(dir.file(std::string(child) + ".png"), zv::test::TestData("frames_live_master.png"));
  }
}

TEST(ProbeRenderer, ASimpleOutputIsScaledIntoItsWindowAsTheGoldenShows) {
  zv::test::TempDir dir;
  const auto r = RunProbe("zvprobe-renderer", {"frames", "1", dir.path(), "--simple", "960x540"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ProbeValue(r.out, "frame size"), "1920x1080");
  ExpectSamePicture(dir.file("window.png"), zv::test::TestData("frames_simple_960x540_window.png"));
}

TEST(ProbeRenderer, ASimpleOutputInAWiderWindowIsBufferedAtTheWindowsSize) {
  zv::test::TempDir dir;
  const auto r = RunProbe("zvprobe-renderer", {"frames", "0.3", dir.path(), "--simple", "3840x2160"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ProbeValue(r.out, "frame size"), "3840x2160");
}

TEST(ProbeRenderer, NDIAndTwoReceiversShareEachFrameAndALockedOutputPresentsNothing) {
  zv::test::TempDir dir;
  auto r = RunProbe("zvprobe-renderer", {"frames", "1", dir.path(), "--ndi", "--receivers", "2"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ProbeValue(r.out, "receiver 1 same data as sender"), "true");
  EXPECT_EQ(ProbeValue(r.out, "receiver 2 same data as sender"), "true");
  EXPECT_EQ(ProbeValue(r.out, "receiver 1 frames"), ProbeValue(r.out, "sender frames"));
  r = RunProbe("zvprobe-renderer", {"frames", "1", dir.path(), "--lock-output"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_GT(std::stoi(ProbeValue(r.out, "frames painted")), 0);
  EXPECT_EQ(ProbeValue(r.out, "frames presented"), "0");
  EXPECT_EQ(ProbeValue(r.out, "window presents"), "0");
}

}  // namespace
