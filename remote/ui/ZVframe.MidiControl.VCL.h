// One row of the MIDI control list: the control's caption, its status
// ("Configuring", "Not Configured", "Error: ...)", the list's status words,
// "Not Ready"), its input or output icon, an open/close button and a
// configure button. The row follows the control's status notifications
// while it exists and stops following them when it goes. A row is dimmed
// unless its control is ready: not configuring, open on its device and
// active. Main thread only.
#pragma once

#include <memory>

#include "HXframe.Base.VCL.h"
#include "ZV.MidiControl.h"

namespace zv {

class ThxImagePanel;
class ThxLabel;
class ThxPanel;
class ThxSpeedButton;
struct ThxThemeState;

class TFrame_MidiControl : public TFrame_Base {
 public:
  explicit TFrame_MidiControl(ThxComponent* AOwner);
  ~TFrame_MidiControl() override;

  void Init(std::shared_ptr<IhxMidiControl> AMidiControl);
  // Runs the configuration window for the control, then OnChange.
  void Configure();
  void ForceUpdateInfo();
  void ThemeChanged() override;

  const std::shared_ptr<IhxMidiControl>& MidiControl() const { return FMidiControl; }
  bool Dimmed() const { return FDimmed; }
  bool ShownOpen() const { return FShownOpen; }

  ThxNotifyEvent OnChange;

  ThxPanel* Panel_Main = nullptr;
  ThxImagePanel* ImagePanel_Connection = nullptr;
  ThxLabel* Label_Caption = nullptr;
  ThxLabel* Label_Status = nullptr;
  ThxSpeedButton* Button_OpenClose = nullptr;
  ThxSpeedButton* Button_Configure = nullptr;

 private:
  void RefreshInfo();
  void Button_OpenCloseClick();

  std::shared_ptr<IhxMidiControl> FMidiControl;
  bool FConfiguringWasOpen = false;
  bool FDimmed = true;
  bool FShownOpen = false;
};

// The status a row shows for a control (see above).
std::u16string MidiControlRowStatus(IhxMidiControl& Control);

}  // namespace zv
