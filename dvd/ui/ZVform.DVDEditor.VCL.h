// The DVD clip editor ("DVD Clip Editor"): makes a DVD clip item of the
// media library, or remakes one, while the disc plays in the dialog's own
// preview. The operator picks the drive, navigates with the transport bar
// and the disc's menus, and marks a clip inside the title that plays
// ("Mark In", "Mark Out", "Mark Entire Segment", "Reset"); the dialog keeps
// the navigator states the marks need (a ring of the six latest position
// reports; mark-in takes the fourth most recent, since the report comes a
// little after the picture), the streams, the times and the disc's name.
//
// Guarantees:
// - OK writes nothing without marks, a clip name or a disc name (a warning
//   each); otherwise the item, its DVD rows and its search words go into the
//   media library in one immediate transaction (a failure rolls back and
//   passes the exception on); a remade item keeps its uid and replaces the
//   stored one.
// - A clip is at least one second long and starts at least one second
//   before the segment's end; a refused time puts the last accepted one back.
// - A segment without duration draws no marked range on the progress bar.
// - Each awaited preparation holds one wait cursor, given back when its
//   report arrives or the dialog goes; a report with an older tag is ignored.
// - The Author and Copyright edits of the INFO page are laid out only.
//
// Main thread only: the player's events, the DVD list's notices (36889) and
// the preparation report (36890) arrive there.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HX.DVDClipProps.h"
#include "HX.DVDEditorPlayer.h"
#include "HX.DVDUtils.h"
#include "HX.Geometry.h"
#include "HX.MsgHandler.h"
#include "ZV.MediaDialogParts.h"
#include "ZVform.BaseTitleButtons.VCL.h"

namespace zv {

class ThxBitmap;
class ThxButton;
class ThxCheckBox;
class ThxComboBox;
class ThxEdit;
class ThxFileSelector;
class ThxHMSFEdit;
class ThxLabel;
class ThxPanel;
class ThxPresentation;
class ThxPresentationWin;
class ThxSlideElement;
class ThxSpinEdit;
class ThxTrackBar;
class ThxVideoResource;
class ThxVideoResourceData;
class TFrame_LivePreview;
class TFrame_SelectDVDDrive;
class ThxSQLDB;

constexpr uint32_t kMsgDVDEditorShown = 36885;
constexpr uint32_t kMsgDVDListChanged = 36889;
constexpr uint32_t kMsgResourcePrepared = 36890;
// The transport bar of a DVD clip: seeking, progress, play/pause,
// chapters, menu, repeating, audio and time.
constexpr uint32_t kDVDClipPlayBackAttributes = 1013;
constexpr int kDVDBookMarkRing = 6;

// The ring slot mark-in takes (the fourth most recent state on this system).
int MarkInBookmarkSlot(int NextIndex);
class TForm_DVDEditor : public TForm_BaseTitleButtons {
 public:
  // FileSelector gives the library database and, with EditClip, the row.
  TForm_DVDEditor(ThxComponent* AOwner, ThxPresentation* GlobalTheme, bool EditClip, ThxFileSelector* FileSelector,
                  const TRect& OutputSize);
  ~TForm_DVDEditor() override;

  void WndProc(TMessage& Message) override;
  void InitTheme() override;

  // The work of message 36885 (public: tests and the probe run it without a
  // window system's show).
  void ShownLoad();
  void LoadPreview();
  void ApplyDriveSelection();
  void DriveComboChange();
  void DriveListChanged();
  void PreviewPrepared();
  void ReflectState();

  // Marks and edits.
  void ResetTimeEdits();
  bool CheckClipPosition(bool IsStart, int64_t T);
  void SpeedButton_MarkInClick();
  void SpeedButton_MarkOutClick();
  void SpeedButton_MarkSegmentClick();
  void SpeedButton_ResetClick();
  void StartEditEnter();
  void StartEditExit();
  bool StartEditCommit();
  void EndEditEnter();
  void EndEditExit();
  bool EndEditCommit();
  void UpdateTrackBarMarks();
  void Image_ThumbnailClick();
  void VolumeChange(int Value, bool FromSpin);
  void CheckBox_MuteClick();
  void ComboBox_AspectChange();
  void LinkClick(int Tag);

  // The player's events.
  void PositionChanged();
  void UOPSChanged(const ThxDVDUOPS& Value);
  void DomainChanged();

  // OK: false (the dialog stays) on a warning.
  bool Button_OKClick();
  int64_t GetDVDRowId();

  // State for tests and the probe.
  bool Editing() const { return FEditing; }
  bool Playing() const { return FPlaying; }
  int WaitCursorCount() const { return FWaitCursor.Count(); }
  int64_t LastDuration() const { return FLastDuration; }
  const std::u16string& UID() const { return FUID; }
  uint32_t PrepareNotifyFlag() const { return FPrepareNotifyFlag; }
  const std::shared_ptr<std::vector<uint8_t>>& BookMarkSlot(int I) const { return FLastBookMark[size_t(I)]; }
  int BookMarkIndex() const { return FLastBookMarkIndex; }
  ThxVideoResource* Resource() const { return FDVDResource; }
  ThxVideoResourceData* ResourceData() const { return FDVDResourceData; }
  IhxDVDEditorPlayer* Player();
  ThxPresentationWin* PresentationWin() const { return FPresentationWin; }
  const IhxMsgHandlePtr& MsgHandle() const { return FMsgHandle; }

  TFrame_LivePreview* Frame_LivePreview = nullptr;
  ThxPanel* Panel_Options = nullptr;
  ThxPanel* Panel_OptionsSelector = nullptr;
  ThxLabel* Label_Properties = nullptr;
  ThxLabel* Label_Filters = nullptr;
  ThxLabel* Label1 = nullptr;
  ThxPanel* CaretLine = nullptr;
  ThxPanel* Panel_Properties = nullptr;
  ThxPanel* Panel_Info = nullptr;
  ThxEdit* Edit_ClipName = nullptr;
  ThxDialogPicturePanel* PanelThumbnail = nullptr;
  ThxPanel* Panel_ClipPropsInner = nullptr;
  ThxLabel* Label_StartPosition = nullptr;
  ThxLabel* Label_EndPosition = nullptr;
  ThxHMSFEdit* HMSFEdit_Start = nullptr;
  ThxHMSFEdit* HMSFEdit_End = nullptr;
  ThxButton* SpeedButton_MarkIn = nullptr;
  ThxButton* SpeedButton_MarkOut = nullptr;
  ThxButton* SpeedButton_Reset = nullptr;
  ThxButton* SpeedButton_MarkSegment = nullptr;
  ThxPanel* Panel_PlaybackOptionsInner = nullptr;
  ThxCheckBox* CheckBox_Mute = nullptr;
  ThxTrackBar* TrackBar_Volume = nullptr;
  ThxSpinEdit* SpinEdit_Volume = nullptr;
  ThxPanel* Panel_AspectRatioInner = nullptr;
  ThxComboBox* ComboBox_Aspect = nullptr;
  ThxEdit* Edit_InfoTitle = nullptr;
  ThxEdit* Edit_InfoAuthor = nullptr;
  ThxEdit* Edit_InfoCopyright = nullptr;
  ThxButton* SpeedButton_Copyright = nullptr;
  ThxButton* Button_Description = nullptr;
  ThxButton* Button_Tags = nullptr;
  ThxButton* Button_Close = nullptr;
  ThxButton* Button_OK = nullptr;
  ThxButton* Button_SelectDrive = nullptr;
  TFrame_SelectDVDDrive* Frame_SelectDVDDrive = nullptr;

 private:
  void BuildControls();
  void MessageProc(const IhxMsgHandleMsgPtr& Msg);
  void NewClipPresentation();
  bool LoadClipPresentation();
  void FillFromResource();
  bool FindClipDisc();
  int AskInsertDisc();
  void SetEditing(bool Value);
  void SetPlaying(bool Value);
  void StoreClipStreams();
  void StoreClipStart();
  void MarkFromSegmentStart();
  std::shared_ptr<std::vector<uint8_t>> ChooseMarkInBookmark();
  void ClearBookmarks();
  int32_t RestoreBookmark(const std::vector<uint8_t>& Stream, bool SetClipProps);
  bool TrySeek(int64_t T);
  bool SeekToStart();
  void AcceptEndEdit();
  void GrabThumbnail();
  void PaintThumbnail(ThxCanvas& Canvas);
  void SetResourceStart(int64_t Value);
  void SetResourceEnd(int64_t Value);
  void ForgetPreview();
  ThxSQLDB* LibraryDB() const;
  ThxDVDClipProps* ClipProps();

  std::u16string FUID;
  uint32_t FPrepareNotifyFlag = 0;
  ThxDialogWaitCursor FWaitCursor;
  bool FInReflectState = false;
  ThxPresentation* FGlobalTheme;
  IhxMsgHandlePtr FMsgHandle;
  ThxFileSelector* FFileSelector;
  std::string FDBFileName;
  bool FEditClip;
  bool FEditing = false;
  bool FPlaying = false;
  TRect FOutputSize;
  TRect FBufferSize;
  int64_t FSavClipStart = 0;
  int64_t FSavClipEnd = 0;
  std::array<std::shared_ptr<std::vector<uint8_t>>, kDVDBookMarkRing> FLastBookMark;
  int FLastBookMarkIndex = 0;
  int64_t FLastDuration = -1;
  // A domain change met before the player could give its state: the
  // segment is taken at the next position report.
  bool FSegmentPending = false;
  ThxDVDUOPS FLastUOPS;
  ThxPresentation* FPresentation = nullptr;
  ThxSlideElement* FDVDElement = nullptr;
  ThxVideoResource* FDVDResource = nullptr;
  ThxVideoResourceData* FDVDResourceData = nullptr;
  ThxPresentationWin* FPresentationWin = nullptr;
  std::shared_ptr<IhxDVDEditorPlayer> FPlayerHolder;
  std::unique_ptr<ThxBitmap> FThumbnail;
  bool FAutoThumbnail = false;
  bool FShownPosted = false;
};

}  // namespace zv
