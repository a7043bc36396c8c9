// The drop-down of suggested song label names that a label row's name combo
// opens: the common English section names and the three special labels,
// every one shown at once (the list is as tall as its items). The pointer
// selects the item under it (none outside the items); a click takes the
// selected item as the chosen name and closes the popup, a click on no
// item chooses nothing. Popup answers whether the chosen name differs
// (case-sensitively) from the one passed in. Main thread only.
#pragma once

#include <string>

#include "HXframe.BasePopup.VCL.h"

namespace zv {

class ThxControl;
class ThxLabel;
class ThxListBox;
class ThxPanel;

class TFrame_PopupLabelInfoNames : public TFrame_BasePopup {
 public:
  explicit TFrame_PopupLabelInfoNames(ThxComponent* AOwner);

  // Shows the names under DropDownControl with LabelName selected; LabelName
  // receives the chosen name. True when it changed.
  static bool Popup(ThxWinControl* Parent, ThxControl* DropDownControl, std::u16string& LabelName);

  // Selects the item equal to Name ignoring case (none when absent); Name is
  // the chosen name until a click chooses another.
  void SelectName(const std::u16string& Name);
  // The pointer over item Index (-1: outside the items).
  void HoverItem(int Index);
  // A click: the selected item becomes the chosen name; the popup closes.
  void ClickItem();
  const std::u16string& LabelName() const { return FLabelName; }
  void ChangeScale(int M, int D) override;

  ThxPanel* Panel_Main = nullptr;
  ThxPanel* Panel_Header = nullptr;
  ThxLabel* Label_Header = nullptr;
  ThxListBox* ListBox_LabelNames = nullptr;

 private:
  void FitList();

  std::u16string FLabelName;
};

}  // namespace zv
