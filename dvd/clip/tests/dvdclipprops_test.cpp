/*
 * Checks how a DVD clip's properties travel to and from the loader's four rows, which of them
 * enter its hash, and how one sector of a disc image is read. ClipRows supplies blank rows with
 * the needed columns and SampleClip a filled clip, so a test writes with AssignTo, reads with
 * Assign and compares getters or hashes. The rows are passed by position, which makes the order of
 * the list part of the contract. The sector test stands apart and uses image files in a temporary
 * directory.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "HX.DVDClipProps.h"
#include "HX.DVDSpinUp.h"
#include "HX.DataSet.h"
#include "HX.Hash.h"
#include "HX.Streams.h"
#include "HX.SysUtils.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The loader's four rows of a DVD item, with every column the clip uses.
struct ClipRows {
  ClipRows() {
    for (const char16_t* name : {u"clip_title", u"clip_chapter", u"clip_angle", u"clip_audio", u"clip_subpicture",
                                 u"clip_fps_flag"})
      Clip.AddField(name, dtInt);
    for (const char16_t* name : {u"clip_segment_start_pos", u"clip_segment_duration"}) Clip.AddField(name, dtInt64);
    Disk.AddField(u"disk_uid", dtStr);
    Disk.AddField(u"disk_name", dtStr);
    Pc.AddField(u"bookmark_os_ver", dtInt);
    Pc.AddField(u"segment_bookmark", dtBlob);
    Pc.AddField(u"clip_bookmark", dtBlob);
    // Records are added once the columns exist. Media gets one too although it has no columns
    // here, because it still takes the first place in the list.
    for (ThxDataSet* row : {&Media, &Clip, &Disk, &Pc}) row->AddRecord();
  }
  // The pointers refer to members, so the list is valid only while this object lives.
  std::vector<ThxDataSet*> List() { return {&Media, &Clip, &Disk, &Pc}; }
  ThxDataSet Media, Clip, Disk, Pc;
};

ThxDVDClipProps SampleClip() {
  ThxDVDClipProps clip;
  clip.SetDVDClipDiskUID(u"0A1B2C");
  clip.SetDVDClipDiskVolume(u"Easter");
  clip.SetDVDClipBookMarkOSVer(77);
  clip.SetDVDClipTitle(2);
  clip.SetDVDClipChapter(3);
  clip.SetDVDClipAngle(1);
  clip.SetDVDClipAudio(1);
  clip.SetDVDClipSubPicture(4);
  clip.SetDVDClipSegStartPos(123456789);
  clip.SetDVDClipSegDuration(987654321);
  clip.SetDVDClipFPSFlag(1);
  clip.SetDVDClipSegBookMark({1, 2, 3});
  clip.SetDVDClipBookMark({4, 5, 6, 7});
  clip.SetDVDLoopSegment(true);
  return clip;
}

// UpdateHash folds the clip into a running value, so the value must be seeded with FNV1aInit
// first.
uint32_t HashOf(const ThxDVDClipProps& Clip) {
  uint32_t hash = FNV1aInit();
  Clip.UpdateHash(hash);
  return hash;
}

TEST(DVDClipProps, RowsRoundTripEveryStoredColumnButNeverTheLoop) {
  ClipRows rows;
  const ThxDVDClipProps written = SampleClip();
  written.AssignTo(rows.List());
  EXPECT_TRUE(rows.Pc.FieldByName(u"segment_bookmark")->Modified());
  EXPECT_TRUE(rows.Pc.FieldByName(u"clip_bookmark")->Modified());
  ThxDVDClipProps read;
  read.Assign(rows.List());
  // The loop flag has no column, so a clip read from rows starts with it off although the written
  // clip had it on.
  EXPECT_FALSE(read.DVDLoopSegment());
  read.SetDVDLoopSegment(true);
  ClipRows again;
  read.AssignTo(again.List());
  EXPECT_EQ(read.DVDClipDiskUID(), u"0A1B2C");
  EXPECT_EQ(read.DVDClipDiskVolume(), u"Easter");
  EXPECT_EQ(read.DVDClipBookMarkOSVer(), 77);
  EXPECT_EQ(read.DVDClipSubPicture(), 4u);
  EXPECT_EQ(read.DVDClipSegStartPos(), 123456789);
  EXPECT_EQ(read.DVDClipSegDuration(), 987654321);
  EXPECT_EQ(read.DVDClipFPSFlag(), 1u);
  EXPECT_EQ(read.DVDClipSegBookMark(), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(read.DVDClipBookMark(), (std::vector<uint8_t>{4, 5, 6, 7}));
  // Title, chapter, angle and audio are not compared one by one above; the equal hashes cover
  // them.
  EXPECT_EQ(HashOf(read), HashOf(written));
}

TEST(DVDClipProps, AnEmptyBlobReadsAsAnEmptyBookmark) {
  ClipRows rows;
  // The clip starts out filled, so empty bookmarks afterwards show that Assign replaces old values
  // and does not skip blank columns.
  ThxDVDClipProps clip = SampleClip();
  clip.Assign(rows.List());
  EXPECT_TRUE(clip.DVDClipBookMark().empty());
  EXPECT_TRUE(clip.DVDClipSegBookMark().empty());
  EXPECT_FALSE(clip.IsDVDClip());
}

TEST(DVDClipProps, AMissingRowRaisesAndKeepsWhatWasRead) {
  ClipRows rows;
  SampleClip().AssignTo(rows.List());
  ThxDVDClipProps clip;
  // The fourth row is missing, and the error comes only after the clip and disk rows have been
  // taken over. Nothing is rolled back: title 2 and the disk id stay in the object.
  EXPECT_THROW(clip.Assign({&rows.Media, &rows.Clip, &rows.Disk}), EArgumentOutOfRangeException);
  EXPECT_EQ(clip.DVDClipTitle(), 2);
  EXPECT_EQ(clip.DVDClipDiskUID(), u"0A1B2C");
  EXPECT_THROW(clip.AssignTo({&rows.Media}), EArgumentOutOfRangeException);
}

TEST(DVDClipProps, TheHashFollowsTheClipsIdentityOnly) {
  const ThxDVDClipProps base = SampleClip();
  // Bookmarks, volume name and segment duration may differ between clips that count as the same
  // one, so changing them must leave the hash alone.
  ThxDVDClipProps same = base;
  same.SetDVDClipBookMark({9});
  same.SetDVDClipSegBookMark({});
  same.SetDVDClipDiskVolume(u"other");
  same.SetDVDClipSegDuration(1);
  EXPECT_EQ(HashOf(same), HashOf(base));
  const std::function<void(ThxDVDClipProps&)> changes[] = {
      [](ThxDVDClipProps& c) { c.SetDVDClipDiskUID(u"FF"); },  [](ThxDVDClipProps& c) { c.SetDVDClipDiskUID(u""); },
      [](ThxDVDClipProps& c) { c.SetDVDClipTitle(9); },        [](ThxDVDClipProps& c) { c.SetDVDClipChapter(9); },
      [](ThxDVDClipProps& c) { c.SetDVDClipAngle(9); },        [](ThxDVDClipProps& c) { c.SetDVDClipAudio(9); },
      [](ThxDVDClipProps& c) { c.SetDVDClipSubPicture(9); },   [](ThxDVDClipProps& c) { c.SetDVDClipSegStartPos(9); }};
  for (const auto& change : changes) {
    // Each change starts from a fresh copy, so every listed field has to alter the hash by itself.
    ThxDVDClipProps other = base;
    change(other);
    EXPECT_NE(HashOf(other), HashOf(base));
  }
}

TEST(DVDSpinUp, ReadsOneSectorOfAnImageAndRefusesWhatItCannotRead) {
  test::TempDir dir;
  const std::string image = dir.path() + "/sr1.img";
  // Four whole sectors give the random choice a valid range; the files of 0 and 100 bytes below
  // hold no complete sector and must be refused.
  test::WriteFile(image, std::string(4 * kImageFileSectorSize, 'x'));
  EXPECT_TRUE(ReadRandomCDSector(image));
  const std::string empty = dir.path() + "/empty.img";
  test::WriteFile(empty, "");
  EXPECT_FALSE(ReadRandomCDSector(empty));  // no sector: no division by zero
  const std::string small = dir.path() + "/small.img";
  test::WriteFile(small, std::string(100, 'x'));
  EXPECT_FALSE(ReadRandomCDSector(small));
  EXPECT_FALSE(ReadRandomCDSector(dir.path() + "/missing.img"));
  EXPECT_FALSE(ReadRandomCDSector(""));
  // A bare device name gets the /dev/ prefix, while a full path passes unchanged.
  EXPECT_EQ(DVDDeviceNodeOf("sr0"), "/dev/sr0");
  EXPECT_EQ(DVDDeviceNodeOf("/dev/sr0"), "/dev/sr0");
}

}  // namespace
}  // namespace zv
