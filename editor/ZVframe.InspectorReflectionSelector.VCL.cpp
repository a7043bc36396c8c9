/*
 * Builds the buttons in the constructor through the shadow popup's ThxStyleTileLayout and keeps
 * them in a list whose index equals the id, which is how ButtonOf finds one.
 */
#include "ZVframe.InspectorReflectionSelector.VCL.h"

#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZVframe.InspectorShadowSelector.VCL.h"

namespace zv {

TFrame_InspectorReflectionSelector::TFrame_InspectorReflectionSelector(ThxComponent* AOwner)
    : TFrame_BaseInspectorSelector(AOwner) {
  SetName(u"Frame_InspectorReflectionSelector");
  ThxStyleTileLayout layout(this, u"IC_Inspector_Reflections");
  Button_NoReflection = layout.AddWide(u"Button_NoReflection", u"No Reflection", 0);
  Label_Styles = layout.AddHeader(u"Label_Reflections", u"Reflection Variations");
  // Goes in before the tiles so that id 0 sits at index 0 and tile 1 at index 1.
  FButtons.push_back(Button_NoReflection);
  for (int id = 1; id <= 9; ++id) FButtons.push_back(layout.AddTile(id, true));
  layout.Finish();
}

ThxHighlightButton* TFrame_InspectorReflectionSelector::ButtonOf(int ID) const {
  return ID >= 0 && ID < static_cast<int>(FButtons.size()) ? FButtons[size_t(ID)] : nullptr;
}

}  // namespace zv
