// The drop-down of the DVD clip editor's "Select Drive" button: the optical
// drive combo (drives by their display names), the disc's status line and,
// while a disc plays, its name. The frame only lays the controls out; the
// editor owns their behaviour. Main thread only.
#pragma once

#include "HXframe.BasePopup.VCL.h"

namespace zv {

class ThxDriveCombo;
class ThxEdit;
class ThxLabel;
class ThxPanel;

class TFrame_SelectDVDDrive : public TFrame_BasePopup {
 public:
  explicit TFrame_SelectDVDDrive(ThxComponent* AOwner);

  ThxLabel* Label_SelectDrive = nullptr;
  ThxLabel* Label_DiskStatus = nullptr;
  ThxPanel* Panel_DiskName = nullptr;
  ThxLabel* Label_DiscName = nullptr;
  ThxEdit* Edit_DiscName = nullptr;
  ThxDriveCombo* DriveCombo_DVD = nullptr;
};

}  // namespace zv
