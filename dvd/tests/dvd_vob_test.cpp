/*
 * Builds small VOB files in a temporary folder and checks how a VOB set joins them into one run of
 * 2048-byte sectors. Each written sector carries its own number and its file's tag, so a few bytes
 * show which file and which sector a set-wide number led to. Reads outside the set are checked
 * through the text of the error they throw. The last test covers names: the paths built from
 * numbers, and the menu flag, title set and files that follow from a path.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "HX.DVD.Reader.h"
#include "HX.DVD.VOB.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// A file of Sectors sectors whose every sector starts with its number
// within the file (4 bytes) and the file's tag.
void WriteVOB(const std::string& FileName, int64_t Sectors, uint8_t Tag, int64_t ExtraBytes = 0) {
  std::ofstream Out(FileName, std::ios::binary);
  std::vector<char> Sector(2048, 0);
  for (int64_t S = 0; S < Sectors; ++S) {
    // High byte first: sector 999 is stored as 0, 0, 3, 231.
    for (int I = 0; I < 4; ++I) Sector[I] = static_cast<char>(S >> (24 - 8 * I));
    Sector[4] = static_cast<char>(Tag);
    Out.write(Sector.data(), 2048);
  }
  // The tail comes from the one-sector buffer, so ExtraBytes must not exceed 2048. Zero writes
  // nothing.
  Out.write(Sector.data(), ExtraBytes);
}

// An empty result means the read succeeded. Exceptions of other types pass through and fail the
// test.
std::string ReadError(ThxDVD_VTS_VOB& Set, int64_t Sector) {
  try {
    Set.GetRawPack(Sector);
  } catch (const EDVDError& E) {
    return E.what();
  }
  return "";
}

TEST(DVDVOBSets, SectorsAcrossFiles) {
  test::TempDir Dir;
  WriteVOB(Dir.file("VTS_01_1.VOB"), 1000, 1);
  WriteVOB(Dir.file("VTS_01_2.VOB"), 500, 2, 100);
  auto Set = ThxDVD_VTS_VOB::CreateForTitles(Dir.path(), 1);
  ASSERT_EQ(Set->GetFileCount(), 2);
  EXPECT_EQ(Set->TotalSectorCount(), 1500);
  EXPECT_EQ(Set->GetFileNamesStr(), "VTS_01_1.VOB VTS_01_2.VOB");
  const auto Last = Set->GetRawPack(999);
  EXPECT_EQ(Last[4], 1);
  // 3 * 256 + 231 = 999, the last sector of the first file.
  EXPECT_EQ(Last[2] * 256 + Last[3], 999);
  const auto First = Set->GetRawPack(1000);
  // Set sector 1000 is sector 0 of the second file, since the first one holds 1000.
  EXPECT_EQ(First[4], 2);
  EXPECT_EQ(First[3], 0);
  // 1499 - 1000 = 499 within the second file; byte 3 holds only the low part, 243.
  EXPECT_EQ(Set->GetRawPack(1499)[3], 499 % 256);
  // Past the set's end (into the trailing partial sector) and before its start.
  EXPECT_EQ(ReadError(*Set, 1500), "Unexpected end of stream");
  EXPECT_EQ(ReadError(*Set, -1), "Unexpected end of stream");
  EXPECT_EQ(ThxDVD_VTS_VOB::GetVTSVOBFileCount(Dir.path(), 1), 2);
  EXPECT_FALSE(ThxDVD_VTS_VOB::GetVTSMVobFileExists(Dir.path(), 1));
}

TEST(DVDVOBSets, PartialAndMissingFiles) {
  test::TempDir Dir;
  WriteVOB(Dir.file("one.vob"), 1, 7, 1);  // 2049 bytes: one sector
  auto One = ThxDVD_VTS_VOB::CreateExplicit(Dir.file("one.vob"), false, 1);
  EXPECT_EQ(One->TotalSectorCount(), 1);
  EXPECT_EQ(One->GetRawPack(0)[4], 7);
  EXPECT_EQ(ReadError(*One, 1), "Unexpected end of stream");
  // Segment 1 missing: an empty set whose every read fails.
  WriteVOB(Dir.file("VTS_02_2.VOB"), 3, 1);
  auto Empty = ThxDVD_VTS_VOB::CreateForTitles(Dir.path(), 2);
  EXPECT_EQ(Empty->GetFileCount(), 0);
  EXPECT_EQ(ReadError(*Empty, 0), "Unexpected end of stream");
  // A missing file named explicitly throws on creation, unlike the missing segment above.
  EXPECT_THROW(ThxDVD_VTS_VOB::CreateExplicit(Dir.file("missing.vob"), false, 1), EFOpenError);
}

TEST(DVDVOBSets, NamesAndClassification) {
  EXPECT_EQ(ThxDVD_VTS_VOB::GetVobFileName("/d", 7, 1), "/d/VTS_07_1.VOB");
  // Title set 0 ignores the segment number, and a trailing slash is not doubled.
  EXPECT_EQ(ThxDVD_VTS_VOB::GetVobFileName("/d/", 0, 3), "/d/VIDEO_TS.VOB");
  EXPECT_EQ(ThxDVD_VTS_VOB::GetVTSVOBFileCount("/d", 0), 0);
  test::TempDir Dir;
  // Every file has a different length, so a sector total tells which files a set opened: 7 can
  // only be 3 + 4 from both title segments.
  WriteVOB(Dir.file("vts_03_0.vob"), 2, 0);
  WriteVOB(Dir.file("VTS_03_1.VOB"), 3, 1);
  WriteVOB(Dir.file("VTS_03_2.VOB"), 4, 2);
  WriteVOB(Dir.file("video_ts.vob"), 5, 9);
  WriteVOB(Dir.file("clip.vob"), 6, 9);
  struct Case {
    const char* Name;
    bool MultiPart;
    bool IsMenu;
    int TitleSet;
    int Files;
    int64_t Sectors;
  };
  const Case Cases[] = {
      {"vts_03_0.vob", false, true, 3, 1, 2},  {"VTS_03_2.VOB", true, false, 3, 2, 7},
      {"VTS_03_2.VOB", false, false, 3, 1, 4}, {"video_ts.vob", false, true, 0, 1, 5},
      {"clip.vob", true, false, 1, 1, 6},
  };
  for (const auto& C : Cases) {
    auto Set = ThxDVD_VTS_VOB::CreateUnknown(Dir.file(C.Name), C.MultiPart);
    EXPECT_EQ(Set->IsMenu(), C.IsMenu) << C.Name;
    EXPECT_EQ(Set->TitleSetNum(), C.TitleSet) << C.Name;
    EXPECT_EQ(Set->GetFileCount(), C.Files) << C.Name;
    EXPECT_EQ(Set->TotalSectorCount(), C.Sectors) << C.Name;
  }
  // Upper-case names find the lower-case menu files of a copied disc.
  EXPECT_TRUE(ThxDVD_VTS_VOB::GetVTSMVobFileExists(Dir.path(), 3));
  EXPECT_EQ(ThxDVD_VTS_VOB::CreateForMenu(Dir.path(), 0)->TotalSectorCount(), 5);
  EXPECT_EQ(ThxDVD_VTS_VOB::CreateForMenu(Dir.path(), 3)->GetFileNamesStr(), "vts_03_0.vob");
}

}  // namespace
}  // namespace zv
