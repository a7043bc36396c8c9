// Pack delivery: the request protocol of the decoder, NAV packs moving the
// reading position from VOBU to VOBU (angles included), stills and waits.
#include <algorithm>
#include <cstring>
#include <string>

#include "HX.DVD.Reader.h"
#include "HX.DVD.VM.h"

namespace zv {

// Copies a small event record into FBlockBuffer, the buffer that sector reads also use, and points
// Pack at it. The caller must use the record before the next request overwrites it.
template <typename T>
void ThxDVD_VM::Payload(const T& Value, const uint8_t*& Pack, int& Size) {
  static_assert(sizeof(T) <= DVDPackSize);
  std::memcpy(FBlockBuffer.data(), &Value, sizeof(T));
  Pack = FBlockBuffer.data();
  Size = static_cast<int>(sizeof(T));
}

// CellNum counts from 1 and the layout from 0. A cell number outside the layout answers 0, so
// clock sums still work without a current cell.
int64_t ThxDVD_VM::CurrentCellPGCStart() const {
  const int Index = FState.CellNum - 1;
  const auto& Cells = FState.ProgramChainLayout.Cells;
  return Index >= 0 && Index < static_cast<int>(Cells.size()) ? Cells[static_cast<size_t>(Index)].PGCStartTime : 0;
}

void ThxDVD_VM::ResetClocks() {
  FNav->CurCellTime = 0;
  FNav->CurVOBUClock = -1;
  FNav->CurVOBUClockEnd = -1;
  FNav->CurVOBUPTSAdj = 0;
}

// Parses the pack inside FBlockBuffer, then keeps copies in FNav, because the next payload or
// sector overwrites the buffer. On failure the previous PCI, DSI and saved pack stay as they were.
bool ThxDVD_VM::ReadNavPack(int64_t Sector) {
  if (!ReadBlock(FBlockBuffer.data(), Sector)) return false;
  const ThxDVD_PCI* PCI = nullptr;
  const ThxDVD_DSI* DSI = nullptr;
  if (!ParseNavPack(FBlockBuffer.data(), PCI, DSI)) return false;
  FNavSkips = 0;
  ThxDVD_VM_NavInfo& N = *FNav;
  std::memcpy(N.LastNavBlockBuf, FBlockBuffer.data(), DVDPackSize);
  N.LastNavBlockBufValid = true;
  // Taken before the copy below replaces the old PCI.
  const uint8_t OldStatus = N.PCI.HLI.HLI_GI.HLI_SS.FBytes[1];
  std::memcpy(&N.PCI, PCI, sizeof(ThxDVD_PCI));
  std::memcpy(&N.DSI, DSI, sizeof(ThxDVD_DSI));
  const uint8_t NewStatus = N.PCI.HLI.HLI_GI.HLI_SS.FBytes[1];
  // Stays set until a highlight event is delivered. A status going from 2 to 0 raises it, as does
  // any new status of 1; 0 to 2 or 2 to 2 does not.
  N.HilightChanged = N.HilightChanged || (OldStatus != 0 && NewStatus == 0) || NewStatus == 1;
  return true;
}

// One NAV pack that cannot be read (or is none) does not stop the disc:
// the request fails as a read error, and the next one reads the NAV pack of
// the next VOBU of the domain's address map when that lies in the cell, or
// ends the cell (its post part runs) when none does. After DVDNavSkipLimit
// such packs in a row nothing further is taken to be readable: playback
// stops.
bool ThxDVD_VM::SkipUnreadableNav(int64_t Sector, ThxDVD_VM_Pack_Status& Status) {
  Status = psReadError;
  // ReadNavPack clears this count on success, so only consecutive failures add up. After the stop,
  // the next request answers psStop.
  if (++FNavSkips > DVDNavSkipLimit) {
    DVDLogLine("no NAV pack could be read in " + std::to_string(DVDNavSkipLimit) + " VOBUs; playback stops");
    FState.Stopped = true;
    return false;
  }
  int64_t Next = -1;
  if (const ThxDVD_VOBU_ADMAP* Map = DomainVOBUMap()) {
    const auto& Starts = Map->FStartSectors;
    // Needs ascending starts. The strict comparison passes over the failed VOBU itself: with
    // starts 0, 120 and 300, sector 120 gives 300.
    const auto Above = std::upper_bound(Starts.begin(), Starts.end(), Sector,
                                        [](int64_t S, const ThxBigEndian32& Start) { return S < Start.Value(); });
    if (Above != Starts.end()) Next = Above->Value();
  }
  const ThxDVD_PGC_CellPlayback* Cell = CurrentCell();
  ThxDVD_VM_VOBU_Pos& VOBU = FNav->VOBU;
  // Describes a VOBU with nothing left to deliver, so the next request goes straight to StartBlock
  // + Next. For sector 120 and a next start of 300, Next is 180.
  VOBU.StartBlock = Sector;
  VOBU.LastBlockRel = 0;
  VOBU.BlockNum = 0;
  const bool Goes = Next > Sector && Cell && Cell->SectorInCell(Next);
  VOBU.Next = Goes ? Next - Sector : DVDNoNextVOBU;
  DVDLogLine("the NAV pack at sector " + std::to_string(Sector) + " could not be read; " +
             (Goes ? "reading goes on at sector " + std::to_string(Next) : std::string("the cell ends there")));
  return false;
}

namespace {
// The offset is sign and magnitude, not two's complement: bit 31 means backwards and the low 30
// bits are the distance. 0x80000010 gives -16.
int64_t SignedOffset(uint32_t Value) {
  const int64_t Offset = Value & 0x3FFFFFFF;
  return (Value & 0x80000000u) ? -Offset : Offset;
}
}  // namespace

// Turns a NAV pack into the reading position: its own sector, the last block to deliver and the
// distance to the next VOBU, both relative to that sector. The plain successor is set first and an
// angle entry may then replace it. BlockNum is left for the caller to reset.
void DVDNavProcess(const ThxDVD_PCI& PCI, const ThxDVD_DSI& DSI, int Angle, int AngleCount,
                   ThxDVD_VM_VOBU_Pos& VOBU) {
  VOBU.StartBlock = DSI.DSI_GI.NV_PCK_LBN.Value();
  VOBU.LastBlockRel = DSI.DSI_GI.VOBU_EA.Value();
  VOBU.Next = DSI.VOBU_SRI.NV.Value() & 0x3FFFFFFF;
  // An offset of 0 would deliver the same VOBU for ever: it ends the cell.
  if (VOBU.Next == 0) VOBU.Next = DVDNoNextVOBU;
  const uint16_t Category = DSI.SML_PBI.IVLU.Value();
  // Angle tables hold 9 entries: another angle number counts as angle 1.
  if (Angle < 1 || Angle > std::min(9, AngleCount)) Angle = 1;
  // Both bits of the mask must be set for the angle tables to apply; a category of 0x4000 keeps
  // the plain successor.
  if (AngleCount == 0 || (Category & 0x5000) != 0x5000) return;
  const uint32_t NonSeamless = PCI.NSML_AGLI[Angle - 1].Value();
  // A non-seamless entry takes precedence over the seamless one. If its distance bits are all 0,
  // the plain successor stays, but the seamless table is still not consulted.
  if (NonSeamless != 0) {
    if ((NonSeamless & 0x3FFFFFFF) != 0) VOBU.Next = SignedOffset(NonSeamless);
    return;
  }
  const uint32_t Address = DSI.SML_AGL[Angle - 1].Address.Value();
  if (Address != 0) {
    // The seamless branch also moves the end of delivery to IVLU_EA, so blocks up to there go out
    // before the move to the angle's next address.
    VOBU.LastBlockRel = DSI.SML_PBI.IVLU_EA.Value();
    VOBU.Next = SignedOffset(Address);
  }
}

// The PGC's still counts only after its last cell. Stills of 10 and 20 give 30 there and 10 on an
// earlier cell; 200 and 100 give 254, because 255 means infinite.
int DVDPositionStill(int CellStill, int PGCStill, bool LastCell) {
  if (!LastCell || CellStill == 255) return CellStill;
  // An infinite still stays infinite; a finite sum stays finite.
  return PGCStill == 255 ? 255 : std::min(CellStill + PGCStill, 254);
}

void ThxDVD_VM::ProcessNav() {
  int A = 1, Count = 1;
  CurrentAngle(A, Count);
  DVDNavProcess(FNav->PCI, FNav->DSI, A, Count, FNav->VOBU);
}

// Moves reading to NextPos. It leaves an empty VOBU with Next 0, so the following request reads
// the NAV pack at Start itself. If the VOB cannot be opened, CurPos.HopTracking stays behind and
// the next request tries the hop again.
bool ThxDVD_VM::Hop() {
  ThxDVD_VM_NavInfo& N = *FNav;
  int A = 1, Count = 1;
  CurrentAngle(A, Count);
  int64_t Start = N.NextPos.CellSectorStart + N.NextPos.CellBlockIdx;
  // Only a counter step of at least 8192 with several angles looks up the angle's VOBU here: from
  // 10, a value of 8202 does, 11 does not.
  if (N.NextPos.HopTracking >= N.CurPos.HopTracking + 8192 && Count > 1) {
    if (!OpenVOB(N.NextPos.Domain == dVTS || N.NextPos.Domain == dVTSM ? N.NextPos.VTSNum : 0, N.NextPos.Domain))
      return false;
    // A target whose NAV pack cannot be read keeps its own VOBU; the next
    // request meets the same pack and skips it.
    if (ReadNavPack(Start)) {
      ProcessNav();
      if (N.VOBU.Next != DVDNoNextVOBU) N.VOBU.StartBlock += N.VOBU.Next;
      FState.CellBlock = N.VOBU.StartBlock - N.NextPos.CellSectorStart;
      // Reading goes on at the angle's VOBU.
      Start = N.VOBU.StartBlock;
    }
  }
  N.CurPos.HopTracking = N.NextPos.HopTracking;
  N.VOBU.StartBlock = Start;
  N.VOBU.LastBlockRel = 0;
  N.VOBU.BlockNum = 0;
  N.VOBU.Next = 0;
  return true;
}

// Can run twice for one cell. With a still, the first call only records it and sets SyncWait,
// holding back the post part. After NavStillSkip the next request comes here again, and SkipStill
// lets the post part run.
bool ThxDVD_VM::CellEnd() {
  ThxDVD_VM_NavInfo& N = *FNav;
  N.CurPos.Still = N.NextPos.Still;
  if ((N.CurPos.Still != 0 || N.PCI.HLI.HasHighlight()) && !N.SyncWaitSkip) N.SyncWait = true;
  if (N.CurPos.Still == 0 || N.SkipStill) {
    ProcessLink(CellPost());
    N.CurPos.Still = 0;
    N.SkipStill = false;
    N.SyncWaitSkip = false;
  }
  return true;
}

// Reports one event per request. Each call takes the first difference between NextPos and CurPos,
// brings that part of CurPos up to date and returns, so several changes drain over successive
// calls before any block is read. Hop, wait, stop and NOP events succeed with a null Pack.
bool ThxDVD_VM::NavGetNextPack(const uint8_t*& Pack, int& Size, ThxDVD_VM_Pack_Status& Status) {
  Pack = nullptr;
  Size = 0;
  Status = psError;
  FLinkDepth = 0;
  if (!FDVD) return false;
  if (!FState.Started) {
    if (!StartFirstPlay() || !FState.ProgramChain) return false;
  }
  if (FState.Stopped) {
    Status = psStop;
    // The stop is reported once; the following request goes through StartFirstPlay.
    FState.Started = false;
    return true;
  }
  ThxDVD_VM_NavInfo& N = *FNav;
  N.NextPos = VMPos();
  ThxDVD_VM_Position& Cur = N.CurPos;
  const ThxDVD_VM_Position& Next = N.NextPos;
  if (Next.HopTracking != Cur.HopTracking) {
    if (!Hop()) return false;
    Status = psHop;
    return true;
  }
  const bool HighlightDue = Next.ButtonHighlight != Cur.ButtonHighlight || N.HilightChanged;
  auto Highlight = [&]() {
    Cur.ButtonHighlight = Next.ButtonHighlight;
    N.HilightChanged = false;
    Payload(int32_t{Next.ButtonHighlight}, Pack, Size);
    Status = psChangeHighlight;
    return true;
  };
  if (N.SyncWait) {
    if (Next.ProgramChainTag == Cur.ProgramChainTag && HighlightDue) return Highlight();
    Status = psWait;
    return true;
  }
  if (!FVOB || Cur.Domain != Next.Domain || Cur.VTSNum != Next.VTSNum) {
    const int NewVTS = Next.Domain == dVTS || Next.Domain == dVTSM ? Next.VTSNum : 0;
    // Built while Cur still holds the old domain. If opening fails, Cur is unchanged and the next
    // request attempts the same change.
    Payload(ThxDVD_VM_VTSChange{Cur.VTSNum, Cur.Domain, NewVTS, Next.Domain}, Pack, Size);
    if (!OpenVOB(NewVTS, Next.Domain)) {
      Pack = nullptr;
      Size = 0;
      return false;
    }
    Cur.VTSNum = Next.VTSNum;
    Cur.Domain = Next.Domain;
    N.CLUTChanged = true;
    N.HilightChanged = true;
    // The -1 values match no real cell or register, so the cell, subpicture and audio events
    // follow for the new domain.
    Cur.CellNum = -1;
    Cur.SubpictureReg = -1;
    Cur.AudioReg = -1;
    Status = psChangeVTS;
    return true;
  }
  if (Next.ProgramChainTag != Cur.ProgramChainTag) {
    Cur.ProgramChainTag = Next.ProgramChainTag;
    ThxDVD_VM_PGCChange Change;
    Change.PGC = FState.ProgramChain;
    Change.AudioSubstreamID = NavGetActiveAudioSubstreamID();
    Change.StillTime = FState.ProgramChain ? FState.ProgramChain->FPGCHeader.StillTime : 0;
    Payload(Change, Pack, Size);
    Status = psChangePGC;
    return true;
  }
  if (Next.CellNum != Cur.CellNum || Next.CellRestart != Cur.CellRestart ||
      Next.CellSectorStart != Cur.CellSectorStart) {
    Cur.CellNum = Next.CellNum;
    Cur.CellRestart = Next.CellRestart;
    Cur.CellSectorStart = Next.CellSectorStart;
    Cur.CellBlockIdx = Next.CellBlockIdx;
    N.VOBU = ThxDVD_VM_VOBU_Pos{};
    N.VOBU.StartBlock = Next.CellSectorStart + Next.CellBlockIdx;
    ResetClocks();
    N.CellPGCTime = CurrentCellPGCStart();
    N.CLUTChanged = true;
    N.HilightChanged = true;
    Cur.SubpictureReg = -1;
    Cur.AudioReg = -1;
    // A release given for one cell end does not carry over to the next.
    N.SyncWaitSkip = false;
    Payload(ThxDVD_VM_CellChange{Next.CellNum, FState.ProgramNum, FState.SPRM.GetRegisterAsUInt16(4), Next.Still},
            Pack, Size);
    Status = psChangeCell;
    return true;
  }
  if (N.CLUTChanged) {
    N.CLUTChanged = false;
    ThxDVD_PGC_ColorTableRGBRec Colors;
    if (FState.ProgramChain) Colors.Colors = FState.ProgramChain->FPGCHeader.ColorTableRGB();
    Payload(Colors, Pack, Size);
    Status = psChangeColorLUT;
    return true;
  }
  if (Next.SubpictureReg != Cur.SubpictureReg) {
    Cur.SubpictureReg = Next.SubpictureReg;
    Payload(ThxDVD_VM_SubpictureChange{NavGetActiveSubpictureSubstreamID(),
                                       static_cast<uint8_t>(NavGetActiveSubpicturesForcedOnly() ? 1 : 0)},
            Pack, Size);
    Status = psStreamChangeSubpicture;
    return true;
  }
  if (Next.AudioReg != Cur.AudioReg) {
    Cur.AudioReg = Next.AudioReg;
    ThxDVD_VM_AudioChange Change;
    Change.LogicalStream = static_cast<uint8_t>(Next.AudioReg);
    const int Physical = NavGetActiveAudioPhysStream();
    // A missing stream is reported as number 0, while the attribute lookup below still gets the
    // negative number.
    Change.PhysicalStream = static_cast<uint8_t>(Physical < 0 ? 0 : Physical);
    Change.Attributes = AudioAttributesOf(Physical);
    Change.SubstreamID = Change.Attributes ? Change.Attributes->CalcSubstreamID(Physical) : 0;
    Payload(Change, Pack, Size);
    Status = psStreamChangeAudio;
    return true;
  }
  if (HighlightDue) return Highlight();
  if (Cur.Still != 0) {
    Payload(int32_t{Cur.Still}, Pack, Size);
    Status = psStill;
    return true;
  }
  if (N.VOBU.BlockNum < N.VOBU.LastBlockRel) {
    if (Next.JumpTracking != Cur.JumpTracking) {
      Cur.JumpTracking = Next.JumpTracking;
      Payload(ThxDVD_VM_JumpInfo{N.CurVOBUClock + N.CurVOBUPTSAdj, FState.ProgramChainLayout.TotalTime}, Pack, Size);
      Status = psJump;
      return true;
    }
    Cur.GPRM = Next.GPRM;
    if (!FVOB) return false;
    // Advanced before the read, so after a read error the next request continues with the
    // following block. With LastBlockRel 5, blocks 1 to 5 follow the NAV pack.
    N.VOBU.BlockNum += 1;
    if (!ReadBlock(FBlockBuffer.data(), N.VOBU.StartBlock + N.VOBU.BlockNum)) {
      Status = psReadError;
      return false;
    }
    Pack = FBlockBuffer.data();
    Size = DVDPackSize;
    Status = psOK;
    return true;
  }
  // The VOBU is exhausted. A next VOBU outside the cell's sectors ends the
  // cell as its end mark does.
  const ThxDVD_PGC_CellPlayback* Cell = CurrentCell();
  const int64_t NextSector = N.VOBU.StartBlock + N.VOBU.Next;
  if (N.VOBU.Next == DVDNoNextVOBU || !Cell || !Cell->SectorInCell(NextSector)) {
    CellEnd();
    Status = psNOP;
    return true;
  }
  if (!ReadNavPack(NextSector)) return SkipUnreadableNav(NextSector, Status);
  FState.CellBlock = N.VOBU.StartBlock - Cur.CellSectorStart;
  ProcessNav();
  N.VOBU.BlockNum = 0;
  if (N.PCI.PCI_GI.NV_PCK_LBN.Value() == N.LastCmdNavBlock) N.LastCmdNavBlock = DVDNoNextVOBU;
  N.CurCellTime = N.DSI.DSI_GI.C_ELTM.AsPTS();
  N.CurVOBUClock = N.PCI.PCI_GI.VOBU_S_PTM.Value();
  // Maps stream clock to PGC time. With a cell start of 900000, a cell time of 45000 and a clock
  // of 500000, the adjustment is 445000, and clock plus adjustment gives 945000.
  N.CurVOBUPTSAdj = CurrentCellPGCStart() + N.CurCellTime - N.CurVOBUClock;
  Pack = FBlockBuffer.data();
  Size = DVDPackSize;
  Status = psNav;
  return true;
}

// Pack points at FNav's own copy, which later block reads leave alone. It is set even when the
// answer is false, so check the result first.
bool ThxDVD_VM::NavGetLastNavPack(const uint8_t*& Pack, int& Size) const {
  Pack = FNav->LastNavBlockBuf;
  Size = DVDPackSize;
  return FNav->LastNavBlockBufValid;
}

void ThxDVD_VM::NavGetCurrentNavPtrs(const ThxDVD_PCI*& PCI, const ThxDVD_DSI*& DSI) const {
  PCI = &FNav->PCI;
  DSI = &FNav->DSI;
}

// Clears the current still so that psStill is no longer reported, and sets both skip flags so that
// CellEnd neither waits again nor holds back the post part.
void ThxDVD_VM::NavStillSkip() {
  FNav->SkipStill = true;
  FNav->SyncWait = false;
  FNav->SyncWaitSkip = true;
  FNav->CurPos.Still = 0;
}

// Releases the wait only: a still in CurPos remains and is reported as psStill until NavStillSkip.
void ThxDVD_VM::NavWaitSkip() {
  FNav->SyncWait = false;
  FNav->SyncWaitSkip = true;
}

void ThxDVD_VM::ForceNavWait() {
  if (FState.Started && !FState.Stopped) {
    FNav->SyncWait = true;
    // Withdraws an earlier release, which would otherwise keep CellEnd from setting the wait.
    FNav->SyncWaitSkip = false;
  }
}

}  // namespace zv
