#include "ZVframe.Memo.VCL.h"

#include <memory>

#include "HXctrl.Memo.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"

namespace zv {

TFrame_Memo::TFrame_Memo(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  SetBounds(0, 0, 368, 80);
  Panel_Main = new ThxPanel(this);
  Panel_Main->SetName(u"Panel_Main");
  Panel_Main->SetParent(this);
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetAlign(alTop);
  Memo = new ThxMemo(this);
  Memo->SetName(u"Memo");
  Memo->SetParent(Panel_Main);
  Memo->Margins().SetBounds(4, 4, 4, 4);
  Memo->SetAlignWithMargins(true);
  Memo->SetAlign(alTop);
  Memo->SetScrollBars(ssVertical);
}

void TFrame_Memo::Popup(ThxWinControl* Parent, ThxControl* DropDownControl, int MinLineSize, std::u16string& Text) {
  // Freed on every way out, a throw from the popup included.
  auto frame = std::make_unique<TFrame_Memo>(Parent);
  // One line of the memo's font is 21 pixels at 96 dpi, plus its ring.
  frame->Memo->SetHeight(MinLineSize * 21 + 4);
  // The panel holds the memo with its margins.
  frame->Panel_Main->SetHeight(frame->Memo->Height() + 8);
  frame->SetHeight(frame->Panel_Main->Height());
  frame->Memo->SetText(Text);
  PopupFrame(Parent, frame.get(), DropDownControl, false, false, pcaNormal);
  Text = frame->Memo->Text();
}

}  // namespace zv
