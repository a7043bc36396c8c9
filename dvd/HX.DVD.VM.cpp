/*
 * Runs the DVD virtual machine: it keeps registers and logical position, picks program chains from
 * the disc's tables and works out which cell to read. The Play and Post methods change FState and
 * answer with a link; ProcessLink carries out links one after another until one says to play packs
 * or ends the loop. A program chain is looked up through the current domain and title set, so both
 * must be in place before SetPGCByNumber is called. FState points into the disc's tables and is
 * cleared when the disc goes.
 */
#include "HX.DVD.VM.h"

#include <algorithm>

#include <cctype>
#include <cstring>

#include "HX.DVD.Reader.h"

namespace zv {

ThxDVD_VM::ThxDVD_VM() : FNav(std::make_unique<ThxDVD_VM_NavInfo>()), FRandom(std::make_shared<ThxDVDRandomSource>()) {
  // ResetRegisters writes through FNav, so the record has to exist by now.
  ResetRegisters();
}

ThxDVD_VM::~ThxDVD_VM() = default;

std::unique_ptr<ThxDVD_VM> ThxDVD_VM::Clone() const {
  auto Copy = std::make_unique<ThxDVD_VM>();
  Copy->Assign(*this);
  return Copy;
}

// Copies the settings, the machine state and the contents of the navigation record. The disc is
// taken over as a pointer and the random source is shared, so both machines draw from the same
// one.
void ThxDVD_VM::Assign(const ThxDVD_VM& Source) {
  if (&Source == this) return;
  FLanguageCode = Source.FLanguageCode;
  FCountryCode = Source.FCountryCode;
  FRegionRegister = Source.FRegionRegister;
  FDVD = Source.FDVD;
  FState = Source.FState;
  *FNav = *Source.FNav;
  FRandom = Source.FRandom;
  FLinkDepth = Source.FLinkDepth;
  FLinkPasses = Source.FLinkPasses;
  FInForcedRootMenu = Source.FInForcedRootMenu;
  FNavSkips = Source.FNavSkips;
  // A clone never shares the open VOB set; it reopens on demand.
  FVOB.reset();
}

void ThxDVD_VM::SetLanguageCode(const std::string& Code) {
  if (Code == FLanguageCode) return;
  // The code is kept beside the register because ResetRegisters replaces FState and loads register
  // 0 again from here.
  FLanguageCode = Code;
  FState.SPRM.SetRegisterAsUInt16(0, ThxDVD_VM_SPRM::PackLetters(Code));
}

void ThxDVD_VM::SetCountryCode(const std::string& Code) {
  if (Code == FCountryCode) return;
  FCountryCode = Code;
  FState.SPRM.SetRegisterAsUInt16(12, ThxDVD_VM_SPRM::PackLetters(Code));
}

void ThxDVD_VM::SetEnabledRegions(uint8_t Regions) {
  if (Regions == FRegionRegister) return;
  FRegionRegister = Regions;
  const uint16_t Old = FState.SPRM.GetRegisterAsUInt16(20);
  // The regions take the low byte alone: an old value of 0x0102 with regions 0xFE becomes 0x01FE.
  FState.SPRM.SetRegisterAsUInt16(20, static_cast<uint16_t>((Old & 0xFF00) | Regions));
}

void ThxDVD_VM::SetRandomSource(std::shared_ptr<IhxDVDRandomSource> Source) {
  // A null source is ignored, because PlayPGC and CommandContext use FRandom without a test.
  if (Source) FRandom = std::move(Source);
}

void ThxDVD_VM::InsertDVD(ThxDVDVideo* DVD) {
  if (FDVD) EjectDVD();
  FDVD = DVD;
  // The region is taken before ResetVM, which fills the new registers from FRegionRegister.
  if (DVD) SetEnabledRegions(DVD->GetDriveRegion());
  ResetVM();
}

void ThxDVD_VM::EjectDVD() {
  FDVD = nullptr;
  FVOB.reset();
  *FNav = ThxDVD_VM_NavInfo{};
  // The state holds pointers into the disc's tables and must not outlive the disc in the machine.
  FState = ThxDVD_VM_State{};
  SetDomain(dNone);
}

void ThxDVD_VM::ResetVM() {
  ResetRegisters();
  SetDomain(dFirstPlay);
}

void ThxDVD_VM::ResetRegisters() {
  *FNav = ThxDVD_VM_NavInfo{};
  FState = ThxDVD_VM_State{};
  FState.Resolution = {720, 480};
  FState.SPRM.Reset(FLanguageCode, FCountryCode, FRegionRegister);
  // Taken last, so that the delivered position starts out equal to the state just reset.
  FNav->CurPos = VMPos();
}

// Changes the domain, the title set number and perhaps the picture size. Program chain, cell and
// the VTS pointer stay as they are, so a caller that moves elsewhere has to set those itself.
void ThxDVD_VM::SetDomain(ThxDVD_Domain D) {
  FState.Domain = D;
  // These domains lie outside any title set. Whoever still needs the old number, as SaveResume
  // does, must read it before the change.
  if (D == dNone || D == dFirstPlay || D == dVMG) FState.VTSNum = 0;
  // The video manager's menus have a picture of their own; a title set's
  // domains take theirs when the set is entered.
  if (D == dVMG && FDVD && FDVD->VMG() && FDVD->VMG()->GetHasMenuVOB()) {
    const ThxDVD_Resolution R = FDVD->VMG()->VMGM_MAT().VMGM_VOBS_Attributes.VideoAttributes.GetStorageResolution();
    if (R.Width > 0 && R.Height > 0) FState.Resolution = R;
  }
}

ThxDVD_VM_Position ThxDVD_VM::VMPos() const {
  ThxDVD_VM_Position P;
  P.Domain = FState.Domain;
  P.CellNum = FState.CellNum;
  P.CellRestart = FState.CellRestart;
  P.CellBlockIdx = FState.CellBlock;
  if (const ThxDVD_PGC_CellPlayback* Cell = CurrentCell()) {
    P.CellSectorStart = Cell->FirstVOBUStartSector.Value();
    const int Still = DVDPositionStill(Cell->Category.CellStillTime(), FState.ProgramChain->FPGCHeader.StillTime,
                                       FState.CellNum == CellCount());
    P.Still = Still;
  }
  // The button number sits in the top six bits: a register of 2048 means button 2, the reverse of
  // SetButton.
  P.ButtonHighlight = FState.SPRM.GetRegisterAsUInt16(8) >> 10;
  P.VTSNum = FState.VTSNum;
  P.ProgramChainTag = reinterpret_cast<uintptr_t>(FState.ProgramChain);
  P.SubpictureReg = FState.SPRM.GetRegisterAsUInt16(2);
  P.AudioReg = FState.SPRM.GetRegisterAsUInt16(1);
  P.HopTracking = FState.HopTracking;
  P.JumpTracking = FState.JumpTracking;
  P.GPRM = FState.GPRM;
  return P;
}

// ---- Tables --------------------------------------------------------------------------------

const ThxDVD_VxxM_PGCI_UT* ThxDVD_VM::MenuTable() const {
  if (!FDVD || !FDVD->VMG()) return nullptr;
  switch (FState.Domain) {
    // First play has no menus of its own and shares the video manager's table.
    case dFirstPlay:
    case dVMG:
      return FDVD->VMG()->GetHasVMGM_PGCI_UT() ? &FDVD->VMG()->VMGM_PGCI_UT() : nullptr;
    case dVTSM:
      return FState.VTS && FState.VTS->GetHasVTSM_PGCI_UT() ? &FState.VTS->VTSM_PGCI_UT() : nullptr;
    default: return nullptr;
  }
}

const TVxxM_LU* ThxDVD_VM::SelectedLU() const {
  const ThxDVD_VxxM_PGCI_UT* Table = MenuTable();
  if (!Table || Table->FLUs.empty()) return nullptr;
  const uint16_t Language = FState.SPRM.GetRegisterAsUInt16(0);
  const int First = static_cast<int>(std::min(Table->FLUs.size(), Table->FLUEntries.size()));
  // Unit 0 is not compared because it is the answer anyway when no other language fits. The search
  // stays within the shorter of the two lists, since each entry is paired with the unit at the
  // same index.
  for (int I = First - 1; I >= 1; --I) {
    const char* Code = Table->FLUEntries[static_cast<size_t>(I)].LanguageCode;
    // The register packs the first letter in the high byte and the second in the low one, so "en"
    // is 0x656E. Case is ignored.
    if (std::tolower(static_cast<unsigned char>(Code[0])) == std::tolower(Language >> 8) &&
        std::tolower(static_cast<unsigned char>(Code[1])) == std::tolower(Language & 0xFF))
      return &Table->FLUs[static_cast<size_t>(I)];
  }
  return &Table->FLUs[0];
}

int ThxDVD_VM::DomainPGCCount() const {
  if (FState.Domain == dVTS) return FState.VTS ? FState.VTS->GetPGCCount() : 0;
  const TVxxM_LU* LU = SelectedLU();
  return LU ? static_cast<int>(LU->PGCs.size()) : 0;
}

const ThxDVD_PGC* ThxDVD_VM::DomainPGC(int Number) const {
  // The count is 0 without a title set or language unit, so this test also keeps the lines below
  // from using a null pointer.
  if (Number < 1 || Number > DomainPGCCount()) return nullptr;
  if (FState.Domain == dVTS) return FState.VTS->GetPGCPtr(Number - 1);
  return SelectedLU()->PGCs[static_cast<size_t>(Number - 1)].get();
}

// Makes chain N of the current domain the current one, at program 1, with its layout and time map.
// If there is no such chain the state is left alone. CellNum and CellBlock are not touched; the
// play methods set them.
bool ThxDVD_VM::SetPGCByNumber(int N) {
  const ThxDVD_PGC* PGC = DomainPGC(N);
  if (!PGC) return false;
  FState.ProgramChain = PGC;
  FState.ProgramChainNum = N;
  FState.ProgramNum = 1;
  FState.ProgramChainLayout = ThxDVD_VM_PGC_Blocks_Layout::Build(PGC);
  FState.PGCTimeMap = nullptr;
  if (FState.Domain == dVTS) {
    const auto& Maps = FState.VTS->VTS_TMAPTI().FTimeMaps;
    // Time maps are matched to chains by number. A chain without one keeps nullptr, and
    // NavSetPGCPosition then refuses to seek.
    if (static_cast<size_t>(N) <= Maps.size()) FState.PGCTimeMap = &Maps[static_cast<size_t>(N - 1)];
  }
  return true;
}

bool ThxDVD_VM::FindMenuPGC(int MenuID) {
  if (FState.Domain != dVMG && FState.Domain != dVTSM) return false;
  const TVxxM_LU* LU = SelectedLU();
  if (!LU) return false;
  const size_t Rows = std::min(LU->LURows.size(), LU->PGCs.size());
  for (size_t I = 0; I < Rows; ++I)
    if (LU->LURows[I].PGCType == MenuID + 128) return SetPGCByNumber(static_cast<int>(I + 1));
  return false;
}

void ThxDVD_VM::SetNoPGC() {
  FState.ProgramChain = nullptr;
  FState.ProgramChainNum = 0;
  FState.ProgramChainLayout = {};
  FState.PGCTimeMap = nullptr;
}

bool ThxDVD_VM::SetTitleSet(int N) {
  if (!FDVD) return false;
  ThxDVDTitleSet* Set = nullptr;
  std::string Error;
  // Sets count from 1 here and from 0 on the disc object. A set that cannot be had leaves the
  // state unchanged.
  if (!FDVD->TryGetTitleSet(N - 1, Set, Error) || !Set) return false;
  FState.VTSNum = N;
  FState.VTS = Set;
  // The old program chain, program and cell belong to the previous set, so they are dropped before
  // anything can read them against the new one.
  SetNoPGC();
  FState.CellNum = 0;
  FState.ProgramNum = 0;
  ThxDVD_Resolution Resolution{720, 480};
  // The picture size follows the domain in force at the call, not one that the caller sets
  // afterwards.
  if (FState.Domain == dVTS) {
    Resolution = Set->VTSI_MAT().VTST_VOBS_Attributes.VideoAttributes.GetStorageResolution();
  } else if (FState.Domain == dVTSM && Set->GetHasMenuVOB()) {
    Resolution = Set->VTSI_MAT().VTSM_VOBS_Attributes.VideoAttributes.GetStorageResolution();
  } else if (FDVD->VMG() && FDVD->VMG()->GetHasMenuVOB()) {
    Resolution = FDVD->VMG()->VMGM_MAT().VMGM_VOBS_Attributes.VideoAttributes.GetStorageResolution();
  }
  if (Resolution.Width > 0 && Resolution.Height > 0) FState.Resolution = Resolution;
  return true;
}

// V, T and C count from 1. A failure can come after the domain and title set have already changed,
// so callers must not go on playing as if nothing had happened; the link executor turns it into an
// exit.
bool ThxDVD_VM::JumpToTitleSetChapter(int V, int T, int C) {
  if (!FDVD || V <= 0 || T <= 0 || C < 1 || V > FDVD->GetTitleSetCount()) return false;
  SetDomain(dVTS);
  if (!SetTitleSet(V)) return false;
  int PGCIndex = -1, ProgramIndex = -1;
  if (!FState.VTS->VTS_PTT_SRPT().GetChapterProgramInfo(T - 1, C - 1, PGCIndex, ProgramIndex)) return false;
  // The chapter table answers with indexes from 0; program chains and programs count from 1.
  const int P = PGCIndex + 1, G = ProgramIndex + 1;
  const int D = FDVD->VMG() ? FDVD->VMG()->VMG_TT_SRPT().FindTitleNumber(V, T) : 0;
  FState.SPRM.SetRegisterAsUInt16(6, static_cast<uint16_t>(P));
  FState.SPRM.SetRegisterAsUInt16(7, static_cast<uint16_t>(C));
  FState.SPRM.SetRegisterAsUInt16(4, static_cast<uint16_t>(D));
  // No title on the disc has this set and unit. The chain is dropped, so that a later play call
  // exits instead of playing an unrelated one.
  if (D == 0) {
    SetNoPGC();
    return false;
  }
  FState.SPRM.SetRegisterAsUInt16(5, static_cast<uint16_t>(T));
  const bool Ok = SetPGCByNumber(P);
  // SetPGCByNumber has just set program 1, so the chapter's own program has to be stored after it.
  FState.ProgramNum = G;
  return Ok;
}

bool ThxDVD_VM::JumpToTitle(int D, int C) {
  if (!FDVD || D < 1 || D > FDVD->GetDVDTitleCount()) return false;
  const ThxDVD_VMG_TitleDetails Title = FDVD->GetDVDTitleDetails(D - 1);
  return JumpToTitleSetChapter(Title.VTSNumberContaining, Title.NumberInVTS, C);
}

// Notes where a title is left, for ResumeLink. A CellNum of 0 means the current cell. It must run
// before the domain changes, because entering the video manager or first play sets VTSNum to 0.
void ThxDVD_VM::SaveResume(int CellNum, int64_t Block) {
  ThxDVD_VM_ResumeState& R = FState.Resume;
  R.CellNum = CellNum != 0 ? CellNum : FState.CellNum;
  R.BlockNum = static_cast<int32_t>(Block);
  R.VTSNum = FState.VTSNum;
  R.PGCNum = FState.ProgramChainNum;
  // Registers 4 to 8 are kept: title, title unit, program chain, chapter and highlighted button.
  for (int I = 0; I < 5; ++I) R.SysRegisters[I].SetValue(FState.SPRM.GetRegisterAsUInt16(4 + I));
}

int ThxDVD_VM::ProgramCount() const {
  return FState.ProgramChain ? static_cast<int>(FState.ProgramChain->FProgramMap.size()) : 0;
}

int ThxDVD_VM::CellCount() const {
  return FState.ProgramChain ? static_cast<int>(FState.ProgramChain->FCellPlayback.size()) : 0;
}

const ThxDVD_PGC_CellPlayback* ThxDVD_VM::CurrentCell() const {
  if (FState.CellNum < 1 || FState.CellNum > CellCount()) return nullptr;
  return &FState.ProgramChain->FCellPlayback[static_cast<size_t>(FState.CellNum - 1)];
}

// Answers angle 1 of 1 unless a title is playing. The angle comes straight from register 3 and may
// exceed N, so PlayCell checks it before use.
void ThxDVD_VM::CurrentAngle(int& A, int& N) const {
  A = 1;
  N = 1;
  if (FState.Domain != dVTS || !FDVD || !FDVD->VMG()) return;
  const int Title = FState.SPRM.GetRegisterAsUInt16(4);
  if (Title < 1 || Title > FDVD->GetDVDTitleCount()) return;
  const ThxDVD_VMG_TitleDetails Details = FDVD->GetDVDTitleDetails(Title - 1);
  // The angle count belongs to the title named in register 4; it applies only if that title is the
  // set and unit being played.
  if (Details.VTSNumberContaining != FState.VTSNum || Details.NumberInVTS != FState.SPRM.GetRegisterAsUInt16(5))
    return;
  A = FState.SPRM.GetRegisterAsUInt16(3);
  N = Details.NumberOfAngles;
}

// Brings the program, and in a title the chapter in register 7, into line with CellNum. It fails
// without changes past the last cell or for a cell that no program holds; CellPost takes that as
// the end of the chain.
bool ThxDVD_VM::SetProgramFromCell() {
  if (!FState.ProgramChain || FState.CellNum > CellCount()) return false;
  const int Program = FState.ProgramChain->FindProgramNumberForCellNum(FState.CellNum);
  if (Program == 0) return false;
  FState.ProgramNum = Program;
  if (FState.Domain == dVTS && FState.VTS) {
    int Unit = 0, Chapter = 0;
    FState.VTS->VTS_PTT_SRPT().GetChapterAndTitleUnitNumbers(FState.ProgramChainNum, Program, Unit, Chapter);
    FState.SPRM.SetRegisterAsUInt16(7, static_cast<uint16_t>(Chapter));
  }
  return true;
}

void ThxDVD_VM::SetButton(uint16_t Button) {
  // Button 0 in a link means that the highlight stays where it is.
  if (Button != 0) FState.SPRM.SetRegisterAsUInt16(8, static_cast<uint16_t>(Button * 1024));
}

ThxDVDCommandContext ThxDVD_VM::CommandContext() { return {FState.SPRM, FState.GPRM, *FRandom}; }

// ---- Play rules ------------------------------------------------------------------------------

namespace {
ThxDVD_VM_Link MakeLink(uint8_t Op) {
  ThxDVD_VM_Link L;
  L.Op = Op;
  return L;
}
// An exit link stops the machine; a play link ends the loop in ProcessLink and leaves the current
// cell ready for reading.
const ThxDVD_VM_Link kExit = MakeLink(mVM_CmdExit);
const ThxDVD_VM_Link kPlayPack = MakeLink(mVM_CmdPlayPack);
// The link that runs the post part of a program chain, used when a saved cell cannot be resumed.
constexpr uint8_t kLinkTailPGC = 15;
// The machine's own link beyond the disc's codes: play program 1 of PGC
// Arg1 without its pre-commands (a post part's next PGC). Taken by the
// executor, so that PGCs that continue with each other without playing
// anything count passes instead of calling each other without end.
constexpr uint8_t kLinkNextPGCProgram = mVM_CmdCount;
}  // namespace

ThxDVD_VM_Link ThxDVD_VM::PlayPGC() {
  if (!FState.ProgramChain) return kExit;
  int Program = 1;
  // Random and shuffle are alike: playback goes on in order from the chosen program.
  const ThxDVD_PGC_PlaybackMode Mode = FState.ProgramChain->FPGCHeader.PlaybackMode;
  // Programs count from 1, hence the 1 added to the drawn number.
  if (!Mode.IsSequential()) Program = 1 + static_cast<int>(FRandom->Below(static_cast<uint32_t>(Mode.ProgramCount())));
  return PlayPGCAtProgram(Program);
}

ThxDVD_VM_Link ThxDVD_VM::PlayPGCAtProgram(int Program) {
  if (!FState.ProgramChain) return kExit;
  FState.ProgramNum = Program;
  FState.CellNum = 0;
  FState.CellBlock = 0;
  if (FState.ProgramChain->HasCommandTable()) {
    ThxDVD_VM_Link Link;
    ThxDVDCommandContext Context = CommandContext();
    // A link from the pre-commands wins: it is returned at once and the chosen program is not
    // started. The cell is already 0 by then, so nothing of the previous chain's position is left.
    if (DVDEvaluateCommandList(FState.ProgramChain->FCommandTable.FPreCommands, 0, -1, Context, Link)) return Link;
  }
  return PlayProgram();
}

ThxDVD_VM_Link ThxDVD_VM::PlayProgram() {
  if (!FState.ProgramChain) return kExit;
  if (FState.ProgramNum < 1) FState.ProgramNum = 1;
  // Going past the last program, as a next-program link may do, ends the chain with its post part.
  if (FState.ProgramNum > ProgramCount()) return PGCPost();
  FState.CellNum = FState.ProgramChain->FProgramMap[static_cast<size_t>(FState.ProgramNum - 1)];
  return PlayCell();
}

ThxDVD_VM_Link ThxDVD_VM::PlayCell() {
  if (!FState.ProgramChain) return kExit;
  const int Cells = CellCount();
  if (FState.CellNum < 1 || FState.CellNum > Cells) return kExit;
  const auto& Playback = FState.ProgramChain->FCellPlayback;
  const ThxDVD_PGC_CellCategory& Category = Playback[static_cast<size_t>(FState.CellNum - 1)].Category;
  if (Category.IsAngleBlock() && Category.BlockMode() == ThxDVD_PGC_CellCategory::cFirstOfAngle) {
    int A = 1, N = 1;
    CurrentAngle(A, N);
    // An angle that the title does not have, or one above 9, plays as angle 1.
    if (A < 1 || A > std::min(9, N)) A = 1;
    // The cells of a block stand in angle order: for a block starting at cell 5, angle 3 is cell
    // 7. If that cell is missing or not part of an angle block, the first cell is played.
    const int Angle = FState.CellNum + A - 1;
    if (Angle <= Cells && Playback[static_cast<size_t>(Angle - 1)].Category.IsAngleBlock()) FState.CellNum = Angle;
  }
  if (!SetProgramFromCell()) return PGCPost();
  // Makes playing the same cell again show up as a new position.
  FState.CellRestart += 1;
  // Playing a cell starts at its beginning; a caller that wants a later block stores it after this
  // method has run.
  FState.CellBlock = 0;
  return kPlayPack;
}

ThxDVD_VM_Link ThxDVD_VM::CellPost() {
  const ThxDVD_PGC_CellPlayback* Cell = CurrentCell();
  if (!Cell) return kExit;
  const ThxDVD_PGC& PGC = *FState.ProgramChain;
  const int K = Cell->Category.CellCommandNumber();
  // Cell commands count from 1 and 0 means none. A number beyond the list is passed over and
  // playback goes on.
  if (K != 0 && PGC.HasCommandTable() && K <= static_cast<int>(PGC.FCommandTable.FCellCommands.size())) {
    ThxDVD_VM_Link Link;
    ThxDVDCommandContext Context = CommandContext();
    // Runs just the one command. If it links, the cell number has not been advanced yet, so a
    // next-cell link counts from the cell that was played.
    if (DVDEvaluateCommandList(PGC.FCommandTable.FCellCommands, K - 1, 1, Context, Link)) return Link;
  }
  const ThxDVD_PGC_CellCategory Category = Cell->Category;
  FState.CellNum += 1;
  if (Category.BlockMode() != ThxDVD_PGC_CellCategory::cNormal && Category.IsAngleBlock()) {
    // Leaves out the remaining angles. In a block of cells 5 to 7 with cell 6 played, CellNum goes
    // to 7, is found to be the last angle and ends at 8. CurrentCell is null past the table, which
    // also ends the loop.
    while (const ThxDVD_PGC_CellPlayback* Next = CurrentCell()) {
      const auto Mode = Next->Category.BlockMode();
      if (Mode != ThxDVD_PGC_CellCategory::cMiddleOfAngle && Mode != ThxDVD_PGC_CellCategory::cLastOfAngle) break;
      FState.CellNum += 1;
    }
  }
  if (SetProgramFromCell() && FState.CellNum <= CellCount()) return PlayCell();
  return PGCPost();
}

// Ends a program chain in a fixed order: a link from the post commands comes first, then the next
// chain named in the header, and the root menu last.
ThxDVD_VM_Link ThxDVD_VM::PGCPost() {
  if (!FState.ProgramChain) return kExit;
  const ThxDVD_PGC& PGC = *FState.ProgramChain;
  if (PGC.HasCommandTable()) {
    ThxDVD_VM_Link Link;
    ThxDVDCommandContext Context = CommandContext();
    if (DVDEvaluateCommandList(PGC.FCommandTable.FPostCommands, 0, -1, Context, Link)) return Link;
  }
  const int Next = PGC.FPGCHeader.NextPGCNumber.Value();
  // A next number that the current domain does not have is treated like none, and the root menu is
  // tried.
  if (Next != 0 && DomainPGC(Next)) {
    ThxDVD_VM_Link Link = MakeLink(kLinkNextPGCProgram);
    Link.Arg1 = static_cast<uint16_t>(Next);
    return Link;
  }
  // The forced root-menu call is not made again from inside itself: an
  // unplayable root menu would otherwise recurse without end.
  if (FInForcedRootMenu) return kExit;
  FInForcedRootMenu = true;
  const bool Called = NavMenuCall(mRoot, true);
  FInForcedRootMenu = false;
  return Called ? MakeLink(mVM_CmdNOP) : kExit;
}

ThxDVD_VM_Link ThxDVD_VM::PlayRelatedPGC(int Number) {
  if (Number != 0 && SetPGCByNumber(Number)) return PlayPGC();
  return kExit;
}

ThxDVD_VM_Link ThxDVD_VM::ResumeLink(const ThxDVD_VM_Link& Link) {
  const ThxDVD_VM_ResumeState R = FState.Resume;
  if (R.VTSNum <= 0) return kExit;
  // The domain is set first so that SetTitleSet takes the title's picture size and SetPGCByNumber
  // searches the title chains.
  SetDomain(dVTS);
  if (!SetTitleSet(R.VTSNum)) return kExit;
  SetPGCByNumber(R.PGCNum);
  for (int I = 0; I < 5; ++I) FState.SPRM.SetRegisterAsUInt16(4 + I, R.SysRegisters[I].Value());
  // Register 8 has just been restored, so the button of the link has to come after it to take
  // effect.
  SetButton(Link.Arg1);
  // SetTitleSet cleared the chain, so a null here means that the saved chain number was not found.
  if (!FState.ProgramChain) return kExit;
  if (R.CellNum != 0) {
    FState.CellNum = R.CellNum;
    if (!SetProgramFromCell()) return MakeLink(kLinkTailPGC);
    // Playback goes on in the middle of the cell. PlayCell is not used, because it would set the
    // block back to 0 and choose the angle anew.
    FState.CellBlock = R.BlockNum;
    return kPlayPack;
  }
  FState.ProgramNum = 1;
  return PlayProgram();
}

// ---- Link executor ---------------------------------------------------------------------------

void ThxDVD_VM::ProcessLink(ThxDVD_VM_Link Link) {
  // Only the outermost call clears the count. Calls nested through a menu add to the same total,
  // so they share one limit.
  if (FLinkDepth == 0) FLinkPasses = 0;
  ++FLinkDepth;
  while (Link.Op != mVM_CmdPlayPack) {
    FState.JumpTracking += 1;
    // The message is logged at the first pass over the limit; outer calls that continue afterwards
    // take the branch below and exit without repeating it.
    if (++FLinkPasses == DVDLinkPassLimit + 1) {
      DVDLogLine("the disc's navigation goes round without reaching anything to play; playback stops");
      Link = kExit;
    } else if (FLinkPasses > DVDLinkPassLimit) {
      Link = kExit;
    }
    // A copy, because the cases replace Link while the arguments still belong to the link being
    // carried out.
    const ThxDVD_VM_Link L = Link;
    bool Stop = false;
    switch (L.Op) {
      case 4: SetButton(L.Arg1); Stop = true; break;
      case 5: SetButton(L.Arg1); Link = PlayCell(); break;
      // A cell number moved outside the chain makes PlayCell answer with an exit.
      case 6: SetButton(L.Arg1); FState.CellNum += 1; Link = PlayCell(); break;
      case 7: SetButton(L.Arg1); FState.CellNum -= 1; Link = PlayCell(); break;
      case 8: SetButton(L.Arg1); Link = PlayProgram(); break;
      case 9: SetButton(L.Arg1); FState.ProgramNum += 1; Link = PlayProgram(); break;
      case 10:
        SetButton(L.Arg1);
        // Going back from program 1 plays program 1 again.
        if (FState.ProgramNum > 1) FState.ProgramNum -= 1;
        Link = PlayProgram();
        break;
      case 11: SetButton(L.Arg1); Link = PlayPGC(); break;
      case 12:
      case 13:
      case 14: {
        SetButton(L.Arg1);
        int Number = 0;
        if (FState.ProgramChain) {
          const ThxDVD_PGC_Header& H = FState.ProgramChain->FPGCHeader;
          Number = L.Op == 12 ? H.NextPGCNumber.Value() : L.Op == 13 ? H.PrevPGCNumber.Value() : H.GoUpPGCNumber.Value();
        }
        Link = PlayRelatedPGC(Number);
        break;
      }
      case 15: SetButton(L.Arg1); Link = PGCPost(); break;
      case 16: Link = ResumeLink(L); break;
      case 17: Link = SetPGCByNumber(L.Arg1) ? PlayPGC() : kExit; break;
      case 18:
        SetButton(L.Arg2);
        // The chapter belongs to the title unit in register 5. PlayProgram starts it without the
        // chain's pre-commands, unlike case 24, which runs them.
        Link = JumpToTitleSetChapter(FState.VTSNum, FState.SPRM.GetRegisterAsUInt16(5), L.Arg1) ? PlayProgram()
                                                                                              : kExit;
        break;
      case 19: SetButton(L.Arg2); FState.ProgramNum = L.Arg1; Link = PlayProgram(); break;
      case 20: SetButton(L.Arg2); FState.CellNum = L.Arg1; Link = PlayCell(); break;
      case mVM_CmdExit: FState.Stopped = true; Stop = true; break;
      case 22: Link = JumpToTitle(L.Arg1, 1) ? PlayPGC() : kExit; break;
      case 23: Link = JumpToTitleSetChapter(FState.VTSNum, L.Arg1, 1) ? PlayPGC() : kExit; break;
      case 24:
        Link = JumpToTitleSetChapter(FState.VTSNum, L.Arg1, L.Arg2) ? PlayPGCAtProgram(FState.ProgramNum) : kExit;
        break;
      case 25: EnterFirstPlay(); Link = PlayPGC(); break;
      case 26:
        // Only a machine in first play or in a menu may take this link; from a title it stops
        // playback.
        if (FState.Domain == dNone || FState.Domain == dVTS) {
          Link = kExit;
          break;
        }
        SetDomain(dVMG);
        Link = FindMenuPGC(L.Arg1 & 0xFF) ? PlayPGC() : kExit;
        break;
      case 27: {
        // 0 means the current set. In the video manager's domain that number is itself 0, so such
        // a link exits. A set that is already loaded is not fetched again.
        const int Set = L.Arg1 != 0 ? L.Arg1 : FState.VTSNum;
        const bool Have = Set != 0 && (Set == FState.VTSNum && FState.VTS ? true : SetTitleSet(Set));
        if (!Have) FState.VTS = nullptr;
        if (!Have || !FState.VTS->GetHasVTSM_PGCI_UT()) {
          Link = kExit;
          break;
        }
        SetDomain(dVTSM);
        // Registers 4 and 5 are filled before PlayPGC, so the menu's pre-commands already see the
        // title it is opened for.
        FState.SPRM.SetRegisterAsUInt16(5, L.Arg2);
        if (FDVD->VMG())
          FState.SPRM.SetRegisterAsUInt16(
              4, static_cast<uint16_t>(FDVD->VMG()->VMG_TT_SRPT().FindTitleNumber(FState.VTSNum, L.Arg2)));
        Link = FindMenuPGC(L.Arg3) ? PlayPGC() : kExit;
        break;
      }
      case 28:
        // Tested before SetDomain, so a disc without these menus exits with the domain unchanged.
        if (!FDVD || !FDVD->VMG() || !FDVD->VMG()->GetHasVMGM_PGCI_UT()) {
          Link = kExit;
          break;
        }
        SetDomain(dVMG);
        Link = SetPGCByNumber(L.Arg1) ? PlayPGC() : kExit;
        break;
      // The place is saved first, since EnterFirstPlay clears the title set number.
      case 29: SaveResume(L.Arg1, 0); EnterFirstPlay(); Link = PlayPGC(); break;
      case 30:
      case 31:
        if (FState.Domain != dVTS || !FState.VTS) {
          Link = kExit;
          break;
        }
        // A call by a disc command resumes at the start of a cell: the one named in Arg2, or the
        // current one for 0.
        SaveResume(L.Arg2, 0);
        SetDomain(L.Op == 30 ? dVMG : dVTSM);
        Link = FindMenuPGC(L.Arg1 & 0xFF) ? PlayPGC() : kExit;
        break;
      case kLinkNextPGCProgram:
        if (!SetPGCByNumber(L.Arg1)) {
          Link = kExit;
          break;
        }
        // This path does not go through PlayPGCAtProgram, so it clears the old cell and block
        // itself.
        FState.CellNum = 0;
        FState.CellBlock = 0;
        Link = PlayProgram();
        break;
      case 32:
        if (FState.Domain != dVTS || !FDVD || !FDVD->VMG() || !FDVD->VMG()->GetHasVMGM_PGCI_UT()) {
          Link = kExit;
          break;
        }
        SaveResume(L.Arg2, 0);
        SetDomain(dVMG);
        // Arg1 is a chain number here, whereas case 30 looks for a menu id.
        Link = SetPGCByNumber(L.Arg1) ? PlayPGC() : kExit;
        break;
      // A link with an unknown code ends the loop and leaves the position as it is.
      default: Stop = true; break;
    }
    if (Stop) break;
  }
  --FLinkDepth;
}

void ThxDVD_VM::EnterFirstPlay() {
  SetDomain(dFirstPlay);
  SetNoPGC();
  // The first-play chain stands outside the menu tables, so it is set directly and has number 0.
  // Without a disc it stays null, and PlayPGC then exits.
  if (FDVD && FDVD->VMG()) FState.ProgramChain = &FDVD->VMG()->FirstPlayPGC();
  FState.ProgramChainNum = 0;
  FState.ProgramChainLayout = ThxDVD_VM_PGC_Blocks_Layout::Build(FState.ProgramChain);
}

bool ThxDVD_VM::StartFirstPlay() {
  // A machine that had stopped starts again with fresh registers; otherwise their values are kept.
  if (FState.Stopped) ResetRegisters();
  FState.Started = true;
  EnterFirstPlay();
  ProcessLink(PlayPGC());
  return !FState.Stopped;
}

bool ThxDVD_VM::CallMenu(ThxDVD_VM_MenuID MenuID) {
  const ThxDVD_Domain Old = FState.Domain;
  if (Old == dNone || Old == dFirstPlay) return false;
  // A menu call by the viewer keeps the block too, so ResumePlay goes on within the cell. This
  // must precede SetDomain, which may clear the title set number.
  if (Old == dVTS) SaveResume(FState.CellNum, FState.CellBlock);
  if (MenuID == mEscape || MenuID == mTitle) {
    if (!FDVD || !FDVD->VMG() || !FDVD->VMG()->GetHasVMGM_PGCI_UT()) return false;
    SetDomain(dVMG);
  } else if (MenuID >= mRoot && MenuID <= mPart) {
    if (!FState.VTS || !FState.VTS->GetHasVTSM_PGCI_UT()) return false;
    SetDomain(dVTSM);
  }
  if (SelectedLU() && FindMenuPGC(MenuID)) {
    ProcessLink(PlayPGC());
    return true;
  }
  SetDomain(Old);
  return false;
}

bool ThxDVD_VM::ResumePlay() {
  // The answer says that a saved place existed, not that playing it succeeded; a failure shows as
  // Stopped in the state.
  if (FState.Resume.VTSNum < 1) return false;
  ThxDVD_VM_Link Link;
  Link.Op = 16;
  ProcessLink(Link);
  return true;
}

bool ThxDVD_VM::PlayTitle(int TitleNum, int Chapter) {
  if (!JumpToTitle(TitleNum, Chapter)) return false;
  ThxDVD_VM_Link Link = PlayPGCAtProgram(FState.ProgramNum);
  // If the pre-commands lead somewhere else, that link is dropped and the requested program is
  // played directly. What the commands wrote to the registers remains.
  if (Link.Op != mVM_CmdPlayPack) Link = PlayProgram();
  ProcessLink(Link);
  return true;
}

bool ThxDVD_VM::OpenVOB(int VTSNumber, ThxDVD_Domain Domain) {
  // An open VOB set is reused as long as set and domain match, so that repeated reads do not open
  // it again.
  if (FVOB && FVOB->TagVTSNum == VTSNumber && FVOB->TagDomain == Domain) return true;
  FVOB.reset();
  if (!FDVD) return false;
  // A failure to open is reported as false; the exception does not reach the caller.
  try {
    FVOB = FDVD->CreateVOB(VTSNumber, Domain);
  } catch (const std::exception&) {
    FVOB.reset();
  }
  return FVOB != nullptr;
}

bool ThxDVD_VM::ReadBlock(uint8_t* Dest, int64_t Sector) {
  // OpenVOB has to succeed first. Dest must have room for one whole pack.
  if (!FVOB || Sector < 0) return false;
  try {
    FVOB->GetRawPackBuf(Sector, Dest);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool ThxDVD_VM::EvaluateSingleCommand(const ThxDVD_VM_Instruction& Command) {
  ThxDVDCommandContext Context = CommandContext();
  const ThxDVDCommandResult Result = DVDEvaluateCommand(Command, Context);
  // False means only that the command gave no link; it may still have changed registers.
  if (Result.Outcome != TDVDCommandOutcome::coLink) return false;
  ProcessLink(Result.Link);
  return true;
}

}  // namespace zv
