// The modal dialog that shows the PowerPoint detection report: which
// PowerPoint programs and Viewers were found, where, and why some were
// skipped. It shows the program's log list; when that is empty it runs a
// detection first, whose report lands in the list. Main thread only.
#pragma once

#include "ZVform.Base.VCL.h"

namespace zv {

class ThxButton;
class ThxLabel;
class ThxMemo;
class ThxPanel;
class TImage;

class TForm_PowerPointTroubleshooting : public TForm_Base {
 public:
  explicit TForm_PowerPointTroubleshooting(ThxComponent* AOwner);

  void FormCreate();
  void Memo_MessageMouseDown();
  void Panel_ButtonBarResize();
  void Panel_MainResize();

  ThxPanel* Panel_Main = nullptr;
  ThxPanel* Panel_Top = nullptr;
  ThxPanel* Panel_Header = nullptr;
  TImage* Exclamation = nullptr;
  ThxLabel* Memo_Message = nullptr;
  ThxMemo* Memo_Codecs = nullptr;
  ThxPanel* Panel_ButtonBar = nullptr;
  ThxButton* Button_OK = nullptr;

 private:
  // The lines times the height of "Wp" reach the memo's client height.
  bool TextFills(bool OrEqual) const;
};

}  // namespace zv
