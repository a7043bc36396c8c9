// Menus, buttons and streams: menu calls on a clone, button selection and
// activation from the last NAV pack's highlight, and the audio and
// subpicture streams with the attributes of the domain.
#include <cmath>

#include "HX.DVD.VM.h"

namespace zv {

// ---- Menus -----------------------------------------------------------------------------------

ThxDVD_UOPS ThxDVD_VM::NavGetProhibitedUOPS() const {
  // Before playback has started nothing is prohibited. Afterwards the mask of the current
  // navigation pack is combined with that of the program chain, if there is one.
  if (!FState.Started) return ThxDVD_UOPS::EmptyUOPS();
  ThxDVD_UOPS Mask = FNav->PCI.PCI_GI.VOBU_UOP_CTL;
  if (FState.ProgramChain) Mask = Mask | FState.ProgramChain->FPGCHeader.ProhibitedOps;
  return Mask;
}

ThxDVD_VM_MenuIDs ThxDVD_VM::NavGetAllowedMenuCalls() const {
  const ThxDVD_UOPS Prohibited = NavGetProhibitedUOPS();
  ThxDVD_VM_MenuIDs Allowed = DVDMenuBit(mEscape);
  // The order is tied to the prohibition bits 10 to 15: bit 10 is tested for mTitle, bit 11 for
  // mRoot, up to bit 15 for mPart. mEscape has no bit here and stays allowed.
  const ThxDVD_VM_MenuID Menus[] = {mTitle, mRoot, mSubpicture, mAudio, mAngle, mPart};
  for (int I = 0; I < 6; ++I)
    if (!Prohibited.IsProhibited(10 + I)) Allowed |= DVDMenuBit(Menus[I]);
  return Allowed;
}

// The call is tried on a clone, so a menu that can't be reached leaves this machine's playback
// state as it was. The clone's state is taken over after success alone. Force skips the
// prohibition test, but not the need for a program chain.
bool ThxDVD_VM::NavMenuCall(ThxDVD_VM_MenuID MenuID, bool Force) {
  if (!FState.ProgramChain || MenuID > mPart) return false;
  if (!Force && !(NavGetAllowedMenuCalls() & DVDMenuBit(MenuID))) return false;
  std::unique_ptr<ThxDVD_VM> Copy = Clone();
  bool Ok = false;
  if (MenuID != mEscape) {
    Ok = Copy->CallMenu(MenuID);
  } else {
    // Escape from a menu first tries to resume the title. In the title domain there is nothing to
    // resume, so it goes on to the root menu.
    if (Copy->FState.Domain != dVTS) Ok = Copy->ResumePlay() && !Copy->FState.Stopped;
    if (!Ok) {
      // A failed resume may have altered the clone, so it is set back to this machine's state
      // before the root menu is tried.
      Copy->Assign(*this);
      Ok = Copy->CallMenu(mRoot);
    }
  }
  // Copied before the result is tested, so the count is kept for failed calls too.
  FLinkPasses = Copy->FLinkPasses;
  if (!Ok || Copy->FState.Stopped) return false;
  // FVOB is set aside around Assign, so this machine goes on with its own object and not with
  // whatever Assign leaves there.
  std::unique_ptr<ThxDVD_VTS_VOB> Keep = std::move(FVOB);
  Assign(*Copy);
  FVOB = std::move(Keep);
  FNav->CurPos.Still = 0;
  FState.HopTracking += 1;
  FState.JumpTracking += 1;
  return true;
}

bool ThxDVD_VM::NavGetCurInButtonMenu() const { return FState.ProgramChain && FNav->PCI.HLI.HasHighlight(); }

// ---- Buttons ---------------------------------------------------------------------------------

int ThxDVD_VM::NavButton_CurrentSelection() const {
  // System register 8 holds the button number times 1024: 2048 means button 2. Numbers outside 1
  // to DVDMaxButtons answer 0.
  const int Button = FState.SPRM.GetRegisterAsUInt16(8) >> 10;
  return Button >= 1 && Button <= DVDMaxButtons ? Button : 0;
}

// Gives the raw number, 0 to 63, without the limit that NavButton_CurrentSelection applies.
int ThxDVD_VM::NavGetCurrentButtonHighlightState() const { return FState.SPRM.GetRegisterAsUInt16(8) >> 10; }

// Answers null without a highlight, for a number outside the button table, or when a button has
// already been carried out on this pack, which LastCmdNavBlock records. The pointer leads into the
// given PCI and is valid no longer than that.
const ThxDVD_PCI_BTNI* ThxDVD_VM::CurrentButtonEntry(const ThxDVD_PCI& PCI) const {
  if (!PCI.HLI.HasHighlight() || PCI.PCI_GI.NV_PCK_LBN.Value() == FNav->LastCmdNavBlock) return nullptr;
  const int Button = FState.SPRM.GetRegisterAsUInt16(8) >> 10;
  if (Button < 1 || Button > DVDMaxButtons) return nullptr;
  return &PCI.HLI.BTNI.Buttons[Button - 1];
}

// True means that an auto-action button was activated, not that the selection succeeded: a plain
// selection changes register 8 and still answers false.
bool ThxDVD_VM::NavButton_SelectByNumber(int ButtonNum, bool IsMouseHover, const ThxDVD_PCI* PCIPtr) {
  const ThxDVD_PCI& PCI = PCIOf(PCIPtr);
  if (!PCI.HLI.HasHighlight() || PCI.PCI_GI.NV_PCK_LBN.Value() == FNav->LastCmdNavBlock) return false;
  if (ButtonNum < 1 || ButtonNum > PCI.HLI.ButtonCount()) return false;
  // Has to be written before CurrentButtonEntry is called, which finds the button through this
  // register. Button 3 is stored as 3072.
  FState.SPRM.SetRegisterAsUInt16(8, static_cast<uint16_t>(ButtonNum * 1024));
  // Hovering moves the selection but must not set off an auto-action button.
  if (IsMouseHover) return false;
  const ThxDVD_PCI_BTNI* Entry = CurrentButtonEntry(PCI);
  if (Entry && Entry->AutoAction()) return NavButton_Activate(PCIPtr);
  return false;
}

// Follows the link stored in the current button. A target of 0 or beyond the button count is
// refused by NavButton_SelectByNumber, so the selection stays. As there, true means that an
// auto-action ran.
bool ThxDVD_VM::SelectNeighbour(const ThxDVD_PCI* PCIPtr, int Direction) {
  const ThxDVD_PCI_BTNI* Entry = CurrentButtonEntry(PCIOf(PCIPtr));
  if (!Entry) return false;
  const int Target = Direction == 0 ? Entry->Up() : Direction == 1 ? Entry->Down()
                   : Direction == 2 ? Entry->Left() : Entry->Right();
  return NavButton_SelectByNumber(Target, false, PCIPtr);
}

bool ThxDVD_VM::NavButton_SelectUpper(const ThxDVD_PCI* PCI) { return SelectNeighbour(PCI, 0); }
bool ThxDVD_VM::NavButton_SelectLower(const ThxDVD_PCI* PCI) { return SelectNeighbour(PCI, 1); }
bool ThxDVD_VM::NavButton_SelectLeft(const ThxDVD_PCI* PCI) { return SelectNeighbour(PCI, 2); }
bool ThxDVD_VM::NavButton_SelectRight(const ThxDVD_PCI* PCI) { return SelectNeighbour(PCI, 3); }

// Where buttons overlap, the one whose centre is nearest wins. With buttons spanning 0 to 100 and
// 80 to 120 at the same height, a point at X 85 on their centre line is 35 from the first centre
// and 15 from the second, so the second is chosen. 0 means no button was hit.
int ThxDVD_VM::ButtonUnderPoint(const TPoint& Point, const ThxDVD_PCI& PCI) const {
  if (!PCI.HLI.HasHighlight()) return 0;
  int Best = 0;
  double BestDistance = 0;
  for (int B = 1; B <= PCI.HLI.ButtonCount(); ++B) {
    const TRect R = PCI.HLI.BTNI.Buttons[B - 1].Rect();
    // Right and bottom edges are exclusive, so adjoining buttons don't share a pixel.
    if (Point.X < R.Left || Point.X >= R.Right || Point.Y < R.Top || Point.Y >= R.Bottom) continue;
    const double DX = Point.X - (R.Left + R.Right) / 2.0, DY = Point.Y - (R.Top + R.Bottom) / 2.0;
    const double Distance = std::sqrt(DX * DX + DY * DY);
    // The strict comparison gives a tie to the lower button number.
    if (Best == 0 || Distance < BestDistance) {
      Best = B;
      BestDistance = Distance;
    }
  }
  return Best;
}

bool ThxDVD_VM::NavButton_SelectByPoint(const TPoint& Point, const ThxDVD_PCI* PCIPtr) {
  const int Button = ButtonUnderPoint(Point, PCIOf(PCIPtr));
  if (Button == 0) return false;
  // The result is ignored because a hover selection answers false in every case; this method
  // reports whether the point lies on a button.
  NavButton_SelectByNumber(Button, true, PCIPtr);
  return true;
}

bool ThxDVD_VM::NavButton_ActivateByPoint(const TPoint& Point, const ThxDVD_PCI* PCIPtr) {
  NavButton_SelectByPoint(Point, PCIPtr);
  if (NavButton_CurrentSelection() == 0) return false;
  return NavButton_Activate(PCIPtr);
}

// Runs the selected button's command or, when no button of the pack is selected, ends a still
// picture. A pack on which this has already led somewhere is refused, so a repeated key press
// doesn't run its command twice.
bool ThxDVD_VM::NavButton_Activate(const ThxDVD_PCI* PCIPtr) {
  const ThxDVD_PCI& PCI = PCIOf(PCIPtr);
  if (!PCI.HLI.HasHighlight() || PCI.PCI_GI.NV_PCK_LBN.Value() == FNav->LastCmdNavBlock || !FState.ProgramChain)
    return false;
  const int Button = FState.SPRM.GetRegisterAsUInt16(8) >> 10;
  FLinkDepth = 0;
  if (Button >= 1 && Button <= PCI.HLI.ButtonCount()) {
    const ThxDVD_PCI_BTNI* Entry = CurrentButtonEntry(PCI);
    if (!Entry) return false;
    // A copy, so the command doesn't depend on the pack's memory while its evaluation moves the
    // machine on.
    const ThxDVD_VM_Instruction Command = Entry->Command;
    // A command without a link changes nothing, so the pack's buttons stay usable.
    if (!EvaluateSingleCommand(Command)) return true;
    FState.HopTracking += 1;
    FState.JumpTracking += 1;
    FNav->CurPos.Still = 0;
  } else {
    // Without a usable button, activation has a meaning during a still alone: playback goes on
    // with the link that the cell's end gives.
    if (FNav->CurPos.Still == 0) return false;
    ProcessLink(CellPost());
    FNav->CurPos.Still = 0;
    FNav->SyncWait = false;
  }
  FNav->LastCmdNavBlock = PCI.PCI_GI.NV_PCK_LBN.Value();
  return true;
}

// Entry 0 belongs to button 1. The list is empty without a highlight.
std::vector<TRect> ThxDVD_VM::NavButton_GetRects(const ThxDVD_PCI* PCIPtr) const {
  const ThxDVD_PCI& PCI = PCIOf(PCIPtr);
  std::vector<TRect> Rects;
  if (!PCI.HLI.HasHighlight()) return Rects;
  for (int B = 1; B <= PCI.HLI.ButtonCount(); ++B) Rects.push_back(PCI.HLI.BTNI.Buttons[B - 1].Rect());
  return Rects;
}

// Reads the machine's own current pack. LastCmdNavBlock is not consulted, so a button can still be
// drawn after its command has run.
bool ThxDVD_VM::NavGetButtonHighlightInfo(int ButtonNum, ThxDVD_PCI_BTN_Mode Mode,
                                          ThxDVD_VM_BtnHilightInfo& Info) const {
  // Cleared first, so a failed call leaves no values from an earlier button.
  Info = ThxDVD_VM_BtnHilightInfo{};
  const ThxDVD_PCI& PCI = FNav->PCI;
  if (!PCI.HLI.HasHighlight() || ButtonNum < 1 || ButtonNum > PCI.HLI.ButtonCount()) return false;
  const ThxDVD_PCI_BTNI& Entry = PCI.HLI.BTNI.Buttons[ButtonNum - 1];
  Info.ButtonNum = ButtonNum;
  Info.Mode = Mode;
  Info.PTS = PCI.HLI.HLI_GI.HLI_S_PTM.Value();
  Info.Area = Entry.Rect();
  Info.Pallet = PCI.HLI.BTN_COLIT.Entry(Entry.ColorGroup(), Mode);
  return true;
}

bool ThxDVD_VM::NavGetCurrentHilightState(ThxDVD_VM_HilightState& ButtonState) const {
  ButtonState = ThxDVD_VM_HilightState{};
  if (FNav->PCI.HLI.HLI_GI.BTN_NS == 0) return false;
  // The raw number may be 0 or too large; NavGetButtonHighlightInfo checks it, and Valid then
  // stays false.
  const int Button = FState.SPRM.GetRegisterAsUInt16(8) >> 10;
  const bool A = NavGetButtonHighlightInfo(Button, mSelected, ButtonState.Selected);
  const bool B = NavGetButtonHighlightInfo(Button, mAction, ButtonState.Activated);
  ButtonState.Valid = A && B;
  return ButtonState.Valid;
}

// ---- Streams and video -----------------------------------------------------------------------

const ThxDVD_M_VOBS_Attributes* ThxDVD_VM::MenuAttributes() const {
  // The disc's own menus take their attributes from the VMG, title set menus from the current VTS.
  // The title domain gets null here and is served by TitleAttributes, so at most one of the two
  // methods answers.
  if (FState.Domain == dVMG && FDVD && FDVD->VMG()) return &FDVD->VMG()->VMGM_MAT().VMGM_VOBS_Attributes;
  if (FState.Domain == dVTSM && FState.VTS) return &FState.VTS->VTSI_MAT().VTSM_VOBS_Attributes;
  return nullptr;
}

const ThxDVD_T_VOBS_Attributes* ThxDVD_VM::TitleAttributes() const {
  if (FState.Domain == dVTS && FState.VTS) return &FState.VTS->VTSI_MAT().VTST_VOBS_Attributes;
  return nullptr;
}

const ThxDVD_AudioAttributes* ThxDVD_VM::AudioAttributesOf(int Physical) const {
  // Also catches the -1 that NavGetActiveAudioPhysStream gives for no stream.
  if (Physical < 0 || Physical >= 8) return nullptr;
  if (const auto* T = TitleAttributes()) return Physical < T->AudioCount ? &T->AudioAttributes[Physical] : nullptr;
  if (const auto* M = MenuAttributes()) return Physical < M->AudioCount ? &M->AudioAttributes[Physical] : nullptr;
  return nullptr;
}

const ThxDVD_SubPictureAttributes* ThxDVD_VM::SubpictureAttributesOf(int Physical) const {
  if (Physical < 0 || Physical >= 32) return nullptr;
  if (const auto* T = TitleAttributes())
    return Physical < T->SubPictureCount ? &T->SubPictureAttributes[Physical] : nullptr;
  // Menus have a single subpicture record rather than a table, so the index is checked against the
  // count but selects nothing.
  if (const auto* M = MenuAttributes()) return Physical < M->SubPictureCount ? &M->SubPictureAttributes : nullptr;
  return nullptr;
}

// Maps the logical stream in system register 1 to a physical one through the program chain's
// table; menus use logical stream 0. If that entry is missing or the number is above 7, the first
// available entry is taken. With none at all, titles answer -1 and menus 0.
int ThxDVD_VM::NavGetActiveAudioPhysStream() const {
  if (!FState.Started || !FState.ProgramChain) return -1;
  const auto& Controls = FState.ProgramChain->FPGCHeader.AudioStreamCtrl;
  const int Logical = FState.Domain == dVTS ? FState.SPRM.GetRegisterAsUInt16(1) : 0;
  if (Logical < 8 && Controls[Logical].Available()) return Controls[Logical].StreamNumber();
  for (const ThxDVD_PGC_AST_CTL& C : Controls)
    if (C.Available()) return C.StreamNumber();
  return FState.Domain == dVTS ? -1 : 0;
}

uint8_t ThxDVD_VM::NavGetActiveAudioSubstreamID() const {
  const int Physical = NavGetActiveAudioPhysStream();
  const ThxDVD_AudioAttributes* Attributes = AudioAttributesOf(Physical);
  return Attributes ? Attributes->CalcSubstreamID(Physical) : 0;
}

bool ThxDVD_VM::NavSetActiveAudioPhysStream(int PhysicalIdx, bool Force) {
  if (!FState.ProgramChain || !FState.Started) return false;
  if (!Force && NavGetProhibitedUOPS().IsProhibited(20)) return false;
  const auto& Controls = FState.ProgramChain->FPGCHeader.AudioStreamCtrl;
  // Searches the table backwards, from physical to logical, because the register stores the
  // logical number. If physical stream 2 is entry 0, the register becomes 0.
  for (int L = 0; L < 8; ++L) {
    if (!Controls[L].Available() || Controls[L].StreamNumber() != PhysicalIdx) continue;
    // True is reserved for a change, so choosing the stream already set answers false.
    if (L == FState.SPRM.GetRegisterAsUInt16(1)) return false;
    FState.SPRM.SetRegisterAsUInt16(1, static_cast<uint16_t>(L));
    return true;
  }
  return false;
}

ThxDVD_VM_AudioTracks ThxDVD_VM::NavGetCurrentAudioInfo() const {
  ThxDVD_VM_AudioTracks Tracks;
  if (!FState.ProgramChain) return Tracks;
  const int Active = NavGetActiveAudioPhysStream();
  for (const ThxDVD_PGC_AST_CTL& C : FState.ProgramChain->FPGCHeader.AudioStreamCtrl) {
    if (!C.Available()) continue;
    ThxDVD_VM_AudioTrack Track;
    Track.PhysicialIndex = C.StreamNumber();
    if (const ThxDVD_AudioAttributes* A = AudioAttributesOf(Track.PhysicialIndex)) Track.Attributes = *A;
    // Compared by physical number, so two logical entries that share one stream are both marked
    // active.
    Track.IsActive = Track.PhysicialIndex == Active;
    Tracks.push_back(Track);
  }
  return Tracks;
}

// The low six bits of system register 2 are the channel; menus use channel 0. Channels from 32 up
// have no table entry and mean no subpicture. The entry names separate streams for wide and 4:3
// video, so the current aspect decides between them.
int ThxDVD_VM::NavGetActiveSubpictureLogicalStream() const {
  if (!FState.Started || !FState.ProgramChain) return -1;
  const int Channel = FState.Domain == dVTS ? (FState.SPRM.GetRegisterAsUInt16(2) & 0x3F) : 0;
  if (Channel >= 32) return -1;
  const ThxDVD_PGC_SPST_CTL& C = FState.ProgramChain->FPGCHeader.SubpictureCtrl[Channel];
  if (!C.Available()) return -1;
  return NavGetCurrentAspect() == ThxDVD_VideoAttributes::a169 ? C.StreamWide() : C.Stream4x3();
}

uint8_t ThxDVD_VM::NavGetActiveSubpictureSubstreamID() const {
  const int Stream = NavGetActiveSubpictureLogicalStream();
  // DVD subpicture substreams start at 0x20, so stream 3 is 0x23. 0 stands for none.
  return Stream < 0 ? 0 : static_cast<uint8_t>(0x20 + Stream);
}

bool ThxDVD_VM::NavGetActiveSubpicturesForcedOnly() const {
  // Bit 6 set means full display; when it is clear in a title, just forced subpictures are shown.
  return FState.Domain == dVTS && (FState.SPRM.GetRegisterAsUInt16(2) & 0x40) == 0;
}

bool ThxDVD_VM::NavSetActiveSubpicturesChannel(int ChannelIndex, bool Force) {
  if (!FState.ProgramChain || !FState.Started) return false;
  if (!Force && NavGetProhibitedUOPS().IsProhibited(21)) return false;
  const uint16_t Old = FState.SPRM.GetRegisterAsUInt16(2);
  // Replaces the channel and keeps the two bits above it: 0x41 with channel 3 becomes 0x43. 62
  // overwrites the whole value, which clears bit 6, and as a channel above 31 it selects no
  // stream.
  const uint16_t New = ChannelIndex == 62 ? 62 : static_cast<uint16_t>((Old & 0xC0) | (ChannelIndex & 0x3F));
  FState.SPRM.SetRegisterAsUInt16(2, New);
  return New != Old;
}

bool ThxDVD_VM::NavSetActiveSubpicturesForcedOnly(bool Value, bool Force) {
  if (!FState.ProgramChain || !FState.Started) return false;
  if (!Force && NavGetProhibitedUOPS().IsProhibited(21)) return false;
  const uint16_t Old = FState.SPRM.GetRegisterAsUInt16(2);
  // The channel bits survive, so turning the option on changes 0x43 to 0x03 and turning it off
  // brings 0x43 back.
  const uint16_t New = Value ? static_cast<uint16_t>(Old & ~0x40) : static_cast<uint16_t>(Old | 0x40);
  FState.SPRM.SetRegisterAsUInt16(2, New);
  return New != Old;
}

ThxDVD_VM_SubpicTracksInfo ThxDVD_VM::NavGetCurrentSubpicInfo() const {
  ThxDVD_VM_SubpicTracksInfo Info;
  const uint16_t Register = FState.SPRM.GetRegisterAsUInt16(2);
  Info.ForcedOnly = NavGetActiveSubpicturesForcedOnly();
  // Bit 5 set puts the channel at 32 or above, where no stream exists.
  Info.None = (Register & 0x20) != 0;
  // The two flags are filled in by now; the track list stays empty outside the title domain.
  if (FState.Domain != dVTS || !FState.ProgramChain) return Info;
  for (int C = 0; C < 32; ++C) {
    if (!FState.ProgramChain->FPGCHeader.SubpictureCtrl[C].Available()) continue;
    const ThxDVD_SubPictureAttributes* A = SubpictureAttributesOf(C);
    if (!A) continue;
    ThxDVD_VM_SubpicTrack Track;
    Track.Channel = C;
    Track.IsActive = C == (Register & 0x3F);
    Track.Attributes = *A;
    Info.Tracks.push_back(Track);
  }
  return Info;
}

bool ThxDVD_VM::NavGetCurrentVideoAttributes(ThxDVD_VideoAttributes& VideoAttributes) const {
  // Reset first, so the caller gets default attributes along with a false result.
  VideoAttributes = ThxDVD_VideoAttributes{};
  if (const auto* T = TitleAttributes()) {
    VideoAttributes = T->VideoAttributes;
    return true;
  }
  if (const auto* M = MenuAttributes()) {
    VideoAttributes = M->VideoAttributes;
    return true;
  }
  return false;
}

ThxDVD_VideoAttributes::TAspect ThxDVD_VM::NavGetCurrentAspect() const {
  ThxDVD_VideoAttributes Attributes;
  // The result can be ignored, because on failure the aspect is that of default attributes.
  NavGetCurrentVideoAttributes(Attributes);
  return Attributes.Aspect();
}

}  // namespace zv
