// A multi-line text edited in a panel that drops down under a control, for
// fields too small to edit several lines in place. Whatever way the drop-down
// closes (Enter outside the memo, Escape, a click elsewhere), the caller gets
// the memo's text back, changed or not. Main thread only.
#pragma once

#include <string>

#include "HXframe.BasePopup.VCL.h"

namespace zv {

class ThxMemo;
class ThxPanel;

class TFrame_Memo : public TFrame_BasePopup {
 public:
  explicit TFrame_Memo(ThxComponent* AOwner);

  // Edits Text in the drop-down memo under DropDownControl, MinLineSize lines
  // high; returns when the drop-down has closed.
  static void Popup(ThxWinControl* Parent, ThxControl* DropDownControl, int MinLineSize, std::u16string& Text);

  ThxPanel* Panel_Main;
  ThxMemo* Memo;
};

}  // namespace zv
