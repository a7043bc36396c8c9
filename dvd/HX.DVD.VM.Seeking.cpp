// Seeking and positions: titles and chapters, block positions over the
// counted cells of a program or program chain, and time seeks through the
// title's time map.
#include "HX.DVD.VM.h"

#include <algorithm>

namespace zv {

bool ThxDVD_VM::NavGetDomain(ThxDVD_Domain& Domain) const {
  Domain = FState.Domain;
  // Domain is filled in even when the answer is false; the result tells only whether playback has
  // been started.
  return FState.Started;
}

bool ThxDVD_VM::NavGetTitleCount(int& TitleCount) const {
  TitleCount = FDVD ? FDVD->GetDVDTitleCount() : 0;
  return true;
}

bool ThxDVD_VM::NavGetTitleAngleCount(int TitleNum, int& AngleCount) const {
  AngleCount = 0;
  // Titles count from 1 here, while GetDVDTitleDetails takes an index from 0, so title 1 is looked
  // up as 0. AngleCount is already 0 when a number is refused.
  if (!FDVD || TitleNum < 1 || TitleNum > FDVD->GetDVDTitleCount()) return false;
  AngleCount = FDVD->GetDVDTitleDetails(TitleNum - 1).NumberOfAngles;
  return true;
}

bool ThxDVD_VM::NavGetTitleChapterCount(int TitleNum, int& ChapterCount) const {
  ChapterCount = 0;
  if (!FDVD || TitleNum < 1 || TitleNum > FDVD->GetDVDTitleCount()) return false;
  ChapterCount = FDVD->GetDVDTitleDetails(TitleNum - 1).NumberOfChapters.Value();
  return true;
}

// Works backwards from the position: the chapter table of the title set turns program chain and
// program into a title unit and chapter, and the disc's title table turns set and unit into the
// disc-wide title number. In a menu the answer is true with TitleNum left at 0, so a caller that
// needs a title must test the number too.
bool ThxDVD_VM::TitleOfPosition(int& TitleNum, int& ChapterNum) const {
  TitleNum = 0;
  ChapterNum = 0;
  if (FState.Domain == dVTS) {
    if (!FState.VTS || !FDVD || !FDVD->VMG()) return false;
    int Unit = 0;
    FState.VTS->VTS_PTT_SRPT().GetChapterAndTitleUnitNumbers(FState.ProgramChainNum, FState.ProgramNum, Unit,
                                                             ChapterNum);
    TitleNum = Unit > 0 ? FDVD->VMG()->VMG_TT_SRPT().FindTitleNumber(FState.VTSNum, Unit) : 0;
    return TitleNum > 0;
  }
  if ((FState.Domain == dVMG || FState.Domain == dVTSM) && FState.ProgramNum > 0) {
    // In a menu the chapter is the menu id of the current program chain.
    const TVxxM_LU* LU = SelectedLU();
    const int Row = FState.ProgramChainNum - 1;
    if (!LU || Row < 0 || Row >= static_cast<int>(LU->LURows.size())) return false;
    // FindMenuPGC matches the menu id plus 128, so the low four bits give the id back: a PGCType
    // of 131 (0x83) yields 3.
    ChapterNum = LU->LURows[static_cast<size_t>(Row)].PGCType & 0x0F;
    return true;
  }
  return false;
}

bool ThxDVD_VM::NavGetCurrentTitleInfo(int& TitleNum, int& ChapterNum) const {
  return TitleOfPosition(TitleNum, ChapterNum);
}

bool ThxDVD_VM::NavGetCurrentTitleProgram(int& TitleNum, int& PGCNum, int& ProgramNum) const {
  int Chapter = 0;
  // The answer is ignored on purpose of the result below: a failed lookup has already set TitleNum
  // to 0, and program chain and program are still reported.
  TitleOfPosition(TitleNum, Chapter);
  if (FState.Domain != dVTS) TitleNum = 0;
  PGCNum = FState.ProgramChainNum;
  ProgramNum = FState.ProgramNum;
  return FState.Started && FState.ProgramChain;
}

bool ThxDVD_VM::NavPlayTitle(int TitleNum, int Chapter) {
  if (!FState.Started || !FState.ProgramChain || !FDVD || TitleNum < 1 || TitleNum > FDVD->GetDVDTitleCount())
    return false;
  int Chapters = 0;
  NavGetTitleChapterCount(TitleNum, Chapters);
  // A chapter outside the title falls back to the first one; asking for chapter 12 of a title with
  // 8 starts chapter 1.
  if (Chapter <= 0 || Chapter > Chapters) Chapter = 1;
  // At depth 0 ProcessLink starts a new pass count, so passes used up by earlier navigation do not
  // count against this title.
  FLinkDepth = 0;
  if (!PlayTitle(TitleNum, Chapter)) return false;
  // Raising the counter makes FNav->CurPos out of date, and NavGetBlockPosition refuses to answer
  // until the two agree again.
  FState.HopTracking += 1;
  FState.JumpTracking += 1;
  return true;
}

bool ThxDVD_VM::NavPlayChapter(int Chapter) {
  int Title = 0, Current = 0;
  // A menu position succeeds with title 0, which is why the number is tested as well.
  if (!TitleOfPosition(Title, Current) || Title == 0) return false;
  return NavPlayTitle(Title, Chapter);
}

bool ThxDVD_VM::NavGetPGCPosition(int64_t& CurPTS, int64_t& DurationPTS) const {
  CurPTS = 0;
  DurationPTS = 0;
  if (!FState.ProgramChain || FState.CellNum <= 0 || FState.CellNum > CellCount()) return false;
  DurationPTS = FState.ProgramChainLayout.TotalTime;
  CurPTS = CurrentCellPGCStart() + FNav->CurCellTime;
  return true;
}

// Gives the cells as an inclusive range counted from 1, for the whole program chain or for the
// current program. With a program map of 1, 4, 6 and 8 cells, program 2 covers cells 4 to 5 and
// program 3 covers 6 to 8.
bool ThxDVD_VM::CellRange(bool RelPGC, int& First, int& Last) const {
  First = Last = 0;
  if (!FState.ProgramChain || CellCount() == 0) return false;
  if (RelPGC) {
    First = 1;
    Last = CellCount();
    return true;
  }
  const auto& Map = FState.ProgramChain->FProgramMap;
  const int Program = FState.ProgramNum;
  if (Program < 1 || Program > static_cast<int>(Map.size())) return false;
  First = Map[static_cast<size_t>(Program - 1)];
  Last = Program < static_cast<int>(Map.size()) ? Map[static_cast<size_t>(Program)] - 1 : CellCount();
  // A map entry may point past the cell table; the end is cut to the table here and an empty range
  // is refused below.
  Last = std::min(Last, CellCount());
  return First >= 1 && First <= Last;
}

// The angles of a block are alternatives to each other, so only its first cell counts towards a
// length. CellNum must lie in 1 ... CellCount() of a set program chain; it is not checked here.
bool ThxDVD_VM::IsCountedCell(int CellNum) const {
  const ThxDVD_PGC_CellCategory& C = FState.ProgramChain->FCellPlayback[static_cast<size_t>(CellNum - 1)].Category;
  return !(C.IsAngleBlock() && C.BlockMode() != ThxDVD_PGC_CellCategory::cFirstOfAngle);
}

bool ThxDVD_VM::NavGetBlockPosition(int64_t& Block, int64_t& BlockCount, bool RelPGC) const {
  Block = -1;
  BlockCount = 0;
  if (!FState.Started || FState.Stopped || !FState.ProgramChain) return false;
  const ThxDVD_VM_Position& Cur = FNav->CurPos;
  // The sector in FNav belongs to CurPos. Once the machine has hopped, changed domain or title
  // set, or restarted a cell, that sector describes the old place and must not be measured against
  // the new cell.
  if (Cur.HopTracking != FState.HopTracking || Cur.Domain != FState.Domain || Cur.VTSNum != FState.VTSNum ||
      Cur.CellRestart != FState.CellRestart)
    return false;
  int First = 0, Last = 0;
  if (!CellRange(RelPGC, First, Last)) return false;
  const int64_t Sector = FNav->VOBU.StartBlock + FNav->VOBU.BlockNum;
  bool Found = false;
  for (int C = First; C <= Last; ++C) {
    if (!IsCountedCell(C)) continue;
    const ThxDVD_PGC_CellPlayback& Cell = FState.ProgramChain->FCellPlayback[static_cast<size_t>(C - 1)];
    if (C == FState.CellNum) {
      // BlockCount still holds the counted cells before this one. With cells of 100 and 50 blocks
      // and a sector 20 past the start of the second, Block is 120 and the final count 150.
      Block = BlockCount + (Sector - Cell.FirstVOBUStartSector.Value());
      Found = true;
    }
    BlockCount += DVDCellBlockCount(Cell);
  }
  if (!Found) Block = -1;
  return Block >= 0;
}

const ThxDVD_VOBU_ADMAP* ThxDVD_VM::DomainVOBUMap() const {
  switch (FState.Domain) {
    case dFirstPlay:
    case dVMG:
      return FDVD && FDVD->VMG() && FDVD->VMG()->GetHasVMGM_VOBU_ADMAP() ? &FDVD->VMG()->VMGM_VOBU_ADMAP() : nullptr;
    case dVTS: return FState.VTS ? &FState.VTS->VTS_VOBU_ADMAP() : nullptr;
    case dVTSM: return FState.VTS ? &FState.VTS->VTSM_VOBU_ADMAP() : nullptr;
    default: return nullptr;
  }
}

void ThxDVD_VM::EnterCellAtBlock(int CellNum, int64_t Block) {
  // PlayCell sets CellBlock to 0, so the block is stored after the link has run. It is stored only
  // if the machine is still in the requested cell: an angle choice or a link may have led to
  // another cell, where the offset would mean nothing.
  ResetClocks();
  FState.CellNum = CellNum;
  FLinkDepth = 0;
  ProcessLink(PlayCell());
  if (FState.CellNum == CellNum) FState.CellBlock = Block;
}

bool ThxDVD_VM::NavSetBlockPosition(int64_t Offset, TDVDSeekOrigin Origin, bool RelPGC, int64_t& NewBlock) {
  NewBlock = -1;
  // No block seek is made while the current position has a still.
  if (FNav->CurPos.Still != 0 || !FState.ProgramChain) return false;
  int First = 0, Last = 0;
  if (!CellRange(RelPGC, First, Last)) return false;
  const auto& Cells = FState.ProgramChain->FCellPlayback;
  const int64_t Sector = FNav->VOBU.StartBlock + FNav->VOBU.BlockNum;
  int Current = 0;
  int64_t N = 0, CurrentBlock = -1;
  for (int C = First; C <= Last; ++C) {
    const ThxDVD_PGC_CellPlayback& Cell = Cells[static_cast<size_t>(C - 1)];
    // The current cell is found by the sector being read, not by CellNum; if no cell in the range
    // holds it, the seek is refused.
    if (Cell.SectorInCell(Sector)) Current = C;
    if (!IsCountedCell(C)) continue;
    if (C == FState.CellNum && Cell.SectorInCell(Sector)) CurrentBlock = N + Sector - Cell.FirstVOBUStartSector.Value();
    N += DVDCellBlockCount(Cell);
  }
  if (Current == 0) return false;
  int64_t T = 0;
  switch (Origin) {
    case TDVDSeekOrigin::soBeginning: T = Offset; break;
    // From the end the offset counts backwards: with N = 1000 an offset of 1 gives block 999,
    // while 0 gives 1000 and is refused below.
    case TDVDSeekOrigin::soEnd: T = N - Offset; break;
    case TDVDSeekOrigin::soCurrent:
      if (CurrentBlock < 0) return false;
      T = CurrentBlock + Offset;
      break;
  }
  if (T < 0 || T >= N) return false;
  const ThxDVD_VOBU_ADMAP* Map = DomainVOBUMap();
  if (!Map) return false;
  int Target = 0;
  int64_t S = -1;
  for (int C = First; C <= Last; ++C) {
    if (!IsCountedCell(C)) continue;
    const int64_t Size = DVDCellBlockCount(Cells[static_cast<size_t>(C - 1)]);
    // Takes whole cells off T until the rest falls inside one. With cells of 100 and 50 blocks, T
    // = 120 becomes block 20 of the second.
    if (T >= Size) {
      T -= Size;
      continue;
    }
    Target = C;
    S = Cells[static_cast<size_t>(C - 1)].FirstVOBUStartSector.Value() + T;
    break;
  }
  if (Target == 0) return false;
  // A short step forward may fall in the VOBU already being read, and rounding down to its start
  // would not advance. The search is then repeated with the flag set, and a result past the cell's
  // end moves on to the next cell's first sector.
  if (Target == Current && S >= Sector) {
    int64_t Start = -1;
    if (!Map->FindVOBUStart(S, false, Start)) return false;
    if (Start <= Sector) {
      if (!Map->FindVOBUStart(S, true, Start)) return false;
      S = Start;
      if (S > Cells[static_cast<size_t>(Target - 1)].LastVOBUEndSector.Value()) {
        if (Target >= Last) return false;
        Target += 1;
        S = Cells[static_cast<size_t>(Target - 1)].FirstVOBUStartSector.Value();
      }
    }
  }
  int64_t VOBUStart = -1;
  if (!Map->FindVOBUStart(S, false, VOBUStart)) return false;
  const int64_t CellFirst = Cells[static_cast<size_t>(Target - 1)].FirstVOBUStartSector.Value();
  NewBlock = CellFirst;
  EnterCellAtBlock(Target, VOBUStart - CellFirst);
  FState.HopTracking += 8192;
  FState.JumpTracking += 1;
  return true;
}

// Finds a rough place in the time map first; with HiAccuracy it then walks the NAV packs from
// there to the last VOBU reached that does not start after SeekPTS. If that is the cell and block
// already set, nothing is changed.
bool ThxDVD_VM::NavSetPGCPosition(int64_t SeekPTS, int64_t& NewPTS, bool ProcessCommands, bool HiAccuracy) {
  NewPTS = -1;
  const ThxDVD_PGC* PGC = FState.ProgramChain;
  const ThxDVD_VTS_TMAP* Map = FState.PGCTimeMap;
  if (!PGC || !FState.VTS || FNav->CurPos.Still != 0 || !Map || Map->FEntries.empty()) return false;
  // A time unit of 0 would divide by zero.
  const int64_t U = int64_t{Map->TimeUnit} * 90000;
  if (U == 0) return false;
  // Entry E holds the VOBU that contains time (E + 1) * U; before the first
  // entry's time the program chain's first cell starts.
  const int64_t Entries = static_cast<int64_t>(Map->FEntries.size());
  // With a time unit of 4 seconds U is 360000. Seeking to 40 seconds (3600000) gives entry 9;
  // HiAccuracy takes entry 8, at 36 seconds, so that the walk begins before the target.
  int64_t E = SeekPTS / U - 1 - (HiAccuracy ? 1 : 0);
  // An E of -1 stands for the start of the program chain; times past the map stop at its last
  // entry.
  E = std::max<int64_t>(-1, std::min(E, Entries - 1));
  if (E < 0 && !PGC->HasCellPlayback()) E = 0;
  int64_t Result = E >= 0 ? int64_t{Map->FEntries[static_cast<size_t>(E)].Sector()}
                          : int64_t{PGC->FCellPlayback.front().FirstVOBUStartSector.Value()};
  int Cell = PGC->FindCellNumForSector(Result);
  if (Cell == 0) return false;
  const auto& Layout = FState.ProgramChainLayout.Cells;
  if (!HiAccuracy || !PGC->HasCellPlayback()) {
    NewPTS = U * (E + 1);
  } else {
    if (!OpenVOB(FState.VTSNum, FState.Domain)) return false;
    int64_t S = Result;
    int ReadCell = Cell;
    bool FirstRead = true;
    for (;;) {
      // Read aside: the packs being delivered keep their NAV pack.
      const ThxDVD_PCI* PCI = nullptr;
      const ThxDVD_DSI* DSI = nullptr;
      if (!ReadBlock(FBlockBuffer.data(), S) || !ParseNavPack(FBlockBuffer.data(), PCI, DSI)) return false;
      const int64_t T = Layout[static_cast<size_t>(ReadCell - 1)].PGCStartTime + DSI->DSI_GI.C_ELTM.AsPTS();
      // The first time is kept even if it is already past SeekPTS, since Result then stays at this
      // VOBU and NewPTS has to describe it.
      if (FirstRead) {
        NewPTS = T;
        FirstRead = false;
      }
      if (T > SeekPTS) break;
      Result = S;
      Cell = ReadCell;
      NewPTS = T;
      // The walk needs a step forward; at the end of a cell it goes on at the
      // next cell's first VOBU, within this program chain.
      const uint32_t NextVideo = DSI->VOBU_SRI.NVWV.Value();
      // The top bit is masked off; the low 31 bits are the distance in sectors. A distance of 0
      // would read the same pack for ever, so the walk ends there.
      const int64_t Step = NextVideo & 0x7FFFFFFF;
      if (NextVideo != DVDNoNextVideoVOBU && Step == 0) break;
      const ThxDVD_PGC_CellPlayback& Here = PGC->FCellPlayback[static_cast<size_t>(ReadCell - 1)];
      if (NextVideo != DVDNoNextVideoVOBU && Here.SectorInCell(S + Step)) {
        S += Step;
        continue;
      }
      int NextCell = ReadCell + 1;
      while (NextCell <= CellCount() && !IsCountedCell(NextCell)) ++NextCell;
      if (NextCell > CellCount()) break;
      const int64_t NextStart = PGC->FCellPlayback[static_cast<size_t>(NextCell - 1)].FirstVOBUStartSector.Value();
      // Going on only to a higher sector keeps S rising with each pass, so the walk cannot circle.
      if (NextStart <= S) break;
      S = NextStart;
      ReadCell = NextCell;
    }
  }
  const int64_t Block = Result - PGC->FCellPlayback[static_cast<size_t>(Cell - 1)].FirstVOBUStartSector.Value();
  if (Cell == FState.CellNum && Block == FState.CellBlock) return true;
  ResetClocks();
  if (ProcessCommands) {
    EnterCellAtBlock(Cell, Block);
  } else {
    // Without commands the position is just written: PlayCell does not run, so no angle is chosen
    // and CellRestart stays as it was.
    FState.CellNum = Cell;
    SetProgramFromCell();
    FState.CellBlock = Block;
  }
  FState.HopTracking += 8192;
  return true;
}

}  // namespace zv
