/*
 * Wraps one MIDI control list in a popup panel and passes Init and Clear straight on to it, so the
 * drop-down holds no MIDI state of its own.
 */
#include "ZVframe.PopupMidiControls.VCL.h"

#include "HXctrl.Panel.VCL.h"
#include "ZV.RemoteUIHelpers.h"
#include "ZVframe.MidiControls.VCL.h"

namespace zv {

TFrame_PopupMidiControls::TFrame_PopupMidiControls(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  SetName(u"Frame_PopupMidiControls");
  SetBounds(0, 0, 300, 220);
  Panel_Main = MakeControl<ThxPanel>(this, this, u"Panel_Main");
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetCaption(u"Midi control popup");
  Panel_Main->SetBounds(0, 0, 300, 220);
  Panel_Main->SetAlign(alClient);
  Frame_MidiControls = MakeControl<TFrame_MidiControls>(this, Panel_Main, u"Frame_MidiControls");
  Frame_MidiControls->SetAlign(alClient);
  // Comes last, when the panel handed to the popup base already holds the list.
  SetPopupPanel(Panel_Main);
}

void TFrame_PopupMidiControls::Init(ThxMidiControlList* AMidiControlList) { Frame_MidiControls->Init(AMidiControlList); }

void TFrame_PopupMidiControls::Clear() { Frame_MidiControls->Clear(); }

}  // namespace zv
