// The live-feed editor ("Feed Editor"): creates or edits a live-feed item -
// its capture device (a capture device, DeckLink input or NDI source of the
// global feed list), input channel, capture format, volume and mute, aspect,
// name and icon - while the chosen device plays live in an embedded
// preview; every change of a capture option restarts the preview with the
// new options. The main window opens it to add a feed to the media library,
// to edit the selected library feed, or to edit a feed item of the schedule.
// OK writes the feed into the media database (with its search words, so a
// new or renamed feed is found by its name) or back into the schedule item.
//
// Messages on the dialog's own message handle, all on the main thread:
// 36890 the preview prepared the feed (the prepare flag as parameter),
// 36888 the device list changed, 36886 the chosen device changed (posted to
// itself), 36887 the feed data's device status (0), formats (1) or options
// (2) changed. The subscriptions to the feed list and the feed data end
// with the dialog.
//
// Guarantees:
// - A device that is not connected keeps its entry in the device list and
//   shows "Device not connected!"; its capture options are disabled.
// - Crossbar entries without an input number are skipped.
// - A database failure while saving to the library rolls back and passes
//   the exception on; nothing is written. An edited item keeps its uid, so
//   its row is updated, not duplicated.
// Lock order: the feed list's lock alone while the device list is read; the
// feed data's lock while the options are read; the feed resource's lock
// while it is changed. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZV.MediaDialogParts.h"
#include "HX.FeedBaseProps.h"
#include "HX.Geometry.h"
#include "HX.MsgHandler.h"
#include "ZVform.BaseTitleButtons.VCL.h"

namespace zv {

class ThxBitmap;
class ThxButton;
class ThxCanvas;
class ThxCheckBox;
class ThxComboBox;
class ThxEdit;
class ThxFeedBasePlayer;
class ThxFeedResource;
class ThxFeedResourceData;
class ThxFileSelector;
class ThxImagePanel;
class ThxLabel;
class ThxPanel;
class ThxPresentation;
class ThxPresentationWin;
class ThxScheduleSelector;
class ThxSlideElement;
class ThxSpeedButton;
class ThxSpinEdit;
class ThxTrackBar;
class TFrame_LivePreview;

constexpr int64_t kMsgFeedEditorDeviceChanged = 36886;
constexpr int64_t kMsgFeedPrepared = 36890;

inline constexpr char16_t kFeedUnassigned[] = u"<unassigned>";
inline constexpr char16_t kFeedDeviceInUse[] = u"Device is already in use!";
inline constexpr char16_t kFeedDeviceNotConnected[] = u"Device not connected!";
inline constexpr char16_t kFeedNoDevices[] = u"There are no video devices connected to your computer!";

// One entry of the device list: the device's id (empty for "<unassigned>").
class ThxDeviceIDObj {
 public:
  explicit ThxDeviceIDObj(std::u16string ADeviceID) : DeviceID(std::move(ADeviceID)) {}
  std::u16string DeviceID;
};

struct ThxFeedDeviceEntry {
  std::u16string Name;
  std::u16string DeviceID;
  bool operator==(const ThxFeedDeviceEntry&) const = default;
};

// The device list's entries: "<unassigned>" with an empty id, then every
// device of the global feed list in its order; an item's device that is not
// among them (ItemDeviceID not empty) right after "<unassigned>".
std::vector<ThxFeedDeviceEntry> BuildFeedDeviceEntries(const std::u16string& ItemDeviceName,
                                                       const std::u16string& ItemDeviceID);
// A crossbar entry "name;index": false (the entry is skipped) when it has
// no ";" or no number after it.
bool ParseCrossBarEntry(const std::u16string& Entry, std::u16string& Name, int& InputIndex);
// The status line: not connected, else in use, else no devices (only
// "<unassigned>" listed), else none (empty).
std::u16string FeedStatusText(bool Found, bool InUse, bool OnlyUnassigned);

// Switches option panels without transition animations. On Linux no
// control animates its painting (there is no buffered-paint animation to
// stop), so this does nothing.
void StopBufferedPaintAnimations(ThxWinControl* Control);

class TForm_FeedEditor : public TForm_BaseTitleButtons {
 public:
  // Adds a feed to the library (EditClip false) or edits the library's
  // selected feed (EditClip true).
  TForm_FeedEditor(ThxComponent* AOwner, bool EditClip, ThxFileSelector* FileSelector, const TRect& OutputSize);
  // Edits the selected schedule item.
  TForm_FeedEditor(ThxComponent* AOwner, ThxScheduleSelector* ScheduleSelector, const TRect& OutputSize);
  ~TForm_FeedEditor() override;

  void WndProc(TMessage& Message) override;
  void InitTheme() override;

  // The live output is shown: the preview stays muted.
  bool LiveMute() const { return FLiveMute; }
  void SetLiveMute(bool Value) { FLiveMute = Value; }

  // The post-show step (message 36885): the preview control, then the
  // first load (public for tests and the probe).
  void CreatePreview();
  void LoadFeed();
  void ReloadFeed(bool DeviceChanged, bool ApplyCombos);
  void LoadDeviceOptions();
  void UpdateStatusTexts();
  void DeviceListChanged();
  void RebuildDeviceCombo();
  // The dialog's messages (the handle's queue calls it).
  void HandleMessage(int64_t Msg, int64_t WParam, int64_t LParam);

  void DeviceComboSelect();
  void OptionComboSelect(int Which);
  void InputChannelSelect();
  void IconButtonClick();
  void SetFeedType(int Value);
  void VolumeChange(int Value, bool FromSpin);
  void MuteClick();
  void AspectSelect();
  // OK: false (and the dialog stays) when the name is blank.
  bool Button_OKClick();
  // The media row of the feed resource's uid; 0 when none.
  int64_t GetFeedRowId();

  const ThxBitmap* Icon() const { return FIcon.get(); }
  // The state the tests and the probe read.
  const std::u16string& DeviceID() const { return FDeviceID; }
  bool DeviceFound() const { return FDeviceFound; }
  const std::u16string& UID() const { return FUID; }
  int FeedType() const { return FFeedType; }
  ThxFeedResource* FeedResource() const { return FFeedResource; }
  ThxFeedResourceData* FeedResourceData() const { return FFeedResourceData; }
  ThxPresentation* Presentation() const { return FPresentation; }
  ThxPresentationWin* PresentationWin() const { return FPresentationWin; }
  const ThxFeedBaseProps& FeedProps() const { return *FFeedProps; }
  bool WaitingForPrepare() const { return FPrepareNotifyFlag != 0; }
  std::vector<ThxFeedDeviceEntry> ComboEntries() const;
  std::u16string StatusText() const;

  TFrame_LivePreview* Frame_Preview = nullptr;
  ThxPanel* Panel_Options = nullptr;
  ThxEdit* Edit_Name = nullptr;
  ThxPanel* Panel_Thumbnail = nullptr;
  ThxSpeedButton* Button_Icon = nullptr;
  ThxComboBox* ComboBox_InputDevices = nullptr;
  ThxLabel* Label_InputChannel = nullptr;
  ThxComboBox* ComboBox_InputChannel = nullptr;
  ThxLabel* Label_Resolution = nullptr;
  ThxComboBox* ComboBox_Resolution = nullptr;
  ThxLabel* Label_FPS = nullptr;
  ThxComboBox* ComboBox_FPS = nullptr;
  ThxLabel* Label_ColorSpace = nullptr;
  ThxComboBox* ComboBox_ColorSpace = nullptr;
  ThxLabel* Label_VideoStandard = nullptr;
  ThxComboBox* ComboBox_VideoStandard = nullptr;
  ThxTrackBar* TrackBar_Volume = nullptr;
  ThxSpinEdit* SpinEdit_Volume = nullptr;
  ThxCheckBox* CheckBox_Mute = nullptr;
  ThxComboBox* ComboBox_Aspect = nullptr;
  ThxPanel* Panel_Status = nullptr;
  ThxImagePanel* Image_Exclamation = nullptr;
  ThxLabel* Label_DeviceInUse = nullptr;
  ThxLabel* Label_DeviceNotConnected = nullptr;
  ThxLabel* Label_NoDevices = nullptr;
  ThxButton* Button_OK = nullptr;
  ThxButton* Button_Cancel = nullptr;

 private:
  void Construct(const TRect& OutputSize);
  void BuildControls();
  void FormShow();
  void SetOptionsEnabled(bool Value);
  void TakeFeedElement(ThxPresentation* Presentation);
  void FeedPrepared(int64_t Flag);
  ThxFeedBasePlayer* FeedPlayer() const;
  std::u16string SelectedDeviceID() const;
  void ShowIcon();
  void PaintIcon(ThxCanvas& Canvas);
  void ClearDeviceObjects();

  std::unique_ptr<ThxFeedBaseProps> FFeedProps;
  TRect FOutputSize;
  ThxFileSelector* FFileSelector = nullptr;
  ThxScheduleSelector* FScheduleSelector = nullptr;
  bool FEditClip = false;
  bool FEditing = false;
  IhxMsgHandlePtr FMsgHandle;
  ThxPresentationWin* FPresentationWin = nullptr;
  ThxPresentation* FPresentation = nullptr;
  ThxSlideElement* FFeedElement = nullptr;
  ThxFeedResource* FFeedResource = nullptr;
  ThxFeedResourceData* FFeedResourceData = nullptr;
  std::u16string FUID;
  int FFeedType = 0;
  int64_t FDBID = 0;
  int FOrderIndex = 0;
  std::u16string FDeviceID;
  std::u16string FDeviceName;
  bool FDeviceFound = true;
  uint32_t FPrepareNotifyFlag = 0;
  ThxDialogWaitCursor FWaitCursor;
  bool FLiveMute = false;
  bool FLoadPosted = false;
  bool FInLoad = false;
  // The device list's entry objects (the combo's items point at them).
  std::vector<std::unique_ptr<ThxDeviceIDObj>> FDeviceObjects;
  // The shown icon of the feed type.
  std::unique_ptr<ThxBitmap> FIcon;
};

}  // namespace zv
