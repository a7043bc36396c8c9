// The drop-down under the main window's "Remote" tool button: the display
// name with the On/Off switch, the "MIDI" entry to the MIDI controls (when
// the program keeps a MIDI control list), and the device list.
//
// Popup answers whether the server's save revision moved while it was open,
// so the caller writes the paired-device store only after a real change.
// Switching on lets the DNS-SD check try again first; the button then
// shows the delegate's real state, so a switch-on that failed shows "Off".
// The MIDI drop-down opens beside the "MIDI" button while the pointer is
// over it, closes when the pointer goes back to a device row, and after it
// has closed the MIDI controls are saved when they changed (a failed save
// shows its error and stays unsaved for the next attempt). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "HXframe.BasePopup.VCL.h"

namespace zv {

class ThxLabel;
class ThxPanel;
class ThxRemoteServer;
class ThxSpeedButton;
class TFrame_PopupMidiControls;
class TFrame_RemoteList;
class ThxCustomButtonBase;
struct ThxThemeState;

class TFrame_RemotePopup : public TFrame_BasePopup {
 public:
  explicit TFrame_RemotePopup(ThxComponent* AOwner);
  ~TFrame_RemotePopup() override;

  // Shows the drop-down of the global server under DropDownControl until it
  // closes; true when the server's SaveRev changed meanwhile.
  static bool Popup(ThxWinControl* Parent, ThxControl* DropDownControl);
  // The same for this frame and a server of the caller's.
  bool Run(ThxWinControl* Parent, ThxControl* DropDownControl, std::shared_ptr<ThxRemoteServer> RemoteServer);

  void Init(std::shared_ptr<ThxRemoteServer> RemoteServer);
  void Panel_MainResize();
  void Button_RemoteEnabledClick();
  void Button_MidiTracking(ThxCustomButtonBase* Sender, const ThxThemeState& CurState);
  // The MIDI drop-down, made and initialised on first use.
  TFrame_PopupMidiControls* MidiPopup();
  bool MidiPopupShown() const { return FMidiShown; }
  // The MIDI controls were saved after the MIDI drop-down closed.
  int MidiSaves() const { return FMidiSaves; }
  // The drop-down being shown now; null when none is.
  static TFrame_RemotePopup* Shown();
  // Where a user finds the switch and the rows on the screen (centres,
  // screen pixels), for scripts that click them: "remote_switch: x,y On"
  // (or Off), and "remote_rows:" with one "name|state|remote|x,y|x,y" per
  // row (its permission, "remote" or "view", then the centres of its Pair
  // and permission buttons, empty when hidden); rows are joined by ";".
  std::string PlacesText() const;

  ThxPanel* Panel_Main = nullptr;
  ThxPanel* Panel_Options = nullptr;
  ThxLabel* Label_DisplayName = nullptr;
  ThxSpeedButton* Button_RemoteEnabled = nullptr;
  ThxPanel* Panel_Midi = nullptr;
  ThxSpeedButton* Button_Midi = nullptr;
  ThxPanel* Panel_RemoteList = nullptr;
  TFrame_RemoteList* Frame_RemoteList = nullptr;
  ThxPanel* Button_SizerBar = nullptr;
  ThxPanel* Button_Sizer = nullptr;

 private:
  void ShowSwitch(bool Active);
  void SaveMidiControls();

  std::shared_ptr<ThxRemoteServer> FRemoteServer;
  TFrame_PopupMidiControls* FFramePopupMidiControls = nullptr;
  ThxWinControl* FPopupParent = nullptr;
  bool FMidiShown = false;
  int FMidiSaves = 0;
};

}  // namespace zv
