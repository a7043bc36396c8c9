// The DVD-Video navigator: keeps the player's registers and position,
// evaluates the disc's navigation commands, turns every link they produce
// into a place to read (domain, title set, program chain, program, cell,
// block), and hands the decoder packs and events one request at a time. It
// decodes nothing and draws nothing.
//
// The machine never raises to its callers: every operation answers whether
// it could act. Navigation that may fail half-way (menu calls) runs on a
// clone and is copied back only when it succeeded. Link execution is
// bounded (DVDLinkPassLimit passes a request, nested calls counted) and ends
// in Exit, with a line in the log, when a disc's links cycle (program chains
// that continue with each other without playing anything included: the next
// PGC of a post part is a link the executor takes); a forced root-menu call
// made from a program chain's post part is not made again from inside itself.
//
// Not thread-safe: the decoder that owns a machine serialises every call
// under its own lock. Program chain pointers point into the disc's tables,
// so the disc must outlive the machine (or be ejected first).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "HX.DVD.VM.Instructions.h"
#include "HX.DVD.VM.Types.h"
#include "HX.DVD.h"

namespace zv {

constexpr int DVDLinkPassLimit = 100000;
// NAV packs that could not be read in a row, none read between them, after
// which nothing further is taken to be readable and playback stops (a
// scratch over this many VOBUs runs for several minutes of video).
constexpr int DVDNavSkipLimit = 2048;

enum class TDVDSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

class ThxDVD_VM {
 public:
  ThxDVD_VM();
  ~ThxDVD_VM();
  ThxDVD_VM(const ThxDVD_VM&) = delete;
  ThxDVD_VM& operator=(const ThxDVD_VM&) = delete;

  std::unique_ptr<ThxDVD_VM> Clone() const;
  void Assign(const ThxDVD_VM& Source);

  // ---- Core ----
  const std::string& LanguageCode() const { return FLanguageCode; }
  void SetLanguageCode(const std::string& Code);
  const std::string& CountryCode() const { return FCountryCode; }
  void SetCountryCode(const std::string& Code);
  uint8_t EnabledRegions() const { return FRegionRegister; }
  void SetEnabledRegions(uint8_t Regions);
  const ThxDVD_VM_SPRM& SPRM() const { return FState.SPRM; }
  const ThxDVD_VM_GPRM& GPRM() const { return FState.GPRM; }
  ThxDVDVideo* DVD() const { return FDVD; }
  void SetDVD(ThxDVDVideo* DVD) { InsertDVD(DVD); }
  ThxDVD_VTS_VOB* CurrentVOB() const { return FVOB.get(); }
  const ThxDVD_VM_State& State() const { return FState; }
  const ThxDVD_VM_NavInfo& Nav() const { return *FNav; }
  ThxDVD_VM_Position VMPos() const;
  int64_t CurrentVOBUTimeAdjustment() const { return FNav->CurVOBUPTSAdj; }
  int64_t CurrentVOBUTimeStart() const { return FNav->CurVOBUClock; }
  int64_t CurrentVOBUTimeEnd() const { return FNav->CurVOBUClockEnd; }
  // The source of "rnd" and of random program chains; shared with clones.
  void SetRandomSource(std::shared_ptr<IhxDVDRandomSource> Source);

  void InsertDVD(ThxDVDVideo* DVD);
  void EjectDVD();
  void ResetVM();

  // ---- Pack delivery ----
  bool NavGetNextPack(const uint8_t*& Pack, int& Size, ThxDVD_VM_Pack_Status& Status);
  bool NavGetLastNavPack(const uint8_t*& Pack, int& Size) const;
  void NavGetCurrentNavPtrs(const ThxDVD_PCI*& PCI, const ThxDVD_DSI*& DSI) const;
  void NavStillSkip();
  void NavWaitSkip();
  void ForceNavWait();

  // ---- Seeking and positions ----
  bool NavGetDomain(ThxDVD_Domain& Domain) const;
  bool NavGetTitleCount(int& TitleCount) const;
  bool NavGetTitleAngleCount(int TitleNum, int& AngleCount) const;
  bool NavGetTitleChapterCount(int TitleNum, int& ChapterCount) const;
  bool NavGetCurrentTitleInfo(int& TitleNum, int& ChapterNum) const;
  bool NavGetCurrentTitleProgram(int& TitleNum, int& PGCNum, int& ProgramNum) const;
  bool NavPlayTitle(int TitleNum, int Chapter);
  bool NavPlayChapter(int Chapter);
  bool NavGetPGCPosition(int64_t& CurPTS, int64_t& DurationPTS) const;
  bool NavGetBlockPosition(int64_t& Block, int64_t& BlockCount, bool RelPGC) const;
  bool NavSetBlockPosition(int64_t Offset, TDVDSeekOrigin Origin, bool RelPGC, int64_t& NewBlock);
  bool NavSetPGCPosition(int64_t SeekPTS, int64_t& NewPTS, bool ProcessCommands, bool HiAccuracy);

  // ---- Menus, buttons and streams ----
  ThxDVD_VM_MenuIDs NavGetAllowedMenuCalls() const;
  ThxDVD_UOPS NavGetProhibitedUOPS() const;
  bool NavMenuCall(ThxDVD_VM_MenuID MenuID, bool Force);
  bool NavGetCurInButtonMenu() const;
  int NavButton_CurrentSelection() const;
  int NavGetCurrentButtonHighlightState() const;
  int NavGetCurrentButtonHighlight() const { return FNav->CurPos.ButtonHighlight; }
  bool NavButton_SelectByNumber(int ButtonNum, bool IsMouseHover, const ThxDVD_PCI* PCI = nullptr);
  bool NavButton_SelectUpper(const ThxDVD_PCI* PCI = nullptr);
  bool NavButton_SelectLower(const ThxDVD_PCI* PCI = nullptr);
  bool NavButton_SelectLeft(const ThxDVD_PCI* PCI = nullptr);
  bool NavButton_SelectRight(const ThxDVD_PCI* PCI = nullptr);
  bool NavButton_SelectByPoint(const TPoint& Point, const ThxDVD_PCI* PCI = nullptr);
  bool NavButton_ActivateByPoint(const TPoint& Point, const ThxDVD_PCI* PCI = nullptr);
  bool NavButton_Activate(const ThxDVD_PCI* PCI = nullptr);
  std::vector<TRect> NavButton_GetRects(const ThxDVD_PCI* PCI = nullptr) const;
  bool NavGetButtonHighlightInfo(int ButtonNum, ThxDVD_PCI_BTN_Mode Mode, ThxDVD_VM_BtnHilightInfo& Info) const;
  bool NavGetCurrentHilightState(ThxDVD_VM_HilightState& ButtonState) const;

  int NavGetActiveAudioLogicalStream() const { return FState.SPRM.GetRegisterAsUInt16(1); }
  int NavGetActiveAudioPhysStream() const;
  uint8_t NavGetActiveAudioSubstreamID() const;
  bool NavSetActiveAudioPhysStream(int PhysicalIdx, bool Force);
  ThxDVD_VM_AudioTracks NavGetCurrentAudioInfo() const;
  int NavGetActiveSubpictureLogicalStream() const;
  uint8_t NavGetActiveSubpictureSubstreamID() const;
  bool NavGetActiveSubpicturesForcedOnly() const;
  bool NavSetActiveSubpicturesChannel(int ChannelIndex, bool Force);
  bool NavSetActiveSubpicturesForcedOnly(bool Value, bool Force);
  ThxDVD_VM_SubpicTracksInfo NavGetCurrentSubpicInfo() const;
  bool NavGetCurrentVideoAttributes(ThxDVD_VideoAttributes& VideoAttributes) const;
  ThxDVD_VideoAttributes::TAspect NavGetCurrentAspect() const;
  ThxDVD_Resolution NavGetCurrentResolution() const { return FState.Resolution; }

  // ---- Bookmarks ----
  bool CanGetBookmark() const;
  bool GetBookmark(ThxDVD_VM_Bookmark& Bookmark) const;
  bool SetBookmark(const ThxDVD_VM_Bookmark& Bookmark);

 private:
  // Core (HX.DVD.VM.cpp)
  void ResetRegisters();
  void SetDomain(ThxDVD_Domain D);
  bool StartFirstPlay();
  void EnterFirstPlay();
  void ProcessLink(ThxDVD_VM_Link Link);
  void SaveResume(int CellNum, int64_t Block);
  bool CallMenu(ThxDVD_VM_MenuID MenuID);
  bool ResumePlay();
  bool PlayTitle(int TitleNum, int Chapter);
  bool OpenVOB(int VTSNumber, ThxDVD_Domain Domain);
  bool ReadBlock(uint8_t* Dest, int64_t Sector);

  const ThxDVD_VxxM_PGCI_UT* MenuTable() const;
  const TVxxM_LU* SelectedLU() const;
  int DomainPGCCount() const;
  const ThxDVD_PGC* DomainPGC(int Number) const;
  bool SetPGCByNumber(int N);
  bool FindMenuPGC(int MenuID);
  bool SetTitleSet(int N);
  bool JumpToTitleSetChapter(int V, int T, int C);
  bool JumpToTitle(int D, int C);
  bool SetProgramFromCell();
  int ProgramCount() const;
  int CellCount() const;
  const ThxDVD_PGC_CellPlayback* CurrentCell() const;
  void CurrentAngle(int& A, int& N) const;
  void SetButton(uint16_t Button);
  void SetNoPGC();
  ThxDVDCommandContext CommandContext();

  ThxDVD_VM_Link PlayPGC();
  ThxDVD_VM_Link PlayPGCAtProgram(int Program);
  ThxDVD_VM_Link PlayProgram();
  ThxDVD_VM_Link PlayCell();
  ThxDVD_VM_Link CellPost();
  ThxDVD_VM_Link PGCPost();
  ThxDVD_VM_Link PlayRelatedPGC(int Number);
  ThxDVD_VM_Link ResumeLink(const ThxDVD_VM_Link& Link);
  bool EvaluateSingleCommand(const ThxDVD_VM_Instruction& Command);

  // Delivery (HX.DVD.VM.Delivery.cpp)
  bool ReadNavPack(int64_t Sector);
  bool SkipUnreadableNav(int64_t Sector, ThxDVD_VM_Pack_Status& Status);
  void ProcessNav();
  void ResetClocks();
  int64_t CurrentCellPGCStart() const;
  bool Hop();
  bool CellEnd();
  template <typename T>
  void Payload(const T& Value, const uint8_t*& Pack, int& Size);

  // Seeking (HX.DVD.VM.Seeking.cpp)
  bool CellRange(bool RelPGC, int& First, int& Last) const;
  bool IsCountedCell(int CellNum) const;
  const ThxDVD_VOBU_ADMAP* DomainVOBUMap() const;
  bool TitleOfPosition(int& TitleNum, int& ChapterNum) const;
  void EnterCellAtBlock(int CellNum, int64_t Block);

  // Menus and streams (HX.DVD.VM.Menus.cpp)
  const ThxDVD_PCI& PCIOf(const ThxDVD_PCI* PCI) const { return PCI ? *PCI : FNav->PCI; }
  const ThxDVD_PCI_BTNI* CurrentButtonEntry(const ThxDVD_PCI& PCI) const;
  bool SelectNeighbour(const ThxDVD_PCI* PCI, int Direction);
  int ButtonUnderPoint(const TPoint& Point, const ThxDVD_PCI& PCI) const;
  const ThxDVD_M_VOBS_Attributes* MenuAttributes() const;
  const ThxDVD_T_VOBS_Attributes* TitleAttributes() const;
  const ThxDVD_AudioAttributes* AudioAttributesOf(int Physical) const;
  const ThxDVD_SubPictureAttributes* SubpictureAttributesOf(int Physical) const;

  std::string FLanguageCode = "en";
  std::string FCountryCode = "US";
  uint8_t FRegionRegister = 0;
  ThxDVDVideo* FDVD = nullptr;
  ThxDVD_VM_State FState;
  std::unique_ptr<ThxDVD_VM_NavInfo> FNav;
  std::unique_ptr<ThxDVD_VTS_VOB> FVOB;
  std::array<uint8_t, DVDPackSize> FBlockBuffer{};
  std::shared_ptr<IhxDVDRandomSource> FRandom;
  // The link-execution budget of the request in progress, carried into
  // clones so that nested calls count against it.
  int FLinkDepth = 0;
  int FLinkPasses = 0;
  bool FInForcedRootMenu = false;
  // Unreadable NAV packs since the last one that was read.
  int FNavSkips = 0;
};

}  // namespace zv
