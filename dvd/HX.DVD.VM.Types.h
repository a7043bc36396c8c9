// The DVD virtual machine's own state records: the block and time layout
// of a program chain, the registers and logical position, the delivery
// state of pack reading, the statuses a pack request answers with their
// typed payloads, and the stream track records the decoder lists.
//
// Payloads are plain records copied into the machine's 2048-byte block
// buffer; their pointers are this process's (64-bit) and only the machine
// and its decoder read them. Layout lookups check every index and answer
// -1 or 0 outside the layout.
#pragma once

#include <cstdint>
#include <vector>

#include "HX.DVD.PackTypes.h"
#include "HX.DVD.Types.h"
#include "HX.DVD.VMRecords.h"

namespace zv {

struct ThxDVD_VM_Cell_Layout {
  int32_t AngleOf = -1;  // -1, or the 0-based index of its angle block's first cell
  int64_t PGCStartTime = 0;
  int64_t StartingBlock = 0;
  int64_t StartingSector = 0;
};

struct ThxDVD_VM_PGC_Blocks_Layout {
  int64_t TotalBlockCount = 0;
  int64_t TotalTime = 0;
  std::vector<ThxDVD_VM_Cell_Layout> Cells;

  int64_t FindSectorForBlock(int64_t Block) const;
  int64_t FindCellStartingTimeForBlock(int64_t Block) const;
  // The layout of a program chain; empty for nullptr or without cells.
  static ThxDVD_VM_PGC_Blocks_Layout Build(const ThxDVD_PGC* PGC);
};

// The sectors of a cell from its first VOBU start to its last VOBU end; 0
// for a cell that ends before it starts.
int64_t DVDCellBlockCount(const ThxDVD_PGC_CellPlayback& Cell);

class ThxDVDTitleSet;

struct ThxDVD_VM_State {
  ThxDVD_VM_SPRM SPRM;
  ThxDVD_VM_GPRM GPRM;
  bool Started = false;
  bool Stopped = false;
  ThxDVDTitleSet* VTS = nullptr;  // owned by the disc
  int32_t VTSNum = 0;
  const ThxDVD_PGC* ProgramChain = nullptr;  // inside the disc's tables
  int32_t ProgramChainNum = 0;
  ThxDVD_VM_PGC_Blocks_Layout ProgramChainLayout;
  const ThxDVD_VTS_TMAP* PGCTimeMap = nullptr;
  int32_t ProgramNum = 0;
  int32_t CellNum = 0;
  int32_t CellRestart = 0;
  int64_t CellBlock = 0;
  ThxDVD_Domain Domain = dNone;
  ThxDVD_VM_ResumeState Resume;
  int64_t HopTracking = 0;
  int64_t JumpTracking = 0;
  ThxDVD_Resolution Resolution{720, 480};
};

struct ThxDVD_VM_VOBU_Pos {
  int64_t StartBlock = 0;
  int64_t LastBlockRel = 0;
  int64_t BlockNum = 0;
  int64_t Next = 0;  // DVDNoNextVOBU: end of the cell
};

struct ThxDVD_VM_NavInfo {
  ThxDVD_VM_Position CurPos;
  ThxDVD_VM_Position NextPos;
  ThxDVD_VM_VOBU_Pos VOBU;
  ThxDVD_PCI PCI;
  ThxDVD_DSI DSI;
  bool SkipStill = false;
  bool SyncWait = false;
  bool SyncWaitSkip = false;
  bool CLUTChanged = false;
  bool HilightChanged = false;
  int64_t CurCellTime = 0;
  int64_t CurVOBUClock = -1;
  int64_t CurVOBUClockEnd = -1;
  int64_t CurVOBUPTSAdj = 0;
  int64_t CellPGCTime = 0;
  uint32_t LastCmdNavBlock = DVDNoNextVOBU;
  uint8_t LastNavBlockBuf[DVDPackSize] = {};
  bool LastNavBlockBufValid = false;
};

// Moves VOBU to what a NAV pack names: its own sector, its last sector and
// the next VOBU (DVDNoNextVOBU for a zero offset, which ends the cell); at
// the end of an interleaved unit of angle Angle of AngleCount, the angle's
// non-seamless or seamless entry. An angle outside 1 ... min(9, AngleCount)
// counts as angle 1.
void DVDNavProcess(const ThxDVD_PCI& PCI, const ThxDVD_DSI& DSI, int Angle, int AngleCount, ThxDVD_VM_VOBU_Pos& VOBU);

// The still of a position: the cell's, plus the program chain's at its last
// cell. 255 is infinite and stays so; a finite sum stops at 254.
int DVDPositionStill(int CellStill, int PGCStill, bool LastCell);

enum ThxDVD_VM_Pack_Status : uint8_t {
  psOK = 0,
  psStill = 1,
  psStreamChangeSubpicture = 2,
  psStreamChangeAudio = 3,
  psChangeVTS = 4,
  psChangePGC = 5,
  psChangeCell = 6,
  psNav = 7,
  psStop = 8,
  psChangeHighlight = 9,
  psChangeColorLUT = 10,
  psHop = 11,
  psWait = 12,
  psJump = 13,
  psNOP = 14,
  psReadError = 15,
  psError = 16,
};
// "psOK", ...; "psUnknown" outside the type.
const char* PackStatusName(ThxDVD_VM_Pack_Status Status);

// The payloads of the events.
struct ThxDVD_VM_SubpictureChange {
  uint8_t SubstreamID = 0;  // 0x20 + the logical stream; 0 for none
  uint8_t ForcedOnly = 0;
};
struct ThxDVD_VM_AudioChange {
  uint8_t LogicalStream = 0;  // SPRM 1
  uint8_t PhysicalStream = 0;
  uint8_t SubstreamID = 0;
  const ThxDVD_AudioAttributes* Attributes = nullptr;
};
struct ThxDVD_VM_VTSChange {
  int32_t PreviousVTS = 0;
  ThxDVD_Domain PreviousDomain = dNone;
  int32_t NewVTS = 0;
  ThxDVD_Domain NewDomain = dNone;
};
struct ThxDVD_VM_PGCChange {
  const ThxDVD_PGC* PGC = nullptr;
  int32_t AudioSubstreamID = 0;
  int32_t StillTime = 0;
};
struct ThxDVD_VM_CellChange {
  int32_t CellNum = 0;
  int32_t ProgramNum = 0;
  int32_t Title = 0;  // SPRM 4
  int32_t Still = 0;
};
struct ThxDVD_VM_JumpInfo {
  int64_t VOBUStartInPGC = 0;
  int64_t PGCTotalTime = 0;
};

}  // namespace zv
