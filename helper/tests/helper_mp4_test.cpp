// The optional MP4 demultiplexer: absent, every answer is no; with the
// stand-in library the extension decides, in any case of letters.
#include <gtest/gtest.h>
#include <unistd.h>

#include "hxMP4Demuxer.h"
#include "zv_test_support.h"

namespace zv::test {
namespace {

TEST(HelperMp4, WithoutTheLibraryEveryFileIsRefused) {
  const ProcessResult r = RunProbe("zvprobe-helper", {"mp4", "A.MOV", "a.mpg", "b.mp4"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(ProbeValue(r.out, "available"), "no");
  for (const char* file : {"A.MOV", "a.mpg", "b.mp4"}) EXPECT_EQ(ProbeValue(r.out, file), "no") << file;
}

TEST(HelperMp4, WithTheLibraryTheExtensionDecides) {
  const ProcessResult r =
      RunProbe("zvprobe-helper", {"mp4", "--folder", BinDir() + "/fakes/mp4demux", "A.MOV", "a.mpg", "c.Mkv", "d.qt"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(ProbeValue(r.out, "available"), "yes");
  EXPECT_EQ(ProbeValue(r.out, "A.MOV"), "yes");
  EXPECT_EQ(ProbeValue(r.out, "a.mpg"), "no");
  EXPECT_EQ(ProbeValue(r.out, "c.Mkv"), "yes");
  EXPECT_EQ(ProbeValue(r.out, "d.qt"), "yes");
  EXPECT_EQ(ProbeValue(r.out, "filter"), "made");
}

TEST(HelperMp4, ARelativeFolderIsNeverSearched) {
  // The working folder holds the library below the given relative folder.
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(BinDir().c_str()), 0);
  ThxMP4Demuxer::UnLoadDLL();
  ThxMP4Demuxer::LoadDLL("fakes/mp4demux");
  ASSERT_EQ(chdir(old), 0);
  EXPECT_FALSE(ThxMP4Demuxer::Available());
  EXPECT_FALSE(ThxMP4Demuxer::ValidMP4File(u"a.mp4"));
  EXPECT_EQ(ThxMP4Demuxer::CreateMP4DemuxerFilter(), nullptr);
  ThxMP4Demuxer::UnLoadDLL();
}

}  // namespace
}  // namespace zv::test
