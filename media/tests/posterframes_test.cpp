// Poster frames: the grab's start position, the names that carry the
// details, refused uids, and the cache that answers without the media.
#include <gtest/gtest.h>

#include <libexif/exif-data.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HX.MediaFixtures.h"
#include "HX.PosterFrames.h"
#include "HX.Strings.h"
#include "zv_test_support.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// Durations and positions are in units of 100 ns, so 10000000 is one second. The start is the
// smaller of half the duration and the duration less 8 s, and never below zero.
TEST(PosterFrames, TheSearchStartsAtHalfOrEightSecondsBeforeTheEnd) {
  struct Case {
    int64_t Duration, Start, Expected;
  };
  // 10 s gives 2 s, because 10 - 8 is less than the half, 5. 20 s gives 10 s, because the half is
  // less than 12. 4 s would give -4 s and is held at 0. A start of 0 or more, as in the last case,
  // is taken as it is; -1 asks for the computed one.
  for (const Case& c : {Case{100000000, -1, 20000000}, Case{200000000, -1, 100000000}, Case{40000000, -1, 0},
                        Case{100000000, 30000000, 30000000}}) {
    SCOPED_TRACE(c.Duration);
    EXPECT_EQ(PosterFrameSearchStart(c.Duration, c.Start), c.Expected);
  }
}

TEST(PosterFrames, ANameCarriesAllEightKeysAndANameWithoutOneIsIgnored) {
  ThxMediaDetailInfo info;
  // Too large for 32 bits, so a duration cut short on its way into the name or back out of it
  // would show.
  info.Duration = 123456789012;
  info.Width = 320, info.Height = 240, info.vStreamCount = 1, info.aStreamCount = 2;
  info.vStreamType = 27, info.aStreamType = 86018, info.aStreamProfile = 2;
  const std::string name = PosterFrameFileName("abc-1", info, "jpg");
  EXPECT_EQ(name, "abc-1.d=123456789012.w=320.h=240.v=1.a=2.tv=27.ta=86018.pa=2.jpg");
  ThxMediaDetailInfo back;
  ASSERT_TRUE(ParsePosterFrameName(name, back));
  EXPECT_EQ(back.Duration, info.Duration);
  EXPECT_EQ(back.aStreamType, info.aStreamType);
  // The same form with seven keys: pa is absent, and that alone makes the parser refuse the name.
  EXPECT_FALSE(ParsePosterFrameName("abc-1.d=1.w=2.h=3.v=1.a=2.tv=27.ta=86018.jpg", back));
}

TEST(PosterFrames, UidsOtherThanLettersDigitsDashesAndBracesAreRefused) {
  for (const char16_t* uid : {u"*", u"", u"../x", u"a b", u"a.b"}) EXPECT_FALSE(ValidPosterFrameUID(uid));
  for (const char16_t* uid : {u"{1234-abcd}", u"3-00ff"}) EXPECT_TRUE(ValidPosterFrameUID(uid));
  test::TempDir dir;
  const std::string kept = dir.path() + "/other.d=1.w=1.h=1.v=1.a=0.tv=1.ta=0.pa=0.jpg";
  { std::FILE* f = std::fopen(kept.c_str(), "wb"); std::fclose(f); }
  // The file has a well-formed poster frame name, so a uid used as a wildcard pattern would match
  // it. The refused uid must leave it in place, while the exact uid below removes it.
  ThxPosterFrames::DeletePosterFrame(dir.path(), "*");
  EXPECT_TRUE(fs::exists(kept));
  ThxPosterFrames::DeletePosterFrame(dir.path(), "other");
  EXPECT_FALSE(fs::exists(kept));
}

// A file with sound only has no picture; its details are kept all the same,
// so that they are not read by opening the file each time.
TEST(PosterFrames, TheDetailsOfAFileWithSoundOnlyAreCachedWithoutAPicture) {
  test::TempDir dir;
  const std::string tone = dir.path() + "/tone.wav";
  fs::copy_file(test::MediaFixtures().Tone60, tone);
  ThxBitmap bitmap;
  ThxMediaDetailInfo info;
  // The result tells only whether there is a picture. It is false here although info has been
  // filled, so callers have to look at the stream counts to tell sound only from nothing read.
  EXPECT_FALSE(ThxPosterFrames::GetPosterFrame(dir.path(), tone, "uid-2", -1, bitmap, acmAuto, &info));
  EXPECT_TRUE(bitmap.IsEmpty());
  EXPECT_EQ(info.aStreamCount, 1);
  EXPECT_EQ(info.vStreamCount, 0);
  // 60 s in units of 100 ns, give or take 0.1 s.
  EXPECT_NEAR(double(info.Duration), 600000000.0, 1000000.0);
  // Without the file the cache still answers, both ways in.
  fs::remove(tone);
  for (bool picture : {true, false}) {
    SCOPED_TRACE(picture);
    ThxMediaDetailInfo cached;
    if (picture) {
      ThxBitmap again;
      EXPECT_FALSE(ThxPosterFrames::GetPosterFrame(dir.path(), tone, "uid-2", -1, again, acmAuto, &cached));
      EXPECT_TRUE(again.IsEmpty());
    } else {
      cached = ThxPosterFrames::GetMediaDetailInfo(dir.path(), tone, "uid-2", acmAuto);
    }
    EXPECT_EQ(cached.Duration, info.Duration);
    EXPECT_EQ(cached.aStreamCount, 1);
    EXPECT_EQ(cached.aStreamType, info.aStreamType);
  }
  // A delete takes it away with the pictures.
  ThxPosterFrames::DeletePosterFrame(dir.path(), "uid-2");
  // With both the file and the cache entry gone, the details come back empty. This also shows that
  // the answers above came from the cache.
  EXPECT_EQ(ThxPosterFrames::GetMediaDetailInfo(dir.path(), tone, "uid-2", acmAuto).aStreamCount, 0);
}

TEST(PosterFrames, ASecondRequestIsAnsweredFromTheCacheWithoutTheMedia) {
  test::TempDir dir;
  const std::string clip = dir.path() + "/clip.mp4";
  // A copy, because the test deletes the clip and the fixture is shared with other tests.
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

std::string Clip(const std::string& Folder, const std::string& Name, const std::string& Filter) {
  const std::string file = Folder + "/" + Name;
  // The pixel format is stated because testsrc delivers RGB, for which libx264 would otherwise
  // choose 4:4:4 instead of the usual 4:2:0.
  test::RunFFmpegTool({"-f", "lavfi", "-i", Filter, "-c:v", "libx264", "-pix_fmt", "yuv420p", file});
  return file;
}

TEST(PosterFrames, TheGrabSkipsFramesOfOneBrightness) {
  test::TempDir dir;
  struct Case {
    const char* Name;
    std::string Filter;
    int64_t GrabbedMs;
  };
  // The first three start on a usable picture, so the grabbed time is the search start itself. The
  // last is 5 s of black followed by 5 s of pattern: its search starts at 2 s, inside the black,
  // and has to move on to 6 s.
  const Case cases[] = {
      {"ten.mp4", "testsrc=s=160x120:r=5:d=10", 2000},
      {"twenty.mp4", "testsrc=s=160x120:r=5:d=20", 10000},
      {"four.mp4", "testsrc=s=160x120:r=5:d=4", 0},
      {"black5.mp4", "color=black:s=160x120:r=5:d=5[b];testsrc=s=160x120:r=5:d=5[t];[b][t]concat=n=2:v=1", 6000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string clip = Clip(dir.path(), c.Name, c.Filter);
    ThxBitmap bitmap;
    ThxMediaDetailInfo info;
    int64_t grabbed = -1;
    ASSERT_TRUE(GrabMediaFrame(clip, &bitmap, acmAuto, &info, -1, &grabbed));
    // From units of 100 ns to milliseconds: 20000000 / 10000 is 2000.
    EXPECT_EQ(grabbed / 10000, c.GrabbedMs);
    EXPECT_EQ(bitmap.Width(), 160);
    EXPECT_LE(bitmap.GetLuminaceCoverage(), 85);
  }
}

// The coverage is measured on the picture of the layout: the colour half of
// a matte video, at half its coded height.
TEST(PosterFrames, APackedMatteIsUnpackedBeforeItsCoverageIsMeasured) {
  ThxBitmap bitmap;
  ThxMediaDetailInfo info;
  int64_t grabbed = -1;
  ASSERT_TRUE(GrabMediaFrame(test::MediaFixtures().MatteTop, &bitmap, acmTopToBottom, &info, -1, &grabbed));
  // The details have to give the size of the unpacked picture too, not the coded height of 2160.
  EXPECT_EQ(info.Width, 1920);
  EXPECT_EQ(info.Height, 1080);
  EXPECT_EQ(bitmap.Width(), 1920);
  EXPECT_EQ(bitmap.Height(), 1080);
}

// Writes an APP1 block with EXIF orientation Value right after the JPEG's
// start-of-image marker.
void SetExifOrientation(const std::string& File, ExifShort Value) {
  std::ifstream in(File, std::ios::binary);
  std::vector<uint8_t> jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Closed before the same file is opened again for writing below.
  in.close();
  ASSERT_GT(jpeg.size(), 2u);
  ExifData* exif = exif_data_new();
  exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
  ExifEntry* entry = exif_entry_new();
  // The entry has to join its directory before it is initialized: libexif finds the byte order
  // through the parent and does nothing for an entry without one.
  exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry);
  exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
  exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, Value);
  unsigned char* data = nullptr;
  unsigned int size = 0;
  exif_data_save_data(exif, &data, &size);
  // The segment length is big-endian whatever the byte order inside the EXIF data, and counts its
  // own two bytes but not the marker. A size of 100 is written as 102, the bytes 00 66.
  std::vector<uint8_t> app1 = {0xFF, 0xE1, uint8_t((size + 2) >> 8), uint8_t(size + 2)};
  app1.insert(app1.end(), data, data + size);
  std::free(data);
  // The directory holds its own reference to the entry, so this gives up only ours; the entry goes
  // with exif_data_unref.
  exif_entry_unref(entry);
  exif_data_unref(exif);
  jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
  std::ofstream(File, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
}

TEST(PosterFrames, AJpegTurnedByItsExifOrientationComesOutUprightAndFitted) {
  test::TempDir dir;
  // Left half red, right half blue, a green band along the top: turned a
  // quarter clockwise, red is on top, blue below, green down the right.
  const std::string jpeg = dir.path() + "/photo.jpg";
  test::RunFFmpegTool({"-f", "lavfi", "-i", "color=red:s=4000x3000",
                       "-vf", "drawbox=x=2000:y=0:w=2000:h=3000:color=blue:t=fill,"
                              "drawbox=x=0:y=0:w=4000:h=300:color=lime:t=fill",
                       "-frames:v", "1", "-q:v", "2", jpeg});
  // Orientation 6 means that the stored picture must be turned a quarter clockwise to be upright.
  SetExifOrientation(jpeg, 6);
  ThxBitmap bitmap;
  ThxMediaDetailInfo info;
  ASSERT_TRUE(LoadMediaBitmap(jpeg, bitmap, 0, 0, acmAuto, -1, &info));
  // 4000x3000 turned is 3000x4000, and fitted to a height of 1080 the width is 3000 * 1080 / 4000
  // = 810. Fitting before turning would give other sizes.
  ASSERT_EQ(bitmap.Width(), 810);
  ASSERT_EQ(bitmap.Height(), 1080);
  TBitmapData data;
  ASSERT_TRUE(bitmap.Map(TMapAccess::Read, data));
  const auto colour = [&](int X, int Y) {
    const uint8_t* p = static_cast<const uint8_t*>(data.Data) + Y * data.Pitch + X * 4;
    // The bytes lie as blue, green, red, alpha. Dividing by 64 leaves 0 to 3, which absorbs the
    // small errors of JPEG: 254 still gives 3, and 5 gives 0.
    return std::vector<int>{p[2] / 64, p[1] / 64, p[0] / 64};  // red, green, blue in quarters
  };
  struct Spot {
    int X, Y;
    std::vector<int> Rgb;
  };
  // Red meets blue at y = 540. The 300 pixel band becomes 300 * 810 / 3000 = 81 columns, from x =
  // 729 on, so x = 795 lies well inside it at both heights.
  for (const Spot& s : {Spot{100, 200, {3, 0, 0}}, Spot{400, 300, {3, 0, 0}}, Spot{100, 900, {0, 0, 3}},
                        Spot{500, 800, {0, 0, 3}}, Spot{795, 200, {0, 3, 0}}, Spot{795, 900, {0, 3, 0}}}) {
    SCOPED_TRACE(std::to_string(s.X) + "," + std::to_string(s.Y));
    // EXPECT and not ASSERT, so that a wrong colour does not leave the test before Unmap.
    EXPECT_EQ(colour(s.X, s.Y), s.Rgb);
  }
  bitmap.Unmap(data);
}

TEST(PosterFrames, WithTheMediaBackendRegisteredTheModelFillsTheDetails) {
  ThxMediaDetailInfo info;
  // The details come back through info alone, so its fields are what is checked.
  GetPosterFrameOrInfo(Utf8ToUtf16(test::MediaFixtures().Counter), u"", acmAuto, info, true, false, -1);
  EXPECT_EQ(info.Width, 160);
  EXPECT_EQ(info.Height, 120);
  EXPECT_GT(info.Duration, 0);
}

}  // namespace
}  // namespace zv
