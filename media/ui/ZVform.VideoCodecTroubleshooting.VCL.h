// The codec list dialog ("Video Codec Troubleshooting"): under the heading
// "Last Video Codecs Used" and a line of explanation, a read-only memo shows
// the program's log list (each opened media graph, with its kind, date and
// the filters it used), the information icon beside it. The memo has a
// vertical scroll bar only when its lines do not fit: when the number of
// lines times the height of the text "Wp" reaches its client height; the
// rule is applied again whenever the main panel is resized. OK sits in the
// middle of the button bar; a click on the message text gives OK the
// focus. Main thread only.
#pragma once

#include <string>

#include "ZVform.Base.VCL.h"

namespace zv {

class ThxButton;
class ThxLabel;
class ThxMemo;
class ThxPanel;
class TImage;

// Whether Lines lines of LineHeight pixels want a scroll bar in a memo
// ClientHeight pixels high.
bool CodecListWantsScrollBar(int Lines, int LineHeight, int ClientHeight);

class TForm_VideoCodecTroubleshooting : public TForm_Base {
 public:
  explicit TForm_VideoCodecTroubleshooting(ThxComponent* AOwner);

  void Panel_MainResize();
  void Panel_ButtonsResize();
  void MessageTextClick();

  ThxPanel* Panel_Main = nullptr;
  TImage* Image_Info = nullptr;
  ThxLabel* Label_Heading = nullptr;
  ThxLabel* Label_Message = nullptr;
  ThxMemo* Memo_Codecs = nullptr;
  ThxPanel* Panel_Buttons = nullptr;
  ThxButton* Button_OK = nullptr;
};

}  // namespace zv
