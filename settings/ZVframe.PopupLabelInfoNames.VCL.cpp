/*
 * Offers a fixed list of names and hands one back through a string reference. Popup selects the
 * current name, shows the frame and compares the result once it has closed. The highlighted item
 * and the chosen name are separate: hovering moves only the highlight, and ClickItem alone copies
 * it into FLabelName. Closing without a click therefore returns the name that came in.
 */
#include "ZVframe.PopupLabelInfoNames.VCL.h"

#include <cmath>
#include <memory>

#include "HX.Strings.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.ListBox.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"

namespace zv {

namespace {

// Sizes at scale 1; FitList applies the scale to the item height.
constexpr int kItemHeight = 15;
constexpr int kHeaderHeight = 21;
constexpr int kWidth = 150;

}  // namespace

TFrame_PopupLabelInfoNames::TFrame_PopupLabelInfoNames(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  SetName(u"Frame_PopupLabelInfoNames");
  SetBounds(0, 0, kWidth, 200);
  Panel_Main = new ThxPanel(this);
  Panel_Main->SetName(u"Panel_Main");
  Panel_Main->SetParent(this);
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetBounds(0, 0, kWidth, 200);
  Panel_Main->SetAlign(alClient);
  Panel_Header = new ThxPanel(this);
  Panel_Header->SetName(u"Panel_Header");
  Panel_Header->SetParent(Panel_Main);
  Panel_Header->SetBevelOuter(bvNone);
  Panel_Header->SetBounds(0, 0, kWidth, kHeaderHeight);
  Panel_Header->SetAlign(alTop);
  Label_Header = new ThxLabel(this);
  Label_Header->SetName(u"Label_Header");
  Label_Header->SetParent(Panel_Header);
  Label_Header->SetCaption(u"Suggested Labels");
  Label_Header->SetBounds(6, 3, kWidth - 12, kHeaderHeight - 6);
  ListBox_LabelNames = new ThxListBox(this);
  ListBox_LabelNames->SetName(u"ListBox_LabelNames");
  ListBox_LabelNames->SetParent(Panel_Main);
  ListBox_LabelNames->SetAlign(alTop);
  ListBox_LabelNames->SetItems({u"BRIDGE", u"CHORUS", u"END", u"ENDING", u"INTERLUDE", u"INTRO", u"INTRODUCTION",
                                u"MISC", u"PRE-CHORUS", u"SLIDE", u"TAG", u"VAMP", u"VERSE"});
  ListBox_LabelNames->OnMouseMove = [this](ThxControl*, TShiftState, int X, int Y) {
    // A position outside the items gives -1, which clears the highlight, so a click there finds
    // nothing to choose.
    HoverItem(ListBox_LabelNames->ItemAtPos(TPoint(X, Y), true));
  };
  // The choice falls on release, and only for the left button.
  ListBox_LabelNames->OnMouseUp = [this](ThxControl*, TMouseButton Button, TShiftState, int, int) {
    if (Button == mbLeft) ClickItem();
  };
  SetPopupPanel(Panel_Main);
  // The list is measured and scrolled through its window.
  HandleNeededAll(this);
  // These follow the 13 section names, making 16 items in all, so FitList has to come after them.
  for (const char16_t* special : {u"<SCRIPTURE>", u"<OTHER>", u"<EMPTY>"}) ListBox_LabelNames->AddItem(special);
  FitList();
}

void TFrame_PopupLabelInfoNames::FitList() {
  const double s = ScaledPercent();
  ListBox_LabelNames->SetItemHeight(int(std::trunc(s * kItemHeight)));
  const int list = int(ListBox_LabelNames->Items().size()) * ListBox_LabelNames->ItemHeight();
  // The list's border, added back so that the client area holds exactly the items: 16 items of 15
  // need 240.
  const int chrome = ListBox_LabelNames->Height() - ListBox_LabelNames->ClientHeight();
  ListBox_LabelNames->SetHeight(list + chrome);
  SetHeight(Panel_Header->Height() + ListBox_LabelNames->Height());
  Panel_Main->Constraints().SetMinHeight(ClientHeight());
}

bool TFrame_PopupLabelInfoNames::Popup(ThxWinControl* Parent, ThxControl* DropDownControl,
                                       std::u16string& LabelName) {
  auto frame = std::make_unique<TFrame_PopupLabelInfoNames>(Parent);
  frame->SelectName(LabelName);
  PopupFrame(Parent, frame.get(), DropDownControl, false, false);
  // Compared before the next line overwrites the caller's name.
  const bool changed = frame->LabelName() != LabelName;
  LabelName = frame->LabelName();
  return changed;
}

void TFrame_PopupLabelInfoNames::SelectName(const std::u16string& Name) {
  // The name is kept exactly as given. "verse" highlights "VERSE" but stays "verse" until a click,
  // so merely opening the list changes nothing.
  FLabelName = Name;
  const std::u16string folded = FoldCase(Name);
  const auto& items = ListBox_LabelNames->Items();
  int index = -1;
  // Stops at the first match; without one the index stays -1.
  for (size_t i = 0; i < items.size() && index < 0; ++i)
    if (FoldCase(items[i]) == folded) index = int(i);
  ListBox_LabelNames->SetItemIndex(index);
}

void TFrame_PopupLabelInfoNames::HoverItem(int Index) {
  // Mouse moves within one item come in a stream, so the selection is set only when it differs.
  if (Index != ListBox_LabelNames->ItemIndex()) ListBox_LabelNames->SetItemIndex(Index);
}

void TFrame_PopupLabelInfoNames::ClickItem() {
  const int index = ListBox_LabelNames->ItemIndex();
  // With nothing highlighted the name stays as it was, but the popup still closes.
  if (index >= 0 && index < int(ListBox_LabelNames->Items().size()))
    FLabelName = ListBox_LabelNames->Items()[size_t(index)];
  CloseUp();  // nothing to close unless it is open
}

void TFrame_PopupLabelInfoNames::ChangeScale(int M, int D) {
  TFrame_BasePopup::ChangeScale(M, D);
  // The pointer is null until the constructor has made the list; a scale change before that has
  // nothing to fit.
  if (ListBox_LabelNames) FitList();
}

}  // namespace zv
