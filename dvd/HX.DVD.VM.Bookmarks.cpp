// Bookmarks: the machine's state inside a title captured and restored on
// the same disc. A bookmark to restore is outside input (a stored blob):
// its numbers and registers are checked before the machine uses them.
#include "HX.DVD.VM.h"

namespace zv {

bool ThxDVD_VM::CanGetBookmark() const {
  const ThxDVD_VM_Position& Cur = FNav->CurPos;
  return FDVD && !FState.Stopped && Cur.Domain == dVTS && FState.Domain == dVTS && FState.PGCTimeMap &&
         !FState.PGCTimeMap->FEntries.empty() && Cur.Still == 0 && Cur.VTSNum == FState.VTSNum;
}

bool ThxDVD_VM::GetBookmark(ThxDVD_VM_Bookmark& Bookmark) const {
  Bookmark = ThxDVD_VM_Bookmark{};
  if (!CanGetBookmark()) return false;
  const ThxDVD_VM_Position& Cur = FNav->CurPos;
  Bookmark.DiscID = FDVD->GetDiscID();
  Bookmark.SPRM = FState.SPRM;
  Bookmark.GPRM = Cur.GPRM;
  Bookmark.VTSNum = Cur.VTSNum;
  Bookmark.Domain = Cur.Domain;
  Bookmark.Resume = FState.Resume;
  Bookmark.SubpictureReg = Cur.SubpictureReg;
  Bookmark.AudioReg = Cur.AudioReg;
  NavGetPGCPosition(Bookmark.PGCPositionPTS, Bookmark.PGCDurationPTS);
  return true;
}

namespace {

// The registers as a register write by the disc's commands may leave them:
// the read-only ones must hold what this machine's reset puts there.
bool RegistersAllowed(const ThxDVD_VM_SPRM& Saved, const ThxDVD_VM_SPRM& Reset) {
  for (int I = 0; I < DVDSystemRegisterCount; ++I)
    if (!ThxDVD_VM_SPRM::GetRegisterIsWritable(I) && I != 12 && I != 0 &&
        Saved.GetRegisterAsUInt16(I) != Reset.GetRegisterAsUInt16(I))
      return false;
  const int Button = Saved.GetRegisterAsUInt16(8) >> 10;
  return Saved.GetRegisterAsUInt16(1) <= 15 && (Saved.GetRegisterAsUInt16(2) & 0x3F) <= 63 &&
         Saved.GetRegisterAsUInt16(3) >= 1 && Saved.GetRegisterAsUInt16(3) <= 9 && Button <= DVDMaxButtons;
}

}  // namespace

bool ThxDVD_VM::SetBookmark(const ThxDVD_VM_Bookmark& Bookmark) {
  if (!FDVD || Bookmark.DiscID.empty() || Bookmark.DiscID != FDVD->GetDiscID() || Bookmark.Domain != dVTS)
    return false;
  // Numbers within the disc's counts.
  const int Set = Bookmark.VTSNum;
  const int Title = Bookmark.SPRM.GetRegisterAsUInt16(5);
  const int Chapter = Bookmark.SPRM.GetRegisterAsUInt16(7);
  if (Set < 1 || Set > FDVD->GetTitleSetCount()) return false;
  ThxDVDTitleSet* TitleSet = nullptr;
  std::string Error;
  if (!FDVD->TryGetTitleSet(Set - 1, TitleSet, Error) || !TitleSet) return false;
  if (Title < 1 || Title > TitleSet->GetTitleCount() || Chapter < 1 || Chapter > TitleSet->GetChapterCount(Title - 1))
    return false;
  const ThxDVD_VM_ResumeState& R = Bookmark.Resume;
  if (R.VTSNum < 0 || R.VTSNum > FDVD->GetTitleSetCount() || R.PGCNum < 0 || R.CellNum < 0 || R.CellNum > 255 ||
      R.BlockNum < 0)
    return false;
  ThxDVD_VM_SPRM Reset;
  Reset.Reset(FLanguageCode, FCountryCode, FRegionRegister);
  if (!RegistersAllowed(Bookmark.SPRM, Reset)) return false;

  ResetVM();
  FState.Stopped = false;
  FState.Started = true;
  FLinkDepth = 0;
  const bool Jumped = JumpToTitleSetChapter(Set, Title, Chapter);
  FState.Resume = Bookmark.Resume;
  FState.SPRM = Bookmark.SPRM;
  FState.GPRM = Bookmark.GPRM;
  FState.SPRM.SetRegisterAsUInt16(2, static_cast<uint16_t>(Bookmark.SubpictureReg & 0xFFFF));
  FState.SPRM.SetRegisterAsUInt16(1, static_cast<uint16_t>(Bookmark.AudioReg & 0xFFFF));
  FNav->SyncWait = false;
  FNav->SyncWaitSkip = false;
  FNav->SkipStill = false;
  bool Ok = false;
  if (Jumped) {
    int64_t NewPTS = 0;
    Ok = NavSetPGCPosition(Bookmark.PGCPositionPTS, NewPTS, false, true);
  }
  FState.JumpTracking += 1;
  return Ok;
}

}  // namespace zv
