/*
 * Runs the remote-control drop-down: an on/off switch, a MIDI item that opens a second popup, and
 * the device list. Popup builds the frame on the stack, and Run fills it, shows it and reports
 * whether the server's save revision moved meanwhile. The switch shows the delegate's state rather
 * than its own, so a click asks the main form first and reads the delegate back afterwards.
 * Hovering the MIDI item opens its popup, hovering a device row closes it, and after it closes the
 * MIDI controls are saved if they changed.
 */
#include "ZVframe.RemotePopup.VCL.h"

#include "HX.BonjourApi.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.MessageDlg.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZV.MidiControlsHelper.h"
#include "ZV.RemoteDelegate.h"
#include "ZV.RemoteServer.h"
#include "ZV.RemoteUIHelpers.h"
#include "ZVframe.PopupMidiControls.VCL.h"
#include "ZVframe.RemoteClient.VCL.h"
#include "ZVframe.RemoteList.VCL.h"
#include "mainIntf_Remote.h"

namespace zv {

TFrame_RemotePopup::TFrame_RemotePopup(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  SetName(u"Frame_RemotePopup");
  SetBounds(0, 0, 330, 360);
  Panel_Main = MakeControl<ThxPanel>(this, this, u"Panel_Main");
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetColor(0x80000000u | 5);  // clWindow
  Panel_Main->SetBounds(0, 0, 330, 360);
  Panel_Main->Constraints().SetMinWidth(260);
  Panel_Main->Constraints().SetMinHeight(160);
  Panel_Main->OnResize = [this](ThxControl*) { Panel_MainResize(); };

  Panel_Options = MakeControl<ThxPanel>(this, Panel_Main, u"Panel_Options");
  Panel_Options->SetBevelOuter(bvNone);
  Panel_Options->SetParentBackground(true);
  Panel_Options->SetHeight(40);
  Panel_Options->SetAlign(alTop);
  Label_DisplayName = MakeControl<ThxLabel>(this, Panel_Options, u"Label_DisplayName");
  Label_DisplayName->SetShowAccelChar(false);
  Label_DisplayName->SetConvertNumbers(false);
  Label_DisplayName->SetAutoSize(false);
  Label_DisplayName->SetTransparent(true);
  Label_DisplayName->SetBounds(10, 12, 220, 17);
  Button_RemoteEnabled = MakeControl<ThxSpeedButton>(this, Panel_Options, u"Button_RemoteEnabled");
  Button_RemoteEnabled->SetBounds(260, 7, 60, 26);
  Button_RemoteEnabled->SetAnchors(TAnchors(akTop | akRight));
  Button_RemoteEnabled->SetCheckButton(true);
  Button_RemoteEnabled->SetAllowAllUnSelected(true);
  Button_RemoteEnabled->SetCaption(u"On");
  Button_RemoteEnabled->OnClick = [this](ThxComponent*) { Button_RemoteEnabledClick(); };

  Panel_Midi = MakeControl<ThxPanel>(this, Panel_Main, u"Panel_Midi");
  Panel_Midi->SetBevelOuter(bvNone);
  Panel_Midi->SetParentBackground(true);
  Panel_Midi->SetHeight(34);
  // Top 40 puts the panel below the 40-pixel options panel before it is aligned to the top.
  Panel_Midi->SetTop(40);
  Panel_Midi->SetAlign(alTop);
  Button_Midi = MakeControl<ThxSpeedButton>(this, Panel_Midi, u"Button_Midi");
  Button_Midi->SetStyle(bsMenuItem);
  Button_Midi->SetAlign(alClient);
  Button_Midi->SetCaption(u"MIDI");
  Button_Midi->SetHighlightOnMouseOver(true);
  Button_Midi->OnTracking = [this](ThxCustomButtonBase* Sender, const ThxThemeState& State) {
    Button_MidiTracking(Sender, State);
  };

  Button_SizerBar = MakeControl<ThxPanel>(this, Panel_Main, u"Button_SizerBar");
  Button_SizerBar->SetBevelOuter(bvNone);
  Button_SizerBar->SetParentBackground(true);
  Button_SizerBar->SetHeight(8);
  Button_SizerBar->SetAlign(alBottom);
  Button_Sizer = MakeControl<ThxPanel>(this, Button_SizerBar, u"Button_Sizer");
  Button_Sizer->SetBevelOuter(bvNone);
  Button_Sizer->SetColor(0x80000000u | 16);  // clBtnShadow
  Button_Sizer->SetBounds(150, 3, 30, 2);

  Panel_RemoteList = MakeControl<ThxPanel>(this, Panel_Main, u"Panel_RemoteList");
  Panel_RemoteList->SetBevelOuter(bvNone);
  Panel_RemoteList->SetParentBackground(true);
  Panel_RemoteList->SetAlign(alClient);
  Frame_RemoteList = MakeControl<TFrame_RemoteList>(this, Panel_RemoteList, u"Frame_RemoteList");
  Frame_RemoteList->SetAlign(alClient);
  Frame_RemoteList->OnAfterClientTrack = [this](ThxComponent*) {
    // The pointer went back to the device list.
    if (FFramePopupMidiControls && FMidiShown) FFramePopupMidiControls->CloseUp();
  };
  SetPopupPanel(Panel_Main);
}

TFrame_RemotePopup::~TFrame_RemotePopup() = default;

bool TFrame_RemotePopup::Popup(ThxWinControl* Parent, ThxControl* DropDownControl) {
  TFrame_RemotePopup frame(Parent);
  return frame.Run(Parent, DropDownControl, GlobalRemoteServer());
}

namespace {
TFrame_RemotePopup* GShown = nullptr;

std::string CentreOf(ThxControl* Control) {
  // The result is "x,y" of the control's middle: origin 100,200 and size 60 by 26 give "130,213".
  // A null or hidden control gives an empty text.
  if (!Control || !Control->Showing()) return "";
  const TPoint origin = Control->ClientOrigin();
  return std::to_string(origin.X + Control->Width() / 2) + "," + std::to_string(origin.Y + Control->Height() / 2);
}
}  // namespace

TFrame_RemotePopup* TFrame_RemotePopup::Shown() { return GShown; }

bool TFrame_RemotePopup::Run(ThxWinControl* Parent, ThxControl* DropDownControl,
                             std::shared_ptr<ThxRemoteServer> RemoteServer) {
  Init(RemoteServer);
  FPopupParent = Parent;
  // Taken after Init and before the popup opens, so the final comparison sees just what changed
  // while it was open. Without a server the result is false.
  const int saveRev = RemoteServer ? RemoteServer->SaveRev() : 0;
  // Hover tracking runs on the controls' windows.
  HandleNeededAll(this);
  // The previous popup is kept and put back, also when PopupFrame throws; otherwise GShown would
  // point at a frame already destroyed.
  TFrame_RemotePopup* const outer = std::exchange(GShown, this);
  try {
    PopupFrame(Parent, this, DropDownControl, true, true);
  } catch (...) {
    GShown = outer;
    throw;
  }
  GShown = outer;
  return RemoteServer && RemoteServer->SaveRev() != saveRev;
}

// Writes one entry per row, separated by semicolons: name, status, remote or view, centre of Pair,
// centre of the permission button. A row shows at most one of the two buttons, so the other centre
// is empty, as in "Tablet|status|view||290,120". The status is the row's copy, while the
// permission is read from the device record now.
std::string TFrame_RemotePopup::PlacesText() const {
  std::string rows;
  for (TFrame_RemoteClient* row : Frame_RemoteList->Rows()) {
    const IhxRSClientDataPtr& device = row->ClientData();
    const bool remote = device && device->DevicePermissions() == rsdpRemote;
    rows += (rows.empty() ? "" : ";") + Utf16ToUtf8(row->Label_DeviceName->Caption()) + "|" +
            Utf16ToUtf8(ThxRemoteServer::StatusToStr(row->Status())) + "|" + (remote ? "remote" : "view") + "|" +
            CentreOf(row->Button_Pair) + "|" + CentreOf(row->Button_Permissions);
  }
  return "remote_switch: " + CentreOf(Button_RemoteEnabled) + " " +
         (Button_RemoteEnabled->Selected() ? "On" : "Off") + "\nremote_rows: " + rows + "\n";
}

void TFrame_RemotePopup::Init(std::shared_ptr<ThxRemoteServer> RemoteServer) {
  FRemoteServer = RemoteServer;
  Label_DisplayName->SetCaption(RemoteServer ? RemoteServer->DisplayName() : u"");
  TFont font = Label_DisplayName->Font();
  font.Color = RemoteThemeColor(&ThxThemeColorItem::WindowText, 0x2A2A2A);
  Label_DisplayName->SetFont(font);
  std::shared_ptr<ThxRemoteDelegate> delegate = GlobalRemoteDelegate();
  // The server's own delegate decides; the global one stands in when there is no server or it has
  // no delegate.
  if (RemoteServer && RemoteServer->Delegate())
    ShowSwitch(RemoteServer->Delegate()->Active());
  else
    ShowSwitch(delegate && delegate->Active());
  Frame_RemoteList->Init(RemoteServer);
  // Without a MIDI control list the item is hidden, so the pointer cannot open a popup for a null
  // list.
  Panel_Midi->SetVisible(MidiControlList() != nullptr);
}

void TFrame_RemotePopup::ShowSwitch(bool Active) {
  Button_RemoteEnabled->SelectedNoChange(Active);
  Button_RemoteEnabled->SetCaption(Active ? u"On" : u"Off");
}

void TFrame_RemotePopup::Panel_MainResize() {
  // OnResize is set before the sizer is made, so a resize during construction must find its way
  // out here.
  if (!Button_Sizer || !Button_SizerBar) return;
  // Centres the grip: a 330-pixel bar and a 30-pixel grip give (330 - 30) / 2 = 150.
  Button_Sizer->SetLeft((Button_SizerBar->ClientWidth() - Button_Sizer->Width()) / 2);
  Button_SizerBar->Invalidate();
}

void TFrame_RemotePopup::Button_RemoteEnabledClick() {
  const bool wanted = Button_RemoteEnabled->Selected();
  if (wanted) ResetBonjourLoad();
  if (IhxMain_Remote* form = MainWindowRemoteIntf()) form->SetRemoteControlActive(wanted);
  std::shared_ptr<IhxRemoteDelegate> delegate = FRemoteServer ? FRemoteServer->Delegate() : nullptr;
  // Looked up after the main form has acted, so a delegate it has just set up is found. The switch
  // then shows the state reached, and falls back to Off when activation failed.
  if (!delegate) delegate = GlobalRemoteDelegate();
  ShowSwitch(delegate && delegate->Active());
}

// Made on first use with this frame as owner and kept for later hovers.
TFrame_PopupMidiControls* TFrame_RemotePopup::MidiPopup() {
  if (!FFramePopupMidiControls) {
    FFramePopupMidiControls = new TFrame_PopupMidiControls(this);
    FFramePopupMidiControls->Init(MidiControlList());
  }
  return FFramePopupMidiControls;
}

void TFrame_RemotePopup::Button_MidiTracking(ThxCustomButtonBase*, const ThxThemeState& CurState) {
  // Tracking events can go on while PopupFrame runs, and FMidiShown stops them from opening the
  // popup again. FPopupParent is null until Run has set it.
  if (!CurState.MouseOver || !FPopupParent || FMidiShown) return;
  TFrame_PopupMidiControls* popup = MidiPopup();
  HandleNeededAll(popup);
  FMidiShown = true;
  try {
    PopupFrame(FPopupParent, popup, Button_Midi, true, false, pcaSide);
  } catch (...) {
    // Reset here too, or one failed popup would block the MIDI item for as long as this frame
    // lives.
    FMidiShown = false;
    throw;
  }
  FMidiShown = false;
  SaveMidiControls();
}

void TFrame_RemotePopup::SaveMidiControls() {
  try {
    // Errors are handled here, so a failed save ends in a message and not in an exception leaving
    // the tracking handler. FMidiSaves counts just the saves that happened.
    if (SaveMidiControlsIfChanged()) ++FMidiSaves;
  } catch (const std::exception& E) {
    ThxMessageDlg::hxMessageDlg(Utf8ToUtf16(E.what()), mtError, {mbOK}, -1, mrOk);
  }
}

}  // namespace zv
