// One device row of the remote-control drop-down: the device's icon, name
// and connection state, and its buttons (Pair for a device not paired yet,
// Remove and the permission toggle for the others). The row keeps the
// device record it was made for; the buttons ask the server for the
// operator's transitions and the list rebuilds from the server's change
// announcement, never inside the click.
//
// The name is the server's control-free device name shown as plain text:
// a device chooses its own name, so no markup, accelerator or number code
// of it is ever interpreted. Main thread only.
#pragma once

#include <functional>

#include "HXframe.Base.VCL.h"
#include "ZV.RemoteServer.h"

namespace zv {

class ThxButton;
class ThxImageButton;
class ThxImagePanel;
class ThxLabel;
class ThxPanel;
class ThxSpeedButton;
struct ThxThemeState;

class TFrame_RemoteClient : public TFrame_Base {
 public:
  // Named "RemoteClient" + Index, placed in Parent directly below After
  // (or at the top without After).
  TFrame_RemoteClient(ThxComponent* Owner, ThxWinControl* Parent, ThxControl* After, IhxRSClientDataPtr ClientData,
                      int Index, ThxNotifyEvent AOnAfterTrack);

  void ThemeChanged() override;
  void Panel_MainTracking(ThxControl* Sender, const ThxThemeState& CurState);
  void Button_PairClick();
  void Button_RemoveClick();
  void Button_PermissionsClick();
  // Rescales the row from its 96-dpi design.
  void DPIChanged(int PixelsPerInch);

  const IhxRSClientDataPtr& ClientData() const { return FClientData; }
  ThxRSConnectionStatus Status() const { return FStatus; }
  bool Highlighted() const { return FHighlighted; }

  ThxPanel* Panel_Main = nullptr;
  ThxLabel* Label_Status = nullptr;
  ThxLabel* Label_DeviceName = nullptr;
  ThxImagePanel* ImagePanel_ConnectionType = nullptr;
  ThxPanel* Panel_Remove = nullptr;
  ThxPanel* Panel_Pair = nullptr;
  ThxButton* Button_Pair = nullptr;
  ThxImageButton* Button_Remove = nullptr;
  ThxSpeedButton* Button_Permissions = nullptr;

 private:
  void ApplyLook();

  ThxRSConnectionStatus FStatus = rscsNotPaired;
  IhxRSClientDataPtr FClientData;
  ThxNotifyEvent FOnAfterTrack;
  ThxRSDeviceType FDeviceType = rsdtUnknown;
  ThxRSDevicePermissions FPermissions = rsdpRemote;
  bool FHighlighted = false;
  int FPixelsPerInch = 96;
};

}  // namespace zv
