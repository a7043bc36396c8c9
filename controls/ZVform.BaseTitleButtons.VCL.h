// The titled modal dialog of the program: a title bar on top with an icon,
// a bold title and a subtitle, the dialog's own controls in Panel_Main and
// a bottom button bar (Panel_Buttons) whose buttons the derived dialog
// places. The title bar and the button bar take the current theme's colours
// on every InitTheme. Main thread only.
#pragma once

#include "ZVform.Base.VCL.h"

namespace zv {

class ThxImagePanel;
class ThxLabel;

class TForm_BaseTitleButtons : public TForm_Base {
 public:
  explicit TForm_BaseTitleButtons(ThxComponent* AOwner);
  void InitTheme() override;

  ThxPanel* TitleBar_General = nullptr;
  ThxImagePanel* ImagePanel_Icon = nullptr;
  ThxLabel* Label_Title = nullptr;
  ThxLabel* Label_SubTitle = nullptr;
  ThxPanel* Panel_Main = nullptr;
  ThxPanel* Panel_Buttons = nullptr;
};

}  // namespace zv
