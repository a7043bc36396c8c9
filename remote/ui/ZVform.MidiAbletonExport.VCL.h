// The "Ableton Live Set Export" dialog: asks for the Ableton Live edition,
// the MIDI output routing of the exported tracks and the target folder,
// warns before existing set files are replaced, and exports the cue sets
// of one input MIDI control.
//
// The export writes its new files first (each beside its target and
// renamed over it) and deletes the other edition's files only after it
// succeeded, so a failed export leaves every file of the last one in place.
// The stored edition, routing and folder change only on OK. Main thread
// only.
#pragma once

#include <memory>
#include <string>

#include "HX.MessageDlg.h"
#include "ZV.MidiControl.h"
#include "ZV.MidiControlExportAbleton.h"
#include "ZVform.BaseTitleButtons.VCL.h"

namespace zv {

class ThxButton;
class ThxEdit;
class ThxGroupBox;
class ThxLabel;
class ThxRadioButton;
class TzvOptionsBase;

enum ThxExportRoutingOption : uint8_t { eroNone, eroDeviceName, eroMac, eroCustom };

inline constexpr char16_t kAbletonExportPathName[] = u"ableton_export_path";

class TForm_MidiAbletonExport : public TForm_BaseTitleButtons {
 public:
  explicit TForm_MidiAbletonExport(ThxComponent* AOwner);

  ThxAbletonEdition Edition() const { return FEdition; }
  void SetEdition(ThxAbletonEdition Value);
  ThxExportRoutingOption RoutingOption() const { return FRoutingOption; }
  void SetRoutingOption(ThxExportRoutingOption Value);
  std::u16string RoutingCustom() const;
  void SetRoutingCustom(const std::u16string& Value);
  // With a trailing separator; empty sets the user's documents folder.
  const std::string& ExportDirectory() const { return FExportDirectory; }
  void SetExportDirectory(const std::string& Value);
  void SetMidiControl(std::shared_ptr<IhxMidiControl> Control) { FMidiControl = std::move(Control); }

  // The four set file names, whatever the edition: Standard's, then the
  // three of Lite and Intro.
  std::vector<std::string> SetFileNames() const;
  std::u16string FileLabelText() const;
  // The OK step; the dialog closes with OK only when it answers true.
  bool OKClick();
  void ChooseFolderClick();

  ThxGroupBox* Group_Edition = nullptr;
  ThxRadioButton* Radio_Intro = nullptr;
  ThxRadioButton* Radio_Standard = nullptr;
  ThxRadioButton* Radio_Lite = nullptr;
  ThxGroupBox* Group_Routing = nullptr;
  ThxLabel* Label_RoutingNote = nullptr;
  ThxRadioButton* Radio_None = nullptr;
  ThxRadioButton* Radio_DeviceName = nullptr;
  ThxRadioButton* Radio_Custom = nullptr;
  ThxEdit* Edit_Custom = nullptr;
  ThxRadioButton* Radio_IAC = nullptr;
  ThxGroupBox* Group_ExportTo = nullptr;
  ThxLabel* Label_Files = nullptr;
  ThxButton* Button_ChooseFolder = nullptr;
  ThxButton* Button_OK = nullptr;
  ThxButton* Button_Cancel = nullptr;

 private:
  void EditionClick(ThxAbletonEdition Value);
  void RoutingClick(ThxExportRoutingOption Value);
  void UpdateFileLabel();
  std::u16string RoutingName() const;

  ThxAbletonEdition FEdition = aeStandard;
  ThxExportRoutingOption FRoutingOption = eroDeviceName;
  int FIgnoreChange = 0;
  std::string FExportDirectory;
  std::shared_ptr<IhxMidiControl> FMidiControl;
};

// Shows the dialog modally for the control, with the program's settings.
TModalResult ShowMidiAbletonExport(const std::shared_ptr<IhxMidiControl>& Control, ThxComponent* Owner);
// The same with the settings store of the caller's.
TModalResult ShowMidiAbletonExport(const std::shared_ptr<IhxMidiControl>& Control, ThxComponent* Owner,
                                   TzvOptionsBase& Options);

}  // namespace zv
