/*
 * Builds the font size popup once in its constructor and then only shows, hides and moves its
 * parts by mode. Each choice is stored in a field or a radio row first and the popup closed after
 * it, because the caller reads the result once the popup is gone. Hovering moves the list's
 * selection, so the mouse position alone decides what a click on the list picks.
 */
#include "ZVframe.FontSizePopup.VCL.h"

#include <string>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.ListBox.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZVframe.SizerRadioButtonHighlight.VCL.h"

namespace zv {

namespace {

constexpr int kWidth = 200;
constexpr int kRow = 24;
constexpr int kHeader = 20;
// The list is filled in this order and a click uses the item index to look up the size here, so
// the list must not be sorted or get extra items.
const int kSizes[] = {8, 10, 12, 14, 16, 18, 20, 24, 30, 36, 42, 48, 60, 72, 84, 96};

std::u16string Digits(int N) {
  const std::string s = std::to_string(N);
  // The decimal digits and the minus sign are ASCII, so widening each char gives valid UTF-16.
  return std::u16string(s.begin(), s.end());
}

}  // namespace

TFrame_FontSizePopup::TFrame_FontSizePopup(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  SetName(u"Frame_FontSizePopup");
  Panel_Main = new ThxPanel(this);
  Panel_Main->SetName(u"Panel_Main");
  Panel_Main->SetParent(this);
  Panel_Main->SetBevelOuter(bvNone);
  auto panel = [this](const char16_t* Name) {
    auto* p = new ThxPanel(this);
    p->SetName(Name);
    p->SetParent(Panel_Main);
    p->SetBevelOuter(bvNone);
    p->SetParentColor(true);
    return p;
  };
  auto label = [this](ThxPanel* Parent, const char16_t* Caption) {
    auto* l = new ThxLabel(this);
    l->SetParent(Parent);
    l->SetCaption(Caption);
    l->SetBounds(4, 2, kWidth - 8, kHeader - 4);
    return l;
  };
  Panel_FontSize = panel(u"Panel_FontSize");
  Label_FontSize = label(Panel_FontSize, u"Font Size");
  Button_Default = new ThxButton(this);
  Button_Default->SetName(u"Button_Default");
  Button_Default->SetParent(Panel_FontSize);
  Button_Default->SetCaption(u"Use Default");
  Button_Default->OnClick = [this](ThxComponent*) { Button_DefaultClick(); };
  // Leaving the list for this button must drop the highlight, or a size would still look chosen
  // beside it.
  Button_Default->OnMouseEnter = [this](ThxControl*) { ClearListSelection(); };
  ListBox_FontSize = new ThxListBox(this);
  ListBox_FontSize->SetName(u"ListBox_FontSize");
  ListBox_FontSize->SetParent(Panel_FontSize);
  for (int size : kSizes) ListBox_FontSize->AddItem(Digits(size));
  ListBox_FontSize->OnClick = [this](TCustomListBox*) { ListBox_FontSizeClick(); };
  ListBox_FontSize->OnMouseMove = [this](ThxControl*, TShiftState, int X, int Y) { ListBox_FontSizeMouseMove(X, Y); };
  Button_ResetSize = new ThxButton(this);
  Button_ResetSize->SetName(u"Button_ResetSize");
  Button_ResetSize->SetParent(Panel_Main);
  Button_ResetSize->SetCaption(u"Reset Size");
  Button_ResetSize->SetVisible(false);
  Button_ResetSize->OnClick = [this](ThxComponent*) { Button_ResetSizeClick(); };
  Panel_AutoSizeOptions = panel(u"Panel_AutoSizeOptions");
  Label_AutoSizing = label(Panel_AutoSizeOptions, u"Auto Sizing");
  auto row = [this](const char16_t* Name, const char16_t* Caption) {
    auto* r = new TFrame_SizerRadioButtonHighlight(this);
    r->SetName(Name);
    r->SetParent(Panel_AutoSizeOptions);
    r->RadioButton->SetCaption(Caption);
    r->RadioButton->OnClick = [this, r](ThxComponent*) { RadioRowClick(r); };
    r->RadioButton->OnMouseEnter = [this](ThxControl*) { ClearListSelection(); };
    return r;
  };
  Frame_DoNotAutoSize = row(u"Frame_DoNotAutoSize", u"Do not auto size text");
  Frame_ResizeTextToFitElement = row(u"Frame_ResizeTextToFitElement", u"Resize text to fit element");
  SetPopupPanel(Panel_Main);
  // Comes last because the layout touches nearly every control made above.
  Relayout();
}

void TFrame_FontSizePopup::Relayout() {
  const bool list = FMode == fspmNormal;
  const int items = ListBox_FontSize->Count();
  // Two sizes a row.
  const int listRows = (items + 1) / 2;
  // Running height of the visible parts. Without the list, the reset button brings it to 24 + 4 =
  // 28 and the auto-size panel adds 20 + 2 * 24 + 2 = 70, so the popup is 98 high.
  int top = 0;
  Panel_FontSize->SetVisible(list);
  if (list) {
    Button_Default->SetBounds(4, kHeader, kWidth - 8, kRow);
    ListBox_FontSize->SetBounds(4, kHeader + kRow + 2, kWidth - 8, listRows * ListBox_FontSize->ItemHeight() + 4);
    const int h = ListBox_FontSize->Top() + ListBox_FontSize->Height() + 2;
    Panel_FontSize->SetBounds(0, top, kWidth, h);
    top += h;
  }
  Button_ResetSize->SetVisible(!list);
  // In fspmAutoSizeRD the button is shown but disabled.
  Button_ResetSize->SetEnabled(FMode == fspmAutoSize);
  if (!list) {
    Button_ResetSize->SetBounds(4, top + 2, kWidth - 8, kRow);
    top += kRow + 4;
  }
  Frame_DoNotAutoSize->SetBounds(0, kHeader, kWidth, kRow);
  Frame_ResizeTextToFitElement->SetBounds(0, kHeader + kRow, kWidth, kRow);
  Panel_AutoSizeOptions->SetBounds(0, top, kWidth, kHeader + 2 * kRow + 2);
  top += Panel_AutoSizeOptions->Height();
  Panel_Main->SetBounds(0, 0, kWidth, top);
  SetBounds(Left(), Top(), kWidth, top);
}

void TFrame_FontSizePopup::SetMode(ThxFontSizePopupMode Value) {
  FMode = Value;
  Relayout();
}

void TFrame_FontSizePopup::SetAutoSizeText(ThxElementTextAutoSize Value) {
  FAutoSizeText = Value;
  if (Value == tasNone) Frame_DoNotAutoSize->SetChecked(true);
  else if (Value == tasText) Frame_ResizeTextToFitElement->SetChecked(true);
}

void TFrame_FontSizePopup::ListBox_FontSizeClick() {
  const int index = ListBox_FontSize->ItemIndex();
  // A click off the items leaves the index at -1 and the size unpicked, yet the popup still
  // closes. Index 2 gives size 12.
  if (index >= 0 && index < ListBox_FontSize->Count()) FFontSize = kSizes[index];
  CloseUp();
}

void TFrame_FontSizePopup::ListBox_FontSizeMouseMove(int X, int Y) {
  // ListBox_FontSizeClick reads the item index set here.
  ListBox_FontSize->SetItemIndex(ListBox_FontSize->ItemAtPos(TPoint{X, Y}, true));
}

void TFrame_FontSizePopup::Button_DefaultClick() {
  FUseDefault = true;
  CloseUp();
}

void TFrame_FontSizePopup::Button_ResetSizeClick() {
  FResetSize = true;
  CloseUp();
}

void TFrame_FontSizePopup::RadioRowClick(TFrame_SizerRadioButtonHighlight* Row) {
  // The row's own click handling runs before the close, so that the checked row is settled when
  // the caller looks at it.
  Row->RadioButton2Click();
  CloseUp();
}

void TFrame_FontSizePopup::ClearListSelection() { ListBox_FontSize->SetItemIndex(-1); }

}  // namespace zv
