/*
 * Opens information files from a temporary folder and checks what whole title sets and the video
 * manager make of them. Some files are built byte by byte with TitleSetFile; others are copies of
 * a sample disc folder in which ZeroBytes clears a table's sector number. The tests cover optional
 * tables that are absent, the switch to the backup copy, and the error texts when no copy can be
 * used. The last test needs no files and checks the names given to virtual machine instructions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "HX.DVD.VM.Instructions.h"
#include "HX.DVD.VMG.h"
#include "HX.DVD.VTS.h"
#include "dvd_test_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::ByteBuilder;

void SaveBytes(const std::string& FileName, const ByteBuilder& B) {
  // The explicit size matters: the bytes contain zeros, and a string built from the pointer alone
  // would end at the first one.
  test::WriteFile(FileName, std::string(reinterpret_cast<const char*>(B.Data()), B.Size()));
}

void ZeroBytes(const std::string& FileName, int64_t At, int Count) {
  // Opening for both reading and writing keeps the existing contents. Output mode alone would
  // truncate the file, and the bytes around At would be lost.
  std::fstream File(FileName, std::ios::binary | std::ios::in | std::ios::out);
  File.seekp(At);
  for (int I = 0; I < Count; ++I) File.put(0);
}

// A title-set file with only a title PGC table: PGC rows of the given
// entry flags and title numbers, each PGC bare.
ByteBuilder TitleSetFile(const std::vector<std::pair<bool, int>>& Rows) {
  ByteBuilder B(1024);
  B.Raw(0, {'D', 'V', 'D', 'V', 'I', 'D', 'E', 'O', '-', 'V', 'T', 'S'});
  // Sector numbers count 2048-byte units, so 1 puts the table at byte 2048. The sector fields left
  // at 0 mark the other tables as absent.
  B.U32(204, 1);  // VTS_PGCI_UT at sector 1
  const size_t P = 2048;
  const size_t N = Rows.size();
  B.U16(P, static_cast<uint16_t>(N));
  // PGC offsets count from the start of the table, so P is added when writing but not when storing
  // At. With four rows the PGCs start at 8 + 32 = 40, 276, 512 and 748, and the table's last byte
  // is 983.
  size_t At = 8 + N * 8;
  for (size_t I = 0; I < N; ++I, At += 236) {
    B.U8(P + 8 + I * 8, static_cast<uint8_t>((Rows[I].first ? 0x80 : 0) | Rows[I].second));
    B.U32(P + 8 + I * 8 + 4, static_cast<uint32_t>(At));
    B.U16(P + At + 156, static_cast<uint16_t>(I + 1));
  }
  B.U32(P + 4, static_cast<uint32_t>(At - 1));
  return B.Resize(P + At);
}

TEST(DVDTitleSet, EntryPGCsAndMissingTables) {
  test::TempDir Dir;
  SaveBytes(Dir.file("VTS_04_0.IFO"), TitleSetFile({{true, 1}, {false, 1}, {true, 1}, {true, 2}}));
  ThxDVDTitleSet Set(Dir.file("VTS_04_0.IFO"));
  EXPECT_TRUE(Set.Valid());
  // The number matches the 04 in the file name; TitleSetFile writes no set number into the bytes.
  EXPECT_EQ(Set.TitleSetNum(), 4);
  EXPECT_EQ(Set.GetPGCCount(), 4);
  EXPECT_EQ(Set.GetEntryPGCIndexForTitle(0), 2);  // the later of two entry PGCs
  // The argument counts from 0 while the rows store title numbers from 1, so 1 asks for title 2,
  // found in row 3. A title without an entry PGC gives -1.
  EXPECT_EQ(Set.GetEntryPGCIndexForTitle(1), 3);
  EXPECT_EQ(Set.GetEntryPGCIndexForTitle(2), -1);
  EXPECT_EQ(Set.GetPGC(1).FPGCHeader.NextPGCNumber.Value(), 2);
  // Index 9 is past the four rows and answers a zeroed row instead of failing.
  EXPECT_EQ(Set.GetPGCInfo(9).EntryMaskAndTitleNum, 0);
  // Tables whose sector is 0 stay empty: no chapters, no time maps.
  EXPECT_EQ(Set.GetTitleCount(), 0);
  EXPECT_TRUE(Set.VTS_TMAPTI().FTimeMaps.empty());
  EXPECT_EQ(Set.GetPGCForChapter(0, 0), nullptr);
  EXPECT_EQ(Set.GetTitlePlaybackTime(0).AsPTS(), 0);
  EXPECT_FALSE(Set.GetHasMenuVOB());
  EXPECT_EQ(Set.GetMenuVOB(), nullptr);
  // The titles' VOB object exists even with no files behind it, whereas the menu VOB is null when
  // missing. Callers need a null check for the menu alone.
  EXPECT_EQ(Set.GetTitlesVOB()->GetFileCount(), 0);
  EXPECT_NE(Set.ToDebugString().find("=== " + Dir.file("VTS_04_0.IFO")), std::string::npos);
}

TEST(DVDTitleSet, BackupAndFailures) {
  test::TempDir Dir;
  SaveBytes(Dir.file("VTS_01_0.IFO"), ByteBuilder(1023));  // under a header
  SaveBytes(Dir.file("VTS_01_0.BUP"), TitleSetFile({{true, 1}}));
  ThxDVDTitleSet FromBackup(Dir.file("VTS_01_0.IFO"));
  // SourceFile names the copy that was really read, so a caller can tell that the backup took
  // over.
  EXPECT_EQ(FromBackup.SourceFile(), Dir.file("VTS_01_0.BUP"));
  EXPECT_EQ(FromBackup.GetPGCCount(), 1);
  // A table that contradicts itself in both copies.
  ByteBuilder Broken = TitleSetFile({{true, 1}});
  // LastByte 3 lies inside the table's own eight-byte header, before the single row, so the table
  // cannot be valid. The resulting error names the file that was asked for and not the damaged
  // table.
  Broken.U32(2048 + 4, 3);
  SaveBytes(Dir.file("VTS_02_0.IFO"), Broken);
  try {
    ThxDVDTitleSet Set(Dir.file("VTS_02_0.IFO"));
    ADD_FAILURE() << "opened";
  } catch (const EDVDError& E) {
    EXPECT_EQ(std::string(E.what()), "Unable to read " + Dir.file("VTS_02_0.IFO"));
  }
  // Information files are never loaded whole past 16 MiB.
  {
    std::ofstream Big(Dir.file("VTS_03_0.IFO"), std::ios::binary);
    // Writing one byte at this offset makes the file exactly one byte longer than the limit,
    // without writing the megabytes before it.
    Big.seekp(DVDMaxInfoFileSize);
    Big.put(0);
  }
  TMemoryStream Stream;
  try {
    DVDLoadInfoFile(Dir.file("VTS_03_0.IFO"), 1024, Stream);
    ADD_FAILURE() << "loaded";
  } catch (const EDVDError& E) {
    EXPECT_EQ(std::string(E.what()), "File too large: " + Dir.file("VTS_03_0.IFO"));
  }
  // The constructor also has to fail, since it must not get round the size limit that the direct
  // load keeps.
  EXPECT_THROW(ThxDVDTitleSet(Dir.file("VTS_03_0.IFO")), EDVDError);
}

TEST(DVDVideoManager, WithoutMenusAndTimeMaps) {
  test::TempDir Dir;
  test::CopyVideoTS(Dir.path());
  const std::string Folder = Dir.path() + "/VIDEO_TS/";
  // The sectors have to be cleared before the objects below are created, because these read the
  // files on opening.
  ZeroBytes(Folder + "VIDEO_TS.IFO", 200, 4);  // VMGM_PGCI_UT_Sector
  ZeroBytes(Folder + "VTS_01_0.IFO", 212, 4);  // VTS_TMAPTI_Sector
  ThxDVDVideoManager Manager(Folder);
  EXPECT_EQ(Manager.Filename(), Folder + "VIDEO_TS.IFO");
  EXPECT_FALSE(Manager.GetHasVMGM_PGCI_UT());
  try {
    // Asking for a language unit without the menu table is an error, although the manager itself
    // opens. Callers are expected to ask GetHasVMGM_PGCI_UT first; the debug text copes with the
    // absence and prints None.
    Manager.GetLU(0);
    ADD_FAILURE() << "answered a language unit";
  } catch (const EDVDError& E) {
    EXPECT_STREQ(E.what(), "VMG contains no language units");
  }
  EXPECT_THROW(Manager.GetPGCCount(0), EDVDError);
  EXPECT_NE(Manager.ToDebugString().find("VMGM_PGCI_UT\nNone.\n"), std::string::npos);
  ThxDVDTitleSet Set(Folder + "VTS_01_0.IFO");
  EXPECT_TRUE(Set.VTS_TMAPTI().FTimeMaps.empty());
  // The missing time maps must not stop the other tables from loading, so the PGC is still there.
  EXPECT_EQ(Set.GetPGCCount(), 1);
}

TEST(DVDInstructionNames, ClassificationAndText) {
  struct Case {
    std::vector<uint8_t> Bytes;
    const char* Text;
  };
  // The top three bits of byte 0 select the instruction group, and for set instructions its low
  // nibble the operation: 0x71 is mov, 0x63 add, 0x56 div, 0x98 rnd. Bits 4 to 6 of byte 1 are the
  // comparison: 0xA0 gives 2, printed ==, and 0x70 gives 7, printed <. Codes without a meaning
  // print as INVALID (Nop). For 0x30 0x08, byte 5 picks the target: 0x87 is known, 0x20 is not.
  const Case Cases[] = {
      {{0x00, 0, 0, 0, 0, 0, 0, 0}, "00 00 00 00 00 00 00 00  NOP"},
      {{0x00, 0x02, 0, 0, 0, 0, 0, 0}, "00 02 00 00 00 00 00 00  Break"},
      {{0x00, 0x05, 0, 0, 0, 0, 0, 0}, "00 05 00 00 00 00 00 00  INVALID (Nop)"},
      {{0x20, 0x01, 0, 0, 0, 0, 0x04, 0x10}, "20 01 00 00 00 00 04 10  RSM"},
      {{0x20, 0x01, 0, 0, 0, 0, 0, 0x04}, "20 01 00 00 00 00 00 04  INVALID (Nop)"},
      {{0x20, 0x04, 0, 0, 0, 0, 0, 0x02}, "20 04 00 00 00 00 00 02  LinkPGCN"},
      {{0x20, 0x09, 0, 0, 0, 0, 0, 0x02}, "20 09 00 00 00 00 00 02  INVALID (Nop)"},
      {{0x30, 0x01, 0, 0, 0, 0, 0, 0}, "30 01 00 00 00 00 00 00  Exit"},
      {{0x30, 0x06, 0, 0, 0, 0x42, 0, 0}, "30 06 00 00 00 42 00 00  JumpSS_VMGM_Menu"},
      {{0x30, 0x08, 0, 0, 0x01, 0x87, 0, 0}, "30 08 00 00 01 87 00 00  CallSS_VTSM"},
      {{0x30, 0x08, 0, 0, 0, 0x20, 0, 0}, "30 08 00 00 00 20 00 00  INVALID (Nop)"},
      {{0x51, 0, 0, 0x81, 0, 0, 0, 0}, "51 00 00 81 00 00 00 00  SetSTN mov"},
      {{0x56, 0, 0, 0, 0x08, 0, 0, 0}, "56 00 00 00 08 00 00 00  SetHL_BTNN div"},
      {{0x71, 0x00, 0x00, 0x03, 0x00, 0x07, 0, 0}, "71 00 00 03 00 07 00 00  Set mov"},
      {{0x63, 0xA0, 0x00, 0x03, 0x00, 0x07, 0, 1}, "63 A0 00 03 00 07 00 01  Set add Cmp. =="},
      {{0x98, 0x70, 0, 0, 0, 0, 0, 0}, "98 70 00 00 00 00 00 00  SetCLnk rnd Alt. Cmp. <"},
      {{0xA0, 0, 0, 0, 0, 0, 0, 0}, "A0 00 00 00 00 00 00 00  CSetCLnk"},
      {{0xC0, 0, 0, 0, 0, 0, 0, 0}, "C0 00 00 00 00 00 00 00  CSetLnk"},
      {{0xF0, 0, 0, 0, 0, 0, 0, 0}, "F0 00 00 00 00 00 00 00  mVM_CmdPlayPack (VM Internal)"},
      {{0xE0, 0, 0, 0, 0, 0, 0, 0}, "E0 00 00 00 00 00 00 00  INVALID (Nop)"},
  };
  for (const auto& C : Cases) {
    ThxDVD_VM_Instruction I;
    std::copy(C.Bytes.begin(), C.Bytes.end(), I.FBytes);
    EXPECT_EQ(InstructionToString(I), C.Text);
  }
  // 43 is the last index that has a name. Indexes on either side of the table answer Unknown
  // instead of reading outside it.
  EXPECT_STREQ(DVDCommandName(43), "mVM_CmdPlayPack (VM Internal)");
  EXPECT_STREQ(DVDCommandName(44), "Unknown");
  EXPECT_STREQ(DVDCommandName(-1), "Unknown");
  EXPECT_EQ(DVDClassifyInstruction(ThxDVD_VM_Instruction::NewCmdExit()), mVM_CmdExit);
}

}  // namespace
}  // namespace zv
