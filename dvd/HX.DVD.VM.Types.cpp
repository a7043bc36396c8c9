/*
 * Turns a program chain's cell table into running block and time offsets and looks places up in
 * the result. Build gives each cell the totals reached before it, and the two lookups search those
 * entries from the back. They rely on starting blocks that never fall from one entry to the next,
 * which holds because DVDCellBlockCount is never negative.
 */
#include "HX.DVD.VM.Types.h"

namespace zv {

int64_t DVDCellBlockCount(const ThxDVD_PGC_CellPlayback& Cell) {
  // Both ends belong to the cell: sectors 100 to 149 make 50 blocks.
  const int64_t Count = int64_t{Cell.LastVOBUEndSector.Value()} - Cell.FirstVOBUStartSector.Value() + 1;
  return Count > 0 ? Count : 0;
}

int64_t ThxDVD_VM_PGC_Blocks_Layout::FindSectorForBlock(int64_t Block) const {
  if (Block < 0 || Block >= TotalBlockCount) return -1;
  // The last cell that starts at or before the block holds it. With cells starting at blocks 0 and
  // 100 and sectors 500 and 900, block 120 is sector 920.
  for (size_t I = Cells.size(); I-- > 0;)
    if (Block >= Cells[I].StartingBlock) return Block - Cells[I].StartingBlock + Cells[I].StartingSector;
  return -1;
}

int64_t ThxDVD_VM_PGC_Blocks_Layout::FindCellStartingTimeForBlock(int64_t Block) const {
  if (Block < 0 || Block >= TotalBlockCount) return 0;
  for (size_t I = Cells.size(); I-- > 0;)
    if (Block >= Cells[I].StartingBlock) return Cells[I].PGCStartTime;
  return 0;
}

ThxDVD_VM_PGC_Blocks_Layout ThxDVD_VM_PGC_Blocks_Layout::Build(const ThxDVD_PGC* PGC) {
  ThxDVD_VM_PGC_Blocks_Layout Layout;
  if (!PGC || !PGC->HasCellPlayback()) return Layout;
  int64_t Time = 0, Block = 0;
  int32_t Head = -1;
  for (size_t I = 0; I < PGC->FCellPlayback.size(); ++I) {
    const ThxDVD_PGC_CellPlayback& Cell = PGC->FCellPlayback[I];
    ThxDVD_VM_Cell_Layout Entry;
    const bool InnerAngle = Cell.Category.IsAngleBlock() &&
                            Cell.Category.BlockMode() != ThxDVD_PGC_CellCategory::cFirstOfAngle && Head >= 0;
    if (InnerAngle) {
      Entry.AngleOf = Head;
    } else {
      Head = static_cast<int32_t>(I);
    }
    Entry.PGCStartTime = Time;
    Entry.StartingBlock = Block;
    Entry.StartingSector = Cell.FirstVOBUStartSector.Value();
    Layout.Cells.push_back(Entry);
    Block += DVDCellBlockCount(Cell);
    // Angles of one block share the same stretch of time, so only the first adds its length; the
    // block count above includes each of them.
    if (!InnerAngle) Time += Cell.PlaybackTime.AsPTS();
  }
  Layout.TotalBlockCount = Block;
  Layout.TotalTime = Time;
  return Layout;
}

const char* PackStatusName(ThxDVD_VM_Pack_Status Status) {
  static const char* const Names[] = {"psOK",          "psStill",          "psStreamChangeSubpicture",
                                      "psStreamChangeAudio", "psChangeVTS", "psChangePGC",
                                      "psChangeCell",  "psNav",            "psStop",
                                      "psChangeHighlight", "psChangeColorLUT", "psHop",
                                      "psWait",        "psJump",           "psNOP",
                                      "psReadError",   "psError"};
  // The names are indexed by value and must keep the order of the enum.
  return Status <= psError ? Names[Status] : "psUnknown";
}

}  // namespace zv
