/*
 * Lays out the prompt in code and drives the switch that may raise it. ApplyRemoteControlActive
 * passes the wish to the delegate, reads back whether it took, and only after a failed switch-on
 * asks whether the discovery service is there. The prompt's result is not used: both buttons just
 * end it, and the switch stays off until it is set again.
 */
#include "ZVform.InstallBonjour.VCL.h"

#include <QWidget>

#include "HX.BonjourApi.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.RemoteServerTypes.h"
#include "ZV.RemoteUIHelpers.h"

namespace zv {

TForm_InstallBonjour::TForm_InstallBonjour(ThxComponent* AOwner) : TForm_BaseTitleButtons(AOwner) {
  SetName(u"Form_InstallBonjour");
  Widget()->setWindowTitle(QStringLiteral("Install Bonjour"));
  SetBounds(0, 0, 520, 250);
  SetPosition(poMainFormCenter);
  Label_Title->SetCaption(u"Install Bonjour Network Discovery Sevices");
  Label_SubTitle->SetCaption(u"On Linux this is the Avahi daemon (package \"avahi-daemon\").");
  ImagePanel_Icon->Pictures().Normal().SetImageCollectionName(RemoteImageCollection());
  ImagePanel_Icon->Pictures().Normal().SetImageName(u"network_disabled");
  Label_Description = MakeControl<ThxLabel>(this, Panel_Main, u"Label_Description");
  Label_Description->SetShowAccelChar(false);
  Label_Description->SetAutoSize(false);
  Label_Description->SetAlign(alClient);
  Label_Description->SetCaption(
      u"Once you have installed and started the Avahi daemon (package \"avahi-daemon\") you may use "
      u"Zevarinthal Remote services.");
  Button_Close = MakeControl<ThxButton>(this, Panel_Buttons, u"Button_Close");
  Button_Close->SetBounds(410, 10, 96, 28);
  Button_Close->SetCaption(u"Cancel");
  Button_Close->SetModalResult(mrCancel);
  Button_Close->SetCancel(true);
  Button_Continue = MakeControl<ThxButton>(this, Panel_Buttons, u"Button_Continue");
  Button_Continue->SetBounds(306, 10, 96, 28);
  Button_Continue->SetCaption(u"Download");
  Button_Continue->SetDefault(true);
  Button_Continue->OnClick = [this](ThxComponent*) { Button_ContinueClick(); };
  InitTheme();
}

TModalResult TForm_InstallBonjour::ShowBonjourInstall() {
  TForm_InstallBonjour form(ThxForm::TopWindow());
  return form.hxShowModal();
}

void TForm_InstallBonjour::Button_ContinueClick() {
  OpenRemoteWebPage(kBonjourDownloadURLKey);
  SetModalResult(mrOk);
}

bool ApplyRemoteControlActive(IhxRemoteDelegate& Delegate, bool Value) {
  // Done before SetActive, so the switch-on starts from a fresh load of the service and not from
  // an earlier attempt.
  if (Value) ResetBonjourLoad();
  Delegate.SetActive(Value);
  // Switching off answers false at once, and a switch-on that took answers true.
  if (!Value || Delegate.Active()) return Value;
  // A switch-on that failed with the service present raises no prompt but still answers false.
  if (!IsBonjourAvailable()) TForm_InstallBonjour::ShowBonjourInstall();
  return false;
}

}  // namespace zv
