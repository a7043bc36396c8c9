// The prompt shown when remote control is to be switched on but no DNS
// Service Discovery daemon answers. On Linux the discovery service is the
// Avahi daemon (Debian package "avahi-daemon"), so the dialog names it;
// "Download" opens the program's help page for it, whose address is a
// remote-control setting (http or https only, see ZV.RemoteUIHelpers).
//
// ApplyRemoteControlActive is the main window's half of the switch: it
// applies the wish to the delegate and, when switching on failed because
// the daemon is missing, shows the prompt and clears the wish. Main
// thread only.
#pragma once

#include "HX.MessageDlg.h"
#include "ZVform.BaseTitleButtons.VCL.h"

namespace zv {

class ThxButton;
class ThxLabel;
class IhxRemoteDelegate;

class TForm_InstallBonjour : public TForm_BaseTitleButtons {
 public:
  explicit TForm_InstallBonjour(ThxComponent* AOwner);

  // Shows the dialog modally, owned by the application's main form.
  static TModalResult ShowBonjourInstall();
  void Button_ContinueClick();

  ThxLabel* Label_Description = nullptr;
  ThxButton* Button_Close = nullptr;
  ThxButton* Button_Continue = nullptr;
};

// Sets the delegate's Active to Value; when that was a switch-on that did
// not take and the daemon is missing, shows the prompt. Answers the switch
// the program should store (false after a failed switch-on).
bool ApplyRemoteControlActive(IhxRemoteDelegate& Delegate, bool Value);

}  // namespace zv
