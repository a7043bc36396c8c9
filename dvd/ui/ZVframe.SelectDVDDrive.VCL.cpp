#include "ZVframe.SelectDVDDrive.VCL.h"

#include "HXctrl.DriveCombo.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.MediaDialogParts.h"
#include "ZV.PaneRows.h"

namespace zv {

TFrame_SelectDVDDrive::TFrame_SelectDVDDrive(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  SetName(u"Frame_SelectDVDDrive");
  SetBounds(0, 0, 320, 112);
  ThxPanel* top = MakeDialogRow(this, this, u"Panel_SelectDrive");
  Label_SelectDrive = MakeDialogCaption(this, top, u"Label_SelectDrive", u"Select Drive");
  Label_DiskStatus = MakeDialogChild<ThxLabel>(this, top, alClient, 200, u"Label_DiskStatus");
  ThxPanel* comboRow = MakeDialogRow(this, this, u"Panel_DriveCombo");
  comboRow->SetTop(26);
  DriveCombo_DVD = MakeDialogChild<ThxDriveCombo>(this, comboRow, alClient, 300, u"DriveCombo_DVD");
  // The frame is hidden when its form shows, so the combo would make its
  // window (and list the drives) only when asked: the editor picks its
  // drive as it loads, before the frame is ever shown.
  DriveCombo_DVD->HandleNeeded();
  Panel_DiskName = MakeDialogRow(this, this, u"Panel_DiskName");
  Panel_DiskName->SetTop(52);
  Label_DiscName = MakeDialogCaption(this, Panel_DiskName, u"Label_DiscName", u"Disc Name");
  Edit_DiscName = MakeDialogChild<ThxEdit>(this, Panel_DiskName, alClient, 200, u"Edit_DiscName");
  Panel_DiskName->SetVisible(false);
}

}  // namespace zv
