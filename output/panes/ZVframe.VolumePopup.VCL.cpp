/*
 * Wraps one slider in a padded panel; the slider's position is itself the volume, so Volume and
 * SetVolume go straight to it and no copy can drift. Changes leave through OnVolumeChange, and a
 * mouse release ends in CloseUp.
 */
#include "ZVframe.VolumePopup.VCL.h"

#include "HXctrl.ImageTrackBar.VCL.h"
#include "HXctrl.Panel.VCL.h"

namespace zv {

TFrame_VolumePopup::TFrame_VolumePopup(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  SetName(u"Frame_VolumePopup");
  SetBounds(0, 0, 65, 15);
  Panel_Main = new ThxPanel(this);
  Panel_Main->SetName(u"Panel_Main");
  Panel_Main->SetParent(this);
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetColor(0x80000000u | 5);  // clWindow
  Panel_Main->Padding().SetBounds(2, 2, 2, 2);
  // Of the 15 pixels in height the padding takes 2 at each edge, leaving 11 for the slider.
  Panel_Main->SetBounds(0, 0, 65, 15);
  Panel_Main->SetAlign(alTop);
  VolumeBar = new ThxImageTrackBar(this);
  VolumeBar->SetName(u"VolumeBar");
  VolumeBar->SetParent(Panel_Main);
  VolumeBar->SetMin(0);
  VolumeBar->SetMax(100);
  VolumeBar->SetAlign(alClient);
  VolumeBar->OnChange = [this](ThxControl*) {
    if (OnVolumeChange) OnVolumeChange(this, VolumeBar->Position());
  };
  VolumeBar->OnMouseUp = [this](ThxControl*, TMouseButton, TShiftState, int, int) { CloseUp(); };
  SetPopupPanel(Panel_Main);
}

int TFrame_VolumePopup::Volume() const { return VolumeBar->Position(); }

void TFrame_VolumePopup::SetVolume(int Value) { VolumeBar->SetPosition(Value); }

}  // namespace zv
