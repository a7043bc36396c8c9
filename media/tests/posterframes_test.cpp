// Poster frames: the grab's start position, the names that carry the
// details, refused uids, and the cache that answers without the media.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HX.MediaFixtures.h"
#include "HX.PosterFrames.h"
#include "HX.Strings.h"
#include "zv_test_support.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

TEST(PosterFrames, TheSearchStartsAtHalfOrEightSecondsBeforeTheEnd) {
  struct Case {
    int64_t Duration, Start, Expected;
  };
  for (const Case& c : {Case{100000000, -1, 20000000}, Case{200000000, -1, 100000000}, Case{40000000, -1, 0},
                        Case{100000000, 30000000, 30000000}}) {
    SCOPED_TRACE(c.Duration);
    EXPECT_EQ(PosterFrameSearchStart(c.Duration, c.Start), c.Expected);
  }
}

TEST(PosterFrames, ANameCarriesAllEightKeysAndANameWithoutOneIsIgnored) {
  ThxMediaDetailInfo info;
  info.Duration = 123456789012;
  info.Width = 320, info.Height = 240, info.vStreamCount = 1, info.aStreamCount = 2;
  info.vStreamType = 27, info.aStreamType = 86018, info.aStreamProfile = 2;
  const std::string name = PosterFrameFileName("abc-1", info, "jpg");
  EXPECT_EQ(name, "abc-1.d=123456789012.w=320.h=240.v=1.a=2.tv=27.ta=86018.pa=2.jpg");
  ThxMediaDetailInfo back;
  ASSERT_TRUE(ParsePosterFrameName(name, back));
  EXPECT_EQ(back.Duration, info.Duration);
  EXPECT_EQ(back.aStreamType, info.aStreamType);
  EXPECT_FALSE(ParsePosterFrameName("abc-1.d=1.w=2.h=3.v=1.a=2.tv=27.ta=86018.jpg", back));
}

TEST(PosterFrames, UidsOtherThanLettersDigitsDashesAndBracesAreRefused) {
  for (const char16_t* uid : {u"*", u"", u"../x", u"a b", u"a.b"}) EXPECT_FALSE(ValidPosterFrameUID(uid));
  for (const char16_t* uid : {u"{1234-abcd}", u"3-00ff"}) EXPECT_TRUE(ValidPosterFrameUID(uid));
  test::TempDir dir;
  const std::string kept = dir.path() + "/other.d=1.w=1.h=1.v=1.a=0.tv=1.ta=0.pa=0.jpg";
  { std::FILE* f = std::fopen(kept.c_str(), "wb"); std::fclose(f); }
  ThxPosterFrames::DeletePosterFrame(dir.path(), "*");
  EXPECT_TRUE(fs::exists(kept));
  ThxPosterFrames::DeletePosterFrame(dir.path(), "other");
  EXPECT_FALSE(fs::exists(kept));
}

TEST(PosterFrames, ASecondRequestIsAnsweredFromTheCacheWithoutTheMedia) {
  test::TempDir dir;
  const std::string clip = dir.path() + "/clip.mp4";
  fs::copy_file(test::MediaFixtures().Counter, clip);
  ThxBitmap bitmap;
  ThxMediaDetailInfo info;
  ASSERT_TRUE(ThxPosterFrames::GetPosterFrame(dir.path(), clip, "uid-1", -1, bitmap, acmAuto, &info));
  EXPECT_EQ(info.Width, 160);
  EXPECT_EQ(info.Height, 120);
  EXPECT_NEAR(double(info.Duration), 100000000.0, 1000000.0);
  EXPECT_FALSE(bitmap.IsEmpty());
  fs::remove(clip);
  ThxBitmap again;
  ThxMediaDetailInfo cached;
  ASSERT_TRUE(ThxPosterFrames::GetPosterFrame(dir.path(), clip, "uid-1", -1, again, acmAuto, &cached));
  EXPECT_EQ(cached.Duration, info.Duration);
  EXPECT_EQ(again.Width(), 160);
  const ThxMediaDetailInfo details = ThxPosterFrames::GetMediaDetailInfo(dir.path(), clip, "uid-1", acmAuto);
  EXPECT_EQ(details.vStreamType, info.vStreamType);
}

TEST(PosterFrames, WithTheMediaBackendRegisteredTheModelFillsTheDetails) {
  ThxMediaDetailInfo info;
  GetPosterFrameOrInfo(Utf8ToUtf16(test::MediaFixtures().Counter), u"", acmAuto, info, true, false, -1);
  EXPECT_EQ(info.Width, 160);
  EXPECT_EQ(info.Height, 120);
  EXPECT_GT(info.Duration, 0);
}

}  // namespace
}  // namespace zv
