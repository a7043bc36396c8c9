// The "MIDI Control" window: configures one MIDI control (name, device,
// channel, the input or output cue map) with live feedback from the device
// and a training mode in which a received note is assigned to the focused
// cue. Edits act on the live control while the window is open (the control
// is configuring and open, so nothing is dispatched); Cancel restores the
// settings it had, OK keeps them and applies a new name.
//
// ConfigureMidiControl saves the controls afterwards only when their
// revision moved, and marks them saved only after the save succeeded: a
// failed save shows its error and stays unsaved for the next attempt.
// Devices that are missing stay selectable as "NAME [Device not present]"
// so a setting survives the window. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HX.MidiIOIntf.h"
#include "ZV.MidiControl.h"
#include "ZVform.BaseTitleButtons.VCL.h"

class QMenu;

namespace zv {

class ThxButton;
class ThxCheckBox;
class ThxComboBox;
class ThxEdit;
class ThxLabel;
class ThxSpeedButton;
class ThxTabPanel;
class TFrame_MidiCueConfigItem;

enum : int { kMidiPageIO = 1, kMidiPageInputCues = 2, kMidiPageOutputCues = 3 };

class TForm_MidiControlConfig : public TForm_BaseTitleButtons {
 public:
  explicit TForm_MidiControlConfig(ThxComponent* AOwner);
  ~TForm_MidiControlConfig() override;

  // Steps 3 to 5 of the configuration: the control, its texts, the rows.
  void SetMidiControl(std::shared_ptr<IhxMidiControl> Control);
  // Showing and hiding: the device list, the combos, the menus.
  void FormShow();
  void FormHide();

  int ActivePage() const;
  void SetActivePage(int Page);
  bool Training() const;
  std::u16string StatusText() const;
  bool WantRemove() const { return FWantRemove; }
  std::u16string TrimmedName() const;

  // The handlers, public for the window's own tests and probe.
  void DeviceComboChange();
  void ChannelComboChange();
  void OctaveComboChange(bool Input);
  void FillClick();
  void ClearAllClick(bool Input);
  void UseDefaultsClick(bool Input);
  void CopyFrom(size_t Index, bool Input);
  void DeleteClick();
  void TrainClick();
  void AbletonExportClick();
  void NoteOn();
  void UpdateStatus();
  void DisplayInputPage();
  void DisplayOutputPage();
  void PageChanged();

  ThxEdit* Edit_Name = nullptr;
  ThxLabel* Label_Status = nullptr;
  ThxSpeedButton* Tab_IO = nullptr;
  ThxSpeedButton* Tab_InputCues = nullptr;
  ThxSpeedButton* Tab_OutputCues = nullptr;
  ThxTabPanel* PageControl = nullptr;
  ThxPanel* Page_IO = nullptr;
  ThxPanel* Page_InputCues = nullptr;
  ThxPanel* Page_OutputCues = nullptr;
  ThxLabel* Label_RtpMidi = nullptr;
  ThxSpeedButton* Link_MoreInformation = nullptr;
  ThxComboBox* ComboBox_Device = nullptr;
  ThxLabel* Label_DuplicateWarning = nullptr;
  ThxComboBox* ComboBox_Channel = nullptr;
  std::vector<TFrame_MidiCueConfigItem*> InputRows;
  ThxCheckBox* CheckBox_AutoReset = nullptr;
  ThxComboBox* ComboBox_InputOctave = nullptr;
  ThxEdit* Edit_AutoFill = nullptr;
  ThxButton* Button_Fill = nullptr;
  ThxButton* Button_InputClearAll = nullptr;
  ThxSpeedButton* Button_InputCopyFrom = nullptr;
  ThxButton* Button_InputDefaults = nullptr;
  ThxButton* Button_AbletonExport = nullptr;
  ThxSpeedButton* Button_Train = nullptr;
  ThxComboBox* ComboBox_OutputOctave = nullptr;
  ThxButton* Button_OutputClearAll = nullptr;
  ThxSpeedButton* Button_OutputCopyFrom = nullptr;
  ThxButton* Button_OutputDefaults = nullptr;
  std::vector<TFrame_MidiCueConfigItem*> OutputRows;
  ThxButton* Button_OK = nullptr;
  ThxButton* Button_Delete = nullptr;
  ThxButton* Button_Cancel = nullptr;
  QMenu* Menu_InputCopyFrom = nullptr;
  QMenu* Menu_OutputCopyFrom = nullptr;

 private:
  void BuildIOPage();
  void BuildInputPage();
  void BuildOutputPage();
  void FillDeviceCombo();
  void UpdateDuplicateWarning();
  void FillCopyFromMenus();
  void UpdateTraining();
  void CueChange(TFrame_MidiCueConfigItem* Row, bool Input);
  void DisplayPage(bool Input);
  bool IsInput() const;
  TFrame_MidiCueConfigItem* FocusedCueRow() const;

  int FIgnoreChange = 0;
  bool FWantRemove = false;
  std::shared_ptr<IhxMidiControl> FMidiControl;
  std::shared_ptr<IhxMidiIOList> FMidiIO;
  std::u16string FInitialInputDeviceName;
  std::u16string FInitialOutputDeviceName;
  bool FLastNoteOnValid = false;
  std::vector<std::u16string> FCopyFromUIDList;
};

// Runs the window for the control and applies or undoes the result.
void ConfigureMidiControl(const std::shared_ptr<IhxMidiControl>& Control);

}  // namespace zv
