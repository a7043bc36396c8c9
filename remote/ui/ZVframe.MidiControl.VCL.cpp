/*
 * Paints one list row from the live state of a MIDI control and passes the row's two buttons on to
 * it. Init stores the control and hooks its status callback. That callback, hover tracking, theme
 * changes and the open/close button all end in RefreshInfo, which works out the dimmed and open
 * flags again and redraws colours, icons and texts together, so no handler touches a label or icon
 * itself.
 */
#include "ZVframe.MidiControl.VCL.h"

#include "HXctrl.Button.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.MidiControls.h"
#include "ZV.RemoteUIHelpers.h"
#include "ZVform.MidiControlConfig.VCL.h"

namespace zv {
namespace {

}  // namespace

// The order of the tests is the priority: a control under configuration that has no device still
// reads "Configuring", and an error text wins over the status words even while the control is
// active.
std::u16string MidiControlRowStatus(IhxMidiControl& Control) {
  if (Control.Configuring()) return u"Configuring";
  if (Control.ControlStatus() == mdsNoDevice) return u"Not Configured";
  const std::u16string error = Control.ControlLastError();
  if (!error.empty()) return u"Error: " + error + u")";
  if (Control.GetActive()) return MidiControlStatusText(Control.ControlStatus());
  return u"Not Ready";
}

TFrame_MidiControl::TFrame_MidiControl(ThxComponent* AOwner) : TFrame_Base(AOwner, false) {
  SetBounds(0, 0, 300, 40);
  Panel_Main = MakeControl<ThxPanel>(this, this, u"Panel_Main");
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetAlign(alClient);
  Panel_Main->OnTracking = [this](ThxControl*, const ThxThemeState&) { RefreshInfo(); };
  ImagePanel_Connection = MakeControl<ThxImagePanel>(this, Panel_Main, u"ImagePanel_Connection");
  ImagePanel_Connection->SetBevelOuter(bvNone);
  ImagePanel_Connection->SetBounds(8, 8, 24, 24);
  SetRemotePicture(ImagePanel_Connection->Pictures().Normal(), u"svg_remotes_light", u"midi_in");
  Label_Caption = MakeControl<ThxLabel>(this, Panel_Main, u"Label_Caption");
  Label_Caption->SetShowAccelChar(false);
  Label_Caption->SetConvertNumbers(false);
  Label_Caption->SetAutoSize(false);
  Label_Caption->SetBounds(40, 4, 180, 17);
  Label_Caption->SetCaption(u"Midi Control Caption");
  Label_Status = MakeControl<ThxLabel>(this, Panel_Main, u"Label_Status");
  Label_Status->SetShowAccelChar(false);
  Label_Status->SetConvertNumbers(false);
  Label_Status->SetAutoSize(false);
  Label_Status->SetBounds(40, 21, 180, 15);
  Label_Status->SetCaption(u"Device Name");
  Button_Configure = MakeControl<ThxSpeedButton>(this, Panel_Main, u"Button_Configure");
  Button_Configure->SetStyle(bsToolButton);
  Button_Configure->SetBounds(268, 8, 24, 24);
  Button_Configure->OnClick = [this](ThxComponent*) { Configure(); };
  Button_OpenClose = MakeControl<ThxSpeedButton>(this, Panel_Main, u"Button_OpenClose");
  Button_OpenClose->SetStyle(bsToolButton);
  Button_OpenClose->SetBounds(240, 8, 24, 24);
  Button_OpenClose->OnClick = [this](ThxComponent*) { Button_OpenCloseClick(); };
  ThemeOnCreate();
}

TFrame_MidiControl::~TFrame_MidiControl() {
  // The callback captures this row, and the control is shared and can outlive it, so it must be
  // unhooked here.
  if (FMidiControl) FMidiControl->SetOnStatusUpdateCF(nullptr);
}

void TFrame_MidiControl::Init(std::shared_ptr<IhxMidiControl> AMidiControl) {
  FMidiControl = std::move(AMidiControl);
  if (FMidiControl) FMidiControl->SetOnStatusUpdateCF([this](IhxMidiControl&) { RefreshInfo(); });
  RefreshInfo();
}

void TFrame_MidiControl::Configure() {
  if (!FMidiControl) return;
  // Read before the window runs, because the control is held open while it is configured.
  // RefreshInfo shows this remembered state meanwhile: a control that was closed keeps the
  // "network_disabled" icon until configuring ends.
  FConfiguringWasOpen = FMidiControl->IsOpen();
  ConfigureMidiControl(FMidiControl);
  // Fires after each run, whatever the window's outcome. The handler must not delete this row at
  // once, since Configure is still running on it.
  if (OnChange) OnChange(this);
}

void TFrame_MidiControl::ForceUpdateInfo() { RefreshInfo(); }

void TFrame_MidiControl::ThemeChanged() { RefreshInfo(); }

void TFrame_MidiControl::Button_OpenCloseClick() {
  if (!FMidiControl) return;
  if (FMidiControl->IsOpen()) FMidiControl->Close();
  else FMidiControl->Open();
  RefreshInfo();
}

void TFrame_MidiControl::RefreshInfo() {
  // Without a control the row keeps what it showed before, at first the constructor's placeholder
  // texts.
  if (!FMidiControl || !Panel_Main) return;
  IhxMidiControl& control = *FMidiControl;
  FDimmed = !(!control.Configuring() && control.ControlStatus() == mdsOpen && control.GetActive());
  FShownOpen = control.Configuring() ? FConfiguringWasOpen : control.IsOpen();
  const bool over = Panel_Main->CurState().MouseOver;
  // Painting stays locked until UnLockPaint below, so an early return added in between would leave
  // the panel locked.
  Panel_Main->LockPaint();
  TColor text;
  if (over) {
    Panel_Main->SetColor(RemoteThemeColor(&ThxThemeColorItem::SelectorSelection, 0xD77800));
    text = RemoteThemeColor(&ThxThemeColorItem::SelectorSelectionTextColor, 0xF9F9F9);
  } else {
    // A row that has no parent yet falls back to its own colour.
    Panel_Main->SetColor(Parent() ? Parent()->Color() : Color());
    text = RemoteThemeColor(&ThxThemeColorItem::WindowText, 0x2A2A2A);
  }
  // Blends towards the background set just above, hovered or not, so this has to come after
  // SetColor.
  if (FDimmed) text = BlendColors(ColorToRGB(text), ColorToRGB(Panel_Main->Color()), 127);
  SetLabelTextColor(Label_Caption, text);
  SetLabelTextColor(Label_Status, text);
  const std::u16string collection = RemoteImageCollection(over);
  SetRemotePicture(ImagePanel_Connection->Pictures().Normal(), collection,
             control.ControlType() == mctOutput ? u"midi_out" : u"midi_in");
  SetRemotePicture(Button_Configure->Icon(), collection, u"cog");
  SetRemotePicture(Button_OpenClose->Icon(), collection, FShownOpen ? u"network_enabled" : u"network_disabled");
  Label_Caption->SetCaption(control.Caption());
  Label_Status->SetCaption(MidiControlRowStatus(control));
  Panel_Main->UnLockPaint();
  Panel_Main->Invalidate();
}

}  // namespace zv
