// The DVD decoder's info, control and player interfaces: what the player's
// callers ask of the disc and the viewer's input.
#include "HX.FFmpeg.Decoder.DVD.h"

namespace zv {

// ---- Info ---------------------------------------------------------------------------------

bool ThxFFmpegDVDDecoder::GetCurrentUOPS(ThxDVD_UOPS& ProhibitedUOPs) {
  // The out value is written in either case: without a machine the caller gets the empty set
  // together with false.
  std::lock_guard guard(FLock);
  ProhibitedUOPs = FVM ? FVM->NavGetProhibitedUOPS() : ThxDVD_UOPS::EmptyUOPS();
  return FVM != nullptr;
}

bool ThxFFmpegDVDDecoder::GetCurrentTitleInfo(int32_t& TitleNum, int32_t& ChapterNum) {
  std::lock_guard guard(FLock);
  // Both numbers start at 0 and are copied out even when the call fails, so a caller without a
  // machine reads 0 and 0 with false, not its own old values.
  int title = 0, chapter = 0;
  const bool ok = FVM && FVM->NavGetCurrentTitleInfo(title, chapter);
  TitleNum = title;
  ChapterNum = chapter;
  return ok;
}

bool ThxFFmpegDVDDecoder::GetTitleChapterCount(int32_t TitleNum, int32_t& ChapterCount) {
  std::lock_guard guard(FLock);
  int count = 0;
  const bool ok = FVM && FVM->NavGetTitleChapterCount(TitleNum, count);
  ChapterCount = count;
  return ok;
}

ThxDVD_VM_AudioTracks ThxFFmpegDVDDecoder::GetCurrentAudioInfo() {
  std::lock_guard guard(FLock);
  return FVM ? FVM->NavGetCurrentAudioInfo() : ThxDVD_VM_AudioTracks();
}

ThxDVD_VM_SubpicTracksInfo ThxFFmpegDVDDecoder::GetCurrentSubpicInfo() {
  std::lock_guard guard(FLock);
  return FVM ? FVM->NavGetCurrentSubpicInfo() : ThxDVD_VM_SubpicTracksInfo();
}

TPoint ThxFFmpegDVDDecoder::GetCurrentStorageResolution() {
  std::lock_guard guard(FLock);
  return FCurStorageRes;
}

ThxDVD_VM_Position ThxFFmpegDVDDecoder::GetCurrentPos() {
  std::lock_guard guard(FLock);
  return FVM ? FVM->VMPos() : ThxDVD_VM_Position();
}

// ---- Buttons ------------------------------------------------------------------------------

bool ThxFFmpegDVDDecoder::MenuInput() const { return FVM && !FProbing && FInMenu; }

bool ThxFFmpegDVDDecoder::SelectRelativeButton(TDVDRelativeButton ButtonDir) {
  std::lock_guard guard(FLock);
  // MenuInput needs FInMenu, which ReadPack refreshes with each NAV pack and TakeOverPGC clears.
  // Input is therefore refused from a chain change until the new chain's first NAV pack, and all
  // through a probe.
  if (!MenuInput()) return false;
  bool result = false;
  switch (ButtonDir) {
    case DVD_Relative_Upper: result = FVM->NavButton_SelectUpper(); break;
    case DVD_Relative_Lower: result = FVM->NavButton_SelectLower(); break;
    case DVD_Relative_Left: result = FVM->NavButton_SelectLeft(); break;
    case DVD_Relative_Right: result = FVM->NavButton_SelectRight(); break;
    // An unknown direction leaves before StillTimeout, so it cannot cut a still short.
    default: return false;
  }
  // Asked for whether or not the selection moved: a press towards a side without a button still
  // counts as the viewer's input.
  StillTimeout();
  return result;
}

bool ThxFFmpegDVDDecoder::ActivateButton() {
  std::lock_guard guard(FLock);
  if (!MenuInput()) return false;
  const bool result = FVM->NavButton_Activate();
  StillTimeout();
  return result;
}

bool ThxFFmpegDVDDecoder::ActivateAtPosition(TPoint Point) {
  std::lock_guard guard(FLock);
  if (!MenuInput()) return false;
  const bool result = FVM->NavButton_ActivateByPoint(Point);
  StillTimeout();
  return result;
}

bool ThxFFmpegDVDDecoder::SelectAtPosition(TPoint Point) {
  std::lock_guard guard(FLock);
  if (!MenuInput()) return false;
  const bool result = FVM->NavButton_SelectByPoint(Point);
  StillTimeout();
  return result;
}

bool ThxFFmpegDVDDecoder::KeyDown(uint16_t Key, ThxDVDShiftState) {
  std::lock_guard guard(FLock);
  if (!MenuInput()) return false;
  // The cases call methods that take FLock again on the same thread, so the lock has to stay a
  // recursive one; a plain mutex would hang here.
  switch (Key) {
    case 13: return ActivateButton();
    case 37: return SelectRelativeButton(DVD_Relative_Left);
    case 38: return SelectRelativeButton(DVD_Relative_Upper);
    case 39: return SelectRelativeButton(DVD_Relative_Right);
    case 40: return SelectRelativeButton(DVD_Relative_Lower);
    default: return false;
  }
}

bool ThxFFmpegDVDDecoder::MouseDown(ThxDVDMouseButton, ThxDVDShiftState, TPoint Pt, bool&) {
  std::lock_guard guard(FLock);
  if (!MenuInput()) return false;
  const int before = FVM->NavGetCurrentButtonHighlightState();
  FVM->NavButton_SelectByPoint(Pt);
  const int after = FVM->NavGetCurrentButtonHighlightState();
  // A click that leaves a button highlighted ends the still even if the highlight is the same as
  // before (2 and 2). A change from 2 to 0 ends it too, but the click is then reported as not
  // handled.
  if (after > 0 || after != before) StillTimeout();
  return after > 0;
}

bool ThxFFmpegDVDDecoder::MouseMove(ThxDVDShiftState, TPoint Pt, bool&) {
  std::lock_guard guard(FLock);
  if (!MenuInput()) return false;
  const int before = FVM->NavGetCurrentButtonHighlightState();
  FVM->NavButton_SelectByPoint(Pt);
  const bool changed = FVM->NavGetCurrentButtonHighlightState() != before;
  // Only a changed highlight counts, unlike in SelectAtPosition; otherwise each small movement of
  // the pointer over a menu would ask for the end of its still.
  if (changed) StillTimeout();
  return changed;
}

bool ThxFFmpegDVDDecoder::MouseUp(ThxDVDMouseButton Button, ThxDVDShiftState, TPoint Pt, bool&) {
  std::lock_guard guard(FLock);
  // Activation belongs to the release of the left button; MouseDown, which does not look at the
  // button, only selects.
  if (!MenuInput() || Button != ThxDVDMouseButton::Left) return false;
  const bool result = FVM->NavButton_ActivateByPoint(Pt);
  if (result) StillTimeout();
  return result;
}

// ---- Player ------------------------------------------------------------------------------

void ThxFFmpegDVDDecoder::PopupMenuPos_Reset() {
  std::lock_guard guard(FLock);
  // Remembers where the popup menu was opened, for PopupMenuPos_Valid to compare with. Without a
  // machine a default position is stored.
  FPopupMenuPos = FVM ? FVM->VMPos() : ThxDVD_VM_Position();
}

bool ThxFFmpegDVDDecoder::PopupMenuPos_Valid() {
  std::lock_guard guard(FLock);
  if (!FVM || !FVM->State().Started || FVM->State().Stopped) return false;
  const ThxDVD_VM_Position now = FVM->VMPos();
  // Only domain, chain and title set are compared, so the menu stays valid while playback moves on
  // within one program chain and lapses once the machine enters another.
  return now.Domain == FPopupMenuPos.Domain && now.ProgramChainTag == FPopupMenuPos.ProgramChainTag &&
         now.VTSNum == FPopupMenuPos.VTSNum;
}

std::string ThxFFmpegDVDDecoder::GetDiscID() {
  std::lock_guard guard(FLock);
  return FDVD ? FDVD->GetDiscID() : std::string();
}

bool ThxFFmpegDVDDecoder::CanGetBookmark() {
  std::lock_guard guard(FLock);
  return FVM && FVM->CanGetBookmark();
}

bool ThxFFmpegDVDDecoder::GetBookmark(ThxDVD_VM_Bookmark& Bookmark) {
  std::lock_guard guard(FLock);
  return FVM && FVM->GetBookmark(Bookmark);
}

bool ThxFFmpegDVDDecoder::SetBookmark(const ThxDVD_VM_Bookmark& Bookmark) {
  std::lock_guard guard(FLock);
  // A refused bookmark returns before StillTimeout, so a still that is showing goes on
  // undisturbed.
  if (!FVM || !FVM->SetBookmark(Bookmark)) return false;
  StillTimeout();
  return true;
}

void ThxFFmpegDVDDecoder::ResetPlayer() {
  std::lock_guard guard(FLock);
  if (!FVM) return;
  FVM->ResetVM();
  StillTimeout();
}

bool ThxFFmpegDVDDecoder::DVDShowMenu(ThxDVD_VM_MenuID Menu) {
  std::lock_guard guard(FLock);
  // Neither this call nor DVDSetChapter asks for the end of a still, as SetBookmark and
  // ResetPlayer do; they only pass the request to the machine and return its answer.
  return FVM && FVM->NavMenuCall(Menu, false);
}

bool ThxFFmpegDVDDecoder::DVDSetChapter(int32_t Chapter) {
  std::lock_guard guard(FLock);
  return FVM && FVM->NavPlayChapter(Chapter);
}

bool ThxFFmpegDVDDecoder::SetDVDAudio(int32_t Stream) {
  std::lock_guard guard(FLock);
  if (!FVM || !FVM->NavSetActiveAudioPhysStream(Stream, false)) return false;
  // Reached only when the machine took the stream. FDVDAudioID is not set here: it follows when
  // ReadPack meets the machine's audio change or a new chain, so the active stream switches at
  // that point of the data.
  FVM->ForceNavWait();
  return true;
}

bool ThxFFmpegDVDDecoder::SetDVDSubpicture(int32_t Stream) {
  std::lock_guard guard(FLock);
  if (!FVM) return false;
  // Forced-only is switched off first and its result ignored, so choosing a stream shows all of
  // its subpictures. It stays off even if the channel is then refused; a caller who wants it must
  // call SetDVDSubpictureForcedOnly afterwards.
  FVM->NavSetActiveSubpicturesForcedOnly(false, false);
  return FVM->NavSetActiveSubpicturesChannel(Stream, false);
}

bool ThxFFmpegDVDDecoder::SetDVDSubpictureForcedOnly(bool Value) {
  std::lock_guard guard(FLock);
  return FVM && FVM->NavSetActiveSubpicturesForcedOnly(Value, false);
}

}  // namespace zv
