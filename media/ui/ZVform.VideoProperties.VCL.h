// The media properties dialog ("Media Properties"): edits one video, image
// or audio item of the media library - its title, author, copyright,
// description and tags, its clip (start and end) with "Mark In", "Mark Out"
// and "Reset", volume and mute, usage, repeating, aspect and, for videos,
// the poster frame - while the item plays in an embedded preview (a display
// control in dmPreviewEdit inside a live preview frame with its transport
// bar). The main window opens it from the media list's edit actions.
//
// Guarantees:
// - Changes go to the loaded objects at once (the preview shows them) and
//   reach the media database only on OK, in one immediate transaction with
//   the item's search words; a failure rolls back and passes the exception
//   on, and nothing of the save is kept.
// - A clip is at least one second long; a start within one second of the
//   end pushes the end out to the file's end; a refused time puts the last
//   accepted one back and selects the edit's text, without a message.
// - "Reset" stores -1 in both positions (no clip).
// - A file the player cannot open leaves the clip, playback and thumbnail
//   controls disabled; the other properties can still be saved.
// - A row that is gone by the time the dialog loads gives a message and
//   closes the dialog with Cancel; a file without duration shows no clip
//   selection on the progress bar.
// - The wait cursor is given back when the dialog goes during loading.
//
// Loading runs once the window is visible: showing posts message 36885 to
// the dialog's own window. Main thread only; the preview's renderer and the
// player run their own threads behind the display control.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HX.Bitmap.h"
#include "ZV.MediaDialogParts.h"
#include "HX.Geometry.h"
#include "ZV.PresentationsTypes.h"
#include "ZVform.BaseTitleButtons.VCL.h"

namespace zv {

class ThxButton;
class ThxCheckBox;
class ThxComboBox;
class ThxCustomButtonBase;
class ThxEdit;
class ThxFileSelector;
class ThxHMSFEdit;
class ThxLabel;
class ThxPanel;
class ThxPresentation;
class ThxPresentationWin;
class ThxShowResource;
class ThxShowResourceData;
class ThxSlideElement;
class ThxSpeedButton;
class ThxSpinEdit;
class ThxTrackBar;
class ThxVideoPlayerWrapper;
class ThxVideoResourceData;
class ThxImageResource;
class TFrame_LivePreview;
class ThxCanvas;

// The dialog's post-show loading.
constexpr uint32_t kMsgDialogLoad = 36885;
// The shortest clip, in 100-ns units.
constexpr int64_t kMinClipLength = 10000000;

// Which button an "AUTO" choice of the aspect or repeating group stands
// for under a usage: aspect stretches (2) for background use and keeps its
// proportions (1) for foreground use; repeating is on (1) for background
// use and off (2) for foreground use; -1 (no implied button) for automatic
// use or a choice other than "AUTO".
int ImpliedAspectTag(int AspectTag, ThxMediaUsageType Usage);
int ImpliedRepeatingTag(int RepeatingTag, ThxMediaUsageType Usage);
// The progress bar's selection of a clip: Round(position x Max /
// duration); 0 to 0 without a clip or without duration.
void ClipProgressSelection(int64_t StartPos, int64_t EndPos, int64_t Duration, int BarMax, int& SelStart,
                           int& SelEnd);
// The tags as the memo shows them (one a line) and as they are stored
// (joined by ","; empty lines dropped, every other line kept as it is).
std::u16string TagsToLines(const std::u16string& Tags);
std::u16string LinesToTags(const std::u16string& Lines);

class TForm_VideoProperties : public TForm_BaseTitleButtons {
 public:
  // Takes the selected item's media type from FileSelector and shapes the
  // form for it. GlobalTheme may be null.
  TForm_VideoProperties(ThxComponent* AOwner, ThxPresentation* GlobalTheme, ThxFileSelector* FileSelector,
                        const TRect& OutputSize);
  ~TForm_VideoProperties() override;

  void WndProc(TMessage& Message) override;
  void InitTheme() override;

  // The loading of message 36885 (public for tests and the probe, which
  // run it without a window system's show).
  void LoadMedia();
  bool Loaded() const { return FPresentation != nullptr; }
  // Enables the clip, playback and thumbnail controls by the play state.
  void ReflectState();

  // The clip rules (video data only).
  bool ValidateClipTime(bool Start, int64_t Time);
  bool SeekTo(int64_t Time);
  // Entering and leaving a time edit (the last accepted time comes back).
  void TimeEditEnter(bool Start);
  void TimeEditExit(bool Start);
  // Enter or a spin step in a time edit; false when refused.
  bool AcceptStartTime();
  bool AcceptEndTime();
  void Button_MarkInClick();
  void Button_MarkOutClick();
  void Button_ResetClick();
  // The player's current frame as the new poster frame.
  void ThumbnailClick();
  void SetAlphaChannelMode(int Index);

  // The button groups by tag.
  void AspectClick(int Tag);
  void UsageClick(int Tag);
  void RepeatingClick(int Tag);
  int AspectTag() const;
  int UsageTag() const;
  int RepeatingTag() const;
  // The button drawn with the implied selection in each group (-1: none).
  int ImpliedAspect() const;
  int ImpliedRepeating() const;

  void VolumeChange(int Value, bool FromSpin);
  void MuteClick();
  void CopyrightButtonClick();
  void DescriptionClick();
  void TagsClick();
  void LocationClick();
  void TabClick(int Tab);
  int ActiveTab() const { return FActiveTab; }

  // OK: false (and the dialog stays) when the title is blank.
  bool Button_OKClick();

  // The state the tests and the probe read.
  bool Playing() const { return FPlaying; }
  ThxMediaType MediaType() const { return FMediaType; }
  int64_t RowID() const { return FRowID; }
  int64_t Duration();
  int64_t ClipStart();
  int64_t ClipEnd();
  ThxPresentation* Presentation() const { return FPresentation; }
  ThxSlideElement* Element() const { return FElement; }
  ThxImageResource* Resource() const { return FResource; }
  ThxVideoResourceData* VideoData() const;
  ThxPresentationWin* PresentationWin() const { return FPresentationWin; }
  const ThxBitmap* ThumbnailImage() const { return FThumbnailImage.get(); }

  TFrame_LivePreview* Frame_Preview = nullptr;
  ThxPanel* Panel_Options = nullptr;
  ThxPanel* Panel_Tabs = nullptr;
  ThxLabel* Label_TabProperties = nullptr;
  ThxLabel* Label_TabFilters = nullptr;
  ThxLabel* Label_TabInfo = nullptr;
  ThxPanel* Panel_CaretLine = nullptr;
  ThxPanel* Page_Properties = nullptr;
  ThxPanel* Page_Filters = nullptr;
  ThxPanel* Page_Info = nullptr;
  ThxPanel* Panel_MediaProperties = nullptr;
  ThxPanel* Panel_Thumbnail = nullptr;
  ThxEdit* Edit_ClipName = nullptr;
  ThxPanel* Panel_Clip = nullptr;
  ThxLabel* Label_StartPos = nullptr;
  ThxLabel* Label_EndPos = nullptr;
  ThxHMSFEdit* Edit_StartPos = nullptr;
  ThxHMSFEdit* Edit_EndPos = nullptr;
  ThxButton* Button_MarkIn = nullptr;
  ThxButton* Button_MarkOut = nullptr;
  ThxButton* Button_Reset = nullptr;
  ThxPanel* Panel_Playback = nullptr;
  ThxTrackBar* TrackBar_Volume = nullptr;
  ThxSpinEdit* SpinEdit_Volume = nullptr;
  ThxCheckBox* CheckBox_Mute = nullptr;
  ThxPanel* Panel_Aspect = nullptr;
  ThxSpeedButton* Button_Aspect[4] = {};
  ThxPanel* Panel_Usage = nullptr;
  ThxSpeedButton* Button_Usage[3] = {};
  ThxPanel* Panel_Repeating = nullptr;
  ThxSpeedButton* Button_Repeating[3] = {};
  ThxPanel* Panel_AlphaChannel = nullptr;
  ThxComboBox* ComboBox_AlphaChannel = nullptr;
  ThxPanel* Panel_Premultiplied = nullptr;
  ThxCheckBox* CheckBox_Premultiplied = nullptr;
  ThxEdit* Edit_Title = nullptr;
  ThxEdit* Edit_Author = nullptr;
  ThxEdit* Edit_Copyright = nullptr;
  ThxButton* Button_Copyright = nullptr;
  ThxLabel* Label_Location = nullptr;
  ThxButton* Button_Description = nullptr;
  ThxButton* Button_Tags = nullptr;
  ThxButton* Button_OK = nullptr;
  ThxButton* Button_Cancel = nullptr;

 private:
  void BuildControls();
  void ShapeForMediaType();
  void FormShow();
  void FillControls();
  void UpdateProgressSelection();
  void RedrawThumbnail();
  void TakeCurrentFrameAsThumbnail();
  void PaintThumbnail(ThxCanvas& Canvas);
  void PaintImplied(ThxCustomButtonBase* Sender, ThxCanvas& Canvas);
  void RepaintGroups();
  void StoreClip(int64_t Start, int64_t End);
  ThxVideoPlayerWrapper* Wrapper() const;
  void SaveToDatabase();

  ThxFileSelector* FFileSelector;
  ThxPresentation* FGlobalTheme;
  TRect FOutputSize;
  ThxMediaType FMediaType = mtNone;
  int64_t FRowID = 0;
  ThxPresentation* FPresentation = nullptr;
  ThxSlideElement* FElement = nullptr;
  ThxImageResource* FResource = nullptr;
  // The item's own file while the preview plays the one it is being copied
  // from; "" when the preview plays the item's own.
  std::u16string FLibraryFileName;
  ThxShowResourceData* FResourceData = nullptr;
  ThxPresentationWin* FPresentationWin = nullptr;
  std::unique_ptr<ThxBitmap> FThumbnailImage;
  int64_t FSavClipStart = 0;
  int64_t FSavClipEnd = 0;
  bool FPlaying = false;
  bool FInReflectState = false;
  ThxDialogWaitCursor FWaitCursor;
  int FActiveTab = 0;
  bool FLoadPosted = false;
  // The focus is inside the start or the end edit.
  bool FInStartEdit = false;
  bool FInEndEdit = false;
};

}  // namespace zv
