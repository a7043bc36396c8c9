// The virtual machine on the authored disc, driven as the decoder drives
// it: the transcript, packs per cell, the still, the bounded link executor
// on patched discs, time seeks and bookmarks; and the layout of program
// chains with angle blocks built from bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>

#include "HX.DVD.VM.h"
#include "HX.LogList.h"
#include "dvd_test_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// One answer of the machine. Ok is kept beside Status because a failed request still carries a
// status, such as psError or psReadError.
struct TEvent {
  ThxDVD_VM_Pack_Status Status;
  bool Ok;
  int Value;  // the still of psStill
};

// Requests as the decoder makes them: waits and stills are released.
std::vector<TEvent> Drive(ThxDVD_VM& VM, int Max, const std::function<void(const TEvent&)>& Each = nullptr) {
  // The event that ends the run is stored before the loop breaks, so Events.back() tells whether
  // the run stopped, failed or used up Max. With Max at 0 the list is empty.
  std::vector<TEvent> Events;
  for (int I = 0; I < Max; ++I) {
    const uint8_t* Pack = nullptr;
    int Size = 0;
    ThxDVD_VM_Pack_Status Status = psError;
    TEvent E{psError, VM.NavGetNextPack(Pack, Size, Status), 0};
    E.Status = Status;
    // For a still, Pack points at a four-byte integer and not at a sector. It is copied because a
    // byte pointer need not be aligned for int.
    if (Status == psStill) std::memcpy(&E.Value, Pack, 4);
    Events.push_back(E);
    // The callback runs before the wait or still is released, so it can press a button while the
    // menu is still waiting.
    if (Each) Each(E);
    if (Status == psStop || !E.Ok) break;
    if (Status == psWait) VM.NavWaitSkip();
    if (Status == psStill) VM.NavStillSkip();
  }
  return Events;
}

TEST(DVDMachine, NavTranscriptMatchesGolden) {
  const std::string Disc = test::DVDTestDisc();
  ASSERT_FALSE(Disc.empty());
  // The limit of 400 belongs to the golden file too: another limit could cut the transcript at
  // another place. The passages searched for below must be present even when the golden file is
  // regenerated.
  const auto R = test::RunProbe("zvprobe-dvd", {"nav", Disc, "--script", "down; activate", "--max", "400"});
  ASSERT_EQ(R.exit_code, 0) << R.err;
  EXPECT_EQ(R.out, test::ReadFile(test::TestData("nav-golden.txt")));
  // The menu waits with its two buttons; title 2 follows down and activate.
  EXPECT_NE(R.out.find("psWait buttons 2\n> down: false\npsChangeHighlight 2\npsWait buttons 2\n> activate: true\n"),
            std::string::npos);
  EXPECT_NE(R.out.find("psChangeVTS 0 dVMG -> 2 dVTS\n"), std::string::npos);
  // The 5 s still: a wait, the still, then the next cell.
  EXPECT_NE(R.out.find("psNOP\npsWait\npsStill 5\npsNOP\npsChangeVTS 2 dVTS -> 0 dVMG\n"), std::string::npos);
}

TEST(DVDMachine, EachCellDeliversItsSectorsBesideTheNavPacks) {
  ThxDVDVideo Disc(test::DVDTestDisc());
  ASSERT_TRUE(Disc.Valid());
  ThxDVD_VM VM;
  VM.InsertDVD(&Disc);
  // Activate the first button once the menu waits, so title 1's three cells play.
  int Packs = 0, Navs = 0, Cells = 0;
  // Stays null until the first psChangeCell, so a psNOP that comes earlier is not taken for the
  // end of a cell.
  const ThxDVD_PGC_CellPlayback* Cell = nullptr;
  bool Activated = false;
  for (int I = 0; I < 5000 && Cells < 5; ++I) {
    const uint8_t* Pack = nullptr;
    int Size = 0;
    ThxDVD_VM_Pack_Status Status = psError;
    ASSERT_TRUE(VM.NavGetNextPack(Pack, Size, Status));
    if (Status == psStop) break;
    if (Status == psChangeCell) {
      // CellNum counts from 1 and the vector from 0: cell 3 is element 2.
      Cell = &VM.State().ProgramChain->FCellPlayback[static_cast<size_t>(VM.State().CellNum - 1)];
      Packs = Navs = 0;
    }
    if (Status == psOK) {
      EXPECT_EQ(Size, 2048);
      ++Packs;
    }
    if (Status == psNav) ++Navs;
    // The first psNOP after NAV packs closes the cell. NAV packs are sectors of the cell too but
    // are reported apart: a cell of 50 sectors with 4 NAV packs has to deliver 46 packs. Clearing
    // Navs afterwards keeps a second psNOP from counting the same cell twice.
    if (Status == psNOP && Cell && Navs > 0) {
      EXPECT_EQ(Packs, DVDCellBlockCount(*Cell) - Navs) << "cell " << VM.State().CellNum;
      ++Cells;
      Navs = 0;
    }
    // The button is pressed once and that wait is not skipped, since the activation itself leads
    // on. Later waits go through the other branch, or the loop would stand still at them.
    if (Status == psWait && !Activated && VM.NavGetCurInButtonMenu()) {
      EXPECT_TRUE(VM.NavButton_Activate());
      Activated = true;
    } else if (Status == psWait) {
      VM.NavWaitSkip();
    }
    if (Status == psStill) VM.NavStillSkip();
  }
  EXPECT_GE(Cells, 4);  // the menu and title 1's three cells
}

TEST(DVDMachine, FirstRequestReportsTheTitleSetBeforeAnyPack) {
  ThxDVDVideo Disc(test::DVDTestDisc());
  ThxDVD_VM VM;
  VM.InsertDVD(&Disc);
  // A single request is enough: the first answer is the change of title set, and the domain is
  // already set by then.
  const auto Events = Drive(VM, 1);
  ASSERT_EQ(Events.size(), 1u);
  EXPECT_EQ(Events[0].Status, psChangeVTS);
  EXPECT_EQ(VM.State().Domain, dVMG);
  // A clone has no VOB set of its own and reads again.
  auto Copy = VM.Clone();
  EXPECT_EQ(Copy->CurrentVOB(), nullptr);
  const auto More = Drive(*Copy, 30);
  EXPECT_NE(Copy->CurrentVOB(), nullptr);
  // Drive stops at the first failed request, so a last event that is Ok proves the ones before it
  // were Ok as well.
  EXPECT_EQ(More.back().Ok, true);
}

// Gives each test its own copy of the disc to damage, so the shared authored disc stays as it was
// made. Tests patch the files first and then open the disc, because the objects built from the
// folder read the bytes as they are at that time.
class DVDPatchedDisc : public ::testing::Test {
 protected:
  void SetUp() override {
    test::CopyVideoTS(FDir.path());
    // Ends in a slash because file names are appended to it directly.
    FFolder = FDir.path() + "/VIDEO_TS/";
  }
  // Writes bytes into both copies of an information file.
  void Patch(const std::string& Name, int64_t At, const std::vector<uint8_t>& Bytes) {
    // The backup gets the same bytes, so a reader finds the patch whichever of the two it uses.
    for (const char* Ext : {".IFO", ".BUP"}) {
      // Opening for both reading and writing keeps the content; opening for writing alone would
      // empty the file.
      std::fstream File(FFolder + Name + Ext, std::ios::binary | std::ios::in | std::ios::out);
      // An ASSERT leaves just this helper, not the test that called it.
      ASSERT_TRUE(File.good());
      File.seekp(At);
      File.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    }
  }
  // The file offset of the first-play PGC's first pre-command.
  int64_t FirstPlayCommand() {
    ThxDVDVideoManager VMG(FFolder);
    const int64_t PGC = VMG.VMGM_MAT().FP_PGC_StartByte.Value();
    EXPECT_GT(VMG.FirstPlayPGC().FCommandTable.FPreCommands.size(), 0u);
    // The command table's offset counts from the start of the chain, and the table begins with an
    // 8-byte header before its commands. A chain at 1024 with its table at 228 has its first
    // command at 1024 + 228 + 8 = 1260.
    return PGC + VMG.FirstPlayPGC().FPGCHeader.Offset_Commands.Value() + 8;
  }
  void ExpectStops() {
    ThxDVDVideo Disc(FFolder);
    ASSERT_TRUE(Disc.Valid());
    ThxDVD_VM VM;
    VM.InsertDVD(&Disc);
    // The start fails; the next request reports the stop once.
    const uint8_t* Pack = nullptr;
    int Size = 0;
    // Preset to a value that is not expected, so psError must have been written by the machine.
    ThxDVD_VM_Pack_Status Status = psOK;
    EXPECT_FALSE(VM.NavGetNextPack(Pack, Size, Status));
    EXPECT_EQ(Status, psError);
    EXPECT_TRUE(VM.NavGetNextPack(Pack, Size, Status));
    EXPECT_EQ(Status, psStop);
    EXPECT_FALSE(VM.State().Started);
  }
  test::TempDir FDir;
  std::string FFolder;
};

TEST_F(DVDPatchedDisc, CyclingJumpEndsInStop) {
  // The jump leads back to the chain that holds it, so its target runs the same command again. The
  // machine has to end this by itself within one request.
  Patch("VIDEO_TS", FirstPlayCommand(), {0x30, 0x06, 0, 0, 0, 0, 0, 0});  // JumpSS_FP from first play
  ExpectStops();
}

TEST_F(DVDPatchedDisc, UnplayableRootMenuEndsInStop) {
  // First play jumps to title set 1's root menu, which has neither
  // commands nor programs nor a next PGC: its post part calls itself.
  Patch("VIDEO_TS", FirstPlayCommand(), {0x30, 0x06, 0, 0x01, 0x01, 0x83, 0, 0});
  // Stays -1 when the menu is not listed, and the ASSERT below then keeps the patches from landing
  // at a wrong offset.
  int64_t MenuPGC = -1;
  {
    // The block ends the title set's life before its file is patched. A chain's start byte counts
    // from its language unit, so the unit's own position is added to get a file offset.
    ThxDVDTitleSet Set(FFolder + "VTS_01_0.IFO");
    const TVxxM_LU& LU = Set.VTSM_PGCI_UT().FLUs.at(0);
    for (size_t I = 0; I < LU.LURows.size(); ++I)
      if (LU.LURows[I].PGCType == 0x83) MenuPGC = LU.StreamPos + LU.LURows[I].PGCUnitStartByte.Value();
  }
  ASSERT_GE(MenuPGC, 0);
  Patch("VTS_01_0", MenuPGC + 156, {0, 0});      // next PGC
  // Two 16-bit offsets lie side by side here, 228 for the commands and 230 for the program map.
  // Zero in either means that the table is absent.
  Patch("VTS_01_0", MenuPGC + 228, {0, 0, 0, 0});  // commands and program map
  ExpectStops();
}

// Where a program chain lies in its information file.
enum class TChain { VMGTitleMenu, VTSRootMenu, Title };

// Answers the chain's offset from the start of its information file, or -1 when no entry has the
// type. Number receives the chain's place in its table, counted from 1 as links count it, and is
// left alone when nothing is found.
int64_t ChainOffset(const std::string& Folder, TChain Chain, int& Number) {
  auto InLU = [&](const TVxxM_LU& LU, uint8_t Type) -> int64_t {
    for (size_t I = 0; I < LU.LURows.size(); ++I)
      if (LU.LURows[I].PGCType == Type) {
        Number = static_cast<int>(I + 1);
        return LU.StreamPos + LU.LURows[I].PGCUnitStartByte.Value();
      }
    return -1;
  };
  // The temporary manager lives until the whole expression ends, so the reference into its tables
  // is good for the duration of the call.
  if (Chain == TChain::VMGTitleMenu) return InLU(ThxDVDVideoManager(Folder).VMGM_PGCI_UT().FLUs.at(0), 0x82);
  ThxDVDTitleSet Set(Folder + "VTS_01_0.IFO");
  if (Chain == TChain::VTSRootMenu) return InLU(Set.VTSM_PGCI_UT().FLUs.at(0), 0x83);
  Number = 1;
  // The table's sector is turned into bytes before the chain's offset within the table is added:
  // sector 3 and offset 16 give 3 * 2048 + 16 = 6160. The 64-bit factor keeps the product from
  // wrapping at 32 bits.
  return Set.VTSI_MAT().VTS_PGCI_UT_Sector.Value() * int64_t{2048} + Set.VTS_PGCI_UT().FPGCInfo.at(0).OffsetToPGC.Value();
}

// A program chain without programs or commands whose next PGC is itself,
// reached from first play (a video manager's menu, a title set's root
// menu) and from a menu button (a title): its post part and its next PGC
// would take each other for ever. The machine stops, once, with a line in
// the log.
TEST_F(DVDPatchedDisc, AChainThatContinuesWithItselfAndPlaysNothingStops) {
  struct TCase {
    const char* Name;
    TChain Chain;
    std::vector<uint8_t> FirstPlay;  // empty: the disc's own
  };
  const std::vector<TCase> Cases = {
      {"the video manager's title menu", TChain::VMGTitleMenu, {}},
      {"title set 1's root menu", TChain::VTSRootMenu, {0x30, 0x06, 0, 0x01, 0x01, 0x83, 0, 0}},
      {"title 1, from the menu's first button", TChain::Title, {}},
  };
  InitializeHXLogList();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Starts each case from undamaged files. The old folder has to go first because CopyVideoTS
    // does not overwrite.
    std::filesystem::remove_all(FDir.path() + "/VIDEO_TS");
    test::CopyVideoTS(FDir.path());
    if (!C.FirstPlay.empty()) Patch("VIDEO_TS", FirstPlayCommand(), C.FirstPlay);
    int Number = 0;
    const int64_t PGC = ChainOffset(FFolder, C.Chain, Number);
    ASSERT_GE(PGC, 0);
    const char* File = C.Chain == TChain::VMGTitleMenu ? "VIDEO_TS" : "VTS_01_0";
    // The link is a 16-bit big-endian number, so a chain numbered 2 is written as 00 02. The high
    // byte is fixed at 0, which suits numbers up to 255.
    Patch(File, PGC + 156, {0, static_cast<uint8_t>(Number)});  // next PGC: itself
    Patch(File, PGC + 228, {0, 0, 0, 0});                        // no commands, no program map
    ThxDVDVideo Disc(FFolder);
    ASSERT_TRUE(Disc.Valid());
    ThxDVD_VM VM;
    VM.InsertDVD(&Disc);
    std::vector<TEvent> Events;
    // The 500 of Drive counts answers and cannot end one request that goes round for ever, hence
    // the time limit around the whole run.
    test::WithinSeconds(20, [&] {
      Events = Drive(VM, 500, [&](const TEvent& E) {
        // The press takes the third case from the menu into title 1, whose chain is the patched
        // one.
        if (E.Status == psWait && VM.NavGetCurInButtonMenu()) {
          EXPECT_TRUE(VM.NavButton_Activate());
        }
      });
    });
    ASSERT_FALSE(Events.empty());
    // Both endings are accepted because Drive leaves at the first failed request: a stop reported
    // by the request after it would not be among the events.
    EXPECT_TRUE(Events.back().Status == psStop || (!Events.back().Ok && Events.back().Status == psError))
        << "ended with status " << int(Events.back().Status);
    EXPECT_TRUE(VM.State().Stopped || !VM.State().Started);
    const std::u16string Log = GlobalLogList()->GetText();
    EXPECT_NE(Log.find(u"DVD: the disc's navigation goes round without reaching anything to play"),
              std::u16string::npos);
  }
  FinalizeHXLogList();
}

// NAV packs of title 1 that cannot be read (zeroed sectors of its VOB):
// each is skipped for the next VOBU of the address map, a cell whose NAV
// packs are all gone ends, and the title's post command still takes the
// disc back to the video manager's menu. Each skip is logged.
TEST_F(DVDPatchedDisc, UnreadableNavPacksAreSkippedAndTheTitleEnds) {
  // Names the VOBUs whose NAV packs are wiped. The three cases cover a single gap, a gap longer
  // than one VOBU and a title with nothing left to navigate by.
  struct TCase {
    const char* Name;
    std::vector<int> VOBUs;  // indexes into the address map; empty: all
  };
  InitializeHXLogList();
  for (const TCase& C : {TCase{"the second VOBU", {1}}, TCase{"three in a row", {2, 3, 4}}, TCase{"all", {}}}) {
    SCOPED_TRACE(C.Name);
    std::filesystem::remove_all(FDir.path() + "/VIDEO_TS");
    test::CopyVideoTS(FDir.path());
    std::vector<int64_t> Starts;
    const ThxDVDTitleSet Set(FFolder + "VTS_01_0.IFO");
    for (const ThxBigEndian32& Start : Set.VTS_VOBU_ADMAP().FStartSectors) Starts.push_back(Start.Value());
    // Makes sure that indexes up to 4 exist and that the case with three wiped packs still leaves
    // readable ones.
    ASSERT_GT(Starts.size(), 5u);
    std::vector<int> Zeroed = C.VOBUs;
    if (Zeroed.empty())
      for (size_t I = 0; I < Starts.size(); ++I) Zeroed.push_back(static_cast<int>(I));
    {
      // The block closes the file, and so flushes the zeros, before the disc is opened on it.
      std::fstream VOB(FFolder + "VTS_01_1.VOB", std::ios::binary | std::ios::in | std::ios::out);
      const std::vector<char> Zero(2048, 0);
      for (int I : Zeroed) {
        // The map's sectors count from the start of the title's VOB: sector 59 is at byte 59 *
        // 2048 = 120832. One sector is wiped per VOBU, its NAV pack; the packs behind it stay
        // intact.
        VOB.seekp(Starts[static_cast<size_t>(I)] * 2048);
        VOB.write(Zero.data(), 2048);
      }
    }
    ThxDVDVideo Disc(FFolder);
    ASSERT_TRUE(Disc.Valid());
    ThxDVD_VM VM;
    VM.InsertDVD(&Disc);
    const uint8_t* Pack = nullptr;
    int Size = 0;
    ThxDVD_VM_Pack_Status Status = psError;
    // The first request starts the machine; the title is chosen after that, as in StartTitle.
    ASSERT_TRUE(VM.NavGetNextPack(Pack, Size, Status));
    ASSERT_TRUE(VM.NavPlayTitle(1, 1));
    int ReadErrors = 0, Navs = 0;
    bool Back = false;
    test::WithinSeconds(20, [&] {
      for (int I = 0; I < 20000 && !Back; ++I) {
        const bool Ok = VM.NavGetNextPack(Pack, Size, Status);
        // A read error is an answer about one NAV pack and the next request goes on behind it. Any
        // other failure ends the lambda through the ASSERT.
        if (!Ok && Status == psReadError) {
          ++ReadErrors;
          continue;
        }
        ASSERT_TRUE(Ok) << "status " << int(Status);
        // NAV packs of the menu are left out by the domain check, so the count can be compared
        // with the title's address map.
        if (Status == psNav && VM.State().Domain == dVTS) ++Navs;
        if (Status == psWait) VM.NavWaitSkip();
        if (Status == psStill) VM.NavStillSkip();
        // Reaching the manager's domain proves that the post command ran, and it ends the loop
        // before the menu is played.
        Back = VM.State().Domain == dVMG;
      }
    });
    EXPECT_TRUE(Back) << "the title's post command took the disc to the menu";
    // One error per wiped pack, with no retries and no VOBU lost beside them: wiping indexes 2, 3
    // and 4 gives 3 errors and Starts.size() - 3 NAV packs.
    EXPECT_EQ(ReadErrors, static_cast<int>(Zeroed.size()));
    EXPECT_EQ(Navs, static_cast<int>(Starts.size() - Zeroed.size()));
    // The log line must name the sector of the last wiped pack, in the numbering of the address
    // map.
    EXPECT_NE(GlobalLogList()->GetText().find(u"DVD: the NAV pack at sector " +
                                              Utf8ToUtf16(std::to_string(Starts[size_t(Zeroed.back())])) +
                                              u" could not be read"),
              std::u16string::npos);
  }
  FinalizeHXLogList();
}

// Requests up to the next pack of a VOBU.
void PumpToPack(ThxDVD_VM& VM) {
  // Passes over status answers and NAV packs until a psOK pack has been delivered. The tests call
  // it after a block seek and before asking for the block position, so that the position belongs
  // to a pack really read. A failure here leaves this helper and not the calling test.
  const uint8_t* Pack = nullptr;
  int Size = 0;
  ThxDVD_VM_Pack_Status Status = psError;
  for (int I = 0; I < 100; ++I) {
    ASSERT_TRUE(VM.NavGetNextPack(Pack, Size, Status));
    if (Status == psWait) VM.NavWaitSkip();
    if (Status == psOK) return;
  }
  FAIL() << "no pack";
}

// One replacement for the first pre-command of first play, with its expected outcome. In rows that
// stop, Domain and VTSNum are fillers the test does not look at.
struct TFirstPlayCase {
  const char* Name;
  std::vector<uint8_t> Command;
  bool Stops;
  ThxDVD_Domain Domain;  // after the first request, when it does not stop
  int VTSNum;
};

TEST_F(DVDPatchedDisc, FirstPlayLinks) {
  const std::vector<TFirstPlayCase> Cases = {
      {"JumpTT past the titles", {0x30, 0x02, 0, 0, 0, 9, 0, 0}, true, dNone, 0},
      {"JumpTT to title 2", {0x30, 0x02, 0, 0, 0, 2, 0, 0}, false, dVTS, 2},
      {"JumpVTS_PTT outside a title set", {0x30, 0x05, 0, 1, 0, 1, 0, 0}, true, dNone, 0},
      {"LinkPGCN past the table", {0x20, 0x04, 0, 0, 0, 0, 0, 99}, true, dNone, 0},
      {"RSM without a resume point", {0x20, 0x01, 0, 0, 0, 0, 0, 0x10}, true, dNone, 0},
      {"CallSS_VTSM outside a title", {0x30, 0x08, 0, 0, 0x01, 0x83, 0, 0}, true, dNone, 0},
      {"JumpSS_VMGM_PGC 1", {0x30, 0x06, 0, 1, 0, 0xC0, 0, 0}, false, dVMG, 0},
      {"JumpSS_VTSM to title set 1's root menu", {0x30, 0x06, 0, 0x01, 0x01, 0x83, 0, 0}, false, dVTSM, 1},
      {"JumpSS_VTSM to a menu title set 1 lacks", {0x30, 0x06, 0, 0x01, 0x01, 0x85, 0, 0}, true, dNone, 0},
      {"Exit", {0x30, 0x01, 0, 0, 0, 0, 0, 0}, true, dNone, 0},
  };
  // Found once, before the first patch. The commands are eight bytes long and overwrite one
  // another in place, so one copy of the disc serves the whole table.
  const int64_t At = FirstPlayCommand();
  for (const TFirstPlayCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Patch("VIDEO_TS", At, C.Command);
    ThxDVDVideo Disc(FFolder);
    ASSERT_TRUE(Disc.Valid());
    ThxDVD_VM VM;
    VM.InsertDVD(&Disc);
    const uint8_t* Pack = nullptr;
    int Size = 0;
    ThxDVD_VM_Pack_Status Status = psOK;
    // One request runs the command to its end: a link that cannot be followed fails the request
    // and sets Stopped, a good one answers with the change of title set.
    const bool Ok = VM.NavGetNextPack(Pack, Size, Status);
    EXPECT_EQ(!Ok, C.Stops);
    EXPECT_EQ(VM.State().Stopped, C.Stops);
    if (C.Stops) continue;
    EXPECT_EQ(Status, psChangeVTS);
    // The row "JumpTT to title 2" carries the title number 2 in its sixth byte and must arrive in
    // the titles' domain of set 2; a jump to a title set's menu arrives in dVTSM instead.
    EXPECT_EQ(VM.State().Domain, C.Domain);
    EXPECT_EQ(VM.State().VTSNum, C.VTSNum);
  }
}

TEST_F(DVDPatchedDisc, ButtonWithoutALinkStaysUsable) {
  // Button 1 of the menu's last NAV pack (sector 54) becomes NOP.
  const int64_t Command = 54 * 2048 + 45 + 142 + 10;
  {
    // Closed at the end of the block, so the zeros are in the file before the disc is opened.
    std::fstream File(FFolder + "VIDEO_TS.VOB", std::ios::binary | std::ios::in | std::ios::out);
    File.seekp(Command);
    const char Zero[8] = {};
    File.write(Zero, 8);
  }
  ThxDVDVideo Disc(FFolder);
  ThxDVD_VM VM;
  VM.InsertDVD(&Disc);
  const uint8_t* Pack = nullptr;
  int Size = 0;
  ThxDVD_VM_Pack_Status Status = psError;
  for (int I = 0; I < 200 && Status != psWait; ++I) ASSERT_TRUE(VM.NavGetNextPack(Pack, Size, Status));
  ASSERT_EQ(Status, psWait);
  // Confirms that the machine waits on the very NAV pack that was patched; otherwise the checks
  // below would press an unpatched button.
  ASSERT_EQ(VM.Nav().PCI.PCI_GI.NV_PCK_LBN.Value(), 54u);
  const int64_t Hops = VM.State().HopTracking;
  EXPECT_TRUE(VM.NavButton_Activate());
  EXPECT_EQ(VM.State().Domain, dVMG);
  // An unchanged hop count shows that the command led nowhere, which the domain alone would not: a
  // jump to the same menu keeps it too.
  EXPECT_EQ(VM.State().HopTracking, Hops);
  // A press without a link does not use up the NAV pack's buttons, so it is accepted again. The
  // press of button 2 below does use them up, and its repetition is refused.
  EXPECT_TRUE(VM.NavButton_Activate());
  // Button 2 still jumps, once.
  EXPECT_FALSE(VM.NavButton_SelectLower());
  EXPECT_TRUE(VM.NavButton_Activate());
  EXPECT_EQ(VM.State().VTSNum, 2);
  EXPECT_FALSE(VM.NavButton_Activate());
}

// A machine playing title 1 with its first pack delivered.
void StartTitle(ThxDVD_VM& VM, ThxDVDVideo& Disc, int Title) {
  // Title selects the title, from its chapter 1. The first request has to come before NavPlayTitle
  // because it starts the machine, and the loop then runs on until a pack has arrived, so callers
  // begin with a real position.
  VM.InsertDVD(&Disc);
  const uint8_t* Pack = nullptr;
  int Size = 0;
  ThxDVD_VM_Pack_Status Status = psError;
  ASSERT_TRUE(VM.NavGetNextPack(Pack, Size, Status));
  ASSERT_TRUE(VM.NavPlayTitle(Title, 1));
  for (int I = 0; I < 100; ++I) {
    ASSERT_TRUE(VM.NavGetNextPack(Pack, Size, Status));
    if (Status == psWait) VM.NavWaitSkip();
    if (Status == psOK) return;
  }
  FAIL() << "no pack";
}

TEST(DVDMachine, TimeSeeks) {
  ThxDVDVideo Disc(test::DVDTestDisc());
  ThxDVD_VM VM;
  StartTitle(VM, Disc, 1);
  ASSERT_NE(VM.State().PGCTimeMap, nullptr);
  // Times are in ticks of 90000 a second and the map has one entry per second. A plain seek to
  // 225000 (2.5 s) therefore goes back to entry 2, at 180000. A target of 18000 lies before the
  // first entry and gives 0, and one far past the end gives the last entry, 540000.
  ASSERT_EQ(VM.State().PGCTimeMap->TimeUnit, 1);
  struct TCase {
    int64_t Target;
    int64_t Plain;  // without high accuracy: the time-map entry's time
  };
  for (const TCase& C : {TCase{0, 0}, TCase{18000, 0}, TCase{95000, 90000}, TCase{225000, 180000},
                         TCase{297000, 270000}, TCase{10000000, 540000}}) {
    SCOPED_TRACE(C.Target);
    int64_t NewPTS = -1;
    ASSERT_TRUE(VM.NavSetPGCPosition(C.Target, NewPTS, true, false));
    EXPECT_EQ(NewPTS, C.Plain);
    // The same target again with high accuracy, which may land between map entries but not after
    // the target.
    ASSERT_TRUE(VM.NavSetPGCPosition(C.Target, NewPTS, true, true));
    EXPECT_LE(NewPTS, C.Target);
    // The VOBU at or before the target, within about a VOBU (past the end: the last one).
    EXPECT_GT(NewPTS, std::min<int64_t>(C.Target, 540000) - 90000 - 45000);
  }
}

// Reads on to a pack first, so that the bookmark describes a place being played. The checks are
// EXPECTs because ASSERT cannot be used in a function that returns a value.
ThxDVD_VM_Bookmark TakeBookmark(ThxDVD_VM& VM) {
  const uint8_t* Pack = nullptr;
  int Size = 0;
  ThxDVD_VM_Pack_Status Status = psError;
  for (int I = 0; I < 100; ++I) {
    EXPECT_TRUE(VM.NavGetNextPack(Pack, Size, Status));
    if (Status == psOK) break;
  }
  ThxDVD_VM_Bookmark Bookmark;
  EXPECT_TRUE(VM.GetBookmark(Bookmark));
  return Bookmark;
}

TEST(DVDMachine, BookmarkRestoresAtOrBeforeItsPosition) {
  ThxDVDVideo Disc(test::DVDTestDisc());
  ThxDVD_VM VM;
  StartTitle(VM, Disc, 1);
  int64_t NewPTS = -1;
  // A seek away from the start, so a restore that merely began the title again would be told apart
  // by its cell.
  ASSERT_TRUE(VM.NavSetPGCPosition(300000, NewPTS, true, true));
  const ThxDVD_VM_Bookmark Bookmark = TakeBookmark(VM);
  EXPECT_EQ(Bookmark.DiscID, Disc.GetDiscID());
  EXPECT_EQ(Bookmark.Domain, dVTS);

  ThxDVD_VM_Bookmark Read;
  // The bookmark takes the way through its stored form, so a field lost in writing or reading
  // would show up in the restored machine.
  ASSERT_TRUE(DVDBookmarkFromBytes(DVDBookmarkToBytes(Bookmark), Read));
  ThxDVD_VM Fresh;
  Fresh.InsertDVD(&Disc);
  // Accepted by a machine that has not had a request yet; the bookmark takes the place of first
  // play.
  ASSERT_TRUE(Fresh.SetBookmark(Read));
  int64_t Position = 0, Duration = 0;
  const auto Events = Drive(Fresh, 20);
  // The first answer after a restore is a hop, not the psChangeVTS of a normal start.
  EXPECT_EQ(Events.front().Status, psHop);
  ASSERT_TRUE(Fresh.NavGetPGCPosition(Position, Duration));
  // A restore may go back to an earlier point of the same cell, but not beyond the marked
  // position.
  EXPECT_LE(Position, Bookmark.PGCPositionPTS);
  EXPECT_EQ(Fresh.State().CellNum, VM.State().CellNum);
  EXPECT_EQ(Duration, 540000);
}

TEST(DVDMachine, ForeignBookmarksLeaveTheMachineUntouched) {
  ThxDVDVideo Disc(test::DVDTestDisc());
  ThxDVD_VM VM;
  StartTitle(VM, Disc, 1);
  const ThxDVD_VM_Bookmark Good = TakeBookmark(VM);
  const std::vector<uint8_t> Bytes = DVDBookmarkToBytes(Good);

  ThxDVD_VM Target;
  StartTitle(Target, Disc, 1);
  // Taken while the target is playing. The tracking counters are compared as well as the place, so
  // a refused bookmark that jumped away and back would still be noticed.
  const ThxDVD_VM_Position Before = Target.VMPos();
  auto ExpectUntouched = [&]() {
    const ThxDVD_VM_Position After = Target.VMPos();
    EXPECT_EQ(After.HopTracking, Before.HopTracking);
    EXPECT_EQ(After.JumpTracking, Before.JumpTracking);
    EXPECT_EQ(After.CellNum, Before.CellNum);
    EXPECT_EQ(After.Domain, Before.Domain);
  };
  ThxDVD_VM_Bookmark Other = Good;
  // Has the form of a real id, 32 hex digits, so it is refused for being another disc's and not
  // for its shape.
  Other.DiscID = "0123456789ABCDEF0123456789ABCDEF";
  EXPECT_FALSE(Target.SetBookmark(Other));
  ExpectUntouched();
  ThxDVD_VM_Bookmark BadChapter = Good;
  // Register 7 is the chapter. NavPlayTitle turns chapter 99 into chapter 1, but a bookmark naming
  // it is refused as a whole.
  BadChapter.SPRM.SetRegisterAsUInt16(7, 99);
  EXPECT_FALSE(Target.SetBookmark(BadChapter));
  ExpectUntouched();
  ThxDVD_VM_Bookmark BadRegister = Good;
  // The rest of the bookmark is good: one unacceptable register value is enough for the refusal.
  BadRegister.SPRM.SetRegisterAsUInt16(14, 1);
  EXPECT_FALSE(Target.SetBookmark(BadRegister));
  ExpectUntouched();

  ThxDVD_VM_Bookmark Read;
  std::vector<uint8_t> Flipped = Bytes;
  // The damaged bytes below follow the layout: the signature starts at byte 0, the version is byte
  // 7, and the disc id's text starts at byte 12, after its four-byte length.
  Flipped[0] ^= 0x01;
  EXPECT_FALSE(DVDBookmarkFromBytes(Flipped, Read));
  EXPECT_TRUE(Read.DiscID.empty());
  std::vector<uint8_t> Version2 = Bytes;
  // An unknown version is refused even though the remaining bytes are those of a good bookmark.
  Version2[7] = 2;
  EXPECT_FALSE(DVDBookmarkFromBytes(Version2, Read));
  // One byte less and, below, one byte more: the length has to match exactly, so trailing data is
  // not ignored.
  std::vector<uint8_t> Short(Bytes.begin(), Bytes.end() - 1);
  EXPECT_FALSE(DVDBookmarkFromBytes(Short, Read));
  std::vector<uint8_t> Long = Bytes;
  Long.push_back(0);
  EXPECT_FALSE(DVDBookmarkFromBytes(Long, Read));
  std::vector<uint8_t> NotHex = Bytes;
  // G is the first letter that is not a hex digit, placed at the first character of the id.
  NotHex[12] = 'G';
  EXPECT_FALSE(DVDBookmarkFromBytes(NotHex, Read));
  ExpectUntouched();
}

TEST(DVDMachine, BookmarkInAMenuOrStillIsRefused) {
  ThxDVDVideo Disc(test::DVDTestDisc());
  ThxDVD_VM VM;
  VM.InsertDVD(&Disc);
  Drive(VM, 5);
  ThxDVD_VM_Bookmark Bookmark;
  // Filled beforehand to show that a refused GetBookmark clears its output and does not just leave
  // it as it was.
  Bookmark.DiscID = "x";
  EXPECT_FALSE(VM.GetBookmark(Bookmark));
  EXPECT_TRUE(Bookmark.DiscID.empty());
}

TEST(DVDMachine, MenuCallsAndButtons) {
  ThxDVDVideo Disc(test::DVDTestDisc());
  ThxDVD_VM VM;
  VM.InsertDVD(&Disc);
  // Up to the menu's wait.
  for (int I = 0; I < 200; ++I) {
    const uint8_t* Pack = nullptr;
    int Size = 0;
    ThxDVD_VM_Pack_Status Status = psError;
    ASSERT_TRUE(VM.NavGetNextPack(Pack, Size, Status));
    if (Status == psWait) break;
  }
  ASSERT_TRUE(VM.NavGetCurInButtonMenu());
  const std::vector<TRect> Rects = VM.NavButton_GetRects();
  ASSERT_EQ(Rects.size(), 2u);
  // The menu has two buttons, so number 5 is refused and the selection remains on button 1.
  EXPECT_FALSE(VM.NavButton_SelectByNumber(5, false));
  EXPECT_EQ(VM.NavButton_CurrentSelection(), 1);
  // The middle of the second rectangle. Rectangles are indexed from 0 and buttons from 1, so
  // element 1 selects button 2.
  EXPECT_TRUE(VM.NavButton_SelectByPoint({(Rects[1].Left + Rects[1].Right) / 2, (Rects[1].Top + Rects[1].Bottom) / 2}));
  EXPECT_EQ(VM.NavButton_CurrentSelection(), 2);
  // The screen's corner lies in neither button's rectangle.
  EXPECT_FALSE(VM.NavButton_SelectByPoint({0, 0}));
  // A title-set menu cannot be called from the video manager's menu.
  EXPECT_FALSE(VM.NavMenuCall(mRoot, false));
  EXPECT_EQ(VM.State().Domain, dVMG);
  EXPECT_TRUE(VM.NavButton_Activate());
  EXPECT_EQ(VM.State().Domain, dVTS);
  EXPECT_EQ(VM.State().VTSNum, 2);
  // The same NAV pack's buttons act once.
  EXPECT_FALSE(VM.NavButton_Activate());
  // Escape from the title calls the root menu, which title set 2 does not have.
  EXPECT_FALSE(VM.NavMenuCall(mEscape, false));
  // Calling the title menu out of a title stores a resume point, here in title set 2. The Escape
  // below needs it: the same key calls a menu from a title and goes back to the title from a menu.
  EXPECT_TRUE(VM.NavMenuCall(mTitle, false));
  EXPECT_EQ(VM.State().Domain, dVMG);
  EXPECT_EQ(VM.State().Resume.VTSNum, 2);
  // Escape in a menu with a resume point resumes the title.
  EXPECT_TRUE(VM.NavMenuCall(mEscape, false));
  EXPECT_EQ(VM.State().Domain, dVTS);
}

TEST(DVDMachine, StreamsAndTitles) {
  ThxDVDVideo Disc(test::DVDTestDisc());
  ThxDVD_VM VM;
  StartTitle(VM, Disc, 1);
  int Title = 0, Chapter = 0;
  EXPECT_TRUE(VM.NavGetCurrentTitleInfo(Title, Chapter));
  EXPECT_EQ(Title, 1);
  EXPECT_EQ(Chapter, 1);
  // Changes the chapter within the running title; the title info answers at once, without a
  // further request.
  EXPECT_TRUE(VM.NavPlayChapter(3));
  EXPECT_TRUE(VM.NavGetCurrentTitleInfo(Title, Chapter));
  EXPECT_EQ(Chapter, 3);
  EXPECT_TRUE(VM.NavPlayTitle(1, 99));  // beyond the chapters: chapter 1
  EXPECT_TRUE(VM.NavGetCurrentTitleInfo(Title, Chapter));
  EXPECT_EQ(Chapter, 1);
  // The value 7 comes from a command on the disc, so finding it shows that the title's
  // pre-commands ran when it was started.
  EXPECT_EQ(VM.GPRM().GetRegisterAsUInt16(3), 7);  // the title's pre-command

  const ThxDVD_VM_AudioTracks Audio = VM.NavGetCurrentAudioInfo();
  ASSERT_EQ(Audio.size(), 1u);
  EXPECT_EQ(Audio[0].Attributes.LanguageCode(), "en");
  // The title has one audio track, so stream 5 is refused.
  EXPECT_FALSE(VM.NavSetActiveAudioPhysStream(5, false));
  // The call may answer false when 62 is already set, so either outcome passes as long as the
  // register ends up at 62, the value for no subpicture.
  EXPECT_TRUE(VM.NavSetActiveSubpicturesChannel(62, false) || VM.SPRM().GetRegisterAsUInt16(2) == 62);
  EXPECT_EQ(VM.SPRM().GetRegisterAsUInt16(2), 62);
  EXPECT_TRUE(VM.NavSetActiveSubpicturesChannel(3, false));
  EXPECT_EQ(VM.SPRM().GetRegisterAsUInt16(2), 3);
  // The register holds a plain 3. Its display bit, 0x40, is clear, which leaves just the forced
  // subpictures visible.
  EXPECT_TRUE(VM.NavGetActiveSubpicturesForcedOnly());
  EXPECT_EQ(VM.NavGetCurrentResolution().Width, 720);
  EXPECT_EQ(VM.NavGetCurrentResolution().Height, 576);

  PumpToPack(VM);
  int64_t Block = -1, Count = 0, NewBlock = -1;
  EXPECT_TRUE(VM.NavGetBlockPosition(Block, Count, true));
  EXPECT_EQ(Count, 258);
  // From the end, the offset counts backwards: 0 would be block 258, one past the last, and is
  // refused; 1 is block 257, which lies in cell 3.
  EXPECT_FALSE(VM.NavSetBlockPosition(0, TDVDSeekOrigin::soEnd, true, NewBlock));
  EXPECT_TRUE(VM.NavSetBlockPosition(1, TDVDSeekOrigin::soEnd, true, NewBlock));
  EXPECT_EQ(VM.State().CellNum, 3);
}

TEST(DVDMachine, BlockSeeks) {
  ThxDVDVideo Disc(test::DVDTestDisc());
  ThxDVD_VM VM;
  StartTitle(VM, Disc, 1);
  int64_t Block = -1, Count = 0, NewBlock = -1;
  // Block 100 of the title lies in cell 2 (sectors 59 to 160): reading
  // starts at the VOBU holding it.
  ASSERT_TRUE(VM.NavSetBlockPosition(100, TDVDSeekOrigin::soBeginning, true, NewBlock));
  // NewBlock reports the first block of the cell, 59, and not the 100 asked for. Where reading
  // really begins shows in the position after the next pack.
  EXPECT_EQ(NewBlock, 59);
  EXPECT_EQ(VM.State().CellNum, 2);
  PumpToPack(VM);
  ASSERT_TRUE(VM.NavGetBlockPosition(Block, Count, true));
  EXPECT_LE(Block, 101);
  // Reading starts at a VOBU's first sector, so the position may be up to one VOBU before the
  // target; 30 blocks is the allowance for that.
  EXPECT_GT(Block, 100 - 30);
  // Forward from the current block, counted within the range.
  const int64_t From = Block;
  ASSERT_TRUE(VM.NavSetBlockPosition(80, TDVDSeekOrigin::soCurrent, true, NewBlock));
  PumpToPack(VM);
  ASSERT_TRUE(VM.NavGetBlockPosition(Block, Count, true));
  // The same allowance, wider: from block 90 the target is 170, and 131 to 171 is accepted.
  EXPECT_GT(Block, From + 40);
  EXPECT_LE(Block, From + 81);
  // A block before the start is refused, and the -1 checked below replaces the answer of the
  // earlier seek.
  EXPECT_FALSE(VM.NavSetBlockPosition(-1, TDVDSeekOrigin::soBeginning, true, NewBlock));
  EXPECT_EQ(NewBlock, -1);
  // Within the current program (chapter) only.
  ASSERT_TRUE(VM.NavGetBlockPosition(Block, Count, false));
  // With the last argument false the count covers the current chapter alone and so falls short of
  // the title's 258.
  EXPECT_LT(Count, 258);
}

// ---- Layouts from bytes ------------------------------------------------------------------------

ThxDVD_PGC AnglePGC() {
  // Cells: normal, angle first, angle last, normal; 10 sectors and 1 s each.
  ThxDVD_PGC PGC;
  PGC.FPGCHeader.Offset_CellPlayback.SetValue(1);
  // The top two bits give a cell's place in its block and the next two the kind of block: 0x50 is
  // 01 01, first cell of an angle block, and 0xD0 is 11 01, its last cell.
  const uint8_t Modes[] = {0x00, 0x50, 0xD0, 0x00};
  for (int I = 0; I < 4; ++I) {
    ThxDVD_PGC_CellPlayback Cell;
    Cell.Category.FBytes[0] = Modes[I];
    Cell.PlaybackTime.FBytes[2] = 0x01;  // 1 s
    Cell.PlaybackTime.FBytes[3] = 0xC0;  // 30 fps
    // Both ends are inclusive and the cells adjoin: cell 2 covers sectors 20 to 29, which makes 10
    // blocks.
    Cell.FirstVOBUStartSector.SetValue(static_cast<uint32_t>(I * 10));
    Cell.LastVOBUEndSector.SetValue(static_cast<uint32_t>(I * 10 + 9));
    PGC.FCellPlayback.push_back(Cell);
  }
  return PGC;
}

TEST(DVDMachineLayout, AngleCellsCountBlocksButNotTime) {
  const ThxDVD_PGC PGC = AnglePGC();
  const auto Layout = ThxDVD_VM_PGC_Blocks_Layout::Build(&PGC);
  ASSERT_EQ(Layout.Cells.size(), 4u);
  // AngleOf is the index, from 0, of the angle block's first cell; that first cell itself carries
  // -1.
  EXPECT_EQ(Layout.Cells[1].AngleOf, -1);
  EXPECT_EQ(Layout.Cells[2].AngleOf, 1);
  // Both angles occupy sectors, so 4 * 10 blocks are counted, but a viewer sees one of them, so
  // the time is three seconds. Cell 3 accordingly starts at 2 s, after cell 0 and one angle.
  EXPECT_EQ(Layout.TotalBlockCount, 40);
  EXPECT_EQ(Layout.TotalTime, 3 * 90000);
  EXPECT_EQ(Layout.Cells[3].PGCStartTime, 2 * 90000);
  EXPECT_EQ(Layout.FindSectorForBlock(25), 25);
  // Blocks run from 0 to 39, so 40 is the first one outside.
  EXPECT_EQ(Layout.FindSectorForBlock(40), -1);
  EXPECT_EQ(Layout.FindCellStartingTimeForBlock(35), 2 * 90000);
  ThxDVD_PGC_CellPlayback Backwards;
  Backwards.FirstVOBUStartSector.SetValue(20);
  Backwards.LastVOBUEndSector.SetValue(10);
  // An end before the start counts as no blocks, not as a negative or wrapped number.
  EXPECT_EQ(DVDCellBlockCount(Backwards), 0);
  EXPECT_TRUE(ThxDVD_VM_PGC_Blocks_Layout::Build(nullptr).Cells.empty());
}

// ---- Bookmark bytes ----------------------------------------------------------------------------

ThxDVD_VM_Bookmark SampleBookmark() {
  // These values are what the golden file holds, so changing one here breaks the byte comparison.
  // They reach into both register sets, a register in time mode and the resume point.
  ThxDVD_VM_Bookmark B;
  B.DiscID = "00112233445566778899AABBCCDDEEFF";
  B.SPRM.Reset("en", "US", 0x01);
  B.SPRM.SetRegisterAsUInt16(7, 3);
  B.GPRM.SetRegisterAsUInt16(3, 7);
  B.GPRM.FRegisterTimeMode[5] = true;
  B.GPRM.FRegisterTime[5] = 123456789;
  B.VTSNum = 1;
  B.Domain = dVTS;
  B.Resume.VTSNum = 1;
  B.Resume.BlockNum = 51;
  B.Resume.SysRegisters[0].SetValue(1);
  B.Resume.PGCNum = 1;
  B.Resume.CellNum = 2;
  B.SubpictureReg = 62;
  B.AudioReg = 0;
  B.PGCPositionPTS = 270000;
  B.PGCDurationPTS = 540000;
  return B;
}

TEST(DVDBookmarkBytes, FormatOneMatchesItsGoldenBytes) {
  const std::vector<uint8_t> Bytes = DVDBookmarkToBytes(SampleBookmark());
  const std::string Golden = test::ReadFile(test::TestData("bookmark-v1.bin"));
  ASSERT_EQ(std::string(Bytes.begin(), Bytes.end()), Golden);
  // The header and the disc id as the format says.
  EXPECT_EQ(Golden.substr(0, 7), "ZVDVDBM");
  EXPECT_EQ(Golden[7], 1);
  // The id's length, 32, is stored with its low byte first, unlike the disc's own big-endian
  // tables. The explicit 4 is needed because the text contains zero bytes.
  EXPECT_EQ(Golden.substr(8, 4), std::string("\x20\0\0\0", 4));
  EXPECT_EQ(Golden.substr(12, 32), "00112233445566778899AABBCCDDEEFF");
  ThxDVD_VM_Bookmark Read;
  ASSERT_TRUE(DVDBookmarkFromBytes(Bytes, Read));
  // Writing the read bookmark again compares the stored fields in one step: a field lost in
  // reading would change the bytes.
  EXPECT_EQ(DVDBookmarkToBytes(Read), Bytes);
  EXPECT_EQ(Read.GPRM.FRegisterTime[5], 123456789);
  EXPECT_EQ(Read.PGCPositionPTS, 270000);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// ---- NAV processing and stills -------------------------------------------------------------------

struct TNavCase {
  const char* Name;
  // The inputs are raw fields of the NAV pack; Next and LastBlockRel are the expected results,
  // both counted from the NAV pack's own block.
  uint32_t NV;
  uint16_t IVLU;
  uint32_t NonSeamless2;  // angle 2's non-seamless entry
  uint32_t Seamless2;     // angle 2's seamless address
  int Angle, Angles;
  int64_t Next, LastBlockRel;
};

TEST(DVDMachineNav, NavPacksMoveTheVOBU) {
  // In a non-seamless entry the top bit means backwards: 0x80000010 is 16 blocks back, so Next is
  // -16. The angle entries count when IVLU is 0x5000, the end of an interleaved unit; with 0x4000
  // the ordinary next VOBU of 0x20 remains. An entry of 0x80000000 has no distance, yet it keeps
  // the seamless 0x30 from being used.
  const std::vector<TNavCase> Cases = {
      {"the next VOBU", 0x20, 0, 0, 0, 1, 1, 0x20, 24},
      {"an end mark", 0x3FFFFFFF, 0, 0, 0, 1, 1, DVDNoNextVOBU, 24},
      {"an offset of 0 ends the cell", 0, 0, 0, 0, 1, 1, DVDNoNextVOBU, 24},
      {"a backward non-seamless angle entry", 0x20, 0x5000, 0x80000010, 0, 2, 2, -16, 24},
      {"a forward non-seamless angle entry", 0x20, 0x5000, 0x00000040, 0, 2, 2, 0x40, 24},
      {"a non-seamless entry with a zero offset", 0x20, 0x5000, 0x80000000, 0x30, 2, 2, 0x20, 24},
      {"a seamless angle entry", 0x20, 0x5000, 0, 0x30, 2, 2, 0x30, 100},
      {"inside an interleaved unit", 0x20, 0x4000, 0x80000010, 0x30, 2, 2, 0x20, 24},
      {"angle 12 counts as angle 1", 0x20, 0x5000, 0x80000010, 0x30, 12, 12, 0x20, 24},
      {"angle 2 of a title with one angle counts as angle 1", 0x20, 0x5000, 0x80000010, 0x30, 2, 1, 0x20, 24},
      {"no angles", 0x20, 0x5000, 0x80000010, 0x30, 2, 0, 0x20, 24},
  };
  for (const TNavCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    ThxDVD_PCI PCI;
    ThxDVD_DSI DSI;
    DSI.DSI_GI.NV_PCK_LBN.SetValue(500);
    DSI.DSI_GI.VOBU_EA.SetValue(24);
    DSI.VOBU_SRI.NV.SetValue(C.NV);
    DSI.SML_PBI.IVLU.SetValue(C.IVLU);
    // Different from the VOBU's 24, so the table can tell which end was used: the seamless jump
    // takes 100, the other rows 24.
    DSI.SML_PBI.IVLU_EA.SetValue(100);
    // Element 1 belongs to angle 2. Element 0 is not set, so rows that fall back to angle 1 find
    // no entry and go on to the next VOBU.
    PCI.NSML_AGLI[1].SetValue(C.NonSeamless2);
    DSI.SML_AGL[1].Address.SetValue(C.Seamless2);
    ThxDVD_VM_VOBU_Pos VOBU;
    VOBU.BlockNum = 7;
    DVDNavProcess(PCI, DSI, C.Angle, C.Angles, VOBU);
    EXPECT_EQ(VOBU.StartBlock, 500);
    EXPECT_EQ(VOBU.Next, C.Next);
    EXPECT_EQ(VOBU.LastBlockRel, C.LastBlockRel);
  }
}

TEST(DVDMachineNav, StillsOfPositions) {
  EXPECT_EQ(DVDPositionStill(5, 10, false), 5);
  // The flag decides whether the second still is added to the first: 5 + 10 = 15.
  EXPECT_EQ(DVDPositionStill(5, 10, true), 15);
  // 255 stands for a still without end, so it wins from either side and is not added to. A finite
  // sum is held at 254: 250 + 10 would be 260, and 255 would turn it into an endless one.
  EXPECT_EQ(DVDPositionStill(255, 10, true), 255);
  EXPECT_EQ(DVDPositionStill(10, 255, true), 255);
  EXPECT_EQ(DVDPositionStill(250, 10, true), 254);
  EXPECT_EQ(DVDPositionStill(0, 0, true), 0);
}

TEST(DVDMachineProbe, CommandText) {
  const auto R = test::RunProbe("zvprobe-dvd", {"cmd", "3001000000000000"});
  ASSERT_EQ(R.exit_code, 0) << R.err;
  EXPECT_EQ(R.out, "30 01 00 00 00 00 00 00  Exit\nlink: Exit 0 0 0\n");
  // The three commands run in one process on the same registers: the first sets register 0 to 5
  // and the second adds 1 to that.
  const auto Add = test::RunProbe("zvprobe-dvd", {"cmd", "7100000000050000", "7300000000010000", "0002000000000000"});
  EXPECT_EQ(Add.out,
            "71 00 00 00 00 05 00 00  Set mov\nGPRM 0: 0 -> 5\nnext: continue\n"
            "73 00 00 00 00 01 00 00  Set add\nGPRM 0: 5 -> 6\nnext: continue\n"
            "00 02 00 00 00 00 00 00  Break\nnext: break\n");
  // Four bytes are half a command, and the probe must report this through its exit code.
  EXPECT_NE(test::RunProbe("zvprobe-dvd", {"cmd", "30010000"}).exit_code, 0);
}

TEST(DVDMachineProbe, SeekAndBookmark) {
  test::TempDir Dir;
  const std::string File = Dir.path() + "/bookmark.bin";
  const auto R = test::RunProbe("zvprobe-dvd", {"seek", test::DVDTestDisc(), "1", "3.3", "--hi", "--bookmark", File});
  ASSERT_EQ(R.exit_code, 0) << R.err;
  // 3.3 s is 297000 ticks, and the VOBU found at or before it starts at 270000.
  EXPECT_EQ(test::ProbeValue(R.out, "new_pts"), "270000");
  EXPECT_EQ(test::ProbeValue(R.out, "restored"), "true");
  // Compared with the cell the probe itself reports, so the check does not depend on how the disc
  // was cut into cells.
  EXPECT_EQ(test::ProbeValue(R.out, "restored_cell"), test::ProbeValue(R.out, "cell"));
  EXPECT_EQ(test::ReadFile(File).substr(0, 8), std::string("ZVDVDBM\x01", 8));
  const auto Plain = test::RunProbe("zvprobe-dvd", {"seek", test::DVDTestDisc(), "1", "1.0556"});
  // 1.0556 s is about 95000 ticks; without --hi the seek goes back to the map's entry at one
  // second, as in TimeSeeks.
  EXPECT_EQ(test::ProbeValue(Plain.out, "new_pts"), "90000");
}

}  // namespace
}  // namespace zv
