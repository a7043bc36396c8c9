/*
 * Checks how a DVD folder is found, opened and described, on an authored disc of two title sets
 * with one title each, 6 s and 2 s long. Some tests run the zvprobe-dvd process and pick its text
 * apart with ProbeValue and Lines; others call ThxDVDVideo and ThxDVDTitleSet directly. Tests that
 * damage or rename disc files work on a CopyVideoTS copy in a TempDir, so the shared disc stays as
 * authored. The damage has to reach the file before the disc object or the probe opens it, which
 * is why patches are closed or flushed first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "HX.DVD.PackTypes.h"
#include "HX.DVD.h"
#include "dvd_test_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::ProbeValue;
using test::RunProbe;

// Collects the lines of Out that begin with Prefix, in their order and with their newlines, so one
// comparison checks both the text and the number of matching lines. No match gives an empty
// string.
std::string Lines(const std::string& Out, const std::string& Prefix) {
  std::string Result;
  size_t At = 0;
  while (At < Out.size()) {
    const size_t End = Out.find('\n', At);
    // The + 1 keeps the newline in Line; a last line without one is taken to the end of the text.
    const std::string Line = Out.substr(At, End == std::string::npos ? std::string::npos : End - At + 1);
    // rfind with position 0 can match at the start of the line alone, so a prefix further along
    // does not count.
    if (Line.rfind(Prefix, 0) == 0) Result += Line;
    if (End == std::string::npos) break;
    At = End + 1;
  }
  return Result;
}

// Overwrites one byte in place. Opening for both reading and writing keeps the rest of the file,
// where writing alone would truncate it. The stream closes on return, so a disc opened afterwards
// reads the new value.
void PatchByte(const std::string& FileName, int64_t At, uint8_t Value) {
  std::fstream File(FileName, std::ios::binary | std::ios::in | std::ios::out);
  File.seekp(At);
  File.put(static_cast<char>(Value));
}

// Reads the byte a caller wants to put back later. At must lie inside the file: past the end,
// get() gives EOF, which the cast turns into 255.
uint8_t ByteAt(const std::string& FileName, int64_t At) {
  std::ifstream File(FileName, std::ios::binary);
  File.seekg(At);
  return static_cast<uint8_t>(File.get());
}

TEST(DVDDisc, InfoListsTheAuthoredTitles) {
  const std::string Disc = test::DVDTestDisc();
  ASSERT_FALSE(Disc.empty());
  auto R = RunProbe("zvprobe-dvd", {"info", Disc});
  ASSERT_EQ(R.exit_code, 0) << R.err;
  EXPECT_EQ(ProbeValue(R.out, "valid"), "true");
  EXPECT_EQ(ProbeValue(R.out, "title_sets"), "2");
  EXPECT_EQ(ProbeValue(R.out, "titles"), "2");
  // The disc ID is the upper-case MD5 of the manager file that was read, hence the 32 characters
  // below.
  EXPECT_EQ(ProbeValue(R.out, "disc_id"), test::FileMD5Upper(Disc + "/VIDEO_TS/VIDEO_TS.IFO"));
  EXPECT_EQ(ProbeValue(R.out, "disc_id").size(), 32u);
  // The colon in the prefix keeps out lines such as "title 1 video", so the whole result must be
  // this single line.
  EXPECT_EQ(Lines(R.out, "title 1:"), "title 1: set 1, number 1, chapters 3, angles 1, time 00:00:06.00 25fps\n");
  EXPECT_EQ(Lines(R.out, "title 2:"), "title 2: set 2, number 1, chapters 1, angles 1, time 00:00:02.00 25fps\n");
  EXPECT_EQ(ProbeValue(R.out, "title 1 video"), "720x576 4:3 PAL");
  EXPECT_EQ(ProbeValue(R.out, "title 1 audio 1"), "AC3, 2 ch, en");
  EXPECT_EQ(ProbeValue(R.out, "title 2 audio 1"), "AC3, 2 ch, de");
  EXPECT_NE(R.out.find("title 1 cell 3: sectors "), std::string::npos);
  // Cell 3 present and cell 4 absent pins the count at three.
  EXPECT_EQ(R.out.find("title 1 cell 4"), std::string::npos);
  EXPECT_EQ(ProbeValue(R.out, "title 2 cell 1").rfind("sectors 0-", 0), 0u);
}

// The backup must stand in both when the manager file is gone and when it is there but too short
// to read. The digest is then that of the backup, since it is the file that was read.
TEST(DVDDisc, OpensFromTheBackupWithItsDigest) {
  struct Case {
    const char* Name;
    bool Remove;
  };
  // Each case starts from its own fresh copy, so the removal does not carry over into the
  // truncation.
  for (const Case C : {Case{"removed", true}, Case{"cut to 100 bytes", false}}) {
    test::TempDir Dir;
    test::CopyVideoTS(Dir.path());
    const std::string IFO = Dir.path() + "/VIDEO_TS/VIDEO_TS.IFO";
    if (C.Remove)
      fs::remove(IFO);
    else
      fs::resize_file(IFO, 100);
    auto R = RunProbe("zvprobe-dvd", {"info", Dir.path()});
    ASSERT_EQ(R.exit_code, 0) << R.err;
    EXPECT_EQ(ProbeValue(R.out, "valid"), "true") << C.Name;
    EXPECT_EQ(ProbeValue(R.out, "source"), Dir.path() + "/VIDEO_TS/VIDEO_TS.BUP") << C.Name;
    EXPECT_EQ(ProbeValue(R.out, "disc_id"), test::FileMD5Upper(Dir.path() + "/VIDEO_TS/VIDEO_TS.BUP")) << C.Name;
    EXPECT_EQ(ProbeValue(R.out, "titles"), "2") << C.Name;
  }
}

TEST(DVDDisc, LowerCaseCopyOpensAlike) {
  test::TempDir Dir;
  test::CopyVideoTS(Dir.path());
  // The files are renamed before their folder, because the entry paths still go through VIDEO_TS.
  for (const auto& Entry : fs::directory_iterator(Dir.path() + "/VIDEO_TS")) {
    std::string Name = Entry.path().filename().string();
    // tolower is undefined for negative values, which a plain char can hold, so the character goes
    // through unsigned char first.
    for (char& Ch : Name) Ch = static_cast<char>(std::tolower(static_cast<unsigned char>(Ch)));
    fs::rename(Entry.path(), Entry.path().parent_path() / Name);
  }
  fs::rename(Dir.path() + "/VIDEO_TS", Dir.path() + "/video_ts");
  auto Original = RunProbe("zvprobe-dvd", {"info", test::DVDTestDisc()});
  auto Lower = RunProbe("zvprobe-dvd", {"info", Dir.path()});
  ASSERT_EQ(Lower.exit_code, 0) << Lower.err;
  EXPECT_EQ(ProbeValue(Lower.out, "folder"), Dir.path() + "/video_ts/");
  EXPECT_EQ(ProbeValue(Lower.out, "disc_id"), ProbeValue(Original.out, "disc_id"));
  // The bare prefix "title" also takes in the title_sets and titles counts, so the two listings
  // must agree on those as well as on the details of the titles.
  EXPECT_EQ(Lines(Lower.out, "title"), Lines(Original.out, "title"));
  auto Pack = RunProbe("zvprobe-dvd", {"pack", Dir.path(), "vtsm", "1", "0"});
  ASSERT_EQ(Pack.exit_code, 0) << Pack.err;
  // The name comes back as it is spelled in the folder, not in the upper case of the standard.
  EXPECT_EQ(ProbeValue(Pack.out, "files"), "vts_01_0.vob");
}

// Reads single packs by domain, title set number and sector, then follows the navigation data from
// one NAV pack to the next.
TEST(DVDDisc, MenuButtonsAndNavPackChain) {
  const std::string Disc = test::DVDTestDisc();
  auto Menu = RunProbe("zvprobe-dvd", {"pack", Disc, "vmg", "0", "0"});
  ASSERT_EQ(Menu.exit_code, 0) << Menu.err;
  EXPECT_EQ(ProbeValue(Menu.out, "kind"), "nav");
  EXPECT_EQ(ProbeValue(Menu.out, "BTN_NS"), "2");
  // spumux's rectangles 100,100-299,159 and 100,300-299,359, ends inclusive.
  EXPECT_EQ(ProbeValue(Menu.out, "button 1").rfind("rect 100,100,300,160 group 1", 0), 0u) << Menu.out;
  // The right and bottom edges are exclusive here: an authored end of 299,359 is reported as
  // 300,360.
  EXPECT_EQ(ProbeValue(Menu.out, "button 2").rfind("rect 100,300,300,360 group 1", 0), 0u) << Menu.out;
  EXPECT_NE(ProbeValue(Menu.out, "button 1").find("JumpTT"), std::string::npos);

  auto First = RunProbe("zvprobe-dvd", {"pack", Disc, "vts", "1", "0"});
  ASSERT_EQ(First.exit_code, 0) << First.err;
  EXPECT_EQ(ProbeValue(First.out, "kind"), "nav");
  EXPECT_EQ(ProbeValue(First.out, "NV_PCK_LBN"), "0");
  // VOBU_EA is the unit's last sector counted from its NAV pack. This pack is at sector 0, so the
  // number is also a sector of the VOB, and End + 1 is where the next NAV pack must be. With an
  // end of 40, for instance, it would be at 41.
  const long long End = std::stoll(ProbeValue(First.out, "VOBU_EA"));
  ASSERT_GT(End, 0);
  auto Inside = RunProbe("zvprobe-dvd", {"pack", Disc, "vts", "1", "1"});
  EXPECT_EQ(ProbeValue(Inside.out, "kind"), "packet");
  EXPECT_EQ(ProbeValue(Inside.out, "data_type"), "espM2V");
  // The leading newline ties the match to the start of a line, so a longer key that ends in "pts"
  // does not pass.
  EXPECT_NE(Inside.out.find("\npts: "), std::string::npos);
  auto Next = RunProbe("zvprobe-dvd", {"pack", Disc, "vts", "1", std::to_string(End + 1)});
  EXPECT_EQ(ProbeValue(Next.out, "kind"), "nav");
  EXPECT_EQ(ProbeValue(Next.out, "NV_PCK_LBN"), std::to_string(End + 1));

  // A sector far beyond the end of the title's VOB must fail with a message and exit code 1 rather
  // than return an empty pack.
  auto Past = RunProbe("zvprobe-dvd", {"pack", Disc, "vts", "1", "999999"});
  EXPECT_EQ(Past.exit_code, 1);
  EXPECT_EQ(Past.err, "error: Unexpected end of stream\n");
  auto Dump = RunProbe("zvprobe-dvd", {"dump", Disc});
  ASSERT_EQ(Dump.exit_code, 0) << Dump.err;
  EXPECT_EQ(Dump.out.rfind(std::string(49, '=') + "\n===== Disc ID: ", 0), 0u);
  EXPECT_NE(Dump.out.find("========= VTS 1\n=== "), std::string::npos);
}

// A missing disc is a result for info, which exits with 0 and reports valid as false, but a
// failure for dump, which exits with 1 and writes the same message to its error output.
TEST(DVDDisc, ProbeErrors) {
  auto Missing = RunProbe("zvprobe-dvd", {"info", "/nonexistent/disc"});
  ASSERT_EQ(Missing.exit_code, 0) << Missing.err;
  EXPECT_EQ(ProbeValue(Missing.out, "valid"), "false");
  EXPECT_EQ(ProbeValue(Missing.out, "error"), "Directory does not exist: /nonexistent/disc/VIDEO_TS/");
  EXPECT_EQ(ProbeValue(Missing.out, "titles"), "0");
  auto Dump = RunProbe("zvprobe-dvd", {"dump", "/nonexistent/disc"});
  EXPECT_EQ(Dump.exit_code, 1);
  EXPECT_EQ(Dump.err, "error: Directory does not exist: /nonexistent/disc/VIDEO_TS/\n");
  auto Domain = RunProbe("zvprobe-dvd", {"pack", test::DVDTestDisc(), "menu", "0", "0"});
  EXPECT_EQ(Domain.exit_code, 1);
  EXPECT_EQ(Domain.err.rfind("error: domain must be", 0), 0u);
  // Title set 2 was authored without menus, so its menu domain has no VOB to read from.
  auto NoMenus = RunProbe("zvprobe-dvd", {"pack", test::DVDTestDisc(), "vtsm", "2", "0"});
  EXPECT_EQ(NoMenus.exit_code, 1);
  EXPECT_EQ(NoMenus.err.rfind("error: ", 0), 0u);
}

// A disc root, its VIDEO_TS folder or a file inside it must all lead to the same folder, ending in
// a slash. A path that does not exist still gets a folder name, which the error message then
// shows.
TEST(DVDDisc, FolderFinding) {
  const std::string Disc = test::DVDTestDisc();
  const std::string Folder = Disc + "/VIDEO_TS/";
  struct Case {
    std::string Path;
    std::string Folder;
  };
  const Case Cases[] = {
      {Disc, Folder},
      {Disc + "/VIDEO_TS", Folder},
      {Disc + "/VIDEO_TS/", Folder},
      {Folder + "VTS_01_0.IFO", Folder},
      {Folder + "vts_01_1.vob", Folder},
      {Folder + "VIDEO_TS.BUP", Folder},
      {"/nonexistent/disc", "/nonexistent/disc/VIDEO_TS/"},
  };
  for (const auto& C : Cases) EXPECT_EQ(ThxDVDVideo::FindVideoTSFolder(C.Path), C.Folder) << C.Path;
  ThxDVDVideo Missing("/nonexistent/disc");
  EXPECT_FALSE(Missing.Valid());
  EXPECT_EQ(Missing.Error(), "Directory does not exist: /nonexistent/disc/VIDEO_TS/");
  EXPECT_EQ(Missing.GetDiscID(), "");
  EXPECT_EQ(Missing.GetDVDTitleCount(), 0);
  // The same directory is filled step by step, and the message changes with it: no VIDEO_TS
  // folder, a folder without a manager, then a manager too short to read.
  test::TempDir Empty;
  ThxDVDVideo NoFiles(Empty.path());
  EXPECT_FALSE(NoFiles.Valid());
  EXPECT_EQ(NoFiles.Error(), "Directory does not exist: " + Empty.path() + "/VIDEO_TS/");
  fs::create_directory(Empty.path() + "/VIDEO_TS");
  ThxDVDVideo NoManager(Empty.path());
  EXPECT_EQ(NoManager.Error(), Empty.path() + "/VIDEO_TS/VIDEO_TS.IFO not found");
  test::WriteFile(Empty.path() + "/VIDEO_TS/VIDEO_TS.IFO", "too short");
  ThxDVDVideo Unreadable(Empty.path());
  EXPECT_EQ(Unreadable.Error(), "Unable to read " + Empty.path() + "/VIDEO_TS/VIDEO_TS.IFO");
}

// Two ways of counting meet here. GetVTS and TryGetTitleSet take an index from 0, while CreateVOB
// and GetVTSStartSector take the title set number from 1, with 0 for the manager. Set 2 is
// therefore GetVTS(1) but CreateVOB(2, ...).
TEST(DVDDisc, TitleSetsDomainsAndCommands) {
  ThxDVDVideo Disc(test::DVDTestDisc());
  ASSERT_TRUE(Disc.Valid()) << Disc.Error();
  EXPECT_EQ(Disc.GetVTS(2), nullptr);
  EXPECT_EQ(Disc.GetVTS(-1), nullptr);
  ThxDVDTitleSet* One = nullptr;
  std::string Error;
  ASSERT_TRUE(Disc.TryGetTitleSet(0, One, Error));
  ASSERT_NE(One, nullptr);
  EXPECT_EQ(Error, "");
  EXPECT_EQ(One->TitleSetNum(), 1);
  EXPECT_EQ(One->GetTitleCount(), 1);
  EXPECT_EQ(One->GetChapterCount(0), 3);
  EXPECT_EQ(One->GetEntryPGCIndexForTitle(0), 0);
  EXPECT_EQ(One->GetEntryPGCIndexForTitle(1), -1);
  EXPECT_TRUE(One->GetHasMenuVOB());
  EXPECT_TRUE(One->GetHasVTSM_PGCI_UT());
  // Titles and chapters are indexes from 0 too: 2 is the last of the three chapters, and 3 below
  // is already past the end.
  const ThxDVD_PGC* Title = One->GetPGCForChapter(0, 2);
  ASSERT_NE(Title, nullptr);
  EXPECT_EQ(Title->FPGCHeader.NumberOfPrograms, 3);
  EXPECT_FALSE(Title->FCommandTable.FPreCommands.empty());  // g3 = 7
  EXPECT_FALSE(Title->FCommandTable.FPostCommands.empty());  // back to the menu
  EXPECT_EQ(One->GetPGCForChapter(0, 3), nullptr);
  EXPECT_EQ(One->GetPGCPtr(5), nullptr);
  EXPECT_EQ(One->VTS_TMAPTI().FTimeMaps.size(), 1u);
  // PTS values run at 90000 per second, so the 6 s title gives 540000. A title index out of range
  // gives 0 instead of failing.
  EXPECT_EQ(One->GetTitlePlaybackTime(0).AsPTS(), 6 * 90000);
  EXPECT_EQ(One->GetTitlePlaybackTime(1).AsPTS(), 0);

  ThxDVDTitleSet* Two = Disc.GetVTS(1);
  ASSERT_NE(Two, nullptr);
  ASSERT_EQ(Two->GetPGCCount(), 1);
  const ThxDVD_PGC& Still = *Two->GetPGCPtr(0);
  ASSERT_EQ(Still.FCellPlayback.size(), 1u);
  EXPECT_EQ(Still.FCellPlayback[0].Category.CellStillTime(), 5);  // the 5 s still cell

  ThxDVDVideoManager* Manager = Disc.VMG();
  ASSERT_NE(Manager, nullptr);
  EXPECT_TRUE(Manager->GetHasMenuVOB());
  EXPECT_EQ(Manager->GetPGCCount(0), 1);
  EXPECT_EQ(Manager->GetLU(0).LURows[0].MenuID(), 2);  // the title menu
  EXPECT_FALSE(Manager->FirstPlayPGC().FCommandTable.FPreCommands.empty());
  EXPECT_EQ(Manager->GetMenuVOB()->GetFileNamesStr(), "VIDEO_TS.VOB");
  // Maps title set 2, title 1 within it, back to the disc-wide title number.
  EXPECT_EQ(Manager->VMG_TT_SRPT().FindTitleNumber(2, 1), 2);

  struct DomainCase {
    ThxDVD_Domain Domain;
    int VTS;
    const char* Files;
    bool IsMenu;
  };
  const DomainCase Domains[] = {{dFirstPlay, 0, "VIDEO_TS.VOB", false},
                                {dVMG, 0, "VIDEO_TS.VOB", true},
                                {dVTS, 1, "VTS_01_1.VOB", false},
                                {dVTSM, 1, "VTS_01_0.VOB", true},
                                {dVTS, 2, "VTS_02_1.VOB", false}};
  // The first-play and manager domains share the manager's menu VOB; the domain alone decides
  // whether the set counts as a menu. The tags must repeat what was asked for.
  for (const auto& D : Domains) {
    auto Set = Disc.CreateVOB(D.VTS, D.Domain);
    ASSERT_NE(Set, nullptr);
    EXPECT_EQ(Set->GetFileNamesStr(), D.Files);
    EXPECT_EQ(Set->IsMenu(), D.IsMenu);
    EXPECT_EQ(Set->TagDomain, D.Domain);
    EXPECT_EQ(Set->TagVTSNum, D.VTS);
  }
  // An unknown domain gives null, while a known domain whose files are absent throws, so callers
  // have both to handle.
  EXPECT_EQ(Disc.CreateVOB(1, static_cast<ThxDVD_Domain>(9)), nullptr);
  EXPECT_THROW(Disc.CreateVOB(2, dVTSM), EFOpenError);  // title set 2 has no menus

  EXPECT_EQ(Disc.GetVTSStartSector(0), 0);
  const int64_t Start2 = Disc.GetVTSStartSector(2);
  EXPECT_GT(Start2, Disc.GetVTSStartSector(1));
  EXPECT_EQ(Disc.GetVOBStartSector(0, 0), Manager->VMGM_MAT().VMGM_VOBS_Sector.Value());
  // The VOB sector stored in a title set's table is relative to that set, so the set's own start
  // has to be added to get the place on the disc. The manager starts at 0, which is why its value
  // above is used as it stands.
  EXPECT_EQ(Disc.GetVOBStartSector(2, 1), Start2 + Two->VTSI_MAT().VTST_VOBS_Sector.Value());
  EXPECT_EQ(Disc.GetDriveRegion(), 0);
}

// Damages the manager's title table so that title 1 points at a title set, or a title within the
// set, that does not exist. The lookups must report this, and title 2 must stay usable.
TEST(DVDDisc, TitleLookupsCheckTheirIndexes) {
  test::TempDir Dir;
  test::CopyVideoTS(Dir.path());
  const std::string IFO = Dir.path() + "/VIDEO_TS/VIDEO_TS.IFO";
  int64_t TitleTable = 0;
  {
    ThxDVDVideo Disc(Dir.path());
    ASSERT_TRUE(Disc.Valid());
    // Sector numbers become file offsets at 2048 bytes per sector. The disc object goes out of
    // scope before the file is patched.
    TitleTable = Disc.VMG()->VMGM_MAT().VMG_PTT_SRPT_Sector.Value() * 2048;
    EXPECT_FALSE(Disc.GetDVDTitleRipInfo(2).Valid);
    EXPECT_EQ(Disc.GetDVDTitlePlaybackTime(2).AsPTS(), 0);
  }
  struct Case {
    const char* Name;
    int Offset;  // in title 1's record
    uint8_t Value;
  };
  const Case Cases[] = {
      {"title set 0", 6, 0}, {"title set past the count", 6, 3}, {"unit 0", 7, 0}, {"unit past the count", 7, 2}};
  // The records start 8 bytes into the table, so title 1's set number is at TitleTable + 14 and
  // its number within the set at TitleTable + 15. The values tried are 0 and one past the count: 3
  // for two sets, 2 for one title.
  for (const auto& C : Cases) {
    const uint8_t Old = ByteAt(IFO, TitleTable + 8 + C.Offset);
    PatchByte(IFO, TitleTable + 8 + C.Offset, C.Value);
    ThxDVDVideo Disc(Dir.path());
    ASSERT_TRUE(Disc.Valid()) << C.Name;
    EXPECT_EQ(Disc.GetDVDTitlePlaybackTime(0).AsPTS(), 0) << C.Name;
    const ThxDVDVideo_TitleRipInfo Info = Disc.GetDVDTitleRipInfo(0);
    EXPECT_FALSE(Info.Valid) << C.Name;
    EXPECT_FALSE(Info.ErrorMessage.empty()) << C.Name;
    EXPECT_TRUE(Disc.GetDVDTitleRipInfo(1).Valid) << C.Name;
    // Putting the old byte back keeps the cases apart; otherwise the second would run with the
    // damage of the first.
    PatchByte(IFO, TitleTable + 8 + C.Offset, Old);
  }
}

TEST(DVDDisc, MissingTitleSetIsReportedAndTriedAgain) {
  test::TempDir Dir;
  test::CopyVideoTS(Dir.path());
  const std::string Folder = Dir.path() + "/VIDEO_TS/";
  // Both copies have to go, since the backup would otherwise stand in for the missing file.
  fs::rename(Folder + "VTS_02_0.IFO", Dir.file("ifo"));
  fs::rename(Folder + "VTS_02_0.BUP", Dir.file("bup"));
  // The disc still opens, because a title set that cannot be read is reported when it is asked for
  // and does not make the manager invalid.
  ThxDVDVideo Disc(Dir.path());
  ASSERT_TRUE(Disc.Valid());
  ThxDVDTitleSet* Set = nullptr;
  std::string Error;
  EXPECT_FALSE(Disc.TryGetTitleSet(1, Set, Error));
  EXPECT_EQ(Set, nullptr);
  EXPECT_EQ(Error, "Unable to read " + Folder + "VTS_02_0.IFO");
  EXPECT_EQ(Disc.GetDVDTitlePlaybackTime(1).AsPTS(), 0);
  EXPECT_EQ(Disc.GetDVDTitleRipInfo(1).ErrorMessage, Error);
  EXPECT_NE(Disc.ToDebugString().find("========= VTS 1\nERROR: " + Error + "\n"), std::string::npos);
  fs::rename(Dir.file("ifo"), Folder + "VTS_02_0.IFO");
  // The same disc object is asked again: the earlier failure must not be remembered once the file
  // is back.
  EXPECT_TRUE(Disc.TryGetTitleSet(1, Set, Error));
  ASSERT_NE(Set, nullptr);
  EXPECT_TRUE(Disc.GetDVDTitleRipInfo(1).Valid);
}

TEST(DVDDisc, PGCChainLoopEndsTheDescription) {
  test::TempDir Dir;
  test::CopyVideoTS(Dir.path());
  const std::string VTS = Dir.path() + "/VIDEO_TS/VTS_01_0.IFO";
  int64_t NextField = 0;
  {
    ThxDVDTitleSet Set(VTS);
    // The file offset of a byte inside the first PGC: the table's sector times 2048, plus the
    // PGC's offset within the table, plus 157. The byte is the low half of the number of the PGC
    // that follows.
    NextField = Set.VTSI_MAT().VTS_PGCI_UT_Sector.Value() * 2048 + Set.VTS_PGCI_UT().FPGCInfo[0].OffsetToPGC.Value() + 157;
  }
  PatchByte(VTS, NextField, 1);  // PGC 1 continues with itself
  ThxDVDVideo Disc(Dir.path());
  const ThxDVDVideo_TitleRipInfo Info = Disc.GetDVDTitleRipInfo(0);
  ASSERT_TRUE(Info.Valid) << Info.ErrorMessage;
  // Three cells mean the PGC was walked once. Following the link again would add the same three
  // cells on each round, without end.
  EXPECT_EQ(Info.Cells.size(), 3u);
  ASSERT_EQ(Info.AudioInCells.size(), 1u);
  EXPECT_TRUE(Info.AudioInCells[0]);
}

// A video manager without its mark, or with more title sets than a disc
// can hold, is refused in both copies; 99 title sets still open.
TEST(DVDDisc, AManagerWithoutItsMarkOrWithTooManyTitleSetsIsRefused) {
  struct Case {
    const char* Name;
    // Changes the file's bytes in memory. Bytes 62 and 63 hold the title set count, high byte
    // first: 0 and 100 make 100, and 0xCA twice makes 202 * 256 + 202 = 51914.
    std::function<void(std::string&)> Damage;
    bool Opens;
  };
  const std::vector<Case> Cases = {
      {"zeros", [](std::string& F) { F.assign(F.size(), '\0'); }, false},
      {"mark zeroed", [](std::string& F) { F.replace(0, 12, 12, '\0'); }, false},
      {"another mark", [](std::string& F) { F.replace(0, 12, "DVDVIDEO-VTS"); }, false},
      {"100 title sets", [](std::string& F) { F[62] = 0, F[63] = 100; }, false},
      {"51914 title sets", [](std::string& F) { F[62] = char(0xCA), F[63] = char(0xCA); }, false},
      {"99 title sets", [](std::string& F) { F[62] = 0, F[63] = 99; }, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    test::TempDir Dir;
    test::CopyVideoTS(Dir.path());
    const std::string Folder = Dir.path() + "/VIDEO_TS/";
    // The same damage goes into both copies, so the backup cannot rescue the disc.
    for (const char* Name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}) {
      std::string Bytes = test::ReadFile(Folder + Name);
      C.Damage(Bytes);
      test::WriteFile(Folder + Name, Bytes);
    }
    ThxDVDVideo Disc(Dir.path());
    EXPECT_EQ(Disc.Valid(), C.Opens) << Disc.Error();
    if (C.Opens) {
      // The count is what the manager states, although files for just two sets exist.
      EXPECT_EQ(Disc.GetTitleSetCount(), 99);
      continue;
    }
    // Even with both copies refused, the message names the IFO, not the backup.
    EXPECT_EQ(Disc.Error(), "Unable to read " + Folder + "VIDEO_TS.IFO");
    EXPECT_EQ(Disc.GetTitleSetCount(), 0);
  }
}

// Opens the damaged copy the way the disc and the probe's info do; one
// that does not open must say why.
void OpenDamagedDisc(const std::string& Folder, bool Dump) {
  ThxDVDVideo Disc(Folder);
  if (!Disc.Valid()) {
    // A failed ASSERT leaves this function but not its caller, which has to look at HasFailure
    // itself.
    ASSERT_FALSE(Disc.Error().empty());
    return;
  }
  test::ReadDamagedDisc(Disc, Dump);
}

// Cuts each information file at every sector boundary, then inverts its bytes one at a time,
// opening the disc after each change. Opening may succeed or fail, but a failure must come with a
// message.
TEST(DVDDisc, DamagedInformationFilesOpenOrFailWithAMessage) {
  test::TempDir Dir;
  test::CopyVideoTS(Dir.path());
  const std::string Folder = Dir.path() + "/VIDEO_TS/";
  // Without the backups the damaged file is the one that is read.
  for (const char* Backup : {"VIDEO_TS.BUP", "VTS_01_0.BUP", "VTS_02_0.BUP"}) fs::remove(Folder + Backup);
  for (const char* Name : {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_02_0.IFO"}) {
    const std::string File = Folder + Name;
    const std::string Original = test::ReadFile(File);
    // Sizes start at 0 and stop short of the full length, so each write really shortens the file.
    for (size_t Size = 0; Size < Original.size(); Size += 2048) {
      test::WriteFile(File, Original.substr(0, Size));
      OpenDamagedDisc(Dir.path(), true);
    }
    test::WriteFile(File, Original);
    std::fstream Patch(File, std::ios::binary | std::ios::in | std::ios::out);
    for (size_t At = 0; At < Original.size(); ++At) {
      Patch.seekp(static_cast<std::streamoff>(At));
      // Inverting all eight bits guarantees a different byte, whatever it held: 0x00 becomes 0xFF.
      Patch.put(static_cast<char>(Original[At] ^ 0xFF));
      // The disc reads the file through a stream of its own, so the byte must leave this stream's
      // buffer first. The restored byte below is flushed for the same reason.
      Patch.flush();
      // The dump is asked for at offsets 0, 509, 1018 and so on. As 509 has no factor in common
      // with 2048, these fall at shifting places within the sectors.
      OpenDamagedDisc(Dir.path(), At % 509 == 0);
      Patch.seekp(static_cast<std::streamoff>(At));
      Patch.put(Original[At]);
      Patch.flush();
      // Stops at the first failure, so the report is about one damaged byte and not thousands.
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace zv
