// One entry of the alert templates' drop-down: a list-box style button
// showing a template's name; a click reports the template's row id.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "HXframe.Base.VCL.h"

namespace zv {

class ThxButton;
class ThxPanel;

using TFrame_PopupMessageSelectorItemOnChangeEvent = std::function<void(ThxComponent* Sender, int64_t RowID)>;

class TFrame_PopupMessageSelectorItem : public TFrame_Base {
 public:
  // An entry placed one pixel below After (at the top without) in AParent.
  TFrame_PopupMessageSelectorItem(ThxComponent* AOwner, ThxWinControl* AParent, ThxControl* After,
                                  TFrame_PopupMessageSelectorItemOnChangeEvent OnChange, int64_t RowID,
                                  const std::u16string& MessageName, int Index);

  int64_t RowID() const { return FRowID; }
  std::u16string Caption() const;
  void Button_ItemClick();

  ThxPanel* Panel_Main;
  ThxButton* Button_Item;

 private:
  int64_t FRowID;
  TFrame_PopupMessageSelectorItemOnChangeEvent FOnChange;
};

}  // namespace zv
