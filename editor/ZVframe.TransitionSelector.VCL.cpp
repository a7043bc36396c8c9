/*
 * Builds a scrolling list of buttons from a snapshot of the transition library and hooks each to
 * the base class by id. The constructor makes the scroll box, panel and headers first, then the
 * buttons, and calls LayoutList once both button lists are complete. FUIDList owns the items and
 * fixes the ids; the 3D and 2D lists decide only the order on screen, so an id need not match a
 * button's position.
 */
#include "ZVframe.TransitionSelector.VCL.h"

#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"

namespace zv {

namespace {

constexpr int kRowHeight = 24;
constexpr int kWidth = 220;
constexpr int kVisibleRows = 12;
constexpr TColor kClWindow = 0x80000000u | 5;

}  // namespace

TFrame_TransitionSelector::TFrame_TransitionSelector(ThxComponent* AOwner) : TFrame_BaseInspectorSelector(AOwner) {
  SetName(u"Frame_TransitionSelector");
  SetBounds(0, 0, kWidth, kRowHeight * kVisibleRows);
  Panel_Main->SetColor(kClWindow);
  Panel_Main->SetBounds(0, 0, kWidth, kRowHeight * kVisibleRows);
  ScrollBox_Transitions = new ThxScrollBox(this);
  ScrollBox_Transitions->SetName(u"ScrollBox_Transitions");
  ScrollBox_Transitions->SetParent(Panel_Main);
  ScrollBox_Transitions->SetParentColor(true);
  ScrollBox_Transitions->SetAlign(alClient);
  Panel_List = new ThxPanel(this);
  Panel_List->SetName(u"Panel_List");
  Panel_List->SetParent(ScrollBox_Transitions);
  Panel_List->SetBevelOuter(bvNone);
  Panel_List->SetParentColor(true);
  Label_3DEffects = new ThxLabel(this);
  Label_3DEffects->SetName(u"Label_3DEffects");
  Label_3DEffects->SetParent(Panel_List);
  Label_3DEffects->SetCaption(u"3D Effects");
  Label_2DEffects = new ThxLabel(this);
  Label_2DEffects->SetName(u"Label_2DEffects");
  Label_2DEffects->SetParent(Panel_List);
  Label_2DEffects->SetCaption(u"2D Effects");
  Button_None = MakeButton(u"None", 0);
  Button_None->SetName(u"Button_None");

  // The picker's own copy of the library, in its enumeration order.
  ThxPresentationsTransition& library = PresentationsTransition();
  for (auto item = library.EnumFirstItem(); item; item = library.EnumNextItem()) {
    // The move leaves item null, so the entry is read back from the list.
    FUIDList.push_back(std::move(item));
    const ThxPresentationsTransitionItem& added = *FUIDList.back();
    // The item is already in the list, so ItemCount() is its 1-based id: the first gets 1, leaving
    // 0 to None.
    ThxHighlightButton* button = MakeButton(added.Name, ItemCount());
    (added.TranType == dxt3D ? F3DButtons : F2DButtons).push_back(button);
  }
  LayoutList();
}

TFrame_TransitionSelector::~TFrame_TransitionSelector() = default;

ThxHighlightButton* TFrame_TransitionSelector::MakeButton(const std::u16string& Caption, int ID) {
  auto* button = new ThxHighlightButton(this);
  button->SetParent(Panel_List);
  button->SetCaption(Caption);
  button->SetAlignment(taLeftJustify);
  button->SetHighlightOnMouseOver(true);
  button->Tag = ID;
  HookIDButton(button);
  return button;
}

void TFrame_TransitionSelector::LayoutList() {
  const bool headers = !F3DButtons.empty();
  int top = 0;
  // Falls back to the fixed width while the scroll box reports no client width.
  const int width = ScrollBox_Transitions->ClientWidth() > 0 ? ScrollBox_Transitions->ClientWidth() : kWidth;
  auto place = [&](ThxControl* Control) {
    Control->SetBounds(0, top, width, kRowHeight);
    top += kRowHeight;
  };
  place(Button_None);
  Label_3DEffects->SetVisible(headers);
  Label_2DEffects->SetVisible(headers);
  if (headers) place(Label_3DEffects);
  for (ThxHighlightButton* b : F3DButtons) place(b);
  if (headers) place(Label_2DEffects);
  for (ThxHighlightButton* b : F2DButtons) place(b);
  Panel_List->SetBounds(0, 0, width, top);
  // The popup grows no taller than its whole content.
  Panel_Main->Constraints().SetMaxHeight(top + 2);
  // Only shrinks the panel. Two 3D and three 2D transitions make 8 rows with None and both
  // headers: 8 * 24 = 192, so the constructor's 288 drops to 194. With twenty rows it stays at
  // 288.
  if (Panel_Main->Height() > top + 2) Panel_Main->SetHeight(top + 2);
}

void TFrame_TransitionSelector::ThemeChanged() { LayoutList(); }

ThxPresentationsTransitionItem* TFrame_TransitionSelector::GetTranItemFromID(int ID) const {
  // Id 0 has no item and gives null; 1 gives the first entry. The picker keeps ownership, so the
  // pointer is good only while the picker lives.
  if (ID < 1 || ID > ItemCount()) return nullptr;
  return FUIDList[ID - 1].get();
}

ThxHighlightButton* TFrame_TransitionSelector::ButtonOf(int ID) const {
  // Searches by Tag, since the screen order can differ from the ids; labels on the panel fail the
  // cast and are passed over.
  for (int i = 0; i < Panel_List->ControlCount(); ++i)
    if (auto* b = dynamic_cast<ThxHighlightButton*>(Panel_List->Controls(i)); b && b->Tag == ID) return b;
  return nullptr;
}

}  // namespace zv
