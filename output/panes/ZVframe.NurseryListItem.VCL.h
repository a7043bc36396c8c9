// One nursery number of the nursery list: the number and a remove button;
// the row takes the selection colours while the mouse is over it.
//
// Main thread only.
#pragma once

#include <string>

#include "HXframe.Base.VCL.h"

namespace zv {

class ThxImageButton;
class ThxLabel;
class ThxPanel;
class TFrame_NurseryList;

class TFrame_NurseryListItem : public TFrame_Base {
 public:
  // A row placed one pixel below After (at the top without) in AParent.
  TFrame_NurseryListItem(ThxComponent* AOwner, ThxWinControl* AParent, ThxControl* After, TFrame_NurseryList* Frame,
                         const std::u16string& ID, int Index);

  const std::u16string& ID() const { return FID; }
  // The hot state of the row's panel.
  void Panel_MainTracking(bool Hot);
  bool Hot() const { return FHot; }

  ThxPanel* Panel_Main;
  ThxLabel* Label_NurseryNumber;
  ThxImageButton* Button_Remove;

 private:
  std::u16string FID;
  TFrame_NurseryList* FFrame;
  bool FHot = false;
};

}  // namespace zv
