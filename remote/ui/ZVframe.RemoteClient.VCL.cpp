/*
 * Builds one device row from a snapshot of the device record and sends the operator's clicks to
 * the server. The constructor places the row, copies status, type, permissions and name under the
 * record's lock, and picks which buttons show. ApplyLook colors the row and chooses its pictures
 * from those copies and the hover state, and runs again when tracking or the theme changes. The
 * click handlers do not update these copies; a changed device is shown by a new row.
 */
#include "ZVframe.RemoteClient.VCL.h"

#include "HX.PictureHelper.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.RemoteUIHelpers.h"

namespace zv {
namespace {

constexpr int kRowHeight = 44;

// A label for text the device chose: shown exactly as it came.
void MakePlainText(ThxLabel* Label) {
  Label->SetShowAccelChar(false);
  Label->SetConvertNumbers(false);
}

}  // namespace

TFrame_RemoteClient::TFrame_RemoteClient(ThxComponent* Owner, ThxWinControl* Parent, ThxControl* After,
                                         IhxRSClientDataPtr ClientData, int Index, ThxNotifyEvent AOnAfterTrack)
    : TFrame_Base(Owner, false), FClientData(std::move(ClientData)), FOnAfterTrack(std::move(AOnAfterTrack)) {
  SetName(u"RemoteClient" + Utf8ToUtf16(std::to_string(Index)));
  SetBounds(0, 0, 320, kRowHeight);
  Panel_Main = MakeControl<ThxPanel>(this, this, u"Panel_Main");
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetAlign(alClient);
  Panel_Main->SetParentBackground(false);
  Panel_Main->OnTracking = [this](ThxControl* Sender, const ThxThemeState& State) { Panel_MainTracking(Sender, State); };
  ImagePanel_ConnectionType = MakeControl<ThxImagePanel>(this, Panel_Main, u"ImagePanel_ConnectionType");
  ImagePanel_ConnectionType->SetBevelOuter(bvNone);
  ImagePanel_ConnectionType->SetBounds(8, 8, 28, 28);
  Label_DeviceName = MakeControl<ThxLabel>(this, Panel_Main, u"Label_DeviceName");
  MakePlainText(Label_DeviceName);
  Label_DeviceName->SetAutoSize(false);
  Label_DeviceName->SetBounds(44, 6, 170, 17);
  Label_DeviceName->SetCaption(u"User Name");
  Label_Status = MakeControl<ThxLabel>(this, Panel_Main, u"Label_Status");
  MakePlainText(Label_Status);
  Label_Status->SetAutoSize(false);
  Label_Status->SetBounds(44, 24, 170, 15);
  Label_Status->SetCaption(u"Not Connected");
  Panel_Remove = MakeControl<ThxPanel>(this, Panel_Main, u"Panel_Remove");
  Panel_Remove->SetBevelOuter(bvNone);
  Panel_Remove->SetParentBackground(true);
  Panel_Remove->SetWidth(100);
  Panel_Remove->SetAlign(alRight);
  Button_Permissions = MakeControl<ThxSpeedButton>(this, Panel_Remove, u"Button_Permissions");
  Button_Permissions->SetBounds(6, 10, 24, 24);
  Button_Permissions->SetStyle(bsToolButton);
  Button_Permissions->SetTransparent(true);
  Button_Permissions->OnClick = [this](ThxComponent*) { Button_PermissionsClick(); };
  Button_Remove = MakeControl<ThxImageButton>(this, Panel_Remove, u"Button_Remove");
  Button_Remove->SetBounds(72, 12, 20, 20);
  Button_Remove->OnClick = [this](ThxComponent*) { Button_RemoveClick(); };
  Panel_Pair = MakeControl<ThxPanel>(this, Panel_Remove, u"Panel_Pair");
  Panel_Pair->SetBevelOuter(bvNone);
  Panel_Pair->SetParentBackground(true);
  Panel_Pair->SetAlign(alClient);
  Button_Pair = MakeControl<ThxButton>(this, Panel_Pair, u"Button_Pair");
  Button_Pair->SetBounds(14, 9, 76, 26);
  Button_Pair->SetCaption(u"Pair");
  Button_Pair->OnClick = [this](ThxComponent*) { Button_PairClick(); };

  // Rows stack with a one-pixel gap: below a 44-pixel row at top 0 the next starts at 45. The
  // position is set before the alignment and the parent, so the row already lies below After when
  // the parent aligns its children.
  if (After) {
    SetTop(After->Top() + After->Height() + 1);
  } else {
    SetTop(0);
    Panel_Main->Margins().SetTop(4);
  }
  SetAlign(alTop);
  SetParent(Parent);
  // IsWindowed guards the cast, as the tab order belongs to windowed controls. A non-windowed
  // After leaves the row's tab order as it is.
  if (After && After->IsWindowed()) SetTabOrder(static_cast<ThxWinControl*>(After)->TabOrder() + 1);
  else if (!After) SetTabOrder(0);

  {
    FClientData->Lock();
    FStatus = FClientData->Status();
    FDeviceType = FClientData->DeviceType();
    FPermissions = FClientData->DevicePermissions();
    Label_DeviceName->SetCaption(FClientData->DeviceName());
    FClientData->UnLock();
  }
  // Pair and the other two buttons exclude each other, since Panel_Pair fills the same panel they
  // lie on.
  const bool pairShown = FStatus == rscsNotPaired;
  Panel_Pair->SetVisible(pairShown);
  Button_Remove->SetVisible(!pairShown);
  Button_Permissions->SetVisible(!pairShown);
  Label_Status->SetCaption(ThxRemoteServer::StatusToStr(FStatus));
  ThemeOnCreate();
}

void TFrame_RemoteClient::ThemeChanged() { ApplyLook(); }

void TFrame_RemoteClient::ApplyLook() {
  Panel_Main->LockPaint();
  const TColor parentColor = Parent() ? Parent()->Color() : Color();
  TColor text = RemoteThemeColor(&ThxThemeColorItem::WindowText, 0x2A2A2A);
  if (FHighlighted) {
    Panel_Main->SetColor(RemoteThemeColor(&ThxThemeColorItem::SelectorSelection, 0xD77800));
    text = RemoteThemeColor(&ThxThemeColorItem::SelectorSelectionTextColor, 0xF9F9F9);
  } else {
    Panel_Main->SetColor(parentColor);
    // A row that is not highlighted fades its text for a disconnected device; a highlighted one
    // keeps the theme's selection text color. ColorToRGB resolves system colors before the two are
    // mixed.
    if (FStatus == rscsNotConnected) text = BlendColors(ColorToRGB(parentColor), ColorToRGB(text), 127);
  }
  SetLabelTextColor(Label_DeviceName, text);
  SetLabelTextColor(Label_Status, text);
  const std::u16string collection = RemoteImageCollection(FHighlighted);
  SetRemotePicture(ImagePanel_ConnectionType->Pictures().Normal(), collection, RemoteDeviceImageName(FDeviceType));
  SetRemotePicture(Button_Permissions->Icon(), collection, FPermissions == rsdpRemote ? u"remote_control" : u"lock");
  if (FHighlighted)
    SetRemotePicture(Button_Remove->Pictures().Normal(), u"svg_remotes_highlight", u"searchcancel_highlight_off");
  else
    SetRemotePicture(Button_Remove->Pictures().Normal(), RemoteDarkInterface() ? u"svg_dark" : u"svg_light",
               u"searchcancel_off");
  Panel_Main->UnLockPaint();
  Panel_Main->Invalidate();
}

// Runs for entering and leaving alike, so the highlight goes when the pointer does. The callback
// comes last, after the row has its new look, and tells the list which row was tracked.
void TFrame_RemoteClient::Panel_MainTracking(ThxControl*, const ThxThemeState& CurState) {
  FHighlighted = CurState.MouseOver;
  ApplyLook();
  if (FOnAfterTrack) FOnAfterTrack(this);
}

void TFrame_RemoteClient::Button_PairClick() {
  // Disabled before the request, so a second click cannot ask for the same pairing again.
  Button_Pair->SetEnabled(false);
  if (ThxRemoteServer* server = FClientData->Parent()) server->PairClientData(FClientData);
}

void TFrame_RemoteClient::Button_RemoveClick() {
  // With no server behind the record, Parent gives null and the click does nothing.
  if (ThxRemoteServer* server = FClientData->Parent()) server->UnPairClientData(FClientData);
}

void TFrame_RemoteClient::Button_PermissionsClick() {
  // The toggle starts from the record's present permission, not from FPermissions, which may be
  // older. Remote becomes view only; any other value becomes remote.
  if (ThxRemoteServer* server = FClientData->Parent())
    server->SetClientDataPermissions(FClientData,
                                     FClientData->DevicePermissions() == rsdpRemote ? rsdpViewOnly : rsdpRemote);
}

void TFrame_RemoteClient::DPIChanged(int PixelsPerInch) {
  if (PixelsPerInch <= 0 || PixelsPerInch == FPixelsPerInch) return;
  // Scales by the ratio of new to current dpi: from 96 to 144 a 44-pixel height becomes 66.
  // Storing the new value makes a repeated call with the same dpi a no-op instead of a second
  // enlargement.
  ChangeScale(PixelsPerInch, FPixelsPerInch);
  FPixelsPerInch = PixelsPerInch;
}

}  // namespace zv
